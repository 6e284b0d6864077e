#include "platform/guikit/CGUIComboList.h"

#include "platform/guikit/CGUIComboBox.h"

CGUIComboList::CGUIComboList(CGUIComboBox* owner, const eC_Value& width, const eC_Value& height)
    : CGUICompositeObject(nullptr, 0, 0, width, height), m_owner(owner) {
  SetInvisible(true);
}

CGUIComboList::~CGUIComboList() {
  RemoveAllObjects();
  if (m_owner) m_owner->ListDestroyed();
}

eC_Bool CGUIComboList::DoDraw() {
  DrawFilledRect(0xFFFFFFFF);
  return true;
}

eC_Bool CGUIComboList::DoPostDraw() {
  DrawFrame(0xFF000000, eC_FromInt(1));
  return true;
}

eC_Value CGUIComboList::GetContentHeight() const {
  eC_Value bottom = 0;
  for (unsigned i = 0; i < GetNumberOfChildren(); ++i) {
    CGUIObject* child = GetChild(i);
    bottom = eC_Max(bottom, child->GetRelYPos() + child->GetHeight() + m_scroll);
  }
  return bottom;
}

void CGUIComboList::SetScroll(const eC_Value& scroll) {
  eC_Value max = eC_Max(0, GetContentHeight() - GetHeight());
  eC_Value s = eC_Max(0, eC_Min(scroll, max));
  eC_Value delta = s - m_scroll;
  if (delta == 0) return;
  m_scroll = s;
  for (unsigned i = 0; i < GetNumberOfChildren(); ++i) {
    CGUIObject* child = GetChild(i);
    child->SetRelYPos(child->GetRelYPos() - delta);
  }
  InvalidateArea();
}

eC_Bool CGUIComboList::DoDrag(const eC_Value&, const eC_Value& dy, const eC_Value&, const eC_Value&) {
  SetScroll(m_scroll - dy);
  return true;
}

void CGUIComboList::DoPopupOutsideClick() {
  if (m_owner) m_owner->CloseList();
}
