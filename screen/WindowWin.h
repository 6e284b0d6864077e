// The visible process window of the runtime with a display.
#pragma once

#include "platform/guikit/GUIMessages.h"
#include "render/Window.h"

#include <string>

namespace Wnd {

class WindowWin : public Window {
 public:
  // Throws KPN::Utility::Exception "Window::Initialize: Windows
  // initialization failed" when the window cannot be made.
  WindowWin(const std::string& className, const std::string& title, int width, int height, bool visible = true,
            guikit::WindowProc procedure = nullptr);
  ~WindowWin() override;

  void AttachGui() override {}
  void DetachGui() override {}
  void WindowHook() override {}
  void BringToTop() override;
  void Show(int showCommand) override;
  void Close() override;
  void MoveTo(int x, int y) override;
  void ApplyDisplayOption() override {}
  HWND GetHandle() const override { return m_handle; }
  int GetLeft() const override;
  int GetTop() const override;
  int GetWidth() const override { return m_width; }
  int GetHeight() const override { return m_height; }
  uint8_t GetStateFlag() const override { return m_stateFlag; }
  std::string GetCaption() const override { return std::string(); }
  void SetFrameVisible(bool on) override;
  bool IsFrameVisible() const override;

 private:
  int m_width, m_height;
  HWND m_handle = nullptr;
  uint8_t m_stateFlag = 0;
};

}  // namespace Wnd
