// A native window that lies over the GUI window at a control's rectangle
// (video players, HTML viewers, the loading animation): registers its
// window class (a taken name gets an "x" more, three tries in all),
// creates the window with its background, keeps it inside the parent's
// client area and destroys window and class again. Without a window every
// operation does nothing.
#pragma once

#include "platform/guikit/CGUIRect.h"
#include "platform/nativewin/NativeWindows.h"

#include <cstdint>
#include <string>

namespace KPN {
namespace Controls {

class NativeChildWindow {
 public:
  struct Placement {
    int x = 0, y = 0, width = 0, height = 0;
  };

  // rect: 16.16, in the parent's client coordinates.
  NativeChildWindow(std::uintptr_t parent, const CGUIRect& rect, const std::string& windowName,
                    const std::string& className, uint32_t background);
  ~NativeChildWindow();
  NativeChildWindow(const NativeChildWindow&) = delete;
  NativeChildWindow& operator=(const NativeChildWindow&) = delete;

  nativewin::Handle GetHandle() const { return m_handle; }
  const std::string& GetClassName() const { return m_className; }
  void Redraw();
  void BringToTop();
  void Show(bool visible);
  void SetRect(const CGUIRect& rect, bool moveOnly);
  void Place(bool moveOnly);
  void Destroy();
  // The id a video sink or an embedded browser draws into (0 without a
  // native window system, as in headless runs).
  std::uintptr_t GetNativeId() const;
  // While set, the window shows what another drawer puts there, not its
  // own background.
  void SetForeignContent(bool foreign);

  // A control's rectangle less its frame's border on every side; empty
  // (not valid) when the border leaves nothing.
  static CGUIRect InnerRect(const CGUIRect& outer, eC_Value border);
  // The window's place in screen coordinates for a rectangle of the
  // parent's client area.
  static Placement ComputePlacement(const nativewin::ParentFrame& frame, const CGUIRect& rect);

 private:
  nativewin::Handle m_handle = 0;
  std::uintptr_t m_parent;
  CGUIRect m_rect;
  std::string m_windowName;
  std::string m_className;
};

}  // namespace Controls
}  // namespace KPN
