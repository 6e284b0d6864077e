// The hidden process window of the web processes: it provides the message
// queue, the timers and the gestures, but shows nothing.
#pragma once

#include "platform/guikit/GUIMessages.h"
#include "render/Window.h"

#include <string>

namespace Wnd {

// Meets the Window interface without any display: showing, moving and GUI attachment do nothing,
// and position, state flag and caption are constants.
class WindowNoGUI : public Window {
 public:
  // Throws if no handle is obtained, so a constructed object holds a non-null one.
  WindowNoGUI(const std::string& className, const std::string& title, int width, int height,
              guikit::WindowProc procedure = nullptr);
  ~WindowNoGUI() override;

  void AttachGui() override {}
  void DetachGui() override {}
  void WindowHook() override {}
  void BringToTop() override {}
  void Show(int) override {}
  void Close() override;
  void MoveTo(int, int) override {}
  void ApplyDisplayOption() override {}
  HWND GetHandle() const override { return m_handle; }
  int GetLeft() const override { return 0; }
  int GetTop() const override { return 0; }
  // Width and height stay as passed to the constructor, since MoveTo ignores its arguments.
  int GetWidth() const override { return m_width; }
  int GetHeight() const override { return m_height; }
  uint8_t GetStateFlag() const override { return 0; }
  std::string GetCaption() const override { return std::string(); }

  void SetCloseEndsRuntime(bool on) { m_closeEndsRuntime = on; }
  bool GetCloseEndsRuntime() const { return m_closeEndsRuntime; }

 private:
  int m_width, m_height;
  HWND m_handle = nullptr;
  // Read at each Close, so a change applies from the next call on.
  bool m_closeEndsRuntime = true;
};

}  // namespace Wnd
