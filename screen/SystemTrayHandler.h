// The web daemon's notification-area icon: routes taps on the icon to the
// process window (double tap: the default command; tap: the icon's menu).
// Without a notification area on this platform the icon is recorded as not
// added, and a tap finds no menu and does nothing.
#pragma once

#include "platform/guikit/GUIMessages.h"

#include <string>

namespace Wnd {

class SystemTrayHandler {
 public:
  static constexpr UINT kIconId = 114;
  static constexpr UINT kCallbackMessage = 0x800A;

  explicit SystemTrayHandler(HWND processWindow);
  ~SystemTrayHandler();

  // wParam: icon id; lParam: the mouse message on the icon. Returns 1
  // for this icon's taps, 0 otherwise.
  LRESULT OnIconMessage(WPARAM wParam, LPARAM lParam);
  bool IsAdded() const { return m_added; }
  bool IsVisible() const { return m_visible; }
  const std::string& GetTip() const { return m_tip; }

 private:
  HWND m_window;
  HWND m_target = nullptr;
  UINT m_defaultCommand = 0;
  bool m_added = false;
  bool m_visible = false;
  std::string m_tip = "Kaveno Web Daemon";
};

}  // namespace Wnd
