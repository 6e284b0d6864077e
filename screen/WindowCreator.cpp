/*
 * Creates the process windows and, except for plain ones, registers them in the shared WindowState
 * with their touch and gesture handling. The window is always constructed before Install runs, so
 * a constructor that throws leaves that state as it was. Plain windows get SimpleWindowProc and
 * never touch the state.
 */
#include "screen/WindowCreator.h"

#include "platform/guikit/GUIMessageQueue.h"
#include "platform/wince/LastError.h"
#include "screen/WindowNoGUI.h"
#include "screen/WindowState.h"
#include "screen/WindowWin.h"
#include "utility/Exception.h"
#include "utility/Log.h"

namespace Wnd {

// Never returns normally. The error code is read first, since the logging calls could overwrite
// it.
void ReportCreateFailure() {
  const DWORD error = GetLastError();
  KPN_LOG(kq::Logger::Log::Debug, "Window") << "Create Window error " << error << "\n";
  KPN_LOG(kq::Logger::Log::Error, "Window") << "Window::Initialize: Windows initialization failed\n";
  throw KPN::Utility::Exception("Window::Initialize: Windows initialization failed");
}

namespace {

// A repeated call replaces the earlier entries and destroys the previous gesture handler. The new
// handler's constructor also marks the sink's gesture inactive. Both raw pointers must stay valid
// while the state uses them.
void Install(const std::shared_ptr<Window>& window, TouchLockTarget* touchLock, GestureSink* gestures) {
  WindowState& state = WindowState::Instance();
  state.window = window;
  state.touchLock = touchLock;
  state.gestures.reset(new TouchGestureHandler(gestures));
  state.touchLockMessage =
      guikit::GUIMessageQueue::Instance().RegisterWindowMessage(TouchGestureHandler::kTouchLockMessageName);
}

}  // namespace

std::shared_ptr<Window> CreateWindowWithGestures(const std::string& className, const std::string& title, int width,
                                                 int height, TouchLockTarget* touchLock, GestureSink* gestures) {
  std::shared_ptr<Window> window = std::make_shared<WindowWin>(className, title, width, height);
  Install(window, touchLock, gestures);
  return window;
}

std::shared_ptr<Window> CreateWindowWithGesturesAndTray(const std::string& className, const std::string& title,
                                                        TouchLockTarget* touchLock, GestureSink* gestures) {
  std::shared_ptr<Window> window = std::make_shared<WindowNoGUI>(className, title, 1, 1);
  Install(window, touchLock, gestures);
  // The handle is already non-null here, because the WindowNoGUI constructor throws when creation
  // fails.
  WindowState::Instance().tray.reset(new SystemTrayHandler(window->GetHandle()));
  return window;
}

std::shared_ptr<Window> CreatePlainWindow(const std::string& className, const std::string& title, int width, int height,
                                          bool visible, bool webProcess) {
  // The visible argument has no effect in web processes.
  if (webProcess) return std::make_shared<WindowNoGUI>(className, title, width, height, SimpleWindowProc);
  return std::make_shared<WindowWin>(className, title, width, height, visible, SimpleWindowProc);
}

std::shared_ptr<Window> CreateWebWindow(const std::string& className, int width, int height, TouchLockTarget* touchLock,
                                        GestureSink* gestures) {
  std::shared_ptr<WindowNoGUI> window = std::make_shared<WindowNoGUI>(className, "Kaveno KVB", width, height);
  // Cleared before Install publishes the window, so a Close arriving through the shared state does
  // not shut the runtime down.
  window->SetCloseEndsRuntime(false);
  Install(window, touchLock, gestures);
  return window;
}

}  // namespace Wnd
