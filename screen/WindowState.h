// The process-wide record that the window procedure uses: the process
// window, its gesture and tray handlers, the windows that follow its moves,
// the touch-lock target and the runtime's shutdown.
#pragma once

#include "screen/SystemTrayHandler.h"
#include "screen/TouchGestureHandler.h"
#include "render/Window.h"
#include "platform/wince/Window.h"

#include <functional>
#include <memory>
#include <vector>

namespace Wnd {

class WindowState {
 public:
  // Created on first use; deleted by the window module (screen/Module.h).
  static WindowState& Instance();
  static void Destroy();

  std::shared_ptr<Window> window;
  std::unique_ptr<TouchGestureHandler> gestures;
  std::unique_ptr<SystemTrayHandler> tray;
  std::vector<HWND> followers;
  TouchLockTarget* touchLock = nullptr;
  UINT touchLockMessage = 0;
  // The runtime's orderly shutdown; ends the kit's loop when not bound.
  std::function<void()> shutdown;

  void Shutdown();
};

// The procedure of every process window.
LRESULT ProcessWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The procedure of plain windows: painting only validates, the rest goes to
// the default procedure.
LRESULT SimpleWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The process-wide description of the child-window class "ControlWindow".
WNDCLASSW& ControlWindowClass();

// Record that the window-position-changed message (0x47) points to.
struct WindowPosition {
  HWND window = nullptr;
  HWND insertAfter = nullptr;
};
constexpr UINT MSG_WINDOWPOSCHANGED = 0x47;
constexpr UINT MSG_NCACTIVATE = 0x86;
constexpr UINT kExitCommand = 0x9C42;

}  // namespace Wnd
