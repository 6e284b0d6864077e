// The creators of the process windows, one per kind of process, and of the
// further plain windows.
#pragma once

#include "screen/TouchGestureHandler.h"
#include "render/Window.h"

#include <memory>
#include <string>

namespace Wnd {

// Display runtime: a visible window with gestures.
std::shared_ptr<Window> CreateWindowWithGestures(const std::string& className, const std::string& title, int width,
                                                 int height, TouchLockTarget* touchLock, GestureSink* gestures);
// Web daemon: a hidden 1 x 1 window whose close ends the runtime, with the
// notification-area icon.
std::shared_ptr<Window> CreateWindowWithGesturesAndTray(const std::string& className, const std::string& title,
                                                        TouchLockTarget* touchLock, GestureSink* gestures);
// Web visualisation: a hidden window titled "Kaveno KVB" that ignores close.
std::shared_ptr<Window> CreateWebWindow(const std::string& className, int width, int height, TouchLockTarget* touchLock,
                                        GestureSink* gestures);

// Further windows: a plain window shown as the caller says in the display
// runtimes; a hidden window whose close ends the runtime in the web processes.
std::shared_ptr<Window> CreatePlainWindow(const std::string& className, const std::string& title, int width, int height,
                                          bool visible, bool webProcess);

}  // namespace Wnd
