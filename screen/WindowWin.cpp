/*
 * Wraps one window of the kit's window table: the constructor creates it, the destructor destroys
 * it, and the methods in between pass the stored handle to that table. Close leaves the window in
 * place and starts the runtime's shutdown through WindowState instead.
 */
#include "screen/WindowWin.h"

#include "platform/guikit/GUIWindowTable.h"
#include "screen/WindowState.h"

using namespace guikit;

namespace Wnd {

void ReportCreateFailure();

WindowWin::WindowWin(const std::string& className, const std::string& title, int width, int height, bool visible,
                     guikit::WindowProc procedure)
    : m_width(width), m_height(height) {
  // Without a procedure of its own the window gets ProcessWindowProc and so takes part in the
  // shared WindowState.
  m_handle = GUIWindowTable::Instance().CreateWindow(className, title, visible, 0, 0, width, height,
                                                     procedure ? procedure : guikit::WindowProc(ProcessWindowProc));
  if (!m_handle) ReportCreateFailure();
  // The description of the child windows that controls open; whoever
  // needs them registers it.
  WNDCLASSW& control = ControlWindowClass();
  // The description is shared by the whole process, so a further WindowWin writes the same values
  // again.
  control.style = 0x0B;
  control.lpfnWndProc = &SimpleWindowProc;
}

WindowWin::~WindowWin() {
  if (m_handle) GUIWindowTable::Instance().DestroyWindow(m_handle);
}

void WindowWin::BringToTop() { GUIWindowTable::Instance().ShowWindow(m_handle, true); }

void WindowWin::Show(int showCommand) {
  GUIWindowTable::Instance().ShowWindow(m_handle, showCommand != 0);
  GUIWindowTable::Instance().SetFocus(m_handle);
}

void WindowWin::Close() { WindowState::Instance().Shutdown(); }

void WindowWin::MoveTo(int x, int y) { GUIWindowTable::Instance().MoveWindow(m_handle, x, y); }

void WindowWin::SetFrameVisible(bool on) { GUIWindowTable::Instance().SetFrame(m_handle, on); }

bool WindowWin::IsFrameVisible() const { return GUIWindowTable::Instance().HasFrame(m_handle); }

int WindowWin::GetLeft() const {
  WindowInfo info;
  // A failed lookup gives 0, which a caller can't tell from a window at the left edge.
  return GUIWindowTable::Instance().GetInfo(m_handle, info) ? info.x : 0;
}

int WindowWin::GetTop() const {
  WindowInfo info;
  return GUIWindowTable::Instance().GetInfo(m_handle, info) ? info.y : 0;
}

}  // namespace Wnd
