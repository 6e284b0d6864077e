// The keyboards that edit one value by its data type: the edit value is a
// private copy of the computing type W of the value (signed and unsigned
// 64-bit, double, or a string of up to 255 characters); keys type by the
// value's number format, steps carry BCD digits and time fields, and on
// confirmation the limits are checked and the text is written to the tag.
// One class serves every data type; TypedKeyboard<T> names the type.
// GUI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "controls/keyboards/Keyboard.h"

namespace KPN {
namespace Controls {

// Writes an accepted input through the formatter of the edited value into
// its tag. The process installs the communication's writer; tests their own.
using KeyboardWriter = std::function<bool(ValueFormatter& bound, const std::string& text)>;
void SetKeyboardWriter(KeyboardWriter writer);

class TypedKeyboardBase : public Keyboard {
 public:
  // dataType: the code of the edited value (2 bool .. 12 double, 13 string).
  TypedKeyboardBase(CGUICompositeObject* parent, ProjectAbs* environment, ScreenContainerHostAbs* host,
                    const CGUIRect& rect, uint16_t keyboardId, uint8_t inputType, KeyboardTargetAbs* target,
                    DisplayableValue* source, uint8_t dataType);
  ~TypedKeyboardBase() override;

  // Keyboard
  void Attach(DisplayableValue* source, KeyboardTargetAbs* target, KeyboardResultAbs* result,
              const CGUIRect& rect) override;
  bool Confirm(bool write) override;
  void Backspace() override;
  void Sign() override;
  void Clear() override;
  void InputChar(const std::string& character) override;
  void Space() override { InputChar(" "); }
  void SetString(const std::string& text) override;
  void SetValue(float value) override;
  bool Step(bool up, bool byOne, bool immediate) override;
  void SyncBackspace() override;
  void SyncSign() override;
  void SyncClear() override;
  void SyncInputChar(const std::string& character) override;
  void ReloadFromSource() override;
  void NotifyEditValue() override;
  ValueFormatter* GetInputFormatter() const override { return m_inputFormatter.get(); }
  bool HasEditFormatter() const override { return m_edit != nullptr; }
  ValueFormatter* GetEditFormatter() const override { return m_edit.get(); }
  bool EnableEditLimitCheck(bool on) override;
  std::string GetEditText() const override { return m_input; }
  void SetEditText(const std::string& text) override;
  bool HasOpenLimit() const override;
  bool IsNegativeZero(const std::string& text) const override;
  uint8_t GetDataKind() const override { return m_dataType; }
  bool IsTimeInput() const override;
  bool TranslateKey(char32_t character, KeyFunction& out) const override;
  void ResetForReuse() override;
  // Text keyboards have a cursor: a byte position in the UTF-8 input.
  bool HasCursor() const override { return !IsNumericEdit(); }
  uint32_t GetCursor() const override { return m_cursor; }
  void SetCursor(uint32_t offset) override;
  uint32_t NextCharPosition() const override;
  uint32_t PrevCharPosition() const override;

  // The text the input key shows (the input with its unit), and the edit
  // value itself.
  const std::string& GetDisplayText() const { return m_display; }
  Value* GetEditValue() const { return m_editValue.get(); }
  bool IsSignPending() const { return m_signPending; }
  void SetSignPending(bool on) { m_signPending = on; }
  bool IsTextInput() const { return m_textInput; }
  bool AreLimitsSwapped() const { return m_limitsSwapped; }

 protected:
  // The steps the behaviour-id keyboards change.
  virtual bool TakesCharacters() const { return true; }
  virtual bool ChecksLimits() const;
  virtual bool ChecksTime() const { return true; }
  bool IsNumericEdit() const;
  uint8_t Format() const;
  // The input parsed into the edit value and shown.
  void Commit(const std::string& text);
  // The keyboard's limits from the edited value (exchanged by a negative
  // conversion factor).
  void UpdateLimits();
  // False and the input replaced by the violated limit when outside; the
  // operator is told which limits the input left.
  bool ClampToLimits();
  // False when the edited value's low limit keeps it from going below 0.
  bool AllowsNegative();
  // A step ends at the limit it would pass.
  void ClampStep();
  bool WriteToSource();
  void WriteToTarget();
  std::string ClearedText() const;
  void ApplyFixedPoint(std::string& text) const;
  bool FitsMaxLength(const std::string& text) const;

  uint8_t m_dataType;
  std::unique_ptr<Value> m_editValue;
  std::unique_ptr<ValueFormatter> m_edit;
  // The shown input as a text value whose observers (the input key) hear
  // each change.
  std::unique_ptr<Value> m_inputValue;
  std::unique_ptr<ValueFormatter> m_inputFormatter;
  std::string m_input;
  std::string m_display;
  bool m_signPending = false;
  bool m_textInput = false;
  bool m_limitsSwapped = false;
  uint32_t m_cursor = 0;
};

template <class T>
class TypedKeyboard : public TypedKeyboardBase {
 public:
  TypedKeyboard(CGUICompositeObject* parent, ProjectAbs* environment, ScreenContainerHostAbs* host,
                const CGUIRect& rect, uint16_t keyboardId, uint8_t inputType, KeyboardTargetAbs* target,
                DisplayableValue* source);
};

// The behaviour-id keyboards.
// 65001, 65002, 65010: digits, sign and steps with limits and a time check.
class NumericKeyboard : public TypedKeyboardBase {
 public:
  using TypedKeyboardBase::TypedKeyboardBase;
};
// 65005, 65006: steps only; nothing is typed.
class IncDecKeyboard : public NumericKeyboard {
 public:
  using NumericKeyboard::NumericKeyboard;

 protected:
  bool TakesCharacters() const override { return false; }
  bool ChecksTime() const override { return false; }
};
// 65009, 65012: the number typed as text with implied decimals.
class TextNumberKeyboard : public TypedKeyboardBase {
 public:
  using TypedKeyboardBase::TypedKeyboardBase;
};
// 65200..65203, 65011: text.
class AlphaNumericKeyboard : public TypedKeyboardBase {
 public:
  using TypedKeyboardBase::TypedKeyboardBase;
};
// Any other id: writes what it was given, without limit or time check.
class GenericKeyboard : public TypedKeyboardBase {
 public:
  using TypedKeyboardBase::TypedKeyboardBase;
  bool Step(bool, bool, bool) override { return false; }

 protected:
  bool ChecksLimits() const override { return false; }
  bool ChecksTime() const override { return false; }
};

// The typed keyboard for a data type code (2..13; others: null).
std::unique_ptr<TypedKeyboardBase> CreateKeyboardByDataType(uint8_t dataType, CGUICompositeObject* parent,
                                                            ProjectAbs* environment, ScreenContainerHostAbs* host,
                                                            const CGUIRect& rect, uint16_t keyboardId,
                                                            uint8_t inputType, KeyboardTargetAbs* target,
                                                            DisplayableValue* source);
// The typed keyboard for the source's value (3 without one).
std::unique_ptr<TypedKeyboardBase> CreateKeyboardForValue(DisplayableValue* source, CGUICompositeObject* parent,
                                                          ProjectAbs* environment, ScreenContainerHostAbs* host,
                                                          const CGUIRect& rect, uint16_t keyboardId, uint8_t inputType,
                                                          KeyboardTargetAbs* target);
// The keyboard by behaviour id (the id mapped by the input type), editing a
// value of the data type.
std::unique_ptr<TypedKeyboardBase> CreateKeyboardById(uint16_t keyboardId, uint8_t inputType, uint8_t dataType,
                                                      CGUICompositeObject* parent, ProjectAbs* environment,
                                                      ScreenContainerHostAbs* host, const CGUIRect& rect,
                                                      KeyboardTargetAbs* target, DisplayableValue* source);

}  // namespace Controls
}  // namespace KPN
