// An object showing one text, with an optional background colour.
#pragma once

#include "platform/guikit/CGUIObject.h"
#include "platform/guikit/CGUIText.h"

class CGUITextField : public CGUIObject {
 public:
  CGUITextField(CGUICompositeObject* parent, const eC_Value& x, const eC_Value& y, const eC_Value& width,
                const eC_Value& height, const eC_String& text, bool multiLine = false, ObjectHandle_t id = NO_HANDLE);

  eC_Bool DoDraw() override;
  void SetText(const eC_String& text) { m_label.SetTextString(text); }
  const eC_String& GetText() const { return m_label.GetText(); }
  CGUIText& GetLabel() { return m_label; }
  // Alpha 0: no background.
  void SetBackgroundColor(GUIColor_t color);

 protected:
  // Has this field as its owner: it draws in the field's rectangle and invalidates the field when
  // its text, font, colours, alignment or wrapping change.
  CGUIText m_label;
  // Alpha 0, so DoDraw fills nothing until a colour is set.
  GUIColor_t m_background = 0;
};
