// A drop-down selector: a header with an input field showing the selected
// entry and a drop-down button; the entry list opens as a pop-up below the
// header. Choosing an entry selects it, closes the list and queues the
// combo box's command.
#pragma once

#include "platform/guikit/CGUIButton.h"
#include "platform/guikit/CGUICommand.h"
#include "platform/guikit/CGUICompositeObject.h"
#include "platform/guikit/CGUIInputField.h"
#include "platform/guikit/CGUIListItem.h"

#include <vector>

class CGUIComboList;

class CGUIComboBox : public CGUICompositeObject {
 public:
  CGUIComboBox(CGUICompositeObject* parent, const eC_Value& x, const eC_Value& y, const eC_Value& width,
               const eC_Value& height, const eC_Value& buttonWidth, ObjectHandle_t id = NO_HANDLE);
  ~CGUIComboBox() override;

  eC_Bool DoDraw() override;

  // Takes ownership of the entry.
  void AddItem(CGUIListItem* item);
  CGUIListItem* AddItem(const eC_String& text);
  unsigned GetNumberOfItems() const { return static_cast<unsigned>(m_items.size()); }
  CGUIListItem* GetItem(unsigned index) const { return index < m_items.size() ? m_items[index] : nullptr; }
  // -1 selects nothing.
  void SetSelection(int index);
  int GetSelection() const { return m_selection; }
  CGUIListItem* GetSelectedItem() const {
    return m_selection < 0 ? nullptr : GetItem(static_cast<unsigned>(m_selection));
  }
  void SetCommand(const CGUICommandPtr& command) { m_command = command; }

  void SetListWidth(const eC_Value& width);
  void SetListHeight(const eC_Value& height);
  eC_Value GetListHeight() const { return m_listHeight; }
  void OpenList();
  void CloseList();
  bool IsListOpen() const;
  // The open list's object (hit tests, tests).
  CGUICompositeObject* GetListObject() const;

  CGUIInputField* GetInputField() const { return m_field; }
  CGUIButton* GetDropButton() const { return m_button; }

  // Called by the list.
  void ItemChosen(CGUIListItem* item);
  void ListDestroyed() { m_list = nullptr; }

  void SetDisabled(bool on) override;

 private:
  void LayoutItems();

  CGUIInputField* m_field;
  CGUIButton* m_button;
  CGUIComboList* m_list;
  std::vector<CGUIListItem*> m_items;
  int m_selection = -1;
  eC_Value m_listWidth, m_listHeight;
  CGUICommandPtr m_command;
};
