#include "platform/guikit/CGUIComboBox.h"

#include "platform/guikit/CGUI.h"
#include "platform/guikit/CGUICommandHandler.h"
#include "platform/guikit/CGUIComboList.h"

#include <algorithm>

CGUIComboBox::CGUIComboBox(CGUICompositeObject* parent, const eC_Value& x, const eC_Value& y, const eC_Value& width,
                           const eC_Value& height, const eC_Value& buttonWidth, ObjectHandle_t id)
    : CGUICompositeObject(parent, x, y, width, height, id), m_listWidth(width), m_listHeight(height * 4) {
  m_field = new CGUIInputField(this, 0, 0, width - buttonWidth, height, eC_String());
  m_field->SetEditable(false);
  m_button = new CGUIButton(this, width - buttonWidth, 0, buttonWidth, height, eC_String());
  m_button->SetFocussable(false);
  m_button->SetClickHandler([this] {
    if (IsListOpen())
      CloseList();
    else
      OpenList();
  });
  m_list = new CGUIComboList(this, m_listWidth, m_listHeight);
}

CGUIComboBox::~CGUIComboBox() {
  if (m_list) {
    m_list->Forget();
    if (CGUI* gui = CGUI::Instance()) gui->UnregisterPopup(m_list);
    delete m_list;
  }
}

eC_Bool CGUIComboBox::DoDraw() { return true; }

void CGUIComboBox::AddItem(CGUIListItem* item) {
  if (!item || !m_list) return;
  m_list->AddObject(item);
  item->SetClickHandler([this](CGUIListItem* chosen) { ItemChosen(chosen); });
  m_items.push_back(item);
  LayoutItems();
}

CGUIListItem* CGUIComboBox::AddItem(const eC_String& text) {
  CGUIListItem* item = new CGUIListItem(nullptr, 0, 0, m_listWidth, GetHeight(), text);
  AddItem(item);
  return item;
}

void CGUIComboBox::LayoutItems() {
  eC_Value y = m_list ? -m_list->GetScroll() : 0;
  for (CGUIListItem* item : m_items) {
    item->SetRelXYPos(0, y);
    y += item->GetHeight();
  }
}

void CGUIComboBox::SetSelection(int index) {
  if (index >= static_cast<int>(m_items.size())) return;
  if (index < -1) index = -1;
  m_selection = index;
  for (size_t i = 0; i < m_items.size(); ++i) m_items[i]->SetSelected(static_cast<int>(i) == index);
  m_field->SetText(index < 0 ? eC_String() : m_items[static_cast<size_t>(index)]->GetText());
}

void CGUIComboBox::SetListWidth(const eC_Value& width) {
  m_listWidth = width;
  if (m_list) m_list->SetWidth(width);
}

void CGUIComboBox::SetListHeight(const eC_Value& height) {
  m_listHeight = height;
  if (m_list) m_list->SetHeight(height);
}

void CGUIComboBox::OpenList() {
  CGUI* gui = CGUI::Instance();
  if (!gui || !m_list || IsListOpen() || IsInputBlocked()) return;
  // The list lives in the root while open, so that it draws over
  // everything and is not clipped by the header.
  gui->AddObject(m_list);
  // Below the header; where the list would run past the bottom of the
  // screen, above it, or else as low as it still fits: an entry drawn off
  // the screen could never be picked.
  const eC_Value top = GetAbsYPos() - gui->GetAbsYPos();
  const eC_Value height = m_list->GetHeight();
  eC_Value y = top + GetHeight();
  if (y + height > gui->GetHeight())
    y = top >= height ? top - height : std::max<eC_Value>(0, gui->GetHeight() - height);
  m_list->SetRelXYPos(GetAbsXPos() - gui->GetAbsXPos(), y);
  m_list->SetInvisible(false);
  gui->RegisterPopup(m_list);
}

void CGUIComboBox::CloseList() {
  if (!m_list || !IsListOpen()) return;
  if (CGUI* gui = CGUI::Instance()) gui->UnregisterPopup(m_list);
  m_list->SetInvisible(true);
  if (m_list->GetParent()) m_list->GetParent()->RemoveObject(m_list);
}

bool CGUIComboBox::IsListOpen() const { return m_list && !m_list->IsInvisible(); }

CGUICompositeObject* CGUIComboBox::GetListObject() const { return m_list; }

void CGUIComboBox::ItemChosen(CGUIListItem* item) {
  for (size_t i = 0; i < m_items.size(); ++i) {
    if (m_items[i] == item) {
      SetSelection(static_cast<int>(i));
      break;
    }
  }
  CloseList();
  if (m_command) CGUICommandHandler::Instance().AddCommand(m_command);
}

void CGUIComboBox::SetDisabled(bool on) {
  if (on) CloseList();
  CGUICompositeObject::SetDisabled(on);
}
