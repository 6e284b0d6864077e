// The display keys of a keyboard screen: the limit and input keys show the
// keyboard's formatters as it types (keypad and system forms), open limits
// of time layouts show nothing, a negative zero keeps its minus on the
// input key only, passwords are masked, the input key's text cursor
// follows the keyboard's byte cursor in characters and a touch on it moves
// the keyboard's cursor; keys let go of a keyboard that goes.
#include "controls/buttons/KeyboardDisplayActions.h"

#include "controls/buttons/Button.h"
#include "controls/foundation/EditableText.h"
#include "controls/foundation/TextLayer.h"
#include "controls/foundation/VisualProperties.h"
#include "controls/keyboards/Keyboard.h"
#include "controls/keyboards/KeyboardHostAbs.h"
#include "controls/keyboards/TypedKeyboard.h"
#include "project/format/DisplayableValue.h"
#include "project/values/NumericValue.h"
#include "project/values/StringValue.h"
#include "tests/controls/foundation/ControlRecords.h"
#include "tests/controls/foundation/TestScreen.h"
#include "tests/platform/guikit/GuiKitFixture.h"
#include "utility/WorkQueue.h"

#include <memory>
#include <string>
#include <vector>

using namespace KPN::Controls;

namespace {

// The screen manager as far as the keys ask it: its top keyboard.
class Host : public KeyboardHostAbs {
 public:
  void CloseKeyboard(bool, uint16_t, uint16_t) override {}
  Keyboard* GetTopKeyboard() const override { return top; }
  Keyboard* top = nullptr;
};

class DisplayKeys : public GuiKitFixture {
 protected:
  void SetUp() override {
    GuiKitFixture::SetUp();
    Keyboard::SetDisplayKeyBinder(&KeyboardDisplayKeyBinder::Instance());
    Keyboard::SetKeyboardHost(&host);
  }
  void TearDown() override {
    keyboard.reset();
    Keyboard::SetKeyboardHost(nullptr);
    Keyboard::SetDisplayKeyBinder(nullptr);
    GuiKitFixture::TearDown();
  }
  // A key with a text per state whose text layer edits.
  TextButton* Key(uint16_t id, int left) {
    // editable: the text object can tell which character a point is on.
    ControlRecords::Item item(left, 10, left + 80, 30, 0, 1);
    ScreenContainerAbs* owner = keysOnKeyboard ? static_cast<ScreenContainerAbs*>(keyboard.get()) : &screen;
    auto* key = new TextButton(owner, item.bytes.data(), nullptr, TableColors(), false);
    gui->AddObject(key);
    VisualProperties text;
    text.bytes[VisualProperties::kTextMode] = 3;  // a text object from the start
    key->SetLayersPerState(1);
    key->AddLayer(new TextLayer(key, nullptr, text, editable));
    keys.push_back(key);
    ids.push_back(id);
    return key;
  }
  // The keyboard of the id for the value, with its three display keys.
  void Open(uint16_t id, Value* v, bool password = false) {
    keyboard.reset();
    value.reset(v);
    formatter.reset(new DisplayableValue(value.get(), 0, nullptr, ValueFormatter::NoConversion, 0));
    formatter->SetPasswordMode(password, false);
    keyboard = CreateKeyboardById(id, 0, uint8_t(formatter->GetKind()), nullptr, nullptr, nullptr,
                                  CGUIRect(0, 0, 100 << 16, 100 << 16), nullptr, formatter.get());
    low = Key(Keyboard::kLowLimitKey, 0), high = Key(Keyboard::kHighLimitKey, 100),
    input = Key(Keyboard::kInputKey, 200);
    for (std::size_t i = 0; i < keys.size(); ++i) keyboard->RegisterFunctionChild(ids[i], keys[i]);
    keyboard->Attach(formatter.get(), nullptr, nullptr, CGUIRect());
    host.top = keyboard.get();
    Deliver();
  }
  static void Deliver() { KPN::Utility::WorkQueue::Instance().ProcessPending(); }
  static std::string Shown(TextButton* key) {
    auto* layer = static_cast<TextLayer*>(key->GetStateTopLayer(0));
    return layer->GetText();
  }
  static EditableText* Editable(TextButton* key) {
    return dynamic_cast<EditableText*>(static_cast<TextLayer*>(key->GetStateTopLayer(0))->GetTextObject());
  }

  TestScreen screen;
  Host host;
  std::unique_ptr<Value> value;
  std::unique_ptr<DisplayableValue> formatter;
  std::unique_ptr<TypedKeyboardBase> keyboard;
  std::vector<TextButton*> keys;
  std::vector<uint16_t> ids;
  TextButton *low = nullptr, *high = nullptr, *input = nullptr;
  bool editable = true;
  bool keysOnKeyboard = false;  // the keys are the keyboard's controls
};

NumericValue<int>* Limited(int v, int lower, int upper) {
  auto* value = new NumericValue<int>(v);
  value->SetLowerLimit(lower);
  value->SetUpperLimit(upper);
  return value;
}

}  // namespace

TEST_F(DisplayKeys, KeypadKeysShowTheLimitsAndFollowTheInput) {
  Open(65009, Limited(42, -5, 100));
  EXPECT_TRUE(dynamic_cast<KeypadDisplayTextAction*>(input->GetValueHandler()));
  EXPECT_EQ("-5", Shown(low));
  EXPECT_EQ("100", Shown(high));
  EXPECT_EQ("42", Shown(input));
  keyboard->InputChar("7");
  Deliver();
  EXPECT_EQ("7", Shown(input));
  keyboard->InputChar("3");
  Deliver();
  EXPECT_EQ("73", Shown(input));
  // Another keyboard for another value shows that value's limits.
  Open(65009, Limited(1, 10, 20));
  EXPECT_EQ("10", Shown(low));
  EXPECT_EQ("20", Shown(high));
}

TEST_F(DisplayKeys, SystemKeysShowTheNegativeZeroOnTheInputKeyOnly) {
  Open(65010, Limited(0, -100, 100));
  EXPECT_TRUE(dynamic_cast<KeyboardDisplayTextAction*>(input->GetValueHandler()));
  EXPECT_TRUE(dynamic_cast<KeyboardCursorAction*>(input->GetReleaseAction()));
  keyboard->Sign();
  Deliver();
  EXPECT_EQ("-0", Shown(input));
  EXPECT_EQ("-100", Shown(low));
  EXPECT_EQ("100", Shown(high));
}

TEST_F(DisplayKeys, PasswordsShowMasks) {
  Open(65203, new StringValue(16, DataModel::StrEncoding::Utf8), true);
  keyboard->SetString(
      "a\xC3\xA9"
      "b");
  Deliver();
  EXPECT_EQ("***", Shown(input));
  // A masked input edits without a visible cursor.
  EXPECT_FALSE(Editable(input)->GetEditFlag());
}

TEST_F(DisplayKeys, TheInputCursorCountsCharactersWhereTheKeyboardCountsBytes) {
  // a, e acute, euro sign, b: 7 bytes, 4 characters.
  const std::string text =
      "a\xC3\xA9\xE2\x82\xAC"
      "b";
  Open(65203, new StringValue(32, DataModel::StrEncoding::Utf8));
  keyboard->SetString(text);
  Deliver();
  ASSERT_EQ(text, Shown(input));
  struct Case {
    uint32_t keyboardCursor, textCursor, keyboardAfter;
  };
  for (const Case& c : {Case{6, 3, 6}, Case{9, 4, 7}, Case{1, 1, 1}}) {
    SCOPED_TRACE(c.keyboardCursor);
    keyboard->SetCursorPosition(c.keyboardCursor);
    input->OnValueChanged();
    EXPECT_TRUE(Editable(input)->GetEditFlag());
    EXPECT_EQ(c.textCursor, Editable(input)->GetCursorPosition());
    EXPECT_EQ(c.keyboardAfter, keyboard->GetCursorPosition());
  }
}

TEST_F(DisplayKeys, ATouchOnTheInputKeyMovesTheCursorByCharacters) {
  const std::string text =
      "a\xC3\xA9\xE2\x82\xAC"
      "b";
  Open(65203, new StringValue(32, DataModel::StrEncoding::Utf8));
  keyboard->SetString(text);
  Deliver();
  // Behind the last character: the end of the text in bytes; the next key
  // types there instead of replacing the input.
  keyboard->SetCursorPosition(0);
  Click(278, 20);
  EXPECT_EQ(7u, keyboard->GetCursorPosition());
  EXPECT_FALSE(keyboard->GetFirstKeyReplaces());
}

TEST_F(DisplayKeys, AKeyThatCannotTellTheCharacterPutsTheCursorFirst) {
  editable = false;
  Open(65203, new StringValue(32, DataModel::StrEncoding::Utf8));
  keyboard->SetString("abc");
  Deliver();
  ASSERT_EQ(3u, keyboard->GetCursorPosition());
  Click(278, 20);
  EXPECT_EQ(0u, keyboard->GetCursorPosition());
}

TEST_F(DisplayKeys, AMaskedKeyboardIgnoresATouchOnItsInputKey) {
  Open(65203, new StringValue(16, DataModel::StrEncoding::Utf8), true);
  keyboard->SetString("abc");
  keyboard->SetCursorPosition(1);
  Click(278, 20);
  EXPECT_EQ(1u, keyboard->GetCursorPosition());
}

TEST_F(DisplayKeys, ATextHasNoLimitsToShow) {
  Open(65009, new StringValue(16, DataModel::StrEncoding::Utf8));
  EXPECT_FALSE(low->HasValueHandler());
  EXPECT_FALSE(high->HasValueHandler());
  EXPECT_TRUE(input->HasValueHandler());
}

TEST_F(DisplayKeys, KeysLetGoOfAKeyboardThatGoes) {
  Open(65010, Limited(3, 0, 9));
  keyboard.reset();
  EXPECT_FALSE(input->HasValueHandler());
  EXPECT_EQ(nullptr, input->GetValueSource());
  EXPECT_EQ(nullptr, input->GetReleaseAction());
  // The keys outlive it and still take a change of their own.
  Deliver();
}

TEST_F(DisplayKeys, AHostWithoutAStackLeavesTheTouchToTheKeysOwnKeyboard) {
  keysOnKeyboard = true;
  Open(65203, new StringValue(32, DataModel::StrEncoding::Utf8));
  host.top = nullptr;
  keyboard->SetString("abc");
  Deliver();
  keyboard->SetCursorPosition(0);
  Click(278, 20);
  EXPECT_EQ(3u, keyboard->GetCursorPosition());
  // The keys go before their keyboard.
  for (TextButton* key : keys) delete key;
  keys.clear();
}

TEST_F(DisplayKeys, AKeyThatGoesFirstLeavesItsKeyboardsRegistry) {
  keysOnKeyboard = true;
  Open(65010, Limited(3, 0, 9));
  ASSERT_EQ(1u, keyboard->GetFunctionChildren(Keyboard::kInputKey).size());
  delete input;
  keys.pop_back();
  EXPECT_TRUE(keyboard->GetFunctionChildren(Keyboard::kInputKey).empty());
  EXPECT_EQ(1u, keyboard->GetFunctionChildren(Keyboard::kLowLimitKey).size());
  // The keyboard lets the remaining keys go without touching the one gone.
  keyboard->UnbindKeys(true);
  EXPECT_FALSE(low->HasValueHandler());
  for (TextButton* key : keys) delete key;
  keys.clear();
}
