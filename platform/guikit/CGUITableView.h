// A table of cells over a CGUITableModel: columns of set widths, rows of one
// height, an optional header row, grid lines, hidden rows, vertical scrolling
// by drag or by its scroll bar, and row selection.
#pragma once

#include "platform/guikit/CGUICompositeObject.h"
#include "platform/guikit/CGUIScrollBar.h"
#include "platform/guikit/CGUITableModel.h"
#include "platform/guikit/CGUIViewItemGenerator.h"

#include <map>
#include <memory>
#include <set>
#include <vector>

class CGUITableView : public CGUICompositeObject {
 public:
  CGUITableView(CGUICompositeObject* parent, const eC_Value& x, const eC_Value& y, const eC_Value& width,
                const eC_Value& height, CGUITableModel* model, ObjectHandle_t id = NO_HANDLE);
  ~CGUITableView() override;

  eC_Bool DoDraw() override;
  eC_Bool DoPostDraw() override;
  eC_Bool DoDrag(const eC_Value& dx, const eC_Value& dy, const eC_Value& absX, const eC_Value& absY) override;
  eC_Bool DoClick(const eC_Value& absX, const eC_Value& absY) override;

  void SetColumnWidth(unsigned column, const eC_Value& width, const eC_Value& minimum = 0);
  void SetColumnGenerator(unsigned column, const std::shared_ptr<CGUIViewItemGenerator>& generator);
  void SetRowGenerator(unsigned row, const std::shared_ptr<CGUIViewItemGenerator>& generator);
  void SetRowHeight(const eC_Value& height);
  void SetHeaderHeight(const eC_Value& height);
  void SetHeaderColor(GUIColor_t color) { m_headerColor = color; }
  void SetGridLines(bool horizontal, bool vertical, GUIColor_t color, const eC_Value& width);
  // 0: none, 1: one row.
  void SetSelectionMode(int mode) { m_selectionMode = mode; }
  int GetSelectedRow() const { return m_selected; }
  void HideRow(unsigned row, bool hidden);
  bool IsRowHidden(unsigned row) const { return m_hidden.count(row) != 0; }

  CGUIScrollBar* GetVerticalScrollBar() const { return m_bar; }
  // Scroll position in pixels.
  void SetScrollPos(int pixels);
  int GetScrollPos() const { return m_bar ? m_bar->GetValue() : 0; }
  // Rebuilds the cells from the model (the model's changes call it).
  void Refresh();
  // Row at an absolute position, or -1.
  int GetRowAt(const eC_Value& absX, const eC_Value& absY) const;

 private:
  eC_Value RowTop(unsigned visibleIndex) const;

  CGUITableModel* m_model;
  CGUICompositeObject* m_cells;
  CGUIScrollBar* m_bar;
  std::vector<eC_Value> m_widths;
  std::map<unsigned, std::shared_ptr<CGUIViewItemGenerator>> m_columnGenerators, m_rowGenerators;
  std::shared_ptr<CGUIViewItemGenerator> m_default;
  std::set<unsigned> m_hidden;
  eC_Value m_rowHeight = eC_FromInt(30), m_headerHeight = 0;
  GUIColor_t m_headerColor = 0xFFFFFFFF, m_gridColor = 0xFF808080;
  eC_Value m_gridWidth = eC_FromInt(1);
  bool m_hLines = true, m_vLines = true;
  int m_selectionMode = 0;
  int m_selected = -1;
  std::shared_ptr<bool> m_alive;
};
