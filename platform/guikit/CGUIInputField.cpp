/*
 * Draws a one-line text box and feeds typed characters to its text object. The frame colour shows
 * the focus, and a field that is not editable declines characters, which then pass to the parent.
 */
#include "platform/guikit/CGUIInputField.h"

CGUIInputField::CGUIInputField(CGUICompositeObject* parent, const eC_Value& x, const eC_Value& y, const eC_Value& width,
                               const eC_Value& height, const eC_String& text, ObjectHandle_t id)
    : CGUIObject(parent, x, y, width, height, id), m_text(this, text, eC_FromInt(4), 0) {
  m_text.SetAligned(CGUIText::ALIGN_LEFT, CGUIText::ALIGN_VCENTER);
  SetFocussable(true);
}

eC_Bool CGUIInputField::DoDraw() {
  // The background goes first, since it would cover the frame and the text.
  DrawFilledRect(0xFFFFFFFF);
  DrawFrame(IsFocussed() ? 0xFF0E98A3 : 0xFF808080, eC_FromInt(1));
  m_text.DoDraw(IsGrayedOut() ? CGUIText::STATE_GRAYED_OUT : CGUIText::STATE_STANDARD);
  return true;
}

eC_Bool CGUIInputField::DoChar(char32_t character) {
  if (!m_editable) return false;
  m_text.InsertCharacter(character);
  return true;
}
