// The two modal windows of the system message display: the fatal window of
// a message that shuts the runtime down ("Fatal Error", the text, "OK"),
// and the list window of the shown messages kept in the history, where the
// operator confirms rows; confirmed rows leave the history when the window
// closes. GUI thread only.
#pragma once

#include "controls/windows/SystemMessageViewModel.h"
#include "platform/guikit/CGUICompositeObject.h"
#include "platform/guikit/CGUITableModel.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CGUIObject;
class CGUITableView;

namespace KPN {
namespace Controls {
class Text;
class RuntimeWindowButton;
}  // namespace Controls
}  // namespace KPN

namespace SystemMessage {

// Gives the input focus back, when the window goes, to the object that had
// it when the window came.
class FocusKeeper {
 public:
  FocusKeeper();
  virtual ~FocusKeeper();

 private:
  CGUIObject* m_focus;
};

class SystemMessageFatalWindow : public FocusKeeper, public CGUICompositeObject {
 public:
  SystemMessageFatalWindow(ViewModel& model, CGUICompositeObject* parent, uint16_t id, const std::string& text);
  ~SystemMessageFatalWindow() override;

  eC_Bool DoDraw() override;
  eC_Bool DoPostDraw() override;

  uint16_t GetId() const { return m_id; }
  const std::string& GetText() const { return m_text; }
  int GetLineHeight() const { return m_lineHeight; }
  KPN::Controls::RuntimeWindowButton* GetOkButton() const { return m_ok; }

 private:
  ViewModel& m_model;
  uint16_t m_id;
  std::string m_text;
  int m_lineHeight;
  std::unique_ptr<KPN::Controls::Text> m_caption;
  std::unique_ptr<KPN::Controls::Text> m_message;
  KPN::Controls::RuntimeWindowButton* m_ok = nullptr;
};

class SystemMessageListWindow : public FocusKeeper, public CGUICompositeObject {
 public:
  SystemMessageListWindow(ViewModel& model, CGUICompositeObject* parent);
  ~SystemMessageListWindow() override;

  void InsertRow(const std::string& text, uint32_t level, bool atTop);
  void RemoveLastRow();
  // Confirms one row: it is hidden, and leaves the history at Close.
  void ConfirmRow(unsigned row);
  void ConfirmAll();
  // Removes the confirmed entries from the history and deletes the window.
  void Close();

  eC_Bool DoDraw() override;
  eC_Bool DoPostDraw() override;
  eC_Bool DoDrag(const eC_Value& dx, const eC_Value& dy, const eC_Value& absX, const eC_Value& absY) override;

  unsigned GetRowCount() const { return m_table.GetRowCount(); }
  bool IsRowConfirmed(unsigned row) const;
  uint32_t GetRowLevel(unsigned row) const { return row < m_levels.size() ? m_levels[row] : 0; }
  std::string GetRowText(unsigned row);
  CGUITableView* GetTableView() const { return m_view; }
  KPN::Controls::RuntimeWindowButton* GetCloseButton() const { return m_close; }
  KPN::Controls::RuntimeWindowButton* GetConfirmAllButton() const { return m_confirmAll; }

 private:
  ViewModel& m_model;
  CGUITableModel m_table;
  CGUITableView* m_view = nullptr;
  std::vector<uint32_t> m_levels;
  KPN::Controls::RuntimeWindowButton* m_close = nullptr;
  KPN::Controls::RuntimeWindowButton* m_confirmAll = nullptr;
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace SystemMessage
