// What the display keys of a keyboard show and where its cursor stands: a
// negative zero keeps its minus, a leading point gets its zero, masks for
// passwords, and a cursor that counts bytes of UTF-8 text but moves by
// characters.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "controls/keyboards/TypedKeyboard.h"
#include "project/format/DisplayableValue.h"
#include "project/values/NumericValue.h"
#include "project/values/StringValue.h"
#include "utility/Utf8Text.h"

using KPN::Controls::CreateKeyboardById;
using KPN::Controls::TypedKeyboardBase;

namespace {

// Holds one tag, the formatter that shows it and the keyboard attached to that formatter. Members
// are destroyed in reverse order, so the keyboard goes first and the value last, and the raw
// pointers between them stay valid until then.
struct Opened {
  std::unique_ptr<Value> value;
  std::unique_ptr<DisplayableValue> formatter;
  std::unique_ptr<TypedKeyboardBase> keyboard;
  // Takes ownership of v, so callers pass a fresh object from new.
  Opened(uint16_t id, Value* v, bool password = false) : value(v) {
    formatter.reset(new DisplayableValue(value.get(), 0, nullptr, ValueFormatter::NoConversion, 0));
    formatter->SetPasswordMode(password, false);
    keyboard = CreateKeyboardById(id, 0, uint8_t(formatter->GetKind()), nullptr, nullptr, nullptr,
                                  CGUIRect(0, 0, 100 << 16, 100 << 16), nullptr, formatter.get());
    keyboard->Attach(formatter.get(), nullptr, nullptr, CGUIRect());
  }
};

TEST(KeyboardDisplay, ShownTexts) {
  struct Case {
    const char* name;
    std::string text;
    bool numeric;
    std::string shown;
  };
  const std::vector<Case> cases = {
      {"leading point", ".5", true, "0.5"},
      {"minus and point", "-.5", true, "-0.5"},
      {"whole number", "5", true, "5"},
      {"a text keeps its point", ".5", false, ".5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both branches are cast to Value* because the conditional operator finds no common type for
    // pointers to two different derived classes.
    Opened opened(c.numeric ? 65002 : 65203,
                  c.numeric ? static_cast<Value*>(new NumericValue<double>(0))
                            : static_cast<Value*>(new StringValue(16, DataModel::StrEncoding::Utf8)));
    std::string shown = c.text;
    // AddLeadingZero changes its argument in place, hence the copy. The same ".5" gains a zero for
    // a number and keeps its form for a text, so the kind of value decides, not the characters.
    opened.keyboard->AddLeadingZero(shown);
    EXPECT_EQ(c.shown, shown);
  }
}

TEST(KeyboardDisplay, NegativeZeroKeepsItsMinus) {
  Opened opened(65002, new NumericValue<int>(0));
  EXPECT_FALSE(opened.keyboard->IsNegativeZero("0"));
  opened.keyboard->Sign();
  // The argument is "0" before and after Sign, so the answer comes from a minus the keyboard
  // remembers. The int tag itself has no negative zero to hold it.
  EXPECT_TRUE(opened.keyboard->IsNegativeZero("0"));
  EXPECT_EQ("-0", opened.keyboard->GetEditText());
  opened.keyboard->InputChar("3");
  EXPECT_FALSE(opened.keyboard->IsNegativeZero("-3"));
}

TEST(KeyboardDisplay, PasswordsAreMasked) {
  Opened plain(65203, new StringValue(16, DataModel::StrEncoding::Utf8));
  Opened secret(65203, new StringValue(16, DataModel::StrEncoding::Utf8), true);
  EXPECT_FALSE(plain.keyboard->IsPasswordMode());
  EXPECT_TRUE(secret.keyboard->IsPasswordMode());
  EXPECT_TRUE(secret.keyboard->IsTextMasked());
  // The literal is split because a hex escape takes in every hex digit after it, and the b would
  // become part of the escape.
  EXPECT_EQ(
      "a\xC3\xA9"
      "b",
      secret.keyboard->GetShownText(false,
                                    "a\xC3\xA9"
                                    "b"));
  EXPECT_EQ("***", secret.keyboard->GetShownText(true,
                                                 "a\xC3\xA9"
                                                 "b"));  // one star per character
  secret.keyboard->SetFixedMask(true);
  // Two characters give four stars here, so with the fixed mask the number of stars no longer
  // follows the text.
  EXPECT_EQ("****", secret.keyboard->GetShownText(true, "ab"));
  plain.keyboard->SetFixedMask(true);  // only a password takes a fixed mask
  EXPECT_FALSE(plain.keyboard->IsFixedMask());
}

TEST(KeyboardDisplay, TheCursorCountsBytesAndMovesByCharacters) {
  // a, e acute, euro sign, b: 1 + 2 + 3 + 1 = 7 bytes.
  const std::string text =
      "a\xC3\xA9\xE2\x82\xAC"
      "b";
  Opened opened(65203, new StringValue(32, DataModel::StrEncoding::Utf8));
  opened.keyboard->SetString(text);
  ASSERT_TRUE(opened.keyboard->HasTextCursor());
  EXPECT_EQ(7u, opened.keyboard->GetCursorPosition());
  struct Step {
    uint32_t at;
    uint32_t previous, next;
    std::size_t characters;  // in front of the cursor
  };
  // Positions are byte offsets on character borders. From 3, in front of the euro sign, one step
  // back crosses two bytes to 1 and one step on crosses three bytes to 6. At 0 and 7 the cursor
  // has nowhere further to go and the position repeats.
  const std::vector<Step> steps = {{0, 0, 1, 0}, {1, 0, 3, 1}, {3, 1, 6, 2}, {6, 3, 7, 3}, {7, 6, 7, 4}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.at);
    opened.keyboard->SetCursorPosition(s.at);
    EXPECT_EQ(s.previous, opened.keyboard->PrevCharPosition());
    EXPECT_EQ(s.next, opened.keyboard->NextCharPosition());
    EXPECT_EQ(s.characters, KPN::Utility::Utf8CharCount(text.data(), opened.keyboard->GetCursorPosition()));
  }
  // A cursor beyond the text is set back to its end.
  opened.keyboard->SetCursorPosition(9);
  EXPECT_EQ(7u, opened.keyboard->GetCursorPosition());
  // Typing and Backspace work at the cursor.
  opened.keyboard->SetCursorPosition(3);
  // With replacement off, the x is inserted at byte 3 and the rest of the text stays.
  opened.keyboard->SetReplaceOnInput(false);
  opened.keyboard->InputChar("x");
  EXPECT_EQ(
      "a\xC3\xA9x\xE2\x82\xAC"
      "b",
      opened.keyboard->GetEditText());
  EXPECT_EQ(4u, opened.keyboard->GetCursorPosition());
  // The first Backspace removes the x (4 to 3), the second the whole two-byte e acute (3 to 1),
  // never half a character.
  opened.keyboard->Backspace();
  opened.keyboard->Backspace();
  EXPECT_EQ(
      "a\xE2\x82\xAC"
      "b",
      opened.keyboard->GetEditText());
  EXPECT_EQ(1u, opened.keyboard->GetCursorPosition());
}

}  // namespace
