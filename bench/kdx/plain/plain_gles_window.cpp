// The baseline of the runtime's idle and start-up figures: a plain window
// (bench/PlainWindow.h) that clears to one colour, shows the frame, says
// "shown" on standard output and then waits for events, drawing again only
// when the window is exposed. SIGTERM (SDL's quit event) ends it.
#include "bench/PlainWindow.h"

int main() {
  Bench::PlainWindow window("plain_gles_window");
  if (!window.Ok()) return 1;
  window.Draw();
  Bench::PlainWindow::SayShown();
  SDL_Event event;
  while (SDL_WaitEvent(&event)) {
    if (event.type == SDL_QUIT) break;
    if (Bench::PlainWindow::IsExposed(event)) window.Draw();
  }
  return 0;
}
