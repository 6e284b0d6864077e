/*
 * Keeps the text of a keyboard's display keys in step with the formatters behind them. The binder
 * walks a table of key ids and gives each button found there a value handler, which fetches the
 * formatter's text, lets the keyboard mask and adjust it, and writes it to state 0. Project
 * keypads use an action that subscribes its key itself; for system keyboards the binder subscribes
 * the key and also installs the cursor action. The keyboard's bound flag records the binder's
 * subscriptions, so every new binding of the system form first removes the old ones.
 */
#include "controls/buttons/KeyboardDisplayActions.h"

#include "controls/buttons/Button.h"
#include "controls/foundation/TextLayer.h"
#include "controls/keyboards/Keyboard.h"
#include "platform/comm/DataModel/DataAbs.h"
#include "project/format/DisplayableValue.h"
#include "project/format/ValueFormatter.h"
#include "project/values/Value.h"
#include "utility/Utf8Text.h"

namespace KPN {
namespace Controls {

namespace {

// Time layouts: an open limit of these shows nothing.
bool IsTimeLayout(const ValueFormatter& formatter) {
  const uint8_t f = formatter.GetNumberFormat();
  return f >= 8 && f <= 12;
}

// Null when the formatter, its value or the value's data is missing, so callers need a single test
// before they add or remove an observer.
DataModel::DataAbs* DataOf(ValueFormatter* formatter) {
  Value* value = formatter ? formatter->GetValue() : nullptr;
  return value ? value->GetData() : nullptr;
}

// Looks at state 0, the same state that ShowText writes.
TextLayer* TopTextLayer(const ButtonBase& key) {
  Layer* layer = key.GetStateTopLayer(0);
  return layer && layer->IsTextLayer() ? static_cast<TextLayer*>(layer) : nullptr;
}

// The display keys by key id and the formatter each shows.
struct DisplayKey {
  uint16_t id;
  bool limitKey;
  ValueFormatter* (*formatter)(const Keyboard&);
};
const DisplayKey kDisplayKeys[] = {
    {Keyboard::kLowLimitKey, true, [](const Keyboard& k) { return k.GetLowLimitFormatter(); }},
    {Keyboard::kHighLimitKey, true, [](const Keyboard& k) { return k.GetHighLimitFormatter(); }},
    {Keyboard::kInputKey, false, [](const Keyboard& k) { return k.GetInputFormatter(); }},
};

// One id may belong to several children, and those that are not buttons are passed over. The
// formatter is fetched anew for each key and may be null, which the callbacks must test.
template <class F>
void ForEachKey(const Keyboard& keyboard, F f) {
  for (const DisplayKey& display : kDisplayKeys)
    for (Control* child : keyboard.GetFunctionChildren(display.id))
      if (auto* key = dynamic_cast<ButtonBase*>(child)) f(display, *key, display.formatter(keyboard));
}

bool EditsDuration(const Keyboard& keyboard) {
  const ValueFormatter* source = keyboard.GetSourceFormatter();
  return source && source->GetValue() && source->GetValue()->IsDuration();
}

}  // namespace

DisplayTextActionBase::DisplayTextActionBase(ButtonBase* key, ValueFormatter* formatter)
    : m_key(key), m_formatter(formatter) {
  if (m_key) {
    // Without a value the key is given a null source, which takes the place of an earlier one.
    // Otherwise the action owns the source and the key only points to it, so the key needs another
    // source or none once the action is gone.
    Value* value = formatter ? formatter->GetValue() : nullptr;
    if (value) m_source.reset(new TagValueSource(value));
    m_key->SetValueSourceDirect(m_source.get(), false);
  }
}

void DisplayTextActionBase::ShowText(const std::string& text) {
  if (auto* button = dynamic_cast<TextButton*>(m_key)) button->SetStateText(0, text);
}

// A key without a kit object counts as not visible, and the text actions then leave its text as it
// is.
bool DisplayTextActionBase::KeyVisible() const {
  return m_key && m_formatter && m_key->GetKitObject() && !m_key->GetKitObject()->IsInvisible();
}

KeypadDisplayTextAction::KeypadDisplayTextAction(ButtonBase* key, Keyboard* keyboard, ValueFormatter* formatter,
                                                 bool masked, bool limitKey)
    : DisplayTextActionBase(key, formatter), m_keyboard(keyboard), m_masked(masked), m_limitKey(limitKey) {
  // The observer is the key, not this action, so a change of the value reaches the action by way
  // of the key.
  if (DataModel::DataAbs* data = DataOf(m_formatter))
    if (m_key) data->AddObserver(m_key);
  Execute(0, 0);
}

KeypadDisplayTextAction::~KeypadDisplayTextAction() {
  // The data is looked up again through the formatter, so the formatter must outlive this action
  // and still lead to the same value for the removal to match.
  if (DataModel::DataAbs* data = DataOf(m_formatter))
    if (m_key) data->RemoveObserver(m_key);
}

void KeypadDisplayTextAction::Execute(int32_t, int32_t) {
  if (!KeyVisible() || !m_keyboard) return;
  std::string shown = m_keyboard->GetShownText(m_masked, m_formatter->GetText());
  if (m_limitKey && m_keyboard->HasOpenLimit() && IsTimeLayout(*m_formatter)) shown.clear();
  m_keyboard->AddLeadingZero(shown);
  ShowText(shown);
}

KeyboardDisplayTextAction::KeyboardDisplayTextAction(Keyboard* keyboard, ButtonBase* key, ValueFormatter* formatter,
                                                     bool masked, bool limitKey)
    : DisplayTextActionBase(key, formatter), m_keyboard(keyboard), m_masked(masked), m_limitKey(limitKey) {
  Execute(0, 0);
}

void KeyboardDisplayTextAction::Execute(int32_t, int32_t) {
  if (!KeyVisible() || !m_keyboard) return;
  std::string withUnit;
  std::string shown = m_keyboard->GetShownText(m_masked, m_formatter->GetDisplayText(withUnit));
  // The test takes the formatter's plain text, since the shown one may already be masked or carry
  // a unit.
  if (!m_limitKey && m_keyboard->IsNegativeZero(m_formatter->GetText())) shown.insert(0, "-");
  if (m_limitKey && m_keyboard->HasOpenLimit() && IsTimeLayout(*m_formatter)) shown.clear();
  m_keyboard->AddLeadingZero(shown);
  ShowText(shown);

  TextLayer* layer = TopTextLayer(*m_key);
  // A key not drawn yet has no text object: its empty text would put the
  // keyboard's cursor back to the start.
  if (!layer || !layer->GetTextObject()) return;
  // The flag is written in both cases, so a layer that was being edited loses it once the keyboard
  // masks its text or has no cursor.
  const bool editing = m_keyboard->HasTextCursor() && !m_keyboard->IsTextMasked();
  layer->SetEditFlag(editing);
  if (!editing) return;
  // The keyboard counts its cursor in bytes, the text in characters.
  uint32_t position = m_keyboard->GetCursorPosition();
  const std::string text = layer->GetText();
  // The text can be shorter than the cursor position: with position 6 and the text "12", the
  // cursor is set to 2 and the keyboard is told.
  if (position > text.size()) {
    position = uint32_t(text.size());
    m_keyboard->SetCursorPosition(position);
  }
  // In UTF-8 "aé" takes 3 bytes, so byte position 3 becomes character position 2.
  layer->SetCursorPosition(unsigned(KPN::Utility::Utf8CharCount(text.data(), position)), 0);
}

void KeyboardCursorAction::Execute(int32_t, int32_t) {
  if (!m_key || !m_formatter || !m_key->GetKitObject() || m_key->GetKitObject()->IsInvisible()) return;
  TextLayer* layer = TopTextLayer(*m_key);
  // The keyboard on top; a host that keeps no stack leaves the key's own.
  Keyboard* keyboard = Keyboard::TopKeyboard();
  if (!keyboard) keyboard = dynamic_cast<Keyboard*>(m_key->GetOwner());
  if (!keyboard || !layer || keyboard->IsTextMasked()) return;
  unsigned index = 0, line = 0;
  // The button stores the touch position before it runs its release action, so these coordinates
  // belong to the touch that just ended.
  if (!layer->PlaceCursorAt(m_key->GetTouchX(), m_key->GetTouchY(), index, line)) return;
  if (!keyboard->HasTextCursor()) return;
  const std::string text = layer->GetText();
  // The way back from characters to bytes: index 2 in "aéb" gives byte 3. A null result puts the
  // cursor at the end of the text.
  const char* at = KPN::Utility::Utf8Advance(text.data(), text.size(), index);
  keyboard->SetCursorPosition(at ? uint32_t(at - text.data()) : uint32_t(text.size()));
  // The next typed character goes in at the cursor.
  keyboard->SetReplaceOnInput(false);
}

KeyboardDisplayKeyBinder& KeyboardDisplayKeyBinder::Instance() {
  // Never destroyed: keyboards let their keys go at the very end.
  static KeyboardDisplayKeyBinder* binder = new KeyboardDisplayKeyBinder;
  return *binder;
}

bool KeyboardDisplayKeyBinder::IsSystemForm(const Keyboard& keyboard) {
  return Keyboard::IsSystemKeyboardId(keyboard.GetKeyboardId()) || keyboard.HasTextCursor();
}

namespace {

// The information texts take their text from the process's source each
// time the keyboard opens; without an answer they keep their file text.
void UpdateInfoTexts(Keyboard& keyboard) {
  InfoTextSourceAbs* source = Keyboard::GetInfoTextSource();
  if (!source) return;
  for (uint16_t id : Keyboard::kInfoTextIds)
    for (Control* child : keyboard.GetFunctionChildren(id)) {
      auto* button = dynamic_cast<TextButton*>(child);
      std::string text;
      if (!button || !source->GetInfoText(id, text)) continue;
      button->SetStateText(0, text);
      if (CGUIObject* object = button->GetKitObject()) object->InvalidateArea();
      // Set only after at least one text was really replaced.
      keyboard.SetInfoTextsShown(true);
    }
}

}  // namespace

void KeyboardDisplayKeyBinder::BindKeys(Keyboard& keyboard) {
  UpdateInfoTexts(keyboard);
  const bool password = keyboard.IsPasswordMode();
  if (!IsSystemForm(keyboard)) {
    const bool duration = EditsDuration(keyboard);
    // Compared before the new mode is stored at the end of this branch.
    const bool passwordChanged = keyboard.GetBoundPasswordMode() != password;
    ForEachKey(keyboard, [&](const DisplayKey& display, ButtonBase& key, ValueFormatter* formatter) {
      if (!formatter) return;
      if (display.limitKey) {
        // A duration shows no limits: those keys keep what they have.
        if (duration) return;
        // A limit key that already has a handler keeps it, whatever the password mode; only the
        // input key is bound anew when masking changes.
        if (!key.HasValueHandler())
          key.SetValueHandler(new KeypadDisplayTextAction(&key, &keyboard, formatter, password, true));
      } else {
        auto* present = dynamic_cast<KeypadDisplayTextAction*>(key.GetValueHandler());
        if (!present || passwordChanged || present->IsMasked() != password) {
          // The old action must go first: its destructor removes the key as observer of the data,
          // and after the new action had subscribed the same key that could undo the new
          // subscription.
          key.DeleteValueHandler();
          key.SetValueHandler(new KeypadDisplayTextAction(&key, &keyboard, formatter, password, false));
        }
      }
      // Also reached by keys that kept their handler, so they show the present value when the
      // keyboard opens.
      key.OnValueChanged();
    });
    keyboard.SetBoundPasswordMode(password);
    return;
  }
  // Drops the subscriptions of an earlier binding, which would otherwise be added a second time
  // below. Handlers stay until they are replaced one by one.
  UnbindKeys(keyboard, false);
  keyboard.SetBoundPasswordMode(password);
  ForEachKey(keyboard, [&](const DisplayKey& display, ButtonBase& key, ValueFormatter* formatter) {
    if (!formatter) return;
    if (!display.limitKey) key.SetReleaseAction(new KeyboardCursorAction(&key, formatter));
    key.DeleteValueHandler();
    key.SetValueHandler(new KeyboardDisplayTextAction(&keyboard, &key, formatter, password, display.limitKey));
    key.OnValueChanged();
    // KeyboardDisplayTextAction does not subscribe by itself, so this needs the matching removal
    // in UnbindKeys.
    if (DataModel::DataAbs* data = DataOf(formatter)) data->AddObserver(&key);
  });
  keyboard.SetKeysBound(true);
}

void KeyboardDisplayKeyBinder::UnbindKeys(Keyboard& keyboard, bool forGood) {
  // Read and cleared at once, so a second call removes no observer again. The keypad form does not
  // set the flag, as its actions unsubscribe in their destructors.
  const bool bound = keyboard.AreKeysBound();
  keyboard.SetKeysBound(false);
  ForEachKey(keyboard, [&](const DisplayKey&, ButtonBase& key, ValueFormatter* formatter) {
    if (bound)
      if (DataModel::DataAbs* data = DataOf(formatter)) data->RemoveObserver(&key);
    if (!forGood) return;
    // Nothing of the keyboard's formatters stays with the key.
    if (dynamic_cast<DisplayTextActionBase*>(key.GetValueHandler())) key.DeleteValueHandler();
    // Only the binder's own kind of action is taken away; a release action of another type stays
    // with the key.
    if (dynamic_cast<KeyboardCursorAction*>(key.GetReleaseAction())) key.SetReleaseAction(nullptr);
    // The source belonged to the handler, so the key's pointer to it is cleared too.
    key.SetValueSourceDirect(nullptr, false);
  });
}

}  // namespace Controls
}  // namespace KPN
