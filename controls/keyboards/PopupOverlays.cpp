/*
 * Paints the modal shade and the pop-up frame with plain filled rectangles. Show takes a rectangle
 * in absolute 16.16 coordinates, makes the object visible, raises it in its parent and invalidates
 * it, and DoDraw paints from what Show left behind. The shade keeps that rectangle in m_hole,
 * while the frame turns it into its own position and size.
 */
#include "controls/keyboards/PopupOverlays.h"

#include "render/DrawRenderer.h"

namespace KPN {
namespace Controls {

ModalShade::ModalShade(CGUICompositeObject* parent, const eC_Value& width, const eC_Value& height)
    : CGUICompositeObject(parent, 0, 0, width, height, 0) {
  SetDisabled(true);
  SetHitTestable(false);
  SetInvisible(true);
}

void ModalShade::Show(const CGUIRect& hole) {
  m_hole = hole;
  SetInvisible(false);
  if (CGUICompositeObject* parent = GetParent()) parent->BringToFront(this);
  InvalidateArea();
}

eC_Bool ModalShade::DoDraw() {
  const eC_Value x = GetAbsXPos(), y = GetAbsYPos();
  const eC_Value right = x + GetWidth(), bottom = y + GetHeight();
  if (m_hole.GetWidth() <= 0 || m_hole.GetHeight() <= 0) {
    DrawRenderer::FillRect(x, y, right, bottom, kColour);
    return true;
  }
  // Around the hole: above and below over the full width, left and right
  // between the hole's top and bottom.
  const eC_Value hx1 = m_hole.GetX1(), hy1 = m_hole.GetY1(), hx2 = m_hole.GetX2(), hy2 = m_hole.GetY2();
  // The four parts must not overlap, as the colour is half transparent and would come out darker
  // where it is painted twice. A part is left out where the hole reaches the shade's edge.
  if (hy1 > y) DrawRenderer::FillRect(x, y, right, hy1, kColour);
  if (hy2 < bottom) DrawRenderer::FillRect(x, hy2, right, bottom, kColour);
  if (hx1 > x) DrawRenderer::FillRect(x, hy1, hx1, hy2, kColour);
  if (hx2 < right) DrawRenderer::FillRect(hx2, hy1, right, hy2, kColour);
  return true;
}

PopupFrame::PopupFrame(CGUICompositeObject* parent) : CGUICompositeObject(parent, 0, 0, 0, 0, 0) {
  SetHitTestable(false);
  SetInvisible(true);
}

void PopupFrame::Show(const CGUIRect& around) {
  if (around.GetWidth() <= 0 || around.GetHeight() <= 0) {
    Hide();
    return;
  }
  const eC_Value w = eC_Value(kWidth) << 16;
  const eC_Value originX = GetParent() ? GetParent()->GetAbsXPos() : 0;
  const eC_Value originY = GetParent() ? GetParent()->GetAbsYPos() : 0;
  // The parent's origin is taken off because the position set here is relative to the parent. A
  // control from 100 to 200 in a parent at 0 gets a frame from 97 to 203, which is 100 + 2 * 3 =
  // 106 pixels wide.
  SetRelXYPos(around.GetX1() - w - originX, around.GetY1() - w - originY);
  SetWidth(around.GetWidth() + 2 * w);
  SetHeight(around.GetHeight() + 2 * w);
  SetInvisible(false);
  if (CGUICompositeObject* parent = GetParent()) parent->BringToFront(this);
  InvalidateArea();
}

eC_Bool PopupFrame::DoDraw() {
  const eC_Value x1 = GetAbsXPos(), y1 = GetAbsYPos(), x2 = x1 + GetWidth(), y2 = y1 + GetHeight();
  const eC_Value w = eC_Value(kWidth) << 16;
  // Four bands; the framed control itself stays as it is.
  DrawRenderer::FillRect(x1, y1, x2, y1 + w, kColour);
  DrawRenderer::FillRect(x1, y2 - w, x2, y2, kColour);
  DrawRenderer::FillRect(x1, y1 + w, x1 + w, y2 - w, kColour);
  DrawRenderer::FillRect(x2 - w, y1 + w, x2, y2 - w, kColour);
  return true;
}

}  // namespace Controls
}  // namespace KPN
