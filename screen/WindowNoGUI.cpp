/*
 * Ties a hidden window table entry to the object's lifetime and turns Close into a runtime
 * shutdown while that flag is set.
 */
#include "screen/WindowNoGUI.h"

#include "platform/guikit/GUIWindowTable.h"
#include "screen/WindowState.h"

namespace Wnd {

void ReportCreateFailure();

WindowNoGUI::WindowNoGUI(const std::string& className, const std::string& title, int width, int height,
                         guikit::WindowProc procedure)
    : m_width(width), m_height(height) {
  // Without a procedure from the caller, messages go to ProcessWindowProc.
  m_handle = guikit::GUIWindowTable::Instance().CreateWindow(
      className, title, false, -1, -1, width, height, procedure ? procedure : guikit::WindowProc(ProcessWindowProc));
  if (!m_handle) ReportCreateFailure();
}

WindowNoGUI::~WindowNoGUI() {
  if (m_handle) guikit::GUIWindowTable::Instance().DestroyWindow(m_handle);
}

void WindowNoGUI::Close() {
  if (m_closeEndsRuntime) WindowState::Instance().Shutdown();
}

}  // namespace Wnd
