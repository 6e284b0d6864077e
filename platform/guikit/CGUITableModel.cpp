/*
 * Holds header and cell texts in a fixed number of columns and calls the change handler after each
 * successful edit made through its methods.
 */
#include "platform/guikit/CGUITableModel.h"

CGUITableModel::CGUITableModel(unsigned columns) : m_columns(columns), m_headers(columns) {}

void CGUITableModel::SetHeaderText(unsigned column, const eC_String& text) {
  if (column >= m_columns) return;
  m_headers[column] = text;
  Changed();
}

eC_String CGUITableModel::GetHeaderText(unsigned column) const {
  return column < m_columns ? m_headers[column] : eC_String();
}

unsigned CGUITableModel::InsertRow(unsigned row) {
  if (row > m_rows.size()) row = static_cast<unsigned>(m_rows.size());
  // Every row gets m_columns items, which is what lets GetItem check the column against m_columns
  // alone.
  m_rows.insert(m_rows.begin() + row, std::vector<CGUIModelItem>(m_columns));
  Changed();
  return row;
}

bool CGUITableModel::RemoveRow(unsigned row) {
  if (row >= m_rows.size()) return false;
  m_rows.erase(m_rows.begin() + row);
  Changed();
  return true;
}

void CGUITableModel::Clear() {
  m_rows.clear();
  Changed();
}

// The pointer lasts only while its row exists, and a write through it does not call the change
// handler; SetItemText does.
CGUIModelItem* CGUITableModel::GetItem(unsigned row, unsigned column) {
  if (row >= m_rows.size() || column >= m_columns) return nullptr;
  return &m_rows[row][column];
}

bool CGUITableModel::SetItemText(unsigned row, unsigned column, const eC_String& text) {
  CGUIModelItem* item = GetItem(row, column);
  if (!item) return false;
  item->text = text;
  Changed();
  return true;
}
