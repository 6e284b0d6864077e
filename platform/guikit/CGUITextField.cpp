/*
 * Ties a text to an object's rectangle: the constructor chooses between wrapped text from the top
 * and unwrapped text centred vertically, and DoDraw fills the background before the label so that
 * the text stays visible.
 */
#include "platform/guikit/CGUITextField.h"

CGUITextField::CGUITextField(CGUICompositeObject* parent, const eC_Value& x, const eC_Value& y, const eC_Value& width,
                             const eC_Value& height, const eC_String& text, bool multiLine, ObjectHandle_t id)
    : CGUIObject(parent, x, y, width, height, id), m_label(this, text, eC_FromInt(2), 0) {
  m_label.SetWordWrap(multiLine);
  m_label.SetAligned(CGUIText::ALIGN_LEFT, multiLine ? CGUIText::ALIGN_TOP : CGUIText::ALIGN_VCENTER);
}

void CGUITextField::SetBackgroundColor(GUIColor_t color) {
  m_background = color;
  InvalidateArea();
}

eC_Bool CGUITextField::DoDraw() {
  // The top byte is the alpha, so 0x00FFFFFF fills nothing.
  if (m_background >> 24) DrawFilledRect(m_background);
  m_label.DoDraw(IsGrayedOut() ? CGUIText::STATE_GRAYED_OUT : CGUIText::STATE_STANDARD);
  return true;
}
