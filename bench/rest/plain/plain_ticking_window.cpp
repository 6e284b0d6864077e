// The baseline of the runtime's rest with a clock shown: a plain SDL2 window
// with an OpenGL ES 1.1 context made through EGL, as the runtime makes its
// own, at 0,0 and 800 x 480, that clears and shows a frame at every full
// second and sleeps in between (and draws again when exposed). It says
// "shown" on standard output after its first frame; SIGTERM (SDL's quit
// event) ends it.
#include "bench/PlainWindow.h"

#include <chrono>

int main() {
  Bench::PlainWindow window("plain_ticking_window");
  if (!window.Ok()) return 1;
  unsigned frame = 0;
  // A shade that changes with each frame, so that every frame differs.
  const auto draw = [&window, &frame] { window.Draw(float(++frame % 2) * 0.1f); };
  draw();
  Bench::PlainWindow::SayShown();
  using Clock = std::chrono::system_clock;
  for (;;) {
    const auto now = Clock::now();
    const auto next = std::chrono::ceil<std::chrono::seconds>(now + std::chrono::milliseconds(1));
    const int wait = int(std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count());
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, wait)) {
      if (event.type == SDL_QUIT) break;
      if (Bench::PlainWindow::IsExposed(event)) draw();
      continue;
    }
    draw();
  }
  return 0;
}
