/*
 * Lays out one line of text that may be wider than its box and maps a touch back to a cursor
 * index. UpdateLayout keeps no scroll offset of its own: it derives the current one from the
 * text's x position, corrects it for the cursor and stores the new position. GetEditRange measures
 * from that same position, so it needs an up-to-date layout.
 */
#include "controls/foundation/EditableText.h"

#include "platform/guikit/CGUIEditableText.h"
#include "platform/guikit/CGUIObject.h"

namespace KPN {
namespace Controls {

EditableText::EditableText(CGUIObject* owner, const std::string& text, const CGUIRect* rect, const eC_Value& hMargin,
                           const eC_Value& vMargin, const eC_Value& inset, bool creationFlag)
    : Text(new CGUIEditableText(owner, eC_String()), owner, text, rect, hMargin, vMargin, inset, creationFlag) {}

CGUIEditableText& EditableText::EditKit() const { return static_cast<CGUIEditableText&>(Kit()); }

unsigned EditableText::GetCursorPosition() const { return EditKit().GetCursorPosition(); }

// -1 means no caret: either editing is off or no cursor position has been set yet.
int EditableText::GetCaretPosition() const {
  return m_editFlag && m_cursorSet ? static_cast<int>(GetCursorPosition()) : -1;
}

void EditableText::SetCursorPosition(unsigned position) {
  EditKit().SetCursorPosition(position);
  m_cursorSet = true;
}

void EditableText::SetEditFlag(bool on) {
  if (on == m_editFlag) return;
  m_editFlag = on;
  if (GetOwner()) GetOwner()->InvalidateArea();
}

void EditableText::UpdateLayout() {
  ComputeBox();
  const eC_Value available = GetAvailableWidth();
  const eC_Value y = VMargin();
  const eC_String& text = GetText();
  const eC_Value textWidth = LineWidth(text);

  eC_Value width = available;
  eC_Value offset = 0;
  // Text that fits is never scrolled, and text without a cursor shows its start.
  if (textWidth > available) {
    width = textWidth;
    if (m_cursorSet) {
      const unsigned length = text.GetLength();
      const unsigned cursor = GetCursorPosition();
      const eC_Value before = LineWidth(eC_String(text.ToUTF32().substr(0, cursor)));
      // Where the text stands now; a text whose length changed shows its
      // end at the right edge of the box.
      offset = HMargin() - GetTextX();
      // With 100 px available and a 140 px text, the offset becomes 40. A new text of the same
      // length keeps the present scroll.
      if (!m_lengthKnown || length != m_lastLength) offset = textWidth - available;
      m_lengthKnown = true;
      m_lastLength = length;
      // Then the cursor is brought into the box.
      if (before + kCursorWidth - offset > available)
        offset = before + kCursorWidth - available;
      else if (before - offset < 0)
        offset = before;
    }
  }
  Store(HMargin() - offset, y, width, GetAvailableHeight());
}

// Finds the cursor index nearest to x. With two characters of 10 px each, 14 px into the text
// gives index 1 and 15 px gives 2; a point left of the text gives 0.
bool EditableText::GetEditRange(const eC_Value& x, const eC_Value&, unsigned& index, unsigned& line) {
  const std::u32string text = GetText().ToUTF32();
  const eC_Value target = x - GetTextX();
  index = 0;
  line = 0;
  // The character whose middle lies right of the point.
  eC_Value previous = 0;
  for (size_t i = 1; i <= text.size(); ++i) {
    const eC_Value width = LineWidth(eC_String(text.substr(0, i)));
    if (target < previous + (width - previous) / 2) break;
    index = static_cast<unsigned>(i);
    previous = width;
  }
  if (index > text.size()) index = static_cast<unsigned>(text.size());
  return true;
}

}  // namespace Controls
}  // namespace KPN
