// Watches the connection to the X server behind the SDL windows. When the
// server ends or the connection breaks, the loss is logged and reported
// (wince::MarkDisplayLost), so that the program ends its main loop in order
// without talking to the display again. A GUI thread that is caught inside
// the graphics library at that moment (Mesa then retries its writes for
// ever) cannot end in order: the watch ends the process with the display
// exit code after a grace time instead.
#pragma once

#include <functional>

struct SDL_Window;
typedef struct _XDisplay Display;

namespace guikit {

class DisplayWatch {
 public:
  static constexpr int kGraceMs = 3000;

  // Starts watching the display of the window, once; nothing when SDL does
  // not draw through X11.
  static void Start(SDL_Window* window);
  // A further connection of this process to the display (the native child
  // windows' own): its break is a loss of the display like the main one's,
  // and ends the program in order. A connection nobody adopted (the
  // private one of an SDL message box) ends the process at once.
  static void Adopt(Display* display);
  // Runs calls of the graphics library on this thread. The library cannot
  // go on past a broken connection (its next steps use the replies that
  // never came), so a loss found inside them leaves the calls at once,
  // and no call is made once the display is gone: false then.
  static bool Guarded(const std::function<void()>& calls);
};

}  // namespace guikit
