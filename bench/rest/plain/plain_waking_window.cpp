// The floor of a window that must wake every 100 ms (the runtime's event
// cycle): a plain window (bench/PlainWindow.h) that draws one frame (and
// again when exposed) and then wakes every 100 ms to find nothing to do. It
// says "shown" on standard output after its first frame; SIGTERM (SDL's quit
// event) ends it.
#include "bench/PlainWindow.h"

int main() {
  Bench::PlainWindow window("plain_waking_window");
  if (!window.Ok()) return 1;
  window.Draw();
  Bench::PlainWindow::SayShown();
  for (;;) {
    SDL_Event event;
    if (!SDL_WaitEventTimeout(&event, 100)) continue;
    if (event.type == SDL_QUIT) break;
    if (Bench::PlainWindow::IsExposed(event)) window.Draw();
  }
  return 0;
}
