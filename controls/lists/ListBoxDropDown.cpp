/*
 * Works out where an open drop-down list fits on the screen, lays out and draws the arrow area of
 * the face, and passes touches on the open list to its ListBox. The list and the outside area hold
 * a plain pointer to that box. Their destructors report to it through DropDownPartGone, and after
 * Detach the pointer is null and their handlers no longer reach the box. A box that goes first has
 * to call Detach, or the parts would keep a dangling pointer.
 */
#include "controls/lists/ListBoxDropDown.h"

#include <algorithm>

#include "controls/foundation/Layer.h"
#include "controls/lists/ListBox.h"
#include "render/DrawRenderer.h"

namespace KPN {
namespace Controls {

// Works on local copies and writes the members only at the end, so a failed call leaves rows
// unchanged too.
bool DropDownPlacement::Place() {
  int32_t left = x1, right = x2, top = y1, bottom = y2;
  // The list keeps the face's left edge unless the screen ends too soon, then the right edge: on a
  // screen 800 wide, a face from 700 to 790 with 200 needed gives 590 to 790.
  if (screenWidth - left < neededWidth) {
    if (right < neededWidth) return false;
    left = right - neededWidth;
  } else {
    right = left + neededWidth;
  }
  int32_t count = rows;
  int32_t height = 2 * frameWidth + count * itemHeight;
  const int32_t below = screenHeight - y2, above = y1;
  // Rows are dropped until one side has room; below wins if both do. With 20-pixel rows, a frame
  // of 1, 100 pixels below and 150 above, 10 rows (202) shrink to 7 (142), which open above.
  while (height > below && height > above) {
    if (--count <= 0) return false;
    height = 2 * frameWidth + count * itemHeight;
  }
  if (height <= below) {
    top = y2, bottom = y2 + height;
  } else {
    top = y1 - height, bottom = y1;
  }
  x1 = left, x2 = right, y1 = top, y2 = bottom;
  rows = count;
  return true;
}

ListBoxDropDownButton::ListBoxDropDownButton(uint8_t frameKind, eC_Value frameWidth, bool noArrow)
    : m_frameWidth(frameWidth),
      m_arrowArea(ArrowAreaWidth(frameKind, frameWidth)),
      m_noArrow(noArrow),
      m_frameKind(frameKind) {
  m_textRightMargin = noArrow ? 0 : m_arrowArea;
}

eC_Value ListBoxDropDownButton::ArrowAreaWidth(uint8_t frameKind, eC_Value frameWidth) {
  const int32_t extra = (frameKind == 0 || frameKind == 3) ? 0 : (frameKind == 2 ? 4 : 2);
  return 2 * frameWidth + eC_FromInt(extra + 16);
}

CGUIRect ListBoxDropDownButton::TextArea(const CGUIRect& face) const {
  const eC_Value right = face.GetX2() - (m_noArrow ? 0 : m_arrowArea) - m_frameWidth;
  return CGUIRect(face.GetX1() + m_frameWidth, face.GetY1() + m_frameWidth, std::max(face.GetX1(), right),
                  std::max(face.GetY1(), face.GetY2() - m_frameWidth));
}

void ListBoxDropDownButton::DrawArrow(const CGUIRect& face, uint32_t colour, Layer* pressedFrame) const {
  if (m_noArrow) return;
  // A small downward triangle in the middle of the arrow area, drawn one
  // pixel row at a time (9, 7, 5, 3, 1 pixels wide).
  const int32_t xc = (face.GetX2() - m_arrowArea / 2 - m_frameWidth) >> 16;
  const int32_t ym = ((face.GetY1() + face.GetY2()) / 2) >> 16;
  for (int32_t i = 0; i <= 4; ++i) {
    const int32_t half = 4 - i;
    const eC_Value y = eC_FromInt(ym - 2 + i);
    DrawRenderer::FillRect(eC_FromInt(xc - half), y, eC_FromInt(xc + half + 1), y + eC_FromInt(1), colour);
  }
  // The separator between the text and the arrow area.
  const eC_Value x = face.GetX2() - m_arrowArea - m_frameWidth;
  if (pressedFrame)
    pressedFrame->DrawPressedSeparator(x, face.GetY1(), face.GetY2());
  else
    DrawRenderer::FillRect(x, face.GetY1(), x + eC_FromInt(1), face.GetY2(), colour);
}

ListBoxDropDownList::ListBoxDropDownList(ListBox& box) : CGUIObject(nullptr, 0, 0, 0, 0), m_box(&box) {}

ListBoxDropDownList::~ListBoxDropDownList() {
  if (m_box) m_box->DropDownPartGone(this);
}

eC_Bool ListBoxDropDownList::DoDraw() { return m_box && !IsInvisible() && m_box->DrawDropDownList(); }

eC_Bool ListBoxDropDownList::DoButtonDown(const eC_Value& x, const eC_Value& y) {
  return m_box && m_box->ListButtonDown(x, y);
}

eC_Bool ListBoxDropDownList::DoDrag(const eC_Value&, const eC_Value& dy, const eC_Value&, const eC_Value& y) {
  return m_box && m_box->ListDrag(dy, y);
}

eC_Bool ListBoxDropDownList::DoClick(const eC_Value& x, const eC_Value& y) { return m_box && m_box->ListClick(x, y); }

eC_Bool ListBoxDropDownList::DoButtonUp(const eC_Value& x, const eC_Value& y) {
  return m_box && m_box->ListButtonUp(x, y);
}

eC_Bool ListBoxDropDownList::DoDoubleClick(const eC_Value& x, const eC_Value& y) {
  return m_box && m_box->ListDoubleClick(x, y);
}

ListBoxOutsideArea::ListBoxOutsideArea(ListBox& box) : CGUIObject(nullptr, 0, 0, 0, 0), m_box(&box) {}

ListBoxOutsideArea::~ListBoxOutsideArea() {
  if (m_box) m_box->DropDownPartGone(this);
}

eC_Bool ListBoxOutsideArea::DoButtonDown(const eC_Value&, const eC_Value&) { return m_box != nullptr; }

// Closing waits for the click; the press before it is only answered as handled.
eC_Bool ListBoxOutsideArea::DoClick(const eC_Value&, const eC_Value&) {
  if (m_box) m_box->SetDropDownOpen(false);
  return true;
}

}  // namespace Controls
}  // namespace KPN
