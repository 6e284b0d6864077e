/*
 * Dispatches the messages of the process window to the default procedure, the gesture and tray
 * handlers, the touch lock or the runtime's shutdown. ProcessWindowProc looks up the shared
 * WindowState on each call, so an unset window, tray or gesture handler just turns its branch off.
 * A destroyed window posts the quit message, while the tray's exit command goes through
 * WindowState::Shutdown.
 */
#include "screen/WindowState.h"

#include "platform/guikit/CGUI.h"
#include "platform/guikit/CGfxWrap.h"
#include "platform/guikit/GUIMessageQueue.h"
#include "platform/guikit/GUIWindowTable.h"

using namespace guikit;

namespace Wnd {

namespace {
WindowState* g_state = nullptr;
}

WindowState& WindowState::Instance() {
  if (!g_state) g_state = new WindowState;
  return *g_state;
}

void WindowState::Destroy() {
  delete g_state;
  // Resetting the pointer lets a later Instance() build a fresh record instead of returning the
  // deleted one.
  g_state = nullptr;
}

void WindowState::Shutdown() {
  // A bound shutdown replaces the kit's Quit. With neither a binding nor a kit, nothing happens.
  if (shutdown)
    shutdown();
  else if (CGUI* gui = CGUI::Instance())
    gui->Quit();
}

LRESULT SimpleWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == MSG_PAINT) return 0;
  return DefWindowProcW(window, message, wParam, lParam);
}

WNDCLASSW& ControlWindowClass() {
  // The class description holds a bare pointer into this string, so the string must live as long
  // as the description and be initialised before it.
  static const std::u16string name = u"ControlWindow";
  static WNDCLASSW description = [] {
    WNDCLASSW c{};
    c.lpszClassName = name.c_str();
    return c;
  }();
  return description;
}

LRESULT ProcessWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  GUIWindowTable& windows = GUIWindowTable::Instance();
  GUIMessageQueue& queue = GUIMessageQueue::Instance();
  WindowState& state = WindowState::Instance();
  switch (message) {
    case MSG_DESTROY: queue.PostMessage(nullptr, MSG_QUIT, 0, 0); return 0;
    case MSG_MOVE:
      // Followers get the move through the queue, not during this call.
      for (HWND follower : state.followers) queue.PostMessage(follower, MSG_MOVE, 0, lParam);
      return windows.DefWindowProc(window, message, wParam, lParam);
    case MSG_PAINT:
      // Before the kit runs, painting only validates the window.
      if (CGUI::Instance() && CGUI::Instance()->IsRunning())
        if (CGfxWrap* gfx = CGfxWrap::Instance())
          gfx->InvalidateRect(0, 0, eC_FromInt(static_cast<int>(gfx->GetPhysicalScreenWidth())),
                              eC_FromInt(static_cast<int>(gfx->GetPhysicalScreenHeight())));
      return 0;
    case MSG_CLOSE:
      if (state.window) state.window->Close();
      return 0;
    case MSG_WINDOWPOSCHANGED: {
      const WindowPosition* position = reinterpret_cast<const WindowPosition*>(lParam);
      // The shell's desktop in front of us means the session is ending.
      if (position && position->insertAfter && windows.GetWindowText(position->insertAfter).substr(0, 100) == "Desktop")
        queue.PostMessage(window, MSG_DESTROY, 0, 0);
      return 0;
    }
    case MSG_NCACTIVATE: return windows.DefWindowProc(window, message, wParam ? 1 : 0, 0);
    case MSG_COMMAND:
      // The command id is in the low 16 bits: 0x19C42 still matches 0x9C42.
      if (state.tray && (wParam & 0xFFFF) == kExitCommand) {
        state.Shutdown();
        return 0;
      }
      return windows.DefWindowProc(window, message, wParam, lParam);
    case MSG_GESTURE: return state.gestures ? state.gestures->OnGesture(window, wParam, lParam) : 0;
    case SystemTrayHandler::kCallbackMessage:
      if (state.tray) state.tray->OnIconMessage(wParam, lParam);
      return 0;
    default:
      // Zero means that no touch-lock message is set; without this test, message 0 would count as
      // one.
      if (state.touchLockMessage != 0 && message == state.touchLockMessage) {
        TouchGestureHandler::OnTouchLock(state.touchLock, wParam);
        return 0;
      }
      return windows.DefWindowProc(window, message, wParam, lParam);
  }
}

}  // namespace Wnd
