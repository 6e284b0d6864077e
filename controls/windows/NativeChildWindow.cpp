#include "controls/windows/NativeChildWindow.h"

#include <algorithm>

namespace KPN {
namespace Controls {

namespace {

constexpr int kClassAttempts = 3;

nativewin::WindowSystem& System() { return nativewin::WindowSystem::Instance(); }

int WholePixels(eC_Value v) { return v >> 16; }

}  // namespace

CGUIRect NativeChildWindow::InnerRect(const CGUIRect& outer, eC_Value border) {
  const CGUIRect inner(outer.GetX1() + border, outer.GetY1() + border, outer.GetX2() - border, outer.GetY2() - border);
  if (border > 0 && (inner.GetX1() > inner.GetX2() || inner.GetY1() > inner.GetY2())) return CGUIRect();
  return inner;
}

NativeChildWindow::Placement NativeChildWindow::ComputePlacement(const nativewin::ParentFrame& frame,
                                                                 const CGUIRect& rect) {
  const nativewin::Rect& w = frame.window;
  const int border = (w.Width() - frame.clientWidth) / 2;
  const int caption = w.Height() - frame.clientHeight - 2 * border;
  Placement p;
  p.x = std::min(std::max(w.left + border + WholePixels(rect.GetX1()), w.left + border), w.right - border);
  p.y = std::min(std::max(w.top + caption + border + WholePixels(rect.GetY1()), w.top + caption + border),
                 w.bottom - border);
  p.width = std::max(WholePixels(rect.GetX2() - rect.GetX1()), 0);
  if (p.x + p.width > w.right - border) p.width = w.right - border - p.x;
  p.height = std::max(WholePixels(rect.GetY2() - rect.GetY1()), 0);
  if (p.y + p.height > w.bottom - border) p.height = w.bottom - border - p.y;
  return p;
}

NativeChildWindow::NativeChildWindow(std::uintptr_t parent, const CGUIRect& rect, const std::string& windowName,
                                     const std::string& className, uint32_t background)
    : m_parent(parent), m_rect(rect), m_windowName(windowName), m_className(className) {
  bool registered = false;
  for (int attempt = 0; attempt < kClassAttempts && !registered; ++attempt) {
    uint32_t error = 0;
    registered = System().RegisterClass(m_className, background, error);
    if (!registered) {
      if (error != nativewin::kErrorClassExists) break;
      m_className += "x";
    }
  }
  if (!registered) {
    m_className.clear();
    return;
  }
  const Placement p = ComputePlacement(System().GetParentFrame(m_parent), m_rect);
  m_handle = System().Create(m_className, m_windowName, m_parent, p.x, p.y, p.width, p.height);
}

NativeChildWindow::~NativeChildWindow() { Destroy(); }

void NativeChildWindow::Redraw() {
  if (m_handle) System().Redraw(m_handle);
}

void NativeChildWindow::BringToTop() {
  if (m_handle) System().BringToTop(m_handle);
}

std::uintptr_t NativeChildWindow::GetNativeId() const { return m_handle ? System().GetNativeId(m_handle) : 0; }

void NativeChildWindow::SetForeignContent(bool foreign) {
  if (m_handle) System().SetForeignContent(m_handle, foreign);
}

void NativeChildWindow::Show(bool visible) {
  if (m_handle) System().Show(m_handle, visible);
}

void NativeChildWindow::SetRect(const CGUIRect& rect, bool moveOnly) {
  m_rect = rect;
  Place(moveOnly);
}

void NativeChildWindow::Place(bool moveOnly) {
  if (!m_handle) return;
  const Placement p = ComputePlacement(System().GetParentFrame(m_parent), m_rect);
  const nativewin::Rect current = System().GetRect(m_handle);
  System().Move(m_handle, p.x, p.y, moveOnly ? current.Width() : p.width, moveOnly ? current.Height() : p.height);
}

void NativeChildWindow::Destroy() {
  if (m_handle) System().Destroy(m_handle);
  m_handle = 0;
  if (!m_className.empty()) System().UnregisterClass(m_className);
  m_className.clear();
  m_windowName.clear();
}

}  // namespace Controls
}  // namespace KPN
