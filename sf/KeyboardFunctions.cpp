// The keys of the runtime's keyboards: they act on the keyboard that is the
// screen manager's top pop-up, and close it; the dialog and help screen
// closers; the switch of the alphanumeric keyboard's layers.
#include "sf/Confirmation.h"
#include "render/FunctionIds.h"
#include "sf/Functors.h"

#include "controls/buttons/Button.h"
#include "controls/keyboards/Keyboard.h"
#include "controls/keyboards/KeyboardInputFieldAbs.h"
#include "project/ProjectAbs.h"
#include "project/format/ValueFormatter.h"
#include "project/tables/FontStyleTable.h"
#include "project/format/DisplayableValue.h"
#include "project/values/Value.h"
#include "screen/ScreenManager.h"
#include "screen/items/DeferredCommands.h"
#include "sysmsg/SystemMessage.h"
#include "utility/WorkQueue.h"

#include <map>

namespace SF {

namespace {

// Null both when no screen manager exists and when the manager has no keyboard to give, so callers
// test the result before using it.
KPN::Controls::Keyboard* TopKeyboard() {
  ScreenManager* manager = ScreenManager::Instance();
  return manager ? manager->GetTopKeyboard() : nullptr;
}

// One character as UTF-8.
std::string Utf8(std::uint32_t code) {
  // The length of the sequence follows from the size of the code, and each byte after the first
  // carries six bits under the marker 0x80. Code 0xE9 takes the second branch: 0xC0 | 3 gives 0xC3
  // and 0x80 | 0x29 gives 0xA9. Code 0x20AC takes the third and becomes 0xE2 0x82 0xAC. Code 0
  // yields a string of one zero byte, not an empty one.
  std::string out;
  if (code < 0x80) {
    out += char(code);
  } else if (code < 0x800) {
    out += char(0xC0 | (code >> 6));
    out += char(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += char(0xE0 | (code >> 12));
    out += char(0x80 | ((code >> 6) & 0x3F));
    out += char(0x80 | (code & 0x3F));
  } else {
    out += char(0xF0 | (code >> 18));
    out += char(0x80 | ((code >> 12) & 0x3F));
    out += char(0x80 | ((code >> 6) & 0x3F));
    out += char(0x80 | (code & 0x3F));
  }
  return out;
}

// Passed to ClosePopup by the set-and-return functions, so that they close the keyboard under the
// same id as its enter key.
const std::uint16_t AcceptKey = Ids::CloseKeyboardEnter;

// The layer maps of the built-in alphanumeric keyboard.
std::uint16_t NextLayer(std::uint16_t id, std::uint16_t current) {
  // The four layers form two pairs for each key. This map swaps 0xFEB0 with 0xFEB1 and 0xFEB2 with
  // 0xFEB3, the other swaps 0xFEB0 with 0xFEB2 and 0xFEB1 with 0xFEB3. Both maps are their own
  // inverse, so pressing the same key twice returns to the starting layer.
  static const std::map<std::uint16_t, std::uint16_t> caps = {
      {0xFEB0, 0xFEB1}, {0xFEB1, 0xFEB0}, {0xFEB2, 0xFEB3}, {0xFEB3, 0xFEB2}};
  static const std::map<std::uint16_t, std::uint16_t> altGr = {
      {0xFEB0, 0xFEB2}, {0xFEB2, 0xFEB0}, {0xFEB1, 0xFEB3}, {0xFEB3, 0xFEB1}};
  // Any id other than the two caps ids is treated as the other layer key.
  const std::map<std::uint16_t, std::uint16_t>& map =
      (id == Ids::ChangeCAPSLayout || id == Ids::ChangeCAPSLayoutToo) ? caps : altGr;
  const auto found = map.find(current);
  // A keyboard outside the four layers falls back to 0xFEB1.
  return found == map.end() ? 0xFEB1 : found->second;
}

}  // namespace

// Answers from the top keyboard's own password mode first, then by comparing two renderings of the
// edited value. Without a keyboard or an edit formatter the answer is false.
bool IsPasswordBeingTyped() {
  KPN::Controls::Keyboard* keyboard = TopKeyboard();
  if (!keyboard) return false;
  // The keyboard may edit a password of its own (a login keyboard) whose
  // value is not masked by a display format.
  if (keyboard->IsPasswordMode()) return true;
  ValueFormatter* edit = keyboard->HasEditFormatter() ? keyboard->GetEditFormatter() : nullptr;
  if (!edit) return false;
  // A password is shown masked.
  const std::string masked = edit->GetText(false);
  // Both texts come from the same formatter and differ only in the flag passed. If they are equal,
  // nothing is hidden and the entry does not count as a password.
  return masked != edit->GetText(true);
}

bool KeyboardKey::operator()(std::uint16_t id, const Param& first, const Param&, ButtonBase*, std::int16_t, Caller,
                             Completion&) const {
  KPN::Controls::Keyboard* keyboard = TopKeyboard();
  // With no keyboard open, an ordinary key counts as done, while the four functions that set a
  // value or string report failure because their value had nowhere to go.
  if (!keyboard)
    return id != Ids::SetKeyboardValue && id != Ids::SetKeyboardString && id != Ids::SetKeyboardValueRet &&
           id != Ids::SetKeyboardStringRet;
  switch (id) {
    // The first argument of Step is true for the increments, the second is true for the ids ending
    // in 1 and false for those ending in 10, and the third is true for the Sync ids.
    case Ids::Inc1: keyboard->Step(true, true, false); break;
    case Ids::Inc10: keyboard->Step(true, false, false); break;
    case Ids::Dec1: keyboard->Step(false, true, false); break;
    case Ids::Dec10: keyboard->Step(false, false, false); break;
    case Ids::SyncInc1: keyboard->Step(true, true, true); break;
    case Ids::SyncInc10: keyboard->Step(true, false, true); break;
    case Ids::SyncDec1: keyboard->Step(false, true, true); break;
    case Ids::SyncDec10: keyboard->Step(false, false, true); break;
    case Ids::Clear: keyboard->Clear(); break;
    case Ids::Backspace: keyboard->Backspace(); break;
    case Ids::Sign: keyboard->Sign(); break;
    case Ids::Space: keyboard->Space(); break;
    case Ids::EnterKey: keyboard->InputChar(Utf8(first.GetNumber())); break;
    case Ids::SyncronKeyBackspace: keyboard->SyncBackspace(); break;
    case Ids::SyncronKeySign: keyboard->SyncSign(); break;
    case Ids::SyncronKeyClear: keyboard->SyncClear(); break;
    case Ids::SetKeyboardString:
    case Ids::SetKeyboardStringRet:
      keyboard->SetString(first.GetText());
      // The text must be in the keyboard before the close is requested, since the close with
      // AcceptKey ends the entry. 0xFFFF stands for no script, as in CloseKeyboard.
      if (id == Ids::SetKeyboardStringRet) ClosePopup(AcceptKey, 0xFFFF);
      break;
    case Ids::SetKeyboardValue:
    case Ids::SetKeyboardValueRet:
      // The limit check is switched on before SetValue, so that it is already in force when the
      // value arrives.
      keyboard->EnableEditLimitCheck(true);
      keyboard->SetValue(first.GetFloat());
      if (id == Ids::SetKeyboardValueRet) ClosePopup(AcceptKey, 0xFFFF);
      break;
    default:
      // The digit keys that write at once.
      if (id >= Ids::SyncronKeyDigit0 && id <= Ids::SyncronKeyDigit9) {
        // The digit is the distance from the first digit id: SyncronKeyDigit0 + 7 gives the
        // character 7. This relies on the ten ids being consecutive and in ascending order.
        keyboard->SyncInputChar(std::string(1, char('0' + (id - Ids::SyncronKeyDigit0))));
        break;
      }
      // An id this functor does not handle changes nothing and is reported as failed.
      return false;
  }
  return true;
}

bool CloseKeyboard::operator()(std::uint16_t id, const Param& first, const Param&, ButtonBase*, std::int16_t, Caller,
                               Completion&) const {
  // Only the script variant takes a number from its first parameter, cut to 16 bits; the other ids
  // pass 0xFFFF. The id itself goes along as the closing key.
  ClosePopup(id, id == Ids::CloseKeyboardScript ? static_cast<std::uint16_t>(first.GetNumber()) : 0xFFFF);
  return true;
}

bool CloseDialog::operator()(std::uint16_t id, const Param&, const Param&, ButtonBase*, std::int16_t, Caller,
                             Completion&) const {
  // Every id other than CloseDialogAccept closes the dialog as not accepted.
  KPN::Controls::PostPopupClose(id == Ids::CloseDialogAccept);
  return true;
}

bool CloseHelpScreen::operator()(std::uint16_t, const Param&, const Param&, ButtonBase*, std::int16_t, Caller,
                                 Completion&) const {
  // The close runs later from the work queue, after this function may have returned, so the
  // manager is looked up again at that time instead of being captured.
  KPN::Utility::WorkQueue::Instance().Post([] {
    if (ScreenManager* manager = ScreenManager::Instance()) manager->CloseHelpScreen();
  });
  return true;
}

bool ChangeLayout::operator()(std::uint16_t id, const Param& first, const Param&, ButtonBase*, std::int16_t, Caller,
                              Completion&) const {
  KPN::Controls::Keyboard* keyboard = TopKeyboard();
  if (!keyboard) return true;
  const std::uint16_t current = keyboard->GetKeyboardId();
  // A project keyboard names its other layer through the style table.
  std::uint16_t target = NextLayer(id, current);
  // Ids below 65000 belong to project keyboards, and for them the layer found above is discarded
  // in favour of the table entry named by the first parameter, or 0xFFFF without a project.
  // Built-in layers such as 0xFEB0, which is 65200, keep the result of NextLayer.
  if (current < 65000) target = environment ? environment->GetFontStyleTable().GetFontId(first.GetNumber()) : 0xFFFF;
  KPN::Controls::PostKeyboardLayoutSwitch(target);
  return true;
}

bool DisplayCursorNavigation::operator()(std::uint16_t id, const Param&, const Param&, ButtonBase*, std::int16_t,
                                         Caller, Completion&) const {
  ScreenManager* manager = ScreenManager::Instance();
  // Fails only when there is no pop-up at all. A pop-up that is no keyboard, or a keyboard without
  // a cursor, counts as handled.
  if (!manager || !manager->GetTopPopup()) return false;
  KPN::Controls::Keyboard* keyboard = manager->GetTopKeyboard();
  if (!keyboard || !keyboard->HasCursor()) return true;
  const std::uint32_t current = keyboard->GetCursor();
  std::uint32_t next = current;
  switch (id) {
    case Ids::DisplayCursorPrev: next = keyboard->PrevCharPosition(); break;
    case Ids::DisplayCursorNext: next = keyboard->NextCharPosition(); break;
    case Ids::DisplayCursorStart: next = 0; break;
    // 0xFFFF serves as a position past the text; the actual end is not computed here.
    case Ids::DisplayCursorEnd: next = 0xFFFF; break;
    default: return true;
  }
  // A cursor that would not move leaves the keyboard untouched, including its first-key mode: the
  // start key at position 0 returns here.
  if (next == current) return true;
  keyboard->SetCursor(next);
  // Typing now edits at the cursor instead of replacing the text.
  keyboard->SetFirstKeyReplaces(false);
  // Comes last, so the notification goes out with the new cursor and the new typing mode both set.
  keyboard->NotifyEditValue();
  return true;
}

bool ScrollNavigation::operator()(std::uint16_t id, const Param&, const Param&, ButtonBase*, std::int16_t, Caller,
                                  Completion&) const {
  ScreenManager* manager = ScreenManager::Instance();
  KPN::Controls::PopupContainer* popup = manager ? manager->GetTopPopup() : nullptr;
  // The range check also protects the array index below, which is the distance from
  // ScrollNavigationPrevious.
  if (!popup || id < Ids::ScrollNavigationPrevious || id > Ids::ScrollNavigationPageDown) return false;
  auto* keyboard = dynamic_cast<KPN::Controls::Keyboard*>(popup);
  KPN::Controls::KeyboardInputFieldAbs* field = keyboard ? keyboard->GetEntryField() : nullptr;
  if (!field) return false;
  using Step = KPN::Controls::KeyboardInputFieldAbs::Step;
  // The order must match the order of the ids, from ScrollNavigationPrevious to
  // ScrollNavigationPageDown; inserting an id between them would shift the steps.
  static const Step steps[] = {Step::Previous, Step::Next, Step::PageUp, Step::PageDown};
  field->StepSelection(steps[id - Ids::ScrollNavigationPrevious]);
  // The entry text is refreshed after the selection has moved, so it is taken from the new
  // selection.
  field->UpdateEntryText();
  return true;
}

bool MoveKeyboard::operator()(std::uint16_t, const Param&, const Param&, ButtonBase*, std::int16_t, Caller,
                              Completion&) const {
  if (KPN::Controls::Keyboard* keyboard = TopKeyboard()) keyboard->ToggleMoved();
  return true;
}

bool RevealPassword::operator()(std::uint16_t, const Param&, const Param&, ButtonBase* button, std::int16_t, Caller,
                                Completion&) const {
  if (KPN::Controls::Keyboard* keyboard = TopKeyboard()) keyboard->ToggleMasked();
  // The button flips between states 0 and 1, and any other state goes back to 0. A button with a
  // single state has nothing to flip and is left alone.
  if (button && button->GetStateCount() > 1) button->SetState(button->GetState() != 0 ? 0 : 1);
  return true;
}

namespace {

// The kind of value a keyboard accepts. Any still requires that a value exists.
enum class WantedValue { Numeric, Text, Any };

// Replaces the top keyboard by the keyboard of the id for the value it
// edits, after checking that the value suits it.
bool OpenKeyboardForEditedValue(std::uint16_t keyboardId, WantedValue wanted, const char* refusal) {
  KPN::Controls::Keyboard* keyboard = TopKeyboard();
  // A keyboard without a target edits nothing, so there is no value to carry over to another
  // keyboard.
  if (!keyboard || !keyboard->GetTarget()) {
    SystemMessage::Error("No value selected to perform action", SystemMessage::ActionContinue);
    return false;
  }
  const DisplayableValue* format = keyboard->GetSourceFormatter();
  const Value* value = format ? format->GetValue() : nullptr;
  // A missing formatter or a missing value fails this test for every kind, and is then reported
  // with the caller's refusal text.
  const bool suits = value && (wanted == WantedValue::Any || (wanted == WantedValue::Numeric && value->IsNumeric()) ||
                               (wanted == WantedValue::Text && value->IsString()));
  if (!suits) {
    SystemMessage::Error(refusal, SystemMessage::ActionContinue);
    return false;
  }
  // The keyboard that runs this function is replaced after its key press.
  KPN::Utility::WorkQueue::Instance().Post([keyboardId] {
    if (ScreenManager* manager = ScreenManager::Instance()) manager->SwitchKeyboard(keyboardId);
  });
  // True means that the switch has been queued, not that it has happened.
  return true;
}

void ReportUndefinedFunction() { SystemMessage::Error("Undefined function ID", SystemMessage::ActionContinue); }

}  // namespace

bool NumericKeyboard::operator()(std::uint16_t id, const Param&, const Param&, ButtonBase*, std::int16_t, Caller,
                                 Completion&) const {
  // The first and seventh ids share keyboard 0xFDE9. An id absent from this map is reported as
  // undefined and opens nothing.
  static const std::map<std::uint16_t, std::uint16_t> keyboards = {
      {Ids::NumericKeyboardFirst, 0xFDE9}, {Ids::NumericKeyboardSeventh, 0xFDE9}, {Ids::NumericKeyboardSecond, 0xFDEA},
      {Ids::NumericKeyboardFifth, 0xFDED}, {Ids::NumericKeyboardSixth, 0xFDEE},   {Ids::NumericKeyboardNinth, 0xFDF1}};
  const auto found = keyboards.find(id);
  if (found == keyboards.end()) {
    ReportUndefinedFunction();
    return false;
  }
  return OpenKeyboardForEditedValue(found->second, WantedValue::Numeric,
                                    "Selected value needs to be numeric to perform action");
}

bool AlphaNumericKeyboard::operator()(std::uint16_t id, const Param&, const Param&, ButtonBase*, std::int16_t, Caller,
                                      Completion&) const {
  if (id != Ids::AlphaNumericKeyboard) {
    ReportUndefinedFunction();
    return false;
  }
  return OpenKeyboardForEditedValue(0xFEB3, WantedValue::Text, "Selected value needs to be a string to perform action");
}

bool UserDefinedKeyboard::operator()(std::uint16_t, const Param& first, const Param&, ButtonBase*, std::int16_t, Caller,
                                     Completion&) const {
  // The keyboard id comes from the project through the first parameter, cut to 16 bits, and both
  // numeric and string values are accepted.
  return OpenKeyboardForEditedValue(static_cast<std::uint16_t>(first.GetNumber()), WantedValue::Any,
                                    "Selected value needs to be a string to perform action");
}

// Gives the pop-up closer its keyboard implementation. The close is queued so that a key can
// request it while its own keyboard is still running the press; key and script are copied because
// the work outlives the call.
void InstallKeyboardCloser() {
  SetPopupCloser([](std::uint16_t key, std::uint16_t script) {
    KPN::Utility::WorkQueue::Instance().Post([key, script] {
      if (ScreenManager* manager = ScreenManager::Instance()) manager->CloseKeyboard(false, key, script);
    });
  });
}

}  // namespace SF
