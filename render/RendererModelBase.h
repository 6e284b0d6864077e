// Renderer model over one graphics wrapper: nearly every operation is a
// one-line forward, so all drawing state lives in the wrapper.
#pragma once

#include "render/RendererModelAbs.h"

#include <utility>

namespace Rnd {

template <class Impl>
class RendererModelBase : public RendererModelAbs {
public:
    template <class... Args>
    explicit RendererModelBase(Args&&... args) : impl_(std::forward<Args>(args)...) {}

    Impl& Wrapper() { return impl_; }
    const Impl& Wrapper() const { return impl_; }

    void DrawLine(const Fixed& x1, const Fixed& y1, const Fixed& x2, const Fixed& y2) override
    {
        impl_.DrawLine(x1, y1, x2, y2);
    }
    void DrawDottedLine(const Fixed& x1, const Fixed& y1, const Fixed& x2, const Fixed& y2) override
    {
        impl_.DrawDottedLine(x1, y1, x2, y2);
    }
    void DrawStyledLine(const Fixed& x1, const Fixed& y1, const Fixed& x2, const Fixed& y2, const int& dash,
                        const int& startCap, const int& endCap) override
    {
        impl_.DrawStyledLine(x1, y1, x2, y2, dash, startCap, endCap);
    }
    void DrawPolygon(const Rect& bounds, const FxPoint* points, uint32_t count, const Fixed& lineWidth,
                     uint32_t fill, uint32_t line) override
    {
        impl_.DrawPolygon(bounds, points, count, lineWidth, fill, line);
    }
    void DrawConvexPolygon(const Rect& bounds, const FxPoint* points, uint32_t count, const Fixed& lineWidth,
                           uint32_t fill, uint32_t line) override
    {
        impl_.DrawConvexPolygon(bounds, points, count, lineWidth, fill, line);
    }
    void DrawPolyline(const Rect& bounds, const FxPoint* points, uint32_t count, uint8_t closed) override
    {
        impl_.DrawPolyline(bounds, points, count, closed);
    }
    void DrawLineStrip(const FxPoint* points, uint16_t count) override { impl_.DrawLineStrip(points, count); }
    void DrawRect(const Fixed& x1, const Fixed& y1, const Fixed& x2, const Fixed& y2) override
    {
        impl_.DrawRect(x1, y1, x2, y2);
    }
    void FillRect(const Fixed& x1, const Fixed& y1, const Fixed& x2, const Fixed& y2) override
    {
        impl_.FillRect(x1, y1, x2, y2);
    }
    void DrawRoundRect(const Rect& rect, const Fixed& rx, const Fixed& ry) override
    {
        impl_.DrawRoundRect(rect, rx, ry);
    }
    void DrawFilledRoundRect(const Rect& rect, const Fixed& rx, const Fixed& ry, uint32_t line,
                             uint32_t fill) override
    {
        impl_.DrawFilledRoundRect(rect, rx, ry, line, fill);
    }
    void DrawEllipse(const Fixed& x1, const Fixed& y1, const Fixed& x2, const Fixed& y2, const bool& filled) override
    {
        impl_.DrawEllipse(x1, y1, x2, y2, filled);
    }
    void DrawArc(const Fixed& x1, const Fixed& y1, const Fixed& x2, const Fixed& y2, uint8_t filled,
                 const int32_t& start, const int32_t& end) override
    {
        impl_.DrawArc(x1, y1, x2, y2, filled != 0, start, end);
    }
    void DrawFilledEllipse(const Rect& rect, const Fixed& lineWidth, uint32_t fill, uint32_t line) override
    {
        impl_.DrawFilledEllipse(rect, lineWidth, fill, line);
    }
    void DrawObjectRotated(TextDrawableAbs& text, const int32_t& angle) override
    {
        impl_.DrawObjectRotated(text, angle);
    }
    void DrawObject(TextDrawableAbs& text) override { impl_.DrawObject(text); }
    void DrawDrawable(TextDrawableAbs& text) override { text.DrawDrawable(); }
    RenderPrimitiveAbs* CreatePrimitive() override { return impl_.CreatePrimitive(); }
    void DrawPrimitive(RenderPrimitiveAbs& primitive) override { impl_.DrawPrimitive(primitive); }
    void DrawFrame(const Rect& rect, int style) override { impl_.DrawFrame(rect, style); }
    bool PrepareRefresh(int phase) override { return impl_.PrepareRefresh(phase); }
    void BlitToWindow() override { impl_.BlitToWindow(); }
    void Refresh() override { impl_.Refresh(); }
    void BlitImageExt(ImageId id, int32_t sx, int32_t sy, int32_t sw, int32_t sh, const Fixed& dx, const Fixed& dy,
                      const Fixed& dw, const Fixed& dh, uint8_t alpha, const Fixed& angle, const Fixed& cx,
                      const Fixed& cy) override
    {
        impl_.BlitImageExt(id, sx, sy, sw, sh, dx, dy, dw, dh, alpha, angle, cx, cy);
    }
    void BlitImagePart(ImageId id, const Rect& s, const Rect& d, uint8_t alpha) override
    {
        impl_.BlitImageExt(id, Fx::Truncate(s.GetX1()), Fx::Truncate(s.GetY1()), Fx::Truncate(s.GetX2() - s.GetX1()),
                           Fx::Truncate(s.GetY2() - s.GetY1()), d.GetX1(), d.GetY1(), d.GetX2() - d.GetX1(), d.GetY2() - d.GetY1(), alpha, 0, Fx::Half,
                           Fx::Half);
    }
    void BlitImageInRect(ImageId id, const Rect& r, bool stretch, uint8_t alpha) override
    {
        impl_.BlitImage(id, r.GetX1(), r.GetY1(), r.GetX2() - r.GetX1(), r.GetY2() - r.GetY1(), stretch, alpha);
    }
    void BlitImage(ImageId id, const Fixed& x, const Fixed& y, const Fixed& w, const Fixed& h, bool stretch,
                   uint8_t alpha) override
    {
        impl_.BlitImage(id, x, y, w, h, stretch, alpha);
    }
    void GetTextSize(const Text& text, Fixed& width, Fixed& height) override { impl_.GetTextSize(text, width, height); }
    void DrawText(const Fixed& x, const Fixed& y, const Text& text) override { impl_.DrawText(x, y, text); }
    void DisableRefresh() override { impl_.DisableRefresh(); }
    void EnableRefresh() override { impl_.EnableRefresh(); }
    void SetSmoothLines(uint8_t flag) override { impl_.SetSmoothLines(flag != 0); }
    void SetForegroundColor(const uint8_t& r, const uint8_t& g, const uint8_t& b, const uint8_t& a) override
    {
        impl_.ModelSetForegroundColor(r, g, b, a);
    }
    void SetCliprect(const Rect& rect) override { impl_.SetCliprect(rect); }
    void ResetCliprect() override { impl_.ResetCliprect(); }
    void InvalidateRect(const Rect& rect) override { impl_.InvalidateRect(rect); }
    Fixed SetLineWidth(const Fixed& width) override { return impl_.SetLineWidth(width); }
    void SetColor(const uint32_t& colour) override { impl_.SetColor(colour); }
    void SetFont(const FontId& font) override { impl_.SetFont(font); }
    int Reserved() override { return 0; }
    void* GetDeviceContext() override { return impl_.GetDeviceContext(); }
    uint8_t GetSmoothLines() override { return impl_.GetSmoothLines() ? 1 : 0; }
    intptr_t PassThrough(intptr_t value) override { return impl_.PassThrough(value); }
    Fixed GetLineWidth() override { return impl_.ModelLineWidth(); }
    void GetCliprect(Rect& rect) override { impl_.GetCliprect(rect); }
    uint32_t GetScreenHeight() override { return impl_.GetScreenHeight(); }
    uint32_t GetScreenWidth() override { return impl_.GetScreenWidth(); }
    uint32_t GetColor() override { return impl_.GetColor(); }
    uint32_t GetImageWidth(ImageId id) override { return impl_.GetImgWidth(id); }
    uint32_t GetImageHeight(ImageId id) override { return impl_.GetImgHeight(id); }
    int32_t GetFontMetric() override { return impl_.GetFontMetric(); }
    Fixed GetFrameWidth(int style) override { return impl_.GetFrameWidth(style); }

private:
    Impl impl_;
};

} // namespace Rnd
