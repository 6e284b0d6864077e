// Renderer model over one graphics wrapper: nearly every operation is a
// one-line forward, so all drawing state lives in the wrapper.
#pragma once

#include "render/RendererModelAbs.h"

#include <utility>

namespace Rnd {

// Binds the virtual drawing interface to a wrapper type chosen at compile time. A call arrives
// through RendererModelAbs and goes on to the method of m_impl that does the work, so Impl needs
// methods with the names used here and compatible arguments rather than a particular base class. A
// few calls do more than forward: byte flags become bool, rectangles become a position and a size,
// a drawable is asked to draw itself, and Reserved answers without the wrapper. No setting is
// cached here, so reads reflect what the wrapper reports.
template <class Impl>
class RendererModelBase : public RendererModelAbs {
 public:
  // Builds the wrapper in place from whatever arguments one of its constructors takes: a width and
  // height or a window for the platform wrapper, nothing for the null one. In-place construction
  // matters because the platform wrapper gives its window graphics a reference to itself, which
  // would dangle if the wrapper were built elsewhere and moved in.
  template <class... Args>
  explicit RendererModelBase(Args&&... args) : m_impl(std::forward<Args>(args)...) {}

  // Gives access to wrapper operations that the abstract interface lacks. The reference is valid
  // only as long as this model lives.
  Impl& Wrapper() { return m_impl; }
  const Impl& Wrapper() const { return m_impl; }

  void DrawLine(const Fixed& x1, const Fixed& y1, const Fixed& x2, const Fixed& y2) override {
    m_impl.DrawLine(x1, y1, x2, y2);
  }
  void DrawDottedLine(const Fixed& x1, const Fixed& y1, const Fixed& x2, const Fixed& y2) override {
    m_impl.DrawDottedLine(x1, y1, x2, y2);
  }
  void DrawStyledLine(const Fixed& x1, const Fixed& y1, const Fixed& x2, const Fixed& y2, const int& dash,
                      const int& startCap, const int& endCap) override {
    m_impl.DrawStyledLine(x1, y1, x2, y2, dash, startCap, endCap);
  }
  void DrawPolygon(const Rect& bounds, const FxPoint* points, uint32_t count, const Fixed& lineWidth, uint32_t fill,
                   uint32_t line) override {
    m_impl.DrawPolygon(bounds, points, count, lineWidth, fill, line);
  }
  void DrawConvexPolygon(const Rect& bounds, const FxPoint* points, uint32_t count, const Fixed& lineWidth,
                         uint32_t fill, uint32_t line) override {
    m_impl.DrawConvexPolygon(bounds, points, count, lineWidth, fill, line);
  }
  void DrawPolyline(const Rect& bounds, const FxPoint* points, uint32_t count, uint8_t closed) override {
    m_impl.DrawPolyline(bounds, points, count, closed);
  }
  void DrawLineStrip(const FxPoint* points, uint16_t count) override { m_impl.DrawLineStrip(points, count); }
  void DrawRect(const Fixed& x1, const Fixed& y1, const Fixed& x2, const Fixed& y2) override {
    m_impl.DrawRect(x1, y1, x2, y2);
  }
  void FillRect(const Fixed& x1, const Fixed& y1, const Fixed& x2, const Fixed& y2) override {
    m_impl.FillRect(x1, y1, x2, y2);
  }
  void DrawRoundRect(const Rect& rect, const Fixed& rx, const Fixed& ry) override {
    m_impl.DrawRoundRect(rect, rx, ry);
  }
  void DrawFilledRoundRect(const Rect& rect, const Fixed& rx, const Fixed& ry, uint32_t line, uint32_t fill) override {
    // Line before fill, as in the interface; the wrappers take the same order, so keep it when
    // editing.
    m_impl.DrawFilledRoundRect(rect, rx, ry, line, fill);
  }
  void DrawEllipse(const Fixed& x1, const Fixed& y1, const Fixed& x2, const Fixed& y2, const bool& filled) override {
    m_impl.DrawEllipse(x1, y1, x2, y2, filled);
  }
  void DrawArc(const Fixed& x1, const Fixed& y1, const Fixed& x2, const Fixed& y2, uint8_t filled, const int32_t& start,
               const int32_t& end) override {
    // The interface carries the flag as a byte, and any nonzero value counts as filled.
    m_impl.DrawArc(x1, y1, x2, y2, filled != 0, start, end);
  }
  void DrawFilledEllipse(const Rect& rect, const Fixed& lineWidth, uint32_t fill, uint32_t line) override {
    m_impl.DrawFilledEllipse(rect, lineWidth, fill, line);
  }
  void DrawObjectRotated(TextDrawableAbs& text, const int32_t& angle) override {
    m_impl.DrawObjectRotated(text, angle);
  }
  void DrawObject(TextDrawableAbs& text) override { m_impl.DrawObject(text); }
  // Bypasses the wrapper: the text object draws itself, so its code runs even when the wrapper is
  // the null one.
  void DrawDrawable(TextDrawableAbs& text) override { text.DrawDrawable(); }
  // The null wrapper throws here instead of returning a pointer.
  RenderPrimitiveAbs* CreatePrimitive() override { return m_impl.CreatePrimitive(); }
  void DrawPrimitive(RenderPrimitiveAbs& primitive) override { m_impl.DrawPrimitive(primitive); }
  void DrawFrame(const Rect& rect, int style) override { m_impl.DrawFrame(rect, style); }
  bool PrepareRefresh(int phase) override { return m_impl.PrepareRefresh(phase); }
  void BlitToWindow() override { m_impl.BlitToWindow(); }
  void Refresh() override { m_impl.Refresh(); }
  void BlitImageExt(ImageId id, int32_t sx, int32_t sy, int32_t sw, int32_t sh, const Fixed& dx, const Fixed& dy,
                    const Fixed& dw, const Fixed& dh, uint8_t alpha, const Fixed& angle, const Fixed& cx,
                    const Fixed& cy) override {
    m_impl.BlitImageExt(id, sx, sy, sw, sh, dx, dy, dw, dh, alpha, angle, cx, cy);
  }
  void BlitImagePart(ImageId id, const Rect& s, const Rect& d, uint8_t alpha) override {
    // The source is cut to whole pixels while the destination keeps its fractions. The size is
    // truncated after the subtraction, so a source from 10.6 to 20.4 starts at 10 and is 9 wide
    // (9.8 truncated), not 10. The angle is 0, so the part is drawn unrotated.
    m_impl.BlitImageExt(id, Fx::Truncate(s.GetX1()), Fx::Truncate(s.GetY1()), Fx::Truncate(s.GetX2() - s.GetX1()),
                        Fx::Truncate(s.GetY2() - s.GetY1()), d.GetX1(), d.GetY1(), d.GetX2() - d.GetX1(),
                        d.GetY2() - d.GetY1(), alpha, 0, Fx::Half, Fx::Half);
  }
  void BlitImageInRect(ImageId id, const Rect& r, bool stretch, uint8_t alpha) override {
    // BlitImage wants a size instead of a second corner: a rectangle from (10, 20) to (110, 70) is
    // passed as x 10, y 20, width 100, height 50.
    m_impl.BlitImage(id, r.GetX1(), r.GetY1(), r.GetX2() - r.GetX1(), r.GetY2() - r.GetY1(), stretch, alpha);
  }
  void BlitImage(ImageId id, const Fixed& x, const Fixed& y, const Fixed& w, const Fixed& h, bool stretch,
                 uint8_t alpha) override {
    m_impl.BlitImage(id, x, y, w, h, stretch, alpha);
  }
  void GetTextSize(const Text& text, Fixed& width, Fixed& height) override { m_impl.GetTextSize(text, width, height); }
  void DrawText(const Fixed& x, const Fixed& y, const Text& text) override { m_impl.DrawText(x, y, text); }
  void DisableRefresh() override { m_impl.DisableRefresh(); }
  void EnableRefresh() override { m_impl.EnableRefresh(); }
  // Any nonzero flag turns smoothing on, and the value itself is lost: after setting 2,
  // GetSmoothLines can only answer 1 or 0.
  void SetSmoothLines(uint8_t flag) override { m_impl.SetSmoothLines(flag != 0); }
  void SetForegroundColor(const uint8_t& r, const uint8_t& g, const uint8_t& b, const uint8_t& a) override {
    // The wrapper's method has a Model prefix, as has the one behind GetLineWidth; a new wrapper
    // must supply both under those names.
    m_impl.ModelSetForegroundColor(r, g, b, a);
  }
  void SetCliprect(const Rect& rect) override { m_impl.SetCliprect(rect); }
  void ResetCliprect() override { m_impl.ResetCliprect(); }
  void InvalidateRect(const Rect& rect) override { m_impl.InvalidateRect(rect); }
  Fixed SetLineWidth(const Fixed& width) override { return m_impl.SetLineWidth(width); }
  void SetColor(const uint32_t& colour) override { m_impl.SetColor(colour); }
  void SetFont(const FontId& font) override { m_impl.SetFont(font); }
  // Constant, whichever wrapper is in use.
  int Reserved() override { return 0; }
  void* GetDeviceContext() override { return m_impl.GetDeviceContext(); }
  uint8_t GetSmoothLines() override { return m_impl.GetSmoothLines() ? 1 : 0; }
  // The result is the wrapper's choice: the null one returns 0 and not the value passed in.
  intptr_t PassThrough(intptr_t value) override { return m_impl.PassThrough(value); }
  // With the null wrapper this is 0 even after SetLineWidth, so it can't be used there to save and
  // restore a width.
  Fixed GetLineWidth() override { return m_impl.ModelLineWidth(); }
  void GetCliprect(Rect& rect) override { m_impl.GetCliprect(rect); }
  uint32_t GetScreenHeight() override { return m_impl.GetScreenHeight(); }
  uint32_t GetScreenWidth() override { return m_impl.GetScreenWidth(); }
  uint32_t GetColor() override { return m_impl.GetColor(); }
  uint32_t GetImageWidth(ImageId id) override { return m_impl.GetImgWidth(id); }
  uint32_t GetImageHeight(ImageId id) override { return m_impl.GetImgHeight(id); }
  int32_t GetFontMetric() override { return m_impl.GetFontMetric(); }
  Fixed GetFrameWidth(int style) override { return m_impl.GetFrameWidth(style); }

 private:
  // Held by value, so the wrapper is created and destroyed with the model. Deleting the model
  // through a RendererModelAbs pointer still destroys it, because that destructor is virtual.
  Impl m_impl;
};

}  // namespace Rnd
