// How the cells of a list look in their normal and their selected state:
// optional frame records (whose first image, when there is one, is the
// cell's background) and text properties. It styles a cell's text object
// and draws a cell's background with its separator lines.
#pragma once

#include "controls/foundation/FrameProperties.h"
#include "controls/foundation/VisualProperties.h"
#include "platform/guikit/CGUIRect.h"

#include <cstdint>
#include <memory>

namespace KPN {
namespace Controls {

class Control;
class TextObject;

class ListCellStyle {
 public:
  // The frame records are copied; null: none for that state.
  ListCellStyle(uint32_t id, const FrameProperties* normalFrame, const VisualProperties& normal,
                const FrameProperties* selectedFrame, const VisualProperties& selected);

  uint32_t GetId() const { return m_id; }
  const VisualProperties& Text(bool selected) const { return selected ? m_selected : m_normal; }

  // The text colour of a cell through the owner's alpha; a selected cell
  // drawn inverted takes the background colour, or the text colour's
  // inverse when the background is transparent.
  uint32_t TextColour(const Control& owner, bool selected, bool inverse) const;
  // Font, colour, alignment and placement of the cell's text inside the
  // owner's rectangle.
  void ApplyTo(TextObject& text, const Control& owner, const CGUIRect& ownerRect, bool selected, bool inverse) const;
  // The state's frame image at the cell's corner, else its background
  // colour (the text colour for a selected cell drawn inverted); a selected
  // cell with separators gets a line along its top and bottom edge.
  void DrawBackground(const Control& owner, const CGUIRect& cell, bool selected, bool inverse, bool separator) const;

 private:
  uint32_t m_id;
  std::unique_ptr<FrameProperties> m_normalFrame;
  VisualProperties m_normal;
  std::unique_ptr<FrameProperties> m_selectedFrame;
  VisualProperties m_selected;
};

}  // namespace Controls
}  // namespace KPN
