// A text field that takes typed text while it has the focus.
#pragma once

#include "platform/guikit/CGUIEditableText.h"
#include "platform/guikit/CGUIObject.h"

// Wraps an editable text in a focussable object.
class CGUIInputField : public CGUIObject {
 public:
  CGUIInputField(CGUICompositeObject* parent, const eC_Value& x, const eC_Value& y, const eC_Value& width,
                 const eC_Value& height, const eC_String& text, ObjectHandle_t id = NO_HANDLE);

  eC_Bool DoDraw() override;
  eC_Bool DoChar(char32_t character) override;
  // Works on a read-only field too, because m_editable is checked only for typed characters.
  void SetText(const eC_String& text) { m_text.SetTextString(text); }
  const eC_String& GetText() const { return m_text.GetText(); }
  CGUIEditableText& GetLabel() { return m_text; }
  void SetEditable(bool on) { m_editable = on; }

 private:
  // Built with the field as its owner and drawn by the field's own DoDraw.
  CGUIEditableText m_text;
  bool m_editable = true;
};
