#include "platform/guikit/CGUIEditableText.h"

void CGUIEditableText::SetTextString(const eC_String& text) {
  CGUIText::SetTextString(text);
  m_cursor = text.GetLength();
}

void CGUIEditableText::SetCursorPosition(unsigned position) {
  unsigned length = m_text.GetLength();
  m_cursor = position > length ? length : position;
}

void CGUIEditableText::InsertCharacter(char32_t c) {
  std::u32string text = m_text.ToUTF32();
  if (m_cursor > text.size()) m_cursor = static_cast<unsigned>(text.size());
  if (c == 8) {
    if (m_cursor == 0) return;
    text.erase(--m_cursor, 1);
  } else {
    if (m_maxLength && text.size() >= m_maxLength) return;
    text.insert(text.begin() + m_cursor, c);
    ++m_cursor;
  }
  unsigned cursor = m_cursor;
  CGUIText::SetTextString(eC_String(text));
  m_cursor = cursor;
}
