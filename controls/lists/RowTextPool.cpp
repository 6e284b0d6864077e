/*
 * Each Draw takes the entry at m_next, adding one when the frame needs more than the pool holds,
 * and sets place, font, alignment, text and colour anew, since the entry may last have served
 * another row.
 */
#include "controls/lists/RowTextPool.h"

#include "controls/foundation/Text.h"
#include "controls/foundation/TextObject.h"
#include "controls/foundation/VisualProperties.h"
#include "platform/guikit/CGUIObject.h"

namespace KPN {
namespace Controls {

struct RowTextPool::Entry {
  Entry() : area(nullptr, 0, 0, 0, 0), text(&area, std::string(), nullptr, 0, 0, 0, false) {}
  // Has to stay declared before text, whose constructor receives its address.
  CGUIObject area;
  Text text;
};

RowTextPool::RowTextPool() = default;
RowTextPool::~RowTextPool() = default;

void RowTextPool::Draw(const CGUIRect& area, const std::string& text, const VisualProperties& style, uint32_t colour) {
  // Entries are held by pointer, so the address given to text stays valid when the vector grows.
  if (m_next >= m_entries.size()) m_entries.emplace_back(new Entry());
  Entry& e = *m_entries[m_next++];
  e.area.SetRelXPos(area.GetX1());
  e.area.SetRelYPos(area.GetY1());
  e.area.SetWidth(area.GetWidth());
  e.area.SetHeight(area.GetHeight());
  e.text.SetFont(static_cast<FontResource_t>(style.GetFont()));
  e.text.SetAlignment(style.GetVerticalAlignment(), style.GetHorizontalAlignment());
  e.text.SetText(text);
  e.text.SetColours(colour, colour, colour, colour);
  PlaceTextObject(e.text, area, style, 0);
  e.text.SetRelayoutNeeded();
  e.text.DrawObject();
}

}  // namespace Controls
}  // namespace KPN
