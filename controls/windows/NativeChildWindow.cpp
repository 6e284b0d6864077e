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
    : parent_(parent), rect_(rect), windowName_(windowName), className_(className) {
    bool registered = false;
    for (int attempt = 0; attempt < kClassAttempts && !registered; ++attempt) {
        uint32_t error = 0;
        registered = System().RegisterClass(className_, background, error);
        if (!registered) {
            if (error != nativewin::kErrorClassExists) break;
            className_ += "x";
        }
    }
    if (!registered) {
        className_.clear();
        return;
    }
    const Placement p = ComputePlacement(System().GetParentFrame(parent_), rect_);
    handle_ = System().Create(className_, windowName_, parent_, p.x, p.y, p.width, p.height);
}

NativeChildWindow::~NativeChildWindow() { Destroy(); }

void NativeChildWindow::Redraw() {
    if (handle_) System().Redraw(handle_);
}

void NativeChildWindow::BringToTop() {
    if (handle_) System().BringToTop(handle_);
}

std::uintptr_t NativeChildWindow::GetNativeId() const { return handle_ ? System().GetNativeId(handle_) : 0; }

void NativeChildWindow::SetForeignContent(bool foreign) {
    if (handle_) System().SetForeignContent(handle_, foreign);
}

void NativeChildWindow::Show(bool visible) {
    if (handle_) System().Show(handle_, visible);
}

void NativeChildWindow::SetRect(const CGUIRect& rect, bool moveOnly) {
    rect_ = rect;
    Place(moveOnly);
}

void NativeChildWindow::Place(bool moveOnly) {
    if (!handle_) return;
    const Placement p = ComputePlacement(System().GetParentFrame(parent_), rect_);
    const nativewin::Rect current = System().GetRect(handle_);
    System().Move(handle_, p.x, p.y, moveOnly ? current.Width() : p.width, moveOnly ? current.Height() : p.height);
}

void NativeChildWindow::Destroy() {
    if (handle_) System().Destroy(handle_);
    handle_ = 0;
    if (!className_.empty()) System().UnregisterClass(className_);
    className_.clear();
    windowName_.clear();
}

}  // namespace Controls
}  // namespace KPN
