// The process window that the GUI kit draws into and whose message queue
// the GUI model waits on: the interface of both window classes.
#pragma once

#include "platform/wince/WinTypes.h"

#include <string>

namespace Wnd {

class Window {
 public:
  virtual ~Window() = default;
  virtual void AttachGui() = 0;
  virtual void DetachGui() = 0;
  virtual void WindowHook() = 0;
  virtual void BringToTop() = 0;
  virtual void Show(int showCommand) = 0;
  virtual void Close() = 0;
  virtual void MoveTo(int x, int y) = 0;
  virtual void ApplyDisplayOption() = 0;
  virtual HWND GetHandle() const = 0;
  virtual int GetLeft() const = 0;
  virtual int GetTop() const = 0;
  virtual int GetWidth() const = 0;
  virtual int GetHeight() const = 0;
  virtual uint8_t GetStateFlag() const = 0;
  virtual std::string GetCaption() const = 0;
  // Shows or hides the window's frame; a window without one ignores it.
  virtual void SetFrameVisible(bool on) { (void)on; }
  virtual bool IsFrameVisible() const { return false; }
};

}  // namespace Wnd
