// A text with an insertion point that takes typed characters.
#pragma once

#include "platform/guikit/CGUIText.h"

class CGUIEditableText : public CGUIText {
 public:
  using CGUIText::CGUIText;

  void SetTextString(const eC_String& text) override;
  unsigned GetCursorPosition() const { return m_cursor; }
  void SetCursorPosition(unsigned position);
  // Inserts at the cursor; backspace (8) deletes before it.
  void InsertCharacter(char32_t c);
  void SetMaxLength(unsigned length) { m_maxLength = length; }

 private:
  unsigned m_cursor = 0;
  unsigned m_maxLength = 0;  // 0: no limit
};
