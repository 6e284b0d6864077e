// What a keyboard edits: the control that opened it (a value field) gives
// the value to edit and hears when editing begins and ends. A control that
// opens keyboards implements it.
#pragma once

class CGUIObject;
class DisplayableValue;
class ValueFormatter;

namespace KPN {
namespace Controls {

class KeyboardTargetAbs {
 public:
  virtual ~KeyboardTargetAbs() = default;
  // The formatter of the value to edit; null: nothing to edit.
  virtual DisplayableValue* GetKeyboardValue() = 0;
  // The kit object whose absolute rectangle the keyboard opens next to.
  virtual CGUIObject* GetKeyboardAnchorObject() = 0;
  virtual void BeginEditing() {}
  // No keyboard could be opened, or the keyboard was cancelled.
  virtual void CancelEditing() {}
  // The keyboard closed after writing.
  virtual void EndEditing() {}
  // Shows the keyboard's input while it is open (inline and mirroring
  // keyboards), and the control's own value again afterwards.
  virtual void ShowEditFormatter(ValueFormatter*) {}
  virtual void ShowOwnValue() {}
};

}  // namespace Controls
}  // namespace KPN
