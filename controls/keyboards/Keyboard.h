// The base of every keyboard: a pop-up that edits a private copy of one value
// (the edit value) and on confirmation writes it to the tag; on cancellation
// the tag is left alone. The keys of the keyboard screen and a physical
// keyboard reach it through the keyboard special functions, which act on the
// screen manager's top keyboard. GUI thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "controls/foundation/DialogBase.h"
#include "controls/keyboards/KeyboardTargetAbs.h"
#include "controls/keyboards/PopupContainer.h"

class DisplayableValue;
class ValueFormatter;
class Value;
namespace SF {
class SpecialFunctionsAbs;
}

namespace KPN {
namespace Controls {

class KeyboardTargetAbs;
class KeyboardHostAbs;
class KeyboardInputFieldAbs;
class DisplayKeyBinderAbs;
class Control;

// Receives a keyboard's results (dialog keyboards).
class KeyboardResultAbs {
 public:
  virtual ~KeyboardResultAbs() = default;
  virtual void OnResult1(uint32_t a, uint32_t b) = 0;
  virtual void OnResult2(uint32_t a, uint32_t b) = 0;
};

// What the information texts of keyboard screens show (the entry names of
// the runtime's current recipe control or recipe); the process installs
// it. EndInfoTexts: a keyboard that showed them closed.
class InfoTextSourceAbs {
 public:
  virtual ~InfoTextSourceAbs() = default;
  // False: the text keeps what it has.
  virtual bool GetInfoText(uint16_t functionId, std::string& text) = 0;
  virtual void EndInfoTexts() = 0;
};

class Keyboard : public PopupContainer {
 public:
  // Ids of the system keyboards; 65000 and 0xFFFF stand for none.
  static constexpr uint16_t kNoKeyboard = 65000;
  static constexpr uint16_t kNumeric = 65001;
  static constexpr uint16_t kNumericSigned = 65002;
  static constexpr uint16_t kIncDec = 65005;
  static constexpr uint16_t kIncDecSigned = 65006;
  static constexpr uint16_t kTextNumber = 65009;
  static constexpr uint16_t kSystemNumeric = 65010;
  static constexpr uint16_t kSystemAlpha = 65011;
  static constexpr uint16_t kSystemTextNumber = 65012;
  // Special-function ids of the keyboard's children.
  static constexpr uint16_t kLowLimitDisplay = 0x49F;
  static constexpr uint16_t kHighLimitDisplay = 0x4A0;
  static constexpr uint16_t kValueDisplay = 0x4A1;
  static constexpr uint16_t kEnterParameter = 0x4AB;
  // The special functions of the keys the keyboard runs itself (their ids
  // in the function table): a typed character, backspace, sign, space, and
  // the close keys that accept (Enter, OK, accept and run the script the
  // Enter parameter names) or discard.
  static constexpr uint16_t kEnterKey = 0x4AC;
  static constexpr uint16_t kBackspace = 0x485;
  static constexpr uint16_t kSign = 0x41C;
  static constexpr uint16_t kSpace = 0x420;
  static constexpr uint16_t kCloseAccept = 0x483;
  static constexpr uint16_t kCloseDiscard = 0x484;
  static constexpr uint16_t kAnswerOK = 0x48E;
  static constexpr uint16_t kCloseAcceptScript = 0x4AB;
  // The information texts: two entries of the current recipe control, the
  // current recipe entry and the entry read last.
  static constexpr uint16_t kInfoTextIds[] = {0x810, 0x811, 0x812, 0x822};
  // Key ids of the display keys.
  static constexpr uint16_t kLowLimitKey = 1183;
  static constexpr uint16_t kHighLimitKey = 1184;
  static constexpr uint16_t kInputKey = 1185;

  static bool IsSystemKeyboardId(uint16_t id) { return id >= 65010 && id <= 65012; }
  // The behaviour id of a keyboard: an id above 65000 stands, a smaller one
  // is given by the keyboard's input type.
  static uint16_t MapKeyboardId(uint16_t id, uint8_t inputType);
  static bool IsNoKeyboard(uint16_t id) { return id == kNoKeyboard || id == 0xFFFF; }

  // rect in 16.16; a rectangle of zero width makes the keyboard inline (it
  // edits the target in place). target and source may be null.
  Keyboard(CGUICompositeObject* parent, ProjectAbs* environment, ScreenContainerHostAbs* host, const CGUIRect& rect,
           uint16_t keyboardId, uint8_t inputType, KeyboardTargetAbs* target, DisplayableValue* source);
  ~Keyboard() override;

  bool IsKeyboard() const override { return true; }
  // The keyboard cache keeps a closed keyboard for its next opening.
  bool OutlivesStack() const override { return true; }
  // The keyboard's one-time close: subscriptions first, then the editing.
  void CloseKeyboard();

  // Binding: source (the edited value's formatter), target (the control
  // that opened it), result handler and the fallback anchor rectangle.
  virtual void Attach(DisplayableValue* source, KeyboardTargetAbs* target, KeyboardResultAbs* result,
                      const CGUIRect& rect) = 0;
  // PopupContainer
  void OnOpened() override;
  void EndPopup(bool store, bool accepted) override;
  bool HasNoEntryTextField() const override { return true; }
  // The screen manager's closing steps: Cancel leaves the tag alone, Accept
  // writes the edit value (when it is within its limits).
  virtual void Cancel();
  virtual void Accept();

  // Editing, as the keyboard special functions call it. One UTF-8
  // character per InputChar. Confirm answers whether the input was taken
  // (written when write is set); a value outside its limits is replaced by
  // the violated limit, and the keyboard stays open.
  virtual bool Confirm(bool write) = 0;
  virtual void Backspace() = 0;
  virtual void Sign() = 0;
  virtual void Clear() = 0;
  virtual void InputChar(const std::string& character) = 0;
  virtual void Space() = 0;
  virtual void SetString(const std::string& text) = 0;
  virtual void SetValue(float value) = 0;
  // up / down by 1 or 10; immediate: an inline keyboard writes at once.
  virtual bool Step(bool up, bool byOne, bool immediate) = 0;
  virtual void SyncBackspace() = 0;
  virtual void SyncSign() = 0;
  virtual void SyncClear() = 0;
  virtual void SyncInputChar(const std::string& character) = 0;
  virtual void ReloadFromSource() = 0;
  virtual void NotifyEditValue() = 0;

  // The value being edited and its text.
  virtual bool HasEditFormatter() const = 0;
  virtual ValueFormatter* GetEditFormatter() const = 0;
  virtual bool EnableEditLimitCheck(bool on) = 0;
  virtual std::string GetEditText() const = 0;
  virtual void SetEditText(const std::string& text) = 0;
  ValueFormatter* GetLowLimitFormatter() const { return m_lowLimit.get(); }
  ValueFormatter* GetHighLimitFormatter() const { return m_highLimit.get(); }
  // The text being typed as the input key shows it (null: no input).
  virtual ValueFormatter* GetInputFormatter() const { return nullptr; }
  DisplayableValue* GetSourceFormatter() const { return m_source; }
  KeyboardTargetAbs* GetTarget() const { return m_target; }

  // Cursor (a byte offset into the UTF-8 edit text).
  virtual bool HasCursor() const { return false; }
  virtual uint32_t GetCursor() const { return 0; }
  virtual void SetCursor(uint32_t offset) { (void)offset; }
  virtual uint32_t NextCharPosition() const { return 0; }
  virtual uint32_t PrevCharPosition() const { return 0; }
  virtual void UpdateEditDisplay(bool force) { (void)force; }

  // Masking.
  bool IsPassword() const;
  bool IsMasked() const { return m_masked; }
  void ToggleMasked();
  void SetFixedMask(bool on);
  bool IsFixedMask() const { return m_fixedMask; }
  bool IsEditDisplayMasked() const;

  // What the display keys show: the text masked when asked, a minus in
  // front of a negative zero, a 0 in front of a leading point.
  bool IsPasswordMode() const { return IsPassword(); }
  bool IsTextMasked() const { return m_masked || m_fixedMask; }
  std::string GetShownText(bool masked, const std::string& text) const;
  virtual bool HasOpenLimit() const { return false; }
  virtual bool IsNegativeZero(const std::string& text) const { return (void)text, false; }
  void AddLeadingZero(std::string& text) const;
  bool HasTextCursor() const { return HasCursor(); }
  uint32_t GetCursorPosition() const { return GetCursor(); }
  void SetCursorPosition(uint32_t offset) { SetCursor(offset); }
  void SetReplaceOnInput(bool on) { m_firstKeyReplaces = on; }
  bool GetFirstKeyReplaces() const { return m_firstKeyReplaces; }
  void SetFirstKeyReplaces(bool on) { m_firstKeyReplaces = on; }

  // Ids: the requested one and the behaviour id (an id above 65000 stands,
  // a smaller one is mapped by the input type).
  uint16_t GetKeyboardId() const { return GetScreenNumber(); }
  uint16_t GetEffectiveKeyboardId() const;
  uint8_t GetInputType() const { return uint8_t(GetKind()); }
  bool IsInline() const { return m_inline; }
  bool IsOpen() const { return m_open; }
  virtual bool IsTimeInput() const { return false; }
  // The data type code of the keyboard's edit value (3 when none).
  virtual uint8_t GetDataKind() const { return 3; }

  // Children that carry a special-function id (the display keys, the
  // information texts), and their parameters.
  // A child of this keyboard that goes earlier leaves the registry
  // (OnControlEnd); one of another container must outlive the keyboard.
  void RegisterFunctionChild(uint16_t functionId, Control* child);
  void OnControlEnd(Control* control) override;
  std::vector<Control*> GetFunctionChildren(uint16_t functionId) const;
  // The display keys follow the keyboard's formatters from each opening
  // on (through the process's binder; nothing without one).
  void BindKeys();
  void UnbindKeys(bool forGood);
  static void SetDisplayKeyBinder(DisplayKeyBinderAbs* binder);
  bool AreKeysBound() const { return m_keysBound; }
  void SetKeysBound(bool on) { m_keysBound = on; }
  // The password mode the input key was last bound with.
  bool GetBoundPasswordMode() const { return m_boundPassword; }
  void SetBoundPasswordMode(bool on) { m_boundPassword = on; }
  void SetFunctionParameter(uint32_t functionId, uint32_t parameter) { m_parameters[functionId] = parameter; }
  static void SetInfoTextSource(InfoTextSourceAbs* source);
  static InfoTextSourceAbs* GetInfoTextSource();
  // A text was filled from the source: its end is told when the keyboard closes.
  void SetInfoTextsShown(bool on) { m_infoTextsShown = on; }
  bool GetFunctionParameter(uint32_t functionId, uint32_t& parameter) const;

  // Key layouts (capitals, alternate characters): each a keyboard screen
  // of its own id; only the current layout's children are children of the
  // keyboard, the others wait in the layout store. The keyboard's id is
  // the current layout's.
  // Moves the current layout's children into the store.
  void StoreLayout();
  // The stored children of the layout become the keyboard's again; false
  // when the layout was never stored.
  bool ShowLayout(uint16_t layoutId);
  bool HasLayout(uint16_t layoutId) const { return m_layouts.count(layoutId) != 0; }
  // Deletes the current layout (stored or shown) and every control.
  void DiscardLayout();

  // Options of the request that opened it, and its result handler. A pick
  // list takes the first as its rows' entry kind, the second as the column
  // it writes.
  void SetKeyboardOptions(uint8_t a, uint8_t b) { m_optionA = a, m_optionB = b; }
  uint8_t GetKeyboardOptionA() const { return m_optionA; }
  uint8_t GetKeyboardOptionB() const { return m_optionB; }
  // The move keys flip the keyboard between its two positions; the flag
  // is all that is kept of it (nothing draws it elsewhere yet).
  void ToggleMoved() { m_moved = !m_moved; }
  bool IsMoved() const { return m_moved; }

  // The input field of the keyboard screen (one at most; a child of this
  // keyboard, which forgets it when it goes).
  void RegisterInputField(KeyboardInputFieldAbs* field, Control* control);
  KeyboardInputFieldAbs* GetInputField() const { return m_inputField; }
  // For this opening the keyboard is a pick list: the input field shows the
  // model's entries and the chosen one becomes the edit text (null: the
  // field shows the typed text). A keyboard screen without an input field
  // has nowhere to show a list: the model is dropped.
  void SetPickList(std::unique_ptr<DialogBase> model);
  // The input field while it shows a pick list, else null.
  KeyboardInputFieldAbs* GetEntryField() const;
  // A target made for this opening only: the keyboard keeps it until its
  // editing ends.
  void AdoptTarget(std::unique_ptr<KeyboardTargetAbs> target);
  // The typed text changed: the input field shows it.
  void RefreshInputField();
  void SetNotSystemKeyboard(bool on) { m_notSystem = on; }
  bool IsNotSystemKeyboard() const { return m_notSystem; }
  void NotifyResult1(uint32_t a, uint32_t b);
  void NotifyResult2(uint32_t a, uint32_t b);
  // Back to its state as built, for its next opening from the cache.
  virtual void ResetForReuse();

  // A physical key: the character or navigation key as the special
  // function it stands for (id and the packed UTF-8 bytes). False: ignored.
  struct KeyFunction {
    uint16_t id;
    uint32_t character;
  };
  virtual bool TranslateKey(char32_t character, KeyFunction& out) const;
  // The kit's cursor keys (left, right, home, end).
  static bool TranslateNavigationKey(int key, KeyFunction& out);
  // Kit input: characters and the keys without a character (Return,
  // Escape, Backspace, cursor keys) run their keyboard functions through
  // the process's special functions.
  eC_Bool DoChar(char32_t character) override;
  eC_Bool DoKeyDown(int key, uint32_t modifiers) override;

  // Process-wide: the special functions that physical keys run, and the
  // configuration's stored keyboard positions (all keyboards share the
  // positions of the run).
  static void SetSpecialFunctions(std::shared_ptr<SF::SpecialFunctionsAbs> functions);
  static void SetKeyboardHost(KeyboardHostAbs* host);
  // The host's keyboard on top of its pop-up stack (null without host).
  static Keyboard* TopKeyboard();
  // A key function the process's special functions did not run, done by
  // the keyboard itself: typing, Backspace, sign, space, Enter and Escape.
  // False for other functions.
  bool RunKeyFunction(const KeyFunction& function);
  static void SetPositionStore(PositionMemory::Getter getter, PositionMemory::Setter setter);
  static uint32_t PackUtf8(char32_t character);
  static std::string UnpackUtf8(uint32_t packed);

 protected:
  void SetSource(DisplayableValue* source) { m_source = source; }
  void SetTarget(KeyboardTargetAbs* target) { m_target = target; }
  void SetOpen(bool on) { m_open = on; }
  std::unique_ptr<ValueFormatter> m_lowLimit;
  std::unique_ptr<ValueFormatter> m_highLimit;
  KeyboardResultAbs* m_result = nullptr;
  bool m_firstKeyReplaces = true;
  bool m_masked = false;

 private:
  void ForgetFunctionChildren();
  DisplayableValue* m_source;
  KeyboardTargetAbs* m_target;
  std::unordered_multimap<uint16_t, Control*> m_functionChildren;
  std::map<uint32_t, uint32_t> m_parameters;
  std::unordered_map<uint16_t, std::vector<CGUIObject*>> m_layouts;
  bool m_inline;
  bool m_open = false;
  bool m_fixedMask = false;
  bool m_notSystem = false;
  bool m_closed = false;
  bool m_keysBound = false;
  bool m_boundPassword = false;
  bool m_infoTextsShown = false;
  uint8_t m_optionA = 0;
  uint8_t m_optionB = 0;
  bool m_moved = false;
  KeyboardInputFieldAbs* m_inputField = nullptr;
  Control* m_inputFieldControl = nullptr;
  std::unique_ptr<KeyboardTargetAbs> m_ownedTarget;
};

}  // namespace Controls
}  // namespace KPN
