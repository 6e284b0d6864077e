// A one-line text object over the kit's editable text: scrolled
// horizontally so that its cursor stays visible when the text is wider
// than its box.
#pragma once

#include "controls/foundation/Text.h"

class CGUIEditableText;

namespace KPN {
namespace Controls {

class EditableText : public Text {
 public:
  EditableText(CGUIObject* owner, const std::string& text, const CGUIRect* rect, const eC_Value& hMargin,
               const eC_Value& vMargin, const eC_Value& inset, bool creationFlag);

  // Width of the cursor that must stay inside the box.
  static const eC_Value kCursorWidth = 2 << 16;

  void UpdateLayout() override;
  bool GetEditRange(const eC_Value& x, const eC_Value& y, unsigned& index, unsigned& line) override;
  void SetCursorPosition(unsigned position) override;
  void SetEditFlag(bool on) override;

  bool HasCursorPosition() const { return m_cursorSet; }
  unsigned GetCursorPosition() const;
  bool GetEditFlag() const { return m_editFlag; }
  // The cursor while a keyboard edits the text with one.
  int GetCaretPosition() const override;

 private:
  CGUIEditableText& EditKit() const;

  bool m_cursorSet = false;
  bool m_lengthKnown = false;
  unsigned m_lastLength = 0;
  bool m_editFlag = false;
};

}  // namespace Controls
}  // namespace KPN
