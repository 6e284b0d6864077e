/*
 * Keeps one renderer model and the two facade objects that go with it in a single function-local
 * slot, and turns the static calls of the drawing facade into calls on that model.
 * SetRendererModel fills the slot and has to run before any drawing call, because those reach the
 * model through Model(), which dereferences the slot's pointer without testing it. A drawing call
 * first puts its width or colour into the model where the model's own call has no parameter for
 * them, then issues the shape. Image calls set no such state and adjust their coordinates instead.
 */
#include "render/DrawRenderer.h"

#include "render/TextRenderer.h"

#include <memory>

namespace Rnd {

namespace {

// The three members are filled and cleared together, so a null facade pointer tells callers that
// no model is installed.
struct Slot {
  boost::shared_ptr<RendererModelAbs> model;
  std::unique_ptr<DrawRenderer> draw;
  std::unique_ptr<TextRenderer> text;
};

// The slot is constructed at the first call, so code running during static initialisation also
// finds it built. Later reads and writes take no lock.
Slot& slot() {
  static Slot s;
  return s;
}

}  // namespace

// A second model is refused until ResetRendererModel has emptied the slot. The model is stored
// before the two facade objects are made, so it can already be reached while their constructors
// run.
bool SetRendererModel(const boost::shared_ptr<RendererModelAbs>& model) {
  Slot& s = slot();
  if (s.model) return false;
  s.model = model;
  s.draw = std::make_unique<DrawRenderer>();
  s.text = std::make_unique<TextRenderer>();
  return true;
}

// Pointers obtained earlier from DrawRenderer::Instance() or TextRendererInstance() dangle after
// this. The model itself lives on for as long as someone holds a copy from GetRendererModel().
void ResetRendererModel() {
  Slot& s = slot();
  s.model.reset();
  s.draw.reset();
  s.text.reset();
}

// Returns a shared owner, unlike Model(), whose reference is good only while the model stays
// alive.
boost::shared_ptr<RendererModelAbs> GetRendererModel() { return slot().model; }

RendererModelAbs& Model() { return *slot().model; }

// The slot keeps ownership, so callers must not delete the result; it is null while the slot is
// empty.
TextRenderer* TextRendererInstance() { return slot().text.get(); }

}  // namespace Rnd

using Rnd::Fixed;
using Rnd::Model;

DrawRenderer* DrawRenderer::Instance() { return Rnd::slot().draw.get(); }

void DrawRenderer::SetCliprect(const Rnd::Rect& rect) { Model().SetCliprect(rect); }
void DrawRenderer::GetCliprect(Rnd::Rect& rect) { Model().GetCliprect(rect); }

// The old clip is read into previous before the new one is set, so passing previous to SetCliprect
// afterwards undoes the change, including a return to no clipping if it was invalid. The two
// arguments must be different objects, since writing previous would otherwise overwrite rect
// before it is used.
void DrawRenderer::IntersectCliprect(const Rnd::Rect& rect, Rnd::Rect& previous) {
  Model().GetCliprect(previous);
  // An invalid clip means no clipping, so the new clip is rect itself.
  Rnd::Rect copy = previous.IsValid() ? previous.Intersect(rect) : rect;
  Model().SetCliprect(copy);
}

void DrawRenderer::InvalidateRect(const Rnd::Rect& rect) { Model().InvalidateRect(rect); }
void DrawRenderer::BlitToWindow() { Model().BlitToWindow(); }
void DrawRenderer::DisableRefresh() { Model().DisableRefresh(); }
void DrawRenderer::EnableRefresh() { Model().EnableRefresh(); }
void DrawRenderer::SetSmoothLines(uint8_t flag) { Model().SetSmoothLines(flag); }
uint8_t DrawRenderer::GetSmoothLines() { return Model().GetSmoothLines(); }
uint32_t DrawRenderer::GetScreenWidth() { return Model().GetScreenWidth(); }
uint32_t DrawRenderer::GetScreenHeight() { return Model().GetScreenHeight(); }
uint32_t DrawRenderer::GetImageWidth(Rnd::ImageId id) { return Model().GetImageWidth(id); }
uint32_t DrawRenderer::GetImageHeight(Rnd::ImageId id) { return Model().GetImageHeight(id); }
Fixed DrawRenderer::GetFrameWidth(int style) { return Model().GetFrameWidth(style); }
void DrawRenderer::DrawFrame(const Rnd::Rect& rect, int style) { Model().DrawFrame(rect, style); }
Rnd::RenderPrimitiveAbs* DrawRenderer::CreatePrimitive() { return Model().CreatePrimitive(); }

namespace {
// For model calls that take neither width nor colour as arguments: both must be set before the
// shape is issued.
void WidthAndColour(const Fixed& width, uint32_t colour) {
  Model().SetLineWidth(width);
  const uint32_t c = colour;
  Model().SetColor(c);
}
}  // namespace

void DrawRenderer::DrawPrimitive(Rnd::RenderPrimitiveAbs& primitive, uint32_t colour, const Fixed& width) {
  WidthAndColour(width, colour);
  Model().DrawPrimitive(primitive);
}

// A fill has no outline, so only the colour is set and the model's line width is left alone.
void DrawRenderer::FillRect(const Fixed& x1, const Fixed& y1, const Fixed& x2, const Fixed& y2, uint32_t colour) {
  const uint32_t c = colour;
  Model().SetColor(c);
  Model().FillRect(x1, y1, x2, y2);
}

void DrawRenderer::DrawRect(const Fixed& x1, const Fixed& y1, const Fixed& x2, const Fixed& y2, uint32_t colour,
                            const Fixed& width) {
  WidthAndColour(width, colour);
  Model().DrawRect(x1, y1, x2, y2);
}

void DrawRenderer::DrawLine(const Fixed& x1, const Fixed& y1, const Fixed& x2, const Fixed& y2, uint32_t colour,
                            const Fixed& width) {
  WidthAndColour(width, colour);
  Model().DrawLine(x1, y1, x2, y2);
}

void DrawRenderer::DrawDottedLine(const Fixed& x1, const Fixed& y1, const Fixed& x2, const Fixed& y2, uint32_t colour,
                                  const Fixed& width) {
  WidthAndColour(width, colour);
  Model().DrawDottedLine(x1, y1, x2, y2);
}

// Only when all three style values are 0 does the line take the plain DrawLine path; 0, 0, 1
// already goes to DrawStyledLine.
void DrawRenderer::DrawStyledLine(const Fixed& x1, const Fixed& y1, const Fixed& x2, const Fixed& y2,
                                  const int& dashStyle, const int& startCap, const int& endCap, uint32_t colour,
                                  const Fixed& width) {
  WidthAndColour(width, colour);
  if (dashStyle == 0 && startCap == 0 && endCap == 0)
    Model().DrawLine(x1, y1, x2, y2);
  else
    Model().DrawStyledLine(x1, y1, x2, y2, dashStyle, startCap, endCap);
}

void DrawRenderer::DrawArc(const Fixed& x1, const Fixed& y1, const Fixed& x2, const Fixed& y2, uint8_t filled,
                           const int32_t& startAngle, const int32_t& endAngle, uint32_t colour, const Fixed& width) {
  WidthAndColour(width, colour);
  Model().DrawArc(x1, y1, x2, y2, filled, startAngle, endAngle);
}

void DrawRenderer::DrawPolyline(const Rnd::Rect& bounds, const Rnd::FxPoint* points, uint32_t count, uint32_t colour,
                                const Fixed& width, uint8_t closed) {
  WidthAndColour(width, colour);
  Model().DrawPolyline(bounds, points, count, closed);
}

void DrawRenderer::DrawLineStrip(const Rnd::FxPoint* points, uint16_t count, uint32_t colour, const Fixed& width) {
  WidthAndColour(width, colour);
  Model().DrawLineStrip(points, count);
}

void DrawRenderer::DrawRoundRect(const Rnd::Rect& rect, const Fixed& radiusX, const Fixed& radiusY, uint32_t colour,
                                 const Fixed& width) {
  WidthAndColour(width, colour);
  Model().DrawRoundRect(rect, radiusX, radiusY);
}

// Two colours cannot share the model's one current colour, so they travel as arguments and only
// the width is set beforehand.
void DrawRenderer::DrawFilledRoundRect(const Rnd::Rect& rect, const Fixed& radiusX, const Fixed& radiusY,
                                       uint32_t lineColour, uint32_t fillColour, const Fixed& width) {
  Model().SetLineWidth(width);
  Model().DrawFilledRoundRect(rect, radiusX, radiusY, lineColour, fillColour);
}

// Width and both colours are arguments of the model's call here, so no state is set first; the two
// polygon calls below work likewise.
void DrawRenderer::DrawFilledEllipse(const Rnd::Rect& rect, const Fixed& lineWidth, uint32_t fillColour,
                                     uint32_t lineColour) {
  Model().DrawFilledEllipse(rect, lineWidth, fillColour, lineColour);
}

void DrawRenderer::DrawPolygon(const Rnd::Rect& bounds, const Rnd::FxPoint* points, uint32_t count,
                               const Fixed& lineWidth, uint32_t fillColour, uint32_t lineColour) {
  Model().DrawPolygon(bounds, points, count, lineWidth, fillColour, lineColour);
}

void DrawRenderer::DrawConvexPolygon(const Rnd::Rect& bounds, const Rnd::FxPoint* points, uint32_t count,
                                     const Fixed& lineWidth, uint32_t fillColour, uint32_t lineColour) {
  Model().DrawConvexPolygon(bounds, points, count, lineWidth, fillColour, lineColour);
}

// Only the origin is rounded; the size comes from the unrounded edges. With x1 = 10.5 and x2 =
// 20.25, x becomes 11 and w stays 9.75, so the right edge lands on 20.75. Halves round upwards,
// also below zero: -1.5 gives -1.
void DrawRenderer::BlitImageInRect(Rnd::ImageId id, const Rnd::Rect& rect, bool stretch, uint8_t alpha) {
  const Fixed x = Rnd::Fx::RoundToPixel(rect.GetX1()), y = Rnd::Fx::RoundToPixel(rect.GetY1());
  const Fixed w = rect.GetX2() - rect.GetX1(), h = rect.GetY2() - rect.GetY1();
  Model().BlitImage(id, x, y, w, h, stretch, alpha);
}

// The source size is truncated from the difference of the edges, not taken between truncated
// edges: 1.75 to 4.5 gives srcX 1 and width 2, where 4 - 1 would give 3. The angle is 0 and both
// centre values are 0.5 in 16.16.
void DrawRenderer::BlitImagePart(Rnd::ImageId id, const Rnd::Rect& s, const Rnd::Rect& d, uint8_t alpha) {
  const Fixed dx = Rnd::Fx::RoundToPixel(d.GetX1()), dy = Rnd::Fx::RoundToPixel(d.GetY1());
  const Fixed dw = d.GetX2() - d.GetX1(), dh = d.GetY2() - d.GetY1();
  const Fixed zero = 0, centre = Rnd::Fx::Half;
  Model().BlitImageExt(id, Rnd::Fx::Truncate(s.GetX1()), Rnd::Fx::Truncate(s.GetY1()),
                       Rnd::Fx::Truncate(s.GetX2() - s.GetX1()), Rnd::Fx::Truncate(s.GetY2() - s.GetY1()), dx, dy, dw,
                       dh, alpha, zero, centre, centre);
}

// Rounds just the destination origin; the size, angle and centre pass through unchanged. Rounding
// an already whole position changes nothing.
void DrawRenderer::BlitImageExt(Rnd::ImageId id, int32_t srcX, int32_t srcY, int32_t srcW, int32_t srcH,
                                const Fixed& dstX, const Fixed& dstY, const Fixed& dstW, const Fixed& dstH,
                                uint8_t alpha, const Fixed& angle, const Fixed& centreX, const Fixed& centreY) {
  const Fixed x = Rnd::Fx::RoundToPixel(dstX), y = Rnd::Fx::RoundToPixel(dstY);
  Model().BlitImageExt(id, srcX, srcY, srcW, srcH, x, y, dstW, dstH, alpha, angle, centreX, centreY);
}
