/*
 * Lays out the cells of the visible rows for the list's entry kind and turns the current entry
 * into the text of a field. A click passes through the framed composite first and ends with the
 * update of the field. The field may be null or not ready, and then the list works on without
 * writing to it.
 */
#include "controls/lists/EntryList.h"

#include "render/TextRenderer.h"

namespace KPN {
namespace Controls {

EntryList::EntryList(CGUICompositeObject* parent, ScreenContainerAbs* owner, EntryTextField* field,
                     const CGUIRect& rect, DialogBase* model, std::unique_ptr<SeparatorLayer> rowLayer,
                     const VisualProperties& visual, const FrameProperties& frame, uint8_t frameKind, uint8_t rowHeight,
                     const TableColors& frameSettings, uint16_t kind, uint8_t column)
    : FramedComposite(parent, owner, rect, model, std::move(rowLayer), visual, frame, frameKind, rowHeight,
                      frameSettings),
      m_kind(kind),
      m_field(field),
      m_column(column) {}

// Appends without clearing, so the rows must be empty beforehand, as ReplaceModel leaves them.
// Entry texts stay blank here because the painter fills them from the model on each draw.
void EntryList::BuildRows() {
  const eC_Value fw = GetFrameWidth();
  const eC_Value inner = InnerWidth();
  const auto font = static_cast<FontResource_t>(GetVisual().GetFont());
  const std::size_t rows = GetHelper().GetPoolSize();
  eC_Value y = 0;
  for (std::size_t i = 0; i < rows; ++i) {
    Row row;
    const eC_Value top = y + fw;
    if (m_kind == 2 || m_kind == 4) {
      row.emplace_back(new Cell(std::string(), fw, inner - 2 * fw, top, GetRowHeight(), 0));
    } else if (m_kind == 3 || m_kind == 5) {
      // A narrow marker column, then the entry.
      const eC_Value star = Rnd::TextRenderer::Instance() ? Rnd::TextRenderer::GetTextWidth(font, eC_String("*")) : 0;
      // With a star 6 pixels wide the marker takes 18 and the entry starts at 18 + 8 = 26, the
      // spacing being 2 pixels in 16.16. Without a renderer the width is 0 and the painter skips
      // the marker.
      const eC_Value markerWidth = 3 * star;
      row.emplace_back(new Cell("*", fw, markerWidth, top, GetRowHeight(), 1));
      const eC_Value x = markerWidth + 4 * kColumnSpacing;
      row.emplace_back(new Cell(std::string(), x, inner - x, top, GetRowHeight(), 0));
    } else {
      row.emplace_back(new Cell(std::string(), fw, inner, top, GetRowHeight(), 0));
    }
    AppendRow(std::move(row));
    y += GetRowHeight();
  }
  MarkRedraw();
}

std::string EntryList::EntryText() const { return EntryTextAt(GetHelper().GetSelectedIndex()); }

std::string EntryList::EntryTextAt(int32_t index) const {
  if (!HasModel() || index < 0 || uint32_t(index) >= GetModel().GetEntryCount()) return std::string();
  const DialogBase& model = GetModel();
  const auto entry = static_cast<uint32_t>(index);
  if (m_column != kAllColumns) return model.GetEntryText(entry, m_column);
  std::string text;
  for (uint32_t c = 0; c < model.GetColumnCount(); ++c) {
    if (c > 0) text += '\t';
    text += model.GetEntryText(entry, c);
  }
  return text;
}

void EntryList::UpdateEntryText() {
  if (!m_field || !m_field->IsReadyForText()) return;
  m_field->TakeEntryText(EntryText());
  m_field->RefreshText();
}

eC_Bool EntryList::DoClick(const eC_Value& x, const eC_Value& y) {
  // The base runs first, since the text is read from the selection it leaves.
  const eC_Bool handled = FramedComposite::DoClick(x, y);
  UpdateEntryText();
  return handled;
}

}  // namespace Controls
}  // namespace KPN
