// The one object through which the whole runtime draws; each process mode
// installs one implementation (platform, null, web).
#pragma once

#include "render/KitTypes.h"
#include "render/RenderPrimitiveAbs.h"
#include "render/TextDrawableAbs.h"

#include <cstdint>

namespace Rnd {

// Declares the drawing calls as pure virtual methods and holds no state of its own. Settings such
// as colour, font, line width and clip rectangle are made first and stay current, and shape calls
// without colour or width parameters draw with whatever is set at that moment. Since callers share
// these settings, code that changes the clip or the width for one shape has to read the old value
// beforehand and put it back.
class RendererModelAbs {
 public:
  virtual ~RendererModelAbs() = default;
  virtual void DrawLine(const Fixed& x1, const Fixed& y1, const Fixed& x2, const Fixed& y2) = 0;
  virtual void DrawDottedLine(const Fixed& x1, const Fixed& y1, const Fixed& x2, const Fixed& y2) = 0;
  virtual void DrawStyledLine(const Fixed& x1, const Fixed& y1, const Fixed& x2, const Fixed& y2, const int& dashStyle,
                              const int& startCap, const int& endCap) = 0;
  // Colours are packed with alpha in the top byte, then red, green and blue, so 0xFF0000FF is
  // opaque blue. The platform wrapper takes a fill of 0 as no fill and draws at most the outline.
  virtual void DrawPolygon(const Rect& bounds, const FxPoint* points, uint32_t count, const Fixed& lineWidth,
                           uint32_t fillColour, uint32_t lineColour) = 0;
  // The platform wrapper fills this as a triangle fan from the first point, so outlines with dents
  // or crossings belong in DrawPolygon.
  virtual void DrawConvexPolygon(const Rect& bounds, const FxPoint* points, uint32_t count, const Fixed& lineWidth,
                                 uint32_t fillColour, uint32_t lineColour) = 0;
  virtual void DrawPolyline(const Rect& bounds, const FxPoint* points, uint32_t count, uint8_t closed) = 0;
  // The 16-bit count limits one strip to 65535 points; the other point lists take 32-bit counts.
  virtual void DrawLineStrip(const FxPoint* points, uint16_t count) = 0;
  virtual void DrawRect(const Fixed& x1, const Fixed& y1, const Fixed& x2, const Fixed& y2) = 0;
  virtual void FillRect(const Fixed& x1, const Fixed& y1, const Fixed& x2, const Fixed& y2) = 0;
  virtual void DrawRoundRect(const Rect& rect, const Fixed& radiusX, const Fixed& radiusY) = 0;
  // The line colour comes before the fill colour here, the reverse of the polygon and filled
  // ellipse calls. Both are uint32_t, so swapped arguments still compile.
  virtual void DrawFilledRoundRect(const Rect& rect, const Fixed& radiusX, const Fixed& radiusY, uint32_t lineColour,
                                   uint32_t fillColour) = 0;
  virtual void DrawEllipse(const Fixed& x1, const Fixed& y1, const Fixed& x2, const Fixed& y2, const bool& filled) = 0;
  // Angles are whole degrees: 0 and 360 give the full ellipse between the two corners.
  virtual void DrawArc(const Fixed& x1, const Fixed& y1, const Fixed& x2, const Fixed& y2, uint8_t filled,
                       const int32_t& startAngle, const int32_t& endAngle) = 0;
  // On the platform wrapper, lineWidth and lineColour remain the current width and colour
  // afterwards.
  virtual void DrawFilledEllipse(const Rect& rect, const Fixed& lineWidth, uint32_t fillColour,
                                 uint32_t lineColour) = 0;
  virtual void DrawObjectRotated(TextDrawableAbs& text, const int32_t& angle) = 0;
  virtual void DrawObject(TextDrawableAbs& text) = 0;
  virtual void DrawDrawable(TextDrawableAbs& text) = 0;
  // A new primitive owned by the caller.
  virtual RenderPrimitiveAbs* CreatePrimitive() = 0;
  virtual void DrawPrimitive(RenderPrimitiveAbs& primitive) = 0;
  virtual void DrawFrame(const Rect& rect, int style) = 0;
  virtual bool PrepareRefresh(int phase) = 0;
  virtual void BlitToWindow() = 0;
  virtual void Refresh() = 0;
  virtual void BlitImageExt(ImageId id, int32_t srcX, int32_t srcY, int32_t srcW, int32_t srcH, const Fixed& dstX,
                            const Fixed& dstY, const Fixed& dstW, const Fixed& dstH, uint8_t alpha, const Fixed& angle,
                            const Fixed& centreX, const Fixed& centreY) = 0;
  virtual void BlitImagePart(ImageId id, const Rect& source, const Rect& destination, uint8_t alpha) = 0;
  virtual void BlitImageInRect(ImageId id, const Rect& rect, bool stretch, uint8_t alpha) = 0;
  virtual void BlitImage(ImageId id, const Fixed& x, const Fixed& y, const Fixed& w, const Fixed& h, bool stretch,
                         uint8_t alpha) = 0;
  virtual void GetTextSize(const Text& text, Fixed& width, Fixed& height) = 0;
  virtual void DrawText(const Fixed& x, const Fixed& y, const Text& text) = 0;
  virtual void DisableRefresh() = 0;
  virtual void EnableRefresh() = 0;
  virtual void SetSmoothLines(uint8_t flag) = 0;
  virtual void SetForegroundColor(const uint8_t& r, const uint8_t& g, const uint8_t& b, const uint8_t& a) = 0;
  virtual void SetCliprect(const Rect& rect) = 0;
  virtual void ResetCliprect() = 0;
  virtual void InvalidateRect(const Rect& rect) = 0;
  virtual Fixed SetLineWidth(const Fixed& width) = 0;
  virtual void SetColor(const uint32_t& colour) = 0;
  virtual void SetFont(const FontId& font) = 0;
  virtual int Reserved() = 0;
  // Null when the process has no display, so test it before use.
  virtual void* GetDeviceContext() = 0;
  virtual uint8_t GetSmoothLines() = 0;
  virtual intptr_t PassThrough(intptr_t value) = 0;
  virtual Fixed GetLineWidth() = 0;
  // An invalid rectangle means that no clip is set; restore that state with ResetCliprect, not
  // SetCliprect.
  virtual void GetCliprect(Rect& rect) = 0;
  virtual uint32_t GetScreenHeight() = 0;
  virtual uint32_t GetScreenWidth() = 0;
  virtual uint32_t GetColor() = 0;
  virtual uint32_t GetImageWidth(ImageId id) = 0;
  virtual uint32_t GetImageHeight(ImageId id) = 0;
  virtual int32_t GetFontMetric() = 0;
  // The platform wrapper adds the outer and inner widths of the border, and gives 0 for a style
  // outside 0 to 2.
  virtual Fixed GetFrameWidth(int style) = 0;
};

}  // namespace Rnd
