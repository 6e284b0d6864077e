/*
 * Paints the button face in three steps, fill, edge line and triangle, each over the one before.
 */
#include "controls/foundation/DropDownArrow.h"

#include "controls/foundation/Control.h"
#include "platform/guikit/CGUIObject.h"
#include "project/file/ByteFields.h"
#include "render/DrawRenderer.h"

namespace KPN {
namespace Controls {

void DrawDropDownArrow(const uint8_t* appearance, bool up, const CGUIObject& button, const Control* owner) {
  const int32_t px = 0x10000;
  const CGUIRect r = button.GetAbsRect();
  uint32_t fill = DeSer::U32At(appearance, 20);
  if (owner) fill = owner->ApplyAlpha(fill);
  // Tested after the owner's alpha, so a fill that this alpha makes transparent turns silver too.
  if (fill < 0x1000000u) fill = 0xFFC0C0C0u;
  DrawRenderer::FillRect(r.GetX1(), r.GetY1(), r.GetX2(), r.GetY2(), fill);

  const uint32_t colour = DeSer::U32At(appearance, 16);
  const int32_t edge = up ? r.GetY2() : r.GetY1();
  DrawRenderer::DrawLine(r.GetX1(), edge, r.GetX2(), edge, colour, px);

  const int32_t cx = r.GetX1() + r.GetWidth() / 2;
  const int32_t cy = r.GetY1() + r.GetHeight() / 2;
  // Coordinates are 16.16 fixed point. Pointing down, the base lies 2 px above the centre and the
  // tip 2 px below, 8 px wide; up negates both offsets.
  const int32_t tip = up ? -2 * px : 2 * px;
  const Rnd::FxPoint points[3] = {{cx - 4 * px, cy - tip}, {cx + 4 * px, cy - tip}, {cx, cy + tip}};
  DrawRenderer::DrawConvexPolygon(r, points, 3, 0, colour, colour);
}

}  // namespace Controls
}  // namespace KPN
