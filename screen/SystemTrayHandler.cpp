#include "screen/SystemTrayHandler.h"

#include "platform/guikit/GUIMessageQueue.h"

namespace Wnd {

SystemTrayHandler::SystemTrayHandler(HWND processWindow) : m_window(processWindow) {
  // This platform has no notification area: adding the icon fails, which
  // leaves it recorded as neither added nor visible.
  m_added = false;
  m_visible = false;
}

SystemTrayHandler::~SystemTrayHandler() = default;

LRESULT SystemTrayHandler::OnIconMessage(WPARAM wParam, LPARAM lParam) {
  if (wParam != kIconId) return 0;
  HWND target = m_target ? m_target : m_window;
  if (!target) return 0;
  switch (lParam & 0xFFFF) {
    case guikit::MSG_LBUTTONUP:
      // The icon's menu resource is missing here: the tap does nothing.
      break;
    case guikit::MSG_LBUTTONDBLCLK:
      guikit::GUIMessageQueue::Instance().PostMessage(target, guikit::MSG_COMMAND, m_defaultCommand, 0);
      break;
    default: break;
  }
  return 1;
}

}  // namespace Wnd
