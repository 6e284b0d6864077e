/*
 * Shows a table model by creating objects for the cells in view and painting the header band,
 * selection and grid lines itself. Model changes, layout setters and scrolling lead to Refresh,
 * which empties the cell layer, fills it again and gives the scroll bar the new content size.
 * RowTop is the shared rule for row positions in cell creation, hit testing and painting; it takes
 * an index among the rows that are not hidden, not a model row.
 */
#include "platform/guikit/CGUITableView.h"

#include "platform/guikit/CGUITextField.h"
#include "platform/guikit/CGfxWrap.h"

namespace {

// The cells never take hits themselves unless a generator makes them so.
class CellLayer : public CGUICompositeObject {
 public:
  using CGUICompositeObject::CGUICompositeObject;
};

// Width of the scroll bar, which lies over the right edge of the cell layer, as that layer gets
// the full width.
const eC_Value kBar = eC_FromInt(6);

}  // namespace

CGUIObject* CGUIViewItemGeneratorText::CreateViewItem(CGUICompositeObject* parent, const CGUIModelItem& item, unsigned,
                                                      unsigned, const eC_Value& x, const eC_Value& y,
                                                      const eC_Value& width, const eC_Value& height) {
  CGUITextField* field = new CGUITextField(parent, x, y, width, height, item.text);
  field->GetLabel().SetTextColor(m_text, m_text, m_text, m_text);
  field->SetBackgroundColor(m_background);
  field->SetClickThrough(true);
  return field;
}

CGUITableView::CGUITableView(CGUICompositeObject* parent, const eC_Value& x, const eC_Value& y, const eC_Value& width,
                             const eC_Value& height, CGUITableModel* model, ObjectHandle_t id)
    : CGUICompositeObject(parent, x, y, width, height, id),
      m_model(model),
      m_default(std::make_shared<CGUIViewItemGeneratorText>()),
      m_alive(std::make_shared<bool>(true)) {
  m_cells = new CellLayer(this, 0, 0, width, height);
  m_cells->SetClickThrough(true);
  m_bar = new CGUIScrollBar(this, width - kBar, 0, kBar, height, true);
  // Replaces the slider's own redraw handler; Refresh ends in InvalidateArea, so the redraw still
  // happens.
  m_bar->GetRange().SetChangeHandler([this](int) { Refresh(); });
  if (m_model) {
    // The width is shared evenly, 300 over 3 columns giving 100 each; a model without columns must
    // not reach the division.
    m_widths.assign(m_model->GetColumnCount(),
                    m_model->GetColumnCount() ? width / static_cast<int>(m_model->GetColumnCount()) : 0);
    // The model may outlive the view or go first: the handler only acts
    // while the view lives, and the view never touches the model when
    // it goes.
    std::weak_ptr<bool> alive = m_alive;
    m_model->SetChangeHandler([this, alive] {
      if (!alive.expired()) Refresh();
    });
  }
  Refresh();
}

CGUITableView::~CGUITableView() {
  m_alive.reset();
  // Refresh and SetScrollPos check these pointers, so a call to them from here on does nothing.
  m_model = nullptr;
  m_bar = nullptr;
  m_cells = nullptr;
}

void CGUITableView::SetColumnWidth(unsigned column, const eC_Value& width, const eC_Value& minimum) {
  if (column >= m_widths.size()) return;
  m_widths[column] = width < minimum ? minimum : width;
  Refresh();
}

void CGUITableView::SetColumnGenerator(unsigned column, const std::shared_ptr<CGUIViewItemGenerator>& generator) {
  m_columnGenerators[column] = generator;
  Refresh();
}

void CGUITableView::SetRowGenerator(unsigned row, const std::shared_ptr<CGUIViewItemGenerator>& generator) {
  m_rowGenerators[row] = generator;
  Refresh();
}

void CGUITableView::SetRowHeight(const eC_Value& height) {
  m_rowHeight = height > 0 ? height : eC_FromInt(1);
  Refresh();
}

void CGUITableView::SetHeaderHeight(const eC_Value& height) {
  m_headerHeight = height;
  Refresh();
}

void CGUITableView::SetGridLines(bool horizontal, bool vertical, GUIColor_t color, const eC_Value& width) {
  m_hLines = horizontal;
  m_vLines = vertical;
  m_gridColor = color;
  m_gridWidth = width;
  // Grid lines are painted in DoPostDraw and are not cells, so a redraw is enough.
  InvalidateArea();
}

void CGUITableView::HideRow(unsigned row, bool hidden) {
  if (hidden)
    m_hidden.insert(row);
  else
    m_hidden.erase(row);
  Refresh();
}

void CGUITableView::SetScrollPos(int pixels) {
  if (m_bar) m_bar->SetValue(pixels);
}

// With a header of 20, rows of 20 and a scroll position of 30, index 2 lies 20 + 40 - 30 = 30
// below the view's top.
eC_Value CGUITableView::RowTop(unsigned visibleIndex) const {
  return m_headerHeight + m_rowHeight * static_cast<int>(visibleIndex) - eC_FromInt(GetScrollPos());
}

void CGUITableView::Refresh() {
  if (!m_cells || !m_model) return;
  m_cells->RemoveAllObjects();
  unsigned visible = 0;
  for (unsigned row = 0; row < m_model->GetRowCount(); ++row) {
    if (IsRowHidden(row)) continue;
    // The index advances even for rows skipped as out of view, since later positions and the
    // content height depend on it.
    const eC_Value top = RowTop(visible++);
    // In the example at RowTop, index 0 spans -10 to 10 and is skipped; index 1 spans 10 to 30 and
    // gets cells, although it starts above the header's lower edge.
    if (top + m_rowHeight <= m_headerHeight || top >= GetHeight()) continue;
    eC_Value left = 0;
    for (unsigned column = 0; column < m_model->GetColumnCount(); ++column) {
      // A column's generator wins over a row's, and the default serves where neither is set.
      std::shared_ptr<CGUIViewItemGenerator> generator = m_default;
      auto byColumn = m_columnGenerators.find(column);
      auto byRow = m_rowGenerators.find(row);
      if (byColumn != m_columnGenerators.end())
        generator = byColumn->second;
      else if (byRow != m_rowGenerators.end())
        generator = byRow->second;
      generator->CreateViewItem(m_cells, *m_model->GetItem(row, column), row, column, left, top, m_widths[column],
                                m_rowHeight);
      left += m_widths[column];
    }
  }
  if (m_bar) {
    const int content = eC_ToInt(m_headerHeight + m_rowHeight * static_cast<int>(visible));
    // SetContent may clamp the value and so call the handler, which would enter Refresh again from
    // within itself; it is therefore off meanwhile.
    m_bar->GetRange().SetChangeHandler(nullptr);
    m_bar->SetContent(content, eC_ToInt(GetHeight()));
    m_bar->GetRange().SetChangeHandler([this](int) { Refresh(); });
  }
  InvalidateArea();
}

// Returns the model row, or -1 over the header or where no row lies. With row 1 hidden, header and
// rows of 20 and no scrolling, a y of 45 falls in 40..60, which is row 2.
int CGUITableView::GetRowAt(const eC_Value& absX, const eC_Value& absY) const {
  if (!m_model || !IsPointInside(absX, absY)) return -1;
  const eC_Value y = absY - GetAbsYPos();
  if (y < m_headerHeight) return -1;
  unsigned visible = 0;
  for (unsigned row = 0; row < m_model->GetRowCount(); ++row) {
    if (IsRowHidden(row)) continue;
    const eC_Value top = RowTop(visible++);
    if (y >= top && y < top + m_rowHeight) return static_cast<int>(row);
  }
  return -1;
}

eC_Bool CGUITableView::DoDraw() {
  DrawFilledRect(0xFFFFFFFF);
  if (m_headerHeight > 0 && m_model) {
    CGfxWrap* gfx = CGfxWrap::Instance();
    if (gfx) {
      gfx->SetForegroundColor(m_headerColor);
      gfx->FilledRect(GetAbsXPos(), GetAbsYPos(), GetAbsXPos() + GetWidth(), GetAbsYPos() + m_headerHeight);
    }
  }
  if (m_selected >= 0 && !IsRowHidden(static_cast<unsigned>(m_selected))) {
    CGfxWrap* gfx = CGfxWrap::Instance();
    // Hidden rows take no space: with row 1 hidden, selected row 3 has index 2.
    unsigned visible = 0;
    for (unsigned row = 0; row < static_cast<unsigned>(m_selected); ++row)
      if (!IsRowHidden(row)) ++visible;
    if (gfx) {
      const eC_Value top = GetAbsYPos() + RowTop(visible);
      gfx->SetForegroundColor(0xFF0E98A3);
      gfx->FilledRect(GetAbsXPos(), top, GetAbsXPos() + GetWidth(), top + m_rowHeight);
    }
  }
  return true;
}

eC_Bool CGUITableView::DoPostDraw() {
  CGfxWrap* gfx = CGfxWrap::Instance();
  if (!gfx || !m_model) return true;
  gfx->SetForegroundColor(m_gridColor);
  const eC_Value x0 = GetAbsXPos(), y0 = GetAbsYPos();
  if (m_hLines) {
    unsigned visible = 0;
    for (unsigned row = 0; row < m_model->GetRowCount(); ++row) {
      if (IsRowHidden(row)) continue;
      // Incrementing first gives the top of the next visible row, which is this row's lower edge.
      const eC_Value y = y0 + RowTop(++visible);
      gfx->FilledRect(x0, y - m_gridWidth / 2, x0 + GetWidth(), y + m_gridWidth / 2);
    }
  }
  if (m_vLines) {
    eC_Value x = x0;
    for (eC_Value w : m_widths) {
      x += w;
      gfx->FilledRect(x - m_gridWidth / 2, y0, x + m_gridWidth / 2, y0 + GetHeight());
    }
  }
  return true;
}

eC_Bool CGUITableView::DoDrag(const eC_Value&, const eC_Value& dy, const eC_Value&, const eC_Value&) {
  // Dragging down by 10 lowers the scroll position by 10, so the content follows the pointer; the
  // bar's range clamps it, and its handler refreshes only when the value changes.
  SetScrollPos(GetScrollPos() - eC_ToInt(dy));
  return true;
}

eC_Bool CGUITableView::DoClick(const eC_Value& absX, const eC_Value& absY) {
  if (m_selectionMode == 0) return false;
  // A click on the header or below the last row gives -1, which clears the selection.
  m_selected = GetRowAt(absX, absY);
  InvalidateArea();
  return true;
}
