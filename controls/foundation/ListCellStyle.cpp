/*
 * Picks one of two property sets by the selected flag and turns it into text settings or drawing
 * calls. TextColour is the one place that resolves a cell's text colour, and ApplyTo builds on it.
 * DrawBackground makes the matching swap for the fill, so an inverted selected cell without a
 * frame image exchanges text and background colour. Nothing changes after construction, so one
 * style can serve many cells.
 */
#include "controls/foundation/ListCellStyle.h"

#include "controls/foundation/Control.h"
#include "controls/foundation/TextObject.h"
#include "project/file/ByteFields.h"
#include "render/DrawRenderer.h"

namespace KPN {
namespace Controls {

namespace {

// The lowest colour value whose alpha byte is not zero: 0x00FFFFFF lies below it, 0x01000000
// reaches it. A partly transparent colour therefore passes the test as well.
const uint32_t kOpaque = 0x1000000u;

}  // namespace

ListCellStyle::ListCellStyle(uint32_t id, const FrameProperties* normalFrame, const VisualProperties& normal,
                             const FrameProperties* selectedFrame, const VisualProperties& selected)
    : m_id(id),
      m_normalFrame(normalFrame ? new FrameProperties(*normalFrame) : nullptr),
      m_normal(normal),
      m_selectedFrame(selectedFrame ? new FrameProperties(*selectedFrame) : nullptr),
      m_selected(selected) {}

uint32_t ListCellStyle::TextColour(const Control& owner, bool selected, bool inverse) const {
  const VisualProperties& p = Text(selected);
  const uint32_t text = owner.ApplyAlpha(p.GetTextColor());
  if (!selected || !inverse) return text;
  const uint32_t background = owner.ApplyAlpha(p.GetBackgroundColor());
  if (background >= kOpaque) return background;
  // Inverts the three colour bytes and forces full alpha: 0xFF102030 becomes 0xFFEFDFCF. The
  // owner's alpha no longer shows in this result.
  return (~text & 0x00FFFFFFu) | 0xFF000000u;
}

void ListCellStyle::ApplyTo(TextObject& text, const Control& owner, const CGUIRect& ownerRect, bool selected,
                            bool inverse) const {
  const VisualProperties& p = Text(selected);
  const uint32_t colour = TextColour(owner, selected, inverse);
  text.SetFont(static_cast<FontResource_t>(p.GetFont()));
  text.SetSingleLine(true);
  // All four slots get the same value, so the colour depends on the flags passed here alone.
  text.SetColours(colour, colour, colour, colour);
  text.SetAlignment(p.GetVerticalAlignment(), p.GetHorizontalAlignment());
  PlaceTextObject(text, ownerRect, p, 0);
}

void ListCellStyle::DrawBackground(const Control& owner, const CGUIRect& cell, bool selected, bool inverse,
                                   bool separator) const {
  const VisualProperties& p = Text(selected);
  // A selected cell without a frame of its own falls back to the normal frame. The colour fill
  // below is reached only when that one is null too.
  const FrameProperties* frame = selected && m_selectedFrame ? m_selectedFrame.get() : m_normalFrame.get();
  if (frame) {
    const Rnd::ImageId image = static_cast<Rnd::ImageId>(DeSer::U32At(frame->bytes.data(), 0));
    // Coordinates are 16.16 fixed point, so 40 pixels become 0x280000. The target has the image's
    // own size: the cell gives the corner, and the image is not scaled to it.
    const int32_t w = static_cast<int32_t>(DrawRenderer::GetImageWidth(image)) << 16;
    const int32_t h = static_cast<int32_t>(DrawRenderer::GetImageHeight(image)) << 16;
    DrawRenderer::BlitImagePart(image, CGUIRect(0, 0, w, h),
                                CGUIRect(cell.GetX1(), cell.GetY1(), cell.GetX1() + w, cell.GetY1() + h), 255);
  } else {
    const uint32_t colour =
        selected && inverse ? owner.ApplyAlpha(p.GetTextColor()) : owner.ApplyAlpha(p.GetBackgroundColor());
    DrawRenderer::FillRect(cell.GetX1(), cell.GetY1(), cell.GetX2(), cell.GetY2(), colour);
  }
  if (selected && separator) {
    const uint32_t line = owner.ApplyAlpha(p.GetTextColor());
    // One pixel in 16.16. The bottom line is moved up by this much from Y2 to lie within the cell.
    const int32_t px = 0x10000;
    DrawRenderer::DrawLine(cell.GetX1(), cell.GetY1(), cell.GetX2(), cell.GetY1(), line, px);
    DrawRenderer::DrawLine(cell.GetX1(), cell.GetY2() - px, cell.GetX2(), cell.GetY2() - px, line, px);
  }
}

}  // namespace Controls
}  // namespace KPN
