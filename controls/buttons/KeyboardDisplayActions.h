// The display keys of a keyboard screen: the lower-limit key (1183), the
// upper-limit key (1184) and the input key (1185) show the keyboard's
// formatters. The actions keep a key's text in step with its formatter,
// mask passwords and move the text cursor of the input key; the binder
// installs them each time a keyboard is prepared for a value. GUI thread
// only.
#pragma once

#include <memory>

#include "controls/buttons/Action.h"
#include "controls/foundation/ValueSourceAbs.h"
#include "controls/keyboards/DisplayKeyBinderAbs.h"

class ValueFormatter;

namespace KPN {
namespace Controls {

class ButtonBase;
class Keyboard;

// Makes the formatter the key's value source without the key owning it;
// the base of the two text actions.
class DisplayTextActionBase : public Action {
 protected:
  DisplayTextActionBase(ButtonBase* key, ValueFormatter* formatter);
  // The key's text of state 0 (keys without texts per state show none).
  void ShowText(const std::string& text);
  bool KeyVisible() const;

  ButtonBase* m_key;
  ValueFormatter* m_formatter;
  std::unique_ptr<ValueSourceAbs> m_source;
};

// The display keys of the numeric keypads of project keyboards. Registers
// the key as an observer of the formatter's value itself.
class KeypadDisplayTextAction : public DisplayTextActionBase {
 public:
  KeypadDisplayTextAction(ButtonBase* key, Keyboard* keyboard, ValueFormatter* formatter, bool masked, bool limitKey);
  ~KeypadDisplayTextAction() override;
  void Execute(int32_t a, int32_t b) override;
  bool IsMasked() const { return m_masked; }

 private:
  Keyboard* m_keyboard;
  bool m_masked;
  bool m_limitKey;
};

// The display keys of the system keyboards: the text with its unit, a
// minus in front of a negative zero, and the input key's text cursor. The
// keyboard subscribes the formatter's value for the key.
class KeyboardDisplayTextAction : public DisplayTextActionBase {
 public:
  KeyboardDisplayTextAction(Keyboard* keyboard, ButtonBase* key, ValueFormatter* formatter, bool masked, bool limitKey);
  void Execute(int32_t a, int32_t b) override;

 private:
  Keyboard* m_keyboard;
  bool m_masked;
  bool m_limitKey;
};

// The release action of a system keyboard's input key: the keyboard's
// cursor goes to the character under the touch.
class KeyboardCursorAction : public Action {
 public:
  KeyboardCursorAction(ButtonBase* key, ValueFormatter* formatter) : m_key(key), m_formatter(formatter) {}
  void Execute(int32_t a, int32_t b) override;

 private:
  ButtonBase* m_key;
  ValueFormatter* m_formatter;
};

// Binds the display keys: the keypad form for project keyboards, the
// system form (with the cursor) for the system and text keyboards.
class KeyboardDisplayKeyBinder : public DisplayKeyBinderAbs {
 public:
  // The process's binder; lives until the process ends.
  static KeyboardDisplayKeyBinder& Instance();
  void BindKeys(Keyboard& keyboard) override;
  void UnbindKeys(Keyboard& keyboard, bool forGood) override;
  // The system form applies.
  static bool IsSystemForm(const Keyboard& keyboard);
};

}  // namespace Controls
}  // namespace KPN
