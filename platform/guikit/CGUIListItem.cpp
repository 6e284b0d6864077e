/*
 * Draws a list entry and follows its press state from button down to release or click. Selection
 * picks the background, while the label's state is chosen separately from the grayed, pressed and
 * selected flags. A click does not select the entry; it only calls the handler, which decides what
 * follows.
 */
#include "platform/guikit/CGUIListItem.h"

CGUIListItem::CGUIListItem(CGUICompositeObject* parent, const eC_Value& x, const eC_Value& y, const eC_Value& width,
                           const eC_Value& height, const eC_String& text, bool selected, ObjectHandle_t id)
    : CGUIObject(parent, x, y, width, height, id), m_label(this, text, eC_FromInt(4), 0), m_selected(selected) {
  m_label.SetAligned(CGUIText::ALIGN_LEFT, CGUIText::ALIGN_VCENTER);
  m_label.SetTextColor(0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF);
}

void CGUIListItem::SetBackgroundColor(GUIColor_t color) {
  m_background = color;
  InvalidateArea();
}

void CGUIListItem::SetSelectedColor(GUIColor_t color) {
  m_selectedColor = color;
  InvalidateArea();
}

void CGUIListItem::SetSelected(bool on) {
  if (on == m_selected) return;
  m_selected = on;
  InvalidateArea();
}

eC_Bool CGUIListItem::DoDraw() {
  DrawFilledRect(m_selected ? m_selectedColor : m_background);
  // The first match wins: an entry both pressed and selected keeps the selected background but has
  // its label drawn in the pressed state.
  CGUIText::TextState_t state = CGUIText::STATE_STANDARD;
  if (IsGrayedOut())
    state = CGUIText::STATE_GRAYED_OUT;
  else if (m_pressed)
    state = CGUIText::STATE_PRESSED;
  else if (m_selected)
    state = CGUIText::STATE_HIGHLIGHTED;
  m_label.DoDraw(state);
  return true;
}

eC_Bool CGUIListItem::DoButtonDown(const eC_Value&, const eC_Value&) {
  m_pressed = true;
  InvalidateArea();
  return true;
}

eC_Bool CGUIListItem::DoButtonUp(const eC_Value&, const eC_Value&) {
  m_pressed = false;
  InvalidateArea();
  return true;
}

eC_Bool CGUIListItem::DoClick(const eC_Value&, const eC_Value&) {
  // The click is the release over the object: it also ends the pressed look.
  if (m_pressed) {
    m_pressed = false;
    InvalidateArea();
  }
  // Runs after the pressed flag is cleared, so the handler sees the entry released. Without a
  // handler the click still counts as handled and does not reach the parent.
  if (m_onClick) m_onClick(this);
  return true;
}
