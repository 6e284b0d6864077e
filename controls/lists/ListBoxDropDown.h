// The parts of a list box in drop-down mode: the face that shows the
// selected entry with a small arrow at its right edge, the list that opens
// over the screen below the face (or above it where there is no room below),
// and the invisible area under the open list that closes it when the
// operator touches anywhere else. Coordinates are 16.16 unless named pixels.
#pragma once

#include <cstdint>

#include "platform/guikit/CGUIObject.h"
#include "platform/guikit/CGUIRect.h"

namespace KPN {
namespace Controls {

class Layer;
class ListBox;

// Where an open drop-down list goes: starts as the face's rectangle within
// the screen; rows are reduced while the list fits neither below nor above.
struct DropDownPlacement {
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // pixels
  int32_t screenWidth = 0, screenHeight = 0;
  int32_t neededWidth = 0;
  int32_t frameWidth = 0;
  int32_t itemHeight = 1;
  int32_t rows = 0;
  // False when the list has no room for one row or is too narrow on both
  // sides; the rectangle is then unchanged.
  bool Place();
};

// The face's layout: the arrow area at the right edge holds the arrow.
class ListBoxDropDownButton {
 public:
  // frameKind: byte 22 of the item header; frameWidth: its frame layer's.
  ListBoxDropDownButton(uint8_t frameKind, eC_Value frameWidth, bool noArrow);
  // 2 x frame width + 16 pixels, and 4 more for frame kind `kFrameRaised`, 2
  // more for kinds other than `kFrameFill` and `kFrameSunken`.
  static eC_Value ArrowAreaWidth(uint8_t frameKind, eC_Value frameWidth);

  eC_Value GetArrowAreaWidth() const { return m_arrowArea; }
  eC_Value GetTextRightMargin() const { return m_textRightMargin; }
  eC_Value GetFrameWidth() const { return m_frameWidth; }
  bool HasArrow() const { return !m_noArrow; }
  // The text's area within the face (absolute).
  CGUIRect TextArea(const CGUIRect& face) const;
  // Fills the arrow and draws the separator left of the arrow area; while
  // the face is pressed the frame layer given draws it pressed.
  void DrawArrow(const CGUIRect& face, uint32_t colour, Layer* pressedFrame = nullptr) const;
  // The item's frame kind: only `kFrameFill` shows the pressed look.
  uint8_t GetFrameKind() const { return m_frameKind; }

 private:
  eC_Value m_frameWidth;
  eC_Value m_textRightMargin;
  eC_Value m_arrowArea;
  bool m_noArrow;
  uint8_t m_frameKind;
};

// The open list: a kit object of the screen, above everything else.
class ListBoxDropDownList : public CGUIObject {
 public:
  explicit ListBoxDropDownList(ListBox& box);
  ~ListBoxDropDownList() override;
  void Detach() { m_box = nullptr; }
  eC_Bool DoDraw() override;
  eC_Bool DoButtonDown(const eC_Value& x, const eC_Value& y) override;
  eC_Bool DoDrag(const eC_Value& dx, const eC_Value& dy, const eC_Value& x, const eC_Value& y) override;
  eC_Bool DoClick(const eC_Value& x = -1, const eC_Value& y = -1) override;
  eC_Bool DoButtonUp(const eC_Value& x, const eC_Value& y) override;
  eC_Bool DoDoubleClick(const eC_Value& x, const eC_Value& y) override;

 private:
  ListBox* m_box;
};

// Covers the screen under the open list; a touch on it closes the list.
class ListBoxOutsideArea : public CGUIObject {
 public:
  explicit ListBoxOutsideArea(ListBox& box);
  ~ListBoxOutsideArea() override;
  void Detach() { m_box = nullptr; }
  eC_Bool DoButtonDown(const eC_Value& x, const eC_Value& y) override;
  eC_Bool DoClick(const eC_Value& x = -1, const eC_Value& y = -1) override;

 private:
  ListBox* m_box;
};

}  // namespace Controls
}  // namespace KPN
