// Drawing facade of every control, screen and dialog: forwards each call
// to the process's renderer model, bundling line width and colour with the
// drawing call and rounding image positions to whole pixels.
#pragma once

#include "render/RendererModelAbs.h"

#include <boost/shared_ptr.hpp>

namespace Rnd {

// Installs the process's model; false (and nothing changes) when one is
// installed already.
bool SetRendererModel(const boost::shared_ptr<RendererModelAbs>& model);
// Lets go of the model and of both facade instances.
void ResetRendererModel();
// The installed model (empty before SetRendererModel).
boost::shared_ptr<RendererModelAbs> GetRendererModel();

}  // namespace Rnd

// All drawing members are static and hold no data of their own, so they can be called without an
// instance; what they need is an installed model. Fixed is a plain int32_t, so the compiler
// accepts an unscaled integer for a coordinate or width: one pixel is 0x10000, and a literal 1
// means 1/65536 of a pixel.
class DrawRenderer {
 public:
  // The facade instance, or nullptr while no model is installed.
  static DrawRenderer* Instance();

  static void SetCliprect(const Rnd::Rect& rect);
  // The result can be an invalid rectangle, which stands for no clipping; test IsValid() before
  // computing with it.
  static void GetCliprect(Rnd::Rect& rect);
  // Intersects the clip with rect; previous receives the clip to restore.
  static void IntersectCliprect(const Rnd::Rect& rect, Rnd::Rect& previous);
  static void InvalidateRect(const Rnd::Rect& rect);
  static void BlitToWindow();
  // Calls are passed on one for one; the facade does not count or pair them with EnableRefresh.
  static void DisableRefresh();
  static void EnableRefresh();
  static void SetSmoothLines(uint8_t flag);
  static uint8_t GetSmoothLines();
  static uint32_t GetScreenWidth();
  static uint32_t GetScreenHeight();
  static uint32_t GetImageWidth(Rnd::ImageId id);
  static uint32_t GetImageHeight(Rnd::ImageId id);
  static Rnd::Fixed GetFrameWidth(int style);
  static void DrawFrame(const Rnd::Rect& rect, int style);
  // Hands out the model's raw pointer; the facade neither records nor releases it.
  static Rnd::RenderPrimitiveAbs* CreatePrimitive();
  // The primitive carries neither colour nor width through this call; both are given anew at each
  // draw.
  static void DrawPrimitive(Rnd::RenderPrimitiveAbs& primitive, uint32_t colour, const Rnd::Fixed& width);
  static void FillRect(const Rnd::Fixed& x1, const Rnd::Fixed& y1, const Rnd::Fixed& x2, const Rnd::Fixed& y2,
                       uint32_t colour);
  static void DrawRect(const Rnd::Fixed& x1, const Rnd::Fixed& y1, const Rnd::Fixed& x2, const Rnd::Fixed& y2,
                       uint32_t colour, const Rnd::Fixed& width);
  static void DrawLine(const Rnd::Fixed& x1, const Rnd::Fixed& y1, const Rnd::Fixed& x2, const Rnd::Fixed& y2,
                       uint32_t colour, const Rnd::Fixed& width);
  static void DrawDottedLine(const Rnd::Fixed& x1, const Rnd::Fixed& y1, const Rnd::Fixed& x2, const Rnd::Fixed& y2,
                             uint32_t colour, const Rnd::Fixed& width);
  // The style and cap numbers are handed on unchecked, except that all zeros selects the plain
  // line.
  static void DrawStyledLine(const Rnd::Fixed& x1, const Rnd::Fixed& y1, const Rnd::Fixed& x2, const Rnd::Fixed& y2,
                             const int& dashStyle, const int& startCap, const int& endCap, uint32_t colour,
                             const Rnd::Fixed& width);
  static void DrawArc(const Rnd::Fixed& x1, const Rnd::Fixed& y1, const Rnd::Fixed& x2, const Rnd::Fixed& y2,
                      uint8_t filled, const int32_t& startAngle, const int32_t& endAngle, uint32_t colour,
                      const Rnd::Fixed& width);
  // bounds is passed to the model as given; nothing here compares it with the points or computes
  // it from them.
  static void DrawPolyline(const Rnd::Rect& bounds, const Rnd::FxPoint* points, uint32_t count, uint32_t colour,
                           const Rnd::Fixed& width, uint8_t closed);
  // count is 16 bits wide, unlike in DrawPolyline: 65535 points is the limit, and a larger value
  // is cut on conversion, 65537 becoming 1.
  static void DrawLineStrip(const Rnd::FxPoint* points, uint16_t count, uint32_t colour, const Rnd::Fixed& width);
  static void DrawRoundRect(const Rnd::Rect& rect, const Rnd::Fixed& radiusX, const Rnd::Fixed& radiusY,
                            uint32_t colour, const Rnd::Fixed& width);
  // The line colour comes before the fill colour here, while the ellipse and polygon calls below
  // take the fill first. Both are uint32_t, so the compiler does not notice a swap.
  static void DrawFilledRoundRect(const Rnd::Rect& rect, const Rnd::Fixed& radiusX, const Rnd::Fixed& radiusY,
                                  uint32_t lineColour, uint32_t fillColour, const Rnd::Fixed& width);
  // The width comes before the colours, also unlike the rounded rectangle.
  static void DrawFilledEllipse(const Rnd::Rect& rect, const Rnd::Fixed& lineWidth, uint32_t fillColour,
                                uint32_t lineColour);
  static void DrawPolygon(const Rnd::Rect& bounds, const Rnd::FxPoint* points, uint32_t count,
                          const Rnd::Fixed& lineWidth, uint32_t fillColour, uint32_t lineColour);
  static void DrawConvexPolygon(const Rnd::Rect& bounds, const Rnd::FxPoint* points, uint32_t count,
                                const Rnd::Fixed& lineWidth, uint32_t fillColour, uint32_t lineColour);
  // rect is given by its edges, and width and height are derived from them; its fractional size
  // survives although its corner is moved to a whole pixel.
  static void BlitImageInRect(Rnd::ImageId id, const Rnd::Rect& rect, bool stretch, uint8_t alpha);
  // Both rectangles are 16.16, but the source is reduced to whole image pixels, so a source
  // narrower than one pixel ends up with width 0.
  static void BlitImagePart(Rnd::ImageId id, const Rnd::Rect& source, const Rnd::Rect& destination, uint8_t alpha);
  // The source rectangle is in whole pixels, not 16.16, while everything from dstX on except alpha
  // is 16.16; mixing the two scales compiles without complaint.
  static void BlitImageExt(Rnd::ImageId id, int32_t srcX, int32_t srcY, int32_t srcW, int32_t srcH,
                           const Rnd::Fixed& dstX, const Rnd::Fixed& dstY, const Rnd::Fixed& dstW,
                           const Rnd::Fixed& dstH, uint8_t alpha, const Rnd::Fixed& angle, const Rnd::Fixed& centreX,
                           const Rnd::Fixed& centreY);
};
