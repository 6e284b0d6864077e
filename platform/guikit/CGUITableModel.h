// The data of a table: header texts and rows of items, one per column. The
// view that shows it is told about every change.
#pragma once

#include "platform/guikit/eC_String.h"

#include <functional>
#include <vector>

struct CGUIModelItem {
  eC_String text;
};

class CGUITableModel {
 public:
  explicit CGUITableModel(unsigned columns);

  unsigned GetColumnCount() const { return m_columns; }
  unsigned GetRowCount() const { return static_cast<unsigned>(m_rows.size()); }
  void SetHeaderText(unsigned column, const eC_String& text);
  eC_String GetHeaderText(unsigned column) const;

  // Inserts an empty row before row (at the end when row is past it);
  // returns its index.
  unsigned InsertRow(unsigned row);
  unsigned AppendRow() { return InsertRow(GetRowCount()); }
  bool RemoveRow(unsigned row);
  void Clear();
  CGUIModelItem* GetItem(unsigned row, unsigned column);
  bool SetItemText(unsigned row, unsigned column, const eC_String& text);

  void SetChangeHandler(std::function<void()> handler) { m_onChange = std::move(handler); }

 private:
  void Changed() {
    if (m_onChange) m_onChange();
  }
  unsigned m_columns;
  std::vector<eC_String> m_headers;
  std::vector<std::vector<CGUIModelItem>> m_rows;
  std::function<void()> m_onChange;
};
