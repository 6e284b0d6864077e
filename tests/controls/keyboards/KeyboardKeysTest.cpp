// Keys typed on the keyboards of every data type: one table of key
// sequences per behaviour, checked against the input they leave, the edit
// value and what confirmation writes into the edited tag.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "controls/keyboards/TypedKeyboard.h"
#include "project/format/ConversionTable.h"
#include "project/format/DisplayableValue.h"
#include "project/values/DurationValue.h"
#include "project/values/NumericValue.h"
#include "project/values/StringValue.h"

using KPN::Controls::CreateKeyboardById;
using KPN::Controls::Keyboard;
using KPN::Controls::TypedKeyboardBase;

namespace {

// A value with its formatter: number format and, with decimals, a unit
// conversion that shows that many decimals.
struct Bound {
  // The formatter holds raw pointers to the value and the table, so it is declared after both and
  // destroyed before them.
  std::unique_ptr<Value> value;
  ConversionTable table;
  std::unique_ptr<DisplayableValue> formatter;

  // Without decimals the table stays empty and the formatter gets NoConversion. With decimals the
  // table gets one entry and one group that refers to it, and conversion 0 selects that group.
  Bound(std::unique_ptr<Value> v, uint8_t format, uint8_t decimals) : value(std::move(v)) {
    uint16_t conversion = ValueFormatter::NoConversion;
    if (decimals) {
      UnitConversion entry;
      entry.decimals = decimals;
      table.AddEntry(entry);
      // The 0 in the vector is the index of the entry added just above, so the entry has to be the
      // first one in the table.
      table.AddGroup(
          std::make_unique<ConversionGroup>(nullptr, 0, ConversionGroup::NotSwitchable, std::vector<uint16_t>{0}));
      conversion = 0;
    }
    formatter.reset(new DisplayableValue(value.get(), format, &table, conversion, 0));
  }
};

// Builds a tag with both limits set. The typed pointer is kept until the limits are in, since they
// are passed as T; after that only the Value interface is handed on.
template <class T>
std::unique_ptr<Value> Number(T initial, T low, T high) {
  auto* v = new NumericValue<T>(initial);
  v->SetLowerLimit(low);
  v->SetUpperLimit(high);
  return std::unique_ptr<Value>(v);
}

// The same without limits being set, for cases in which only the range of the type or the keys
// themselves matter.
template <class T>
std::unique_ptr<Value> Number(T initial) {
  return std::unique_ptr<Value>(new NumericValue<T>(initial));
}

// The keyboard keeps working on the formatter inside bound, so bound has to outlive it. The tests
// declare bound first, which makes the keyboard go first at the end of the scope.
std::unique_ptr<TypedKeyboardBase> Open(uint16_t id, Bound& bound) {
  auto keyboard = CreateKeyboardById(id, 0, uint8_t(bound.formatter->GetKind()), nullptr, nullptr, nullptr,
                                     CGUIRect(0, 0, 100 << 16, 100 << 16), nullptr, bound.formatter.get());
  keyboard->Attach(bound.formatter.get(), nullptr, nullptr, CGUIRect());
  return keyboard;
}

// Keys: one character types it; "BS", "SIGN", "CLR", "+1", "-1", "+10",
// "-10" and "OK" are the function keys.
bool Press(TypedKeyboardBase& k, const std::string& key) {
  // In Step the first flag gives the direction and the second the size: true steps by 1, false by
  // 10. A string that matches no function key goes to InputChar unchanged.
  if (key == "BS")
    k.Backspace();
  else if (key == "SIGN")
    k.Sign();
  else if (key == "CLR")
    k.Clear();
  else if (key == "+1")
    k.Step(true, true, false);
  else if (key == "-1")
    k.Step(false, true, false);
  else if (key == "+10")
    k.Step(true, false, false);
  else if (key == "-10")
    k.Step(false, false, false);
  else if (key == "OK")
    return k.Confirm(true);
  else
    k.InputChar(key);
  // Only OK reports a real result. Other keys return true even when the keyboard ignored them, so
  // their effect has to be read from the input.
  return true;
}

struct TypingCase {
  const char* name;
  uint16_t keyboardId;
  // A function that makes the value, not the value itself: the vector is filled from an
  // initializer list, which copies its elements, and a unique_ptr cannot be copied. Each case also
  // gets a fresh tag when it runs.
  std::function<std::unique_ptr<Value>()> value;
  uint8_t format;
  uint8_t decimals;
  std::vector<std::string> keys;
  // Needs one entry per key, because the loop indexes it with the key's position and checks no
  // bounds.
  std::vector<std::string> inputs;  // the input after each key
};

// Keyboard 65001 shifts digits in from the right: with two decimals 1, 2, 3 give 0.01, 0.12, 1.23.
// Keyboard 65009 types from left to right with a point, and once 1.52 has used up both decimals
// further digits are dropped.
TEST(KeyboardKeys, EachKeyLeavesTheInput) {
  // An ignored key does not use up the replacement of the old value: with 40 shown, a refused
  // point leaves 40 and the 5 after it still replaces it instead of giving 405. SIGN does start a
  // new input, so 3 turns into -0 and then -5.
  const std::vector<TypingCase> cases = {
      {"digits enter from the right",
       65001,
       [] { return Number<double>(0); },
       0,
       2,
       {"1", "2", "3", "BS"},
       {"0.01", "0.12", "1.23", "0.12"}},
      {"first key replaces the value", 65001, [] { return Number<int>(42); }, 0, 0, {"5", "7"}, {"5", "57"}},
      {"zero then seven", 65001, [] { return Number<int>(0); }, 0, 0, {"0", "7"}, {"0", "7"}},
      {"pending minus", 65002, [] { return Number<int>(3); }, 0, 0, {"SIGN", "5"}, {"-0", "-5"}},
      {"minus five backspace", 65002, [] { return Number<short>(0); }, 0, 0, {"SIGN", "5", "BS"}, {"-0", "-5", "0"}},
      {"sign on an unsigned value", 65002, [] { return Number<unsigned>(7); }, 0, 0, {"SIGN"}, {"7"}},
      {"one point only",
       65009,
       [] { return Number<int>(0); },
       0,
       2,
       {"1", ".", "5", ".", "2", "5", "7"},
       {"1", "1.", "1.5", "1.5", "1.52", "1.52", "1.52"}},
      {"no point in a whole number",
       65009,
       [] { return Number<int>(40, 0, 100); },
       0,
       0,
       {".", "5", ".", "0"},
       {"40", "5", "5", "50"}},
      {"no point in a whole number on the plain keyboard",
       65001,
       [] { return Number<int>(40, 0, 100); },
       0,
       0,
       {".", "5"},
       {"40", "5"}},
      {"no minus below a low limit of 0",
       65009,
       [] { return Number<int>(40, 0, 100); },
       0,
       0,
       {"a", "SIGN", ".", ",", "x", "7"},
       {"40", "40", "40", "40", "40", "7"}},
      {"a minus the limits allow", 65009, [] { return Number<int>(4, -50, 50); }, 0, 0, {"SIGN", "7"}, {"-0", "-7"}},
      {"hex digits", 65001, [] { return Number<unsigned>(0); }, 1, 0, {"a", "F", "g"}, {"A", "AF", "AF"}},
      {"binary digits", 65001, [] { return Number<unsigned>(0); }, 3, 0, {"1", "2", "0"}, {"1", "1", "10"}},
      {"clear", 65001, [] { return Number<int>(12); }, 0, 0, {"CLR"}, {"0"}},
      {"steps do not type", 65005, [] { return Number<int>(4); }, 0, 0, {"9", "+1", "+10"}, {"4", "5", "15"}},
  };
  for (const TypingCase& c : cases) {
    SCOPED_TRACE(c.name);
    Bound bound(c.value(), c.format, c.decimals);
    auto keyboard = Open(c.keyboardId, bound);
    // Stops the test here if no keyboard was made, since the loop below dereferences it.
    ASSERT_TRUE(keyboard);
    for (std::size_t i = 0; i < c.keys.size(); ++i) {
      Press(*keyboard, c.keys[i]);
      EXPECT_EQ(c.inputs[i], keyboard->GetEditText()) << "after key " << i << " \"" << c.keys[i] << "\"";
    }
  }
}

struct StepCase {
  const char* name;
  std::function<std::unique_ptr<Value>()> value;
  uint8_t format;
  std::vector<std::string> keys;
  // Compared as a number, not as shown text; as with the typing cases, one entry per key is
  // needed.
  std::vector<int64_t> edit;  // the edit value after each key
};

// In time formats the edit value holds the digits as typed, not a count of seconds. So 59 plus 1
// carries to 100, one minute and no seconds, and 5959 plus 1 to 10000. BCD carries after 9 in the
// same way: 0x19 plus 1 is 0x20, not 0x1A.
TEST(KeyboardKeys, StepsCarryAndStop) {
  // Two ways to stop differ. A step past a set limit ends on the limit: 99 plus 10 gives 100. A
  // step that would take the unsigned value below zero is not made at all: 1 minus 10 stays 1.
  const std::vector<StepCase> cases = {
      {"minutes and seconds pair", [] { return Number<int>(0); }, 12, {"5", "9", "+1", "-1"}, {5, 59, 100, 59}},
      {"hours minutes seconds",
       [] { return Number<int>(0); },
       8,
       {"5", "9", "5", "9", "+1", "-1"},
       {5, 59, 595, 5959, 10000, 5959}},
      {"bcd digits", [] { return Number<unsigned>(0x19); }, 4, {"+1", "-1", "+10"}, {0x20, 0x19, 0x29}},
      {"unsigned 64-bit stays at zero",
       [] { return Number<std::uint64_t>(0); },
       0,
       {"-1", "-10", "+1", "-10"},
       {0, 0, 1, 1}},
      {"a step ends at the limit", [] { return Number<int>(98, 0, 100); }, 0, {"+1", "+10", "-1"}, {99, 100, 99}},
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.name);
    Bound bound(c.value(), c.format, 0);
    auto keyboard = Open(65001, bound);
    for (std::size_t i = 0; i < c.keys.size(); ++i) {
      Press(*keyboard, c.keys[i]);
      EXPECT_EQ(c.edit[i], keyboard->GetEditValue()->GetInt64()) << "after key " << i << " \"" << c.keys[i] << "\"";
    }
  }
}

struct ConfirmCase {
  const char* name;
  uint16_t keyboardId;
  std::function<std::unique_ptr<Value>()> value;
  uint8_t format;
  uint8_t decimals;
  std::vector<std::string> keys;
  bool taken;       // the last key (OK) was taken
  int64_t written;  // the tag afterwards
};

// Input is checked and written in the tag's own units. With two implied decimals 12.5 is written
// as 1250 and 3 as 300. A high limit of 100 therefore shows as 1.00, and 150 is refused because it
// stands for 15000.
TEST(KeyboardKeys, ConfirmationChecksAndWrites) {
  // A refused OK leaves the tag alone and puts the limit into the input, so a second OK writes
  // that limit: -9 against a low limit of -5 ends as -5. In format 5 the typed 1259 is 12 hours 59
  // minutes, written as 12 * 60 + 59 = 779 minutes.
  const std::vector<ConfirmCase> cases = {
      {"implied decimals",
       65009,
       [] { return Number<int>(7, 0, 100000); },
       0,
       2,
       {"1", "2", ".", "5", "OK"},
       true,
       1250},
      {"whole number gets its decimals", 65009, [] { return Number<int>(7, 0, 100000); }, 0, 2, {"3", "OK"}, true, 300},
      {"above the high limit", 65009, [] { return Number<int>(7, 0, 100); }, 0, 2, {"1", "5", "0", "OK"}, false, 7},
      {"the limit shown is taken next",
       65009,
       [] { return Number<int>(7, 0, 100); },
       0,
       2,
       {"1", "5", "0", "OK", "OK"},
       true,
       100},
      {"below the low limit", 65002, [] { return Number<int>(7, -5, 100); }, 0, 0, {"SIGN", "9", "OK", "OK"}, true, -5},
      {"minutes of 75 refused", 65001, [] { return Number<int>(0); }, 5, 0, {"1", "2", "7", "5", "OK"}, false, 0},
      {"minutes of 59 taken", 65001, [] { return Number<int>(0); }, 5, 0, {"1", "2", "5", "9", "OK"}, true, 779},
      {"generic writes outside limits", 65300, [] { return Number<int>(7, 0, 10); }, 0, 0, {"5", "0", "OK"}, true, 50},
  };
  for (const ConfirmCase& c : cases) {
    SCOPED_TRACE(c.name);
    Bound bound(c.value(), c.format, c.decimals);
    auto keyboard = Open(c.keyboardId, bound);
    bool taken = true;
    // Each key overwrites the result, so with two OKs only the second counts and the refusal of
    // the first does not show here.
    for (const std::string& key : c.keys) taken = Press(*keyboard, key);
    EXPECT_EQ(c.taken, taken);
    // Read from the tag and not from the edit value, so a refused input must show the tag's
    // initial number.
    EXPECT_EQ(c.written, bound.value->GetInt64());
  }
}

// After the refusal the input shows 100 in place of 150 and the next digit starts a new number
// rather than extending 100. The tag still holds 7.
TEST(KeyboardKeys, LimitShownAfterRefusal) {
  Bound bound(Number<int>(7, 0, 100), 0, 0);
  auto keyboard = Open(65001, bound);
  for (const char* key : {"1", "5", "0"}) keyboard->InputChar(key);
  EXPECT_FALSE(keyboard->Confirm(true));
  EXPECT_EQ("100", keyboard->GetEditText());
  EXPECT_TRUE(keyboard->GetFirstKeyReplaces());
  EXPECT_EQ(7, bound.value->GetInt32());
}

// The digits 10000 mean 1:00:00 in format 8 and are written as 3600000 milliseconds, far above the
// upper limit of 1000 set here.
TEST(KeyboardKeys, DurationIsWrittenWithoutLimitCheck) {
  auto* duration = new DurationValue(0, 0);
  duration->SetUpperLimit(1000);
  Bound bound(std::unique_ptr<Value>(duration), 8, 0);
  auto keyboard = Open(65001, bound);
  for (const char* key : {"1", "0", "0", "0", "0"}) keyboard->InputChar(key);
  EXPECT_TRUE(keyboard->Confirm(true));
  EXPECT_EQ(3600000, bound.value->GetInt64());  // one hour
}

// The length 8 counts bytes in the tag's encoding, while keys arrive as UTF-8. An a umlaut takes
// two bytes in UTF-8, so four fit; in Latin-1 it takes one, so eight fit although their UTF-8 text
// is 16 bytes long. The key that no longer fits is dropped and the text before it can still be
// confirmed.
TEST(KeyboardKeys, StringRefusesWhatItsEncodingCannotHold) {
  struct Case {
    const char* name;
    DataModel::StrEncoding::Type encoding;
    std::vector<std::string> keys;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"ascii in utf-8", DataModel::StrEncoding::Utf8, {"a", "b", "c", "d", "e", "f", "g", "h", "i"}, "abcdefgh"},
      {"two-byte characters in utf-8",
       DataModel::StrEncoding::Utf8,
       {"\xC3\xA4", "\xC3\xA4", "\xC3\xA4", "\xC3\xA4", "\xC3\xA4"},
       "\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4"},
      {"latin-1 holds one byte each",
       DataModel::StrEncoding::Iso8859_1,
       {"\xC3\xA4", "\xC3\xA4", "\xC3\xA4", "\xC3\xA4", "\xC3\xA4", "\xC3\xA4", "\xC3\xA4", "\xC3\xA4", "\xC3\xA4"},
       "\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bound bound(std::unique_ptr<Value>(new StringValue(8, c.encoding)), 0, 0);
    auto keyboard = Open(65203, bound);
    for (const std::string& key : c.keys) keyboard->InputChar(key);
    EXPECT_EQ(c.text, keyboard->GetEditText());
    EXPECT_TRUE(keyboard->Confirm(true));
    // GetText gives UTF-8 for either encoding, so the typed text can be compared directly.
    EXPECT_EQ(c.text, static_cast<StringValue&>(*bound.value).GetText());
  }
}

// The same key can mean different things: the minus is a function of its own (0x41C) on the number
// keyboard, but an ordinary character (0x4AC) on the text keyboard, where x is accepted too.
TEST(KeyboardKeys, PhysicalKeysBecomeKeyboardFunctions) {
  struct Case {
    uint16_t keyboardId;
    char32_t key;
    bool taken;
    uint16_t function;
  };
  const std::vector<Case> cases = {
      {65001, 27, true, 0x484},  {65001, 13, true, 0x483}, {65001, '-', true, 0x41C},
      {65001, '7', true, 0x4AC}, {65001, 'x', false, 0},   {65203, '-', true, 0x4AC},
      {65203, 'x', true, 0x4AC}, {65203, 8, true, 0x485},  {65203, ' ', true, 0x420},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.keyboardId << " key " << uint32_t(c.key));
    Bound bound(c.keyboardId == 65203 ? std::unique_ptr<Value>(new StringValue(8, DataModel::StrEncoding::Utf8))
                                      : Number<int>(0),
                0, 0);
    auto keyboard = Open(c.keyboardId, bound);
    Keyboard::KeyFunction function{0, 0};
    EXPECT_EQ(c.taken, keyboard->TranslateKey(c.key, function));
    // The function is compared only for keys that were taken; for a refused key the test expects
    // nothing of its content.
    if (c.taken) {
      EXPECT_EQ(c.function, function.id);
    }
  }
  Keyboard::KeyFunction function{0, 0};
  ASSERT_TRUE(Keyboard::TranslateNavigationKey(0x40000050, function));  // the kit's left key
  EXPECT_EQ(0x4C9, function.id);
  EXPECT_FALSE(Keyboard::TranslateNavigationKey(99, function));
}

}  // namespace

namespace {

TEST(KeyboardFactory, OneTypedKeyboardPerDataType) {
  for (uint8_t code = 2; code <= 13; ++code) {
    auto keyboard = KPN::Controls::CreateKeyboardByDataType(code, nullptr, nullptr, nullptr, CGUIRect(), 65001, 0,
                                                            nullptr, nullptr);
    ASSERT_TRUE(keyboard) << int(code);
    // No value is passed, yet the keyboard has an edit value of the right sort: of the codes 2 to
    // 13 only 13 is not numeric.
    EXPECT_EQ(code, keyboard->GetDataKind());
    EXPECT_EQ(code == 13, !keyboard->GetEditValue()->IsNumeric()) << int(code);
  }
  // The code after the last valid one gives an empty pointer, not some default keyboard, so
  // callers have to test the result.
  EXPECT_FALSE(
      KPN::Controls::CreateKeyboardByDataType(14, nullptr, nullptr, nullptr, CGUIRect(), 65001, 0, nullptr, nullptr));
  // Without a value the kind is 3.
  auto plain = KPN::Controls::CreateKeyboardForValue(nullptr, nullptr, nullptr, nullptr, CGUIRect(), 65001, 0, nullptr);
  ASSERT_TRUE(plain);
  EXPECT_EQ(3, plain->GetDataKind());
}

// For id 100 the input type chooses the behaviour, and type 3 gives 65200. Id 65010 with the same
// type 3 stays 65010.
TEST(KeyboardFactory, BehaviourIdsFromTheInputType) {
  struct Case {
    uint16_t id;
    uint8_t inputType;
    uint16_t behaviour;
  };
  const std::vector<Case> cases = {{100, 5, 5}, {100, 3, 65200}, {100, 22, 65009}, {100, 19, 65001}, {65010, 3, 65010}};
  for (const Case& c : cases)
    EXPECT_EQ(c.behaviour, Keyboard::MapKeyboardId(c.id, c.inputType)) << c.id << "/" << int(c.inputType);
}

}  // namespace

namespace {

// The limit is 50 when the keyboard opens and 70 when 60 is confirmed. A limit copied at opening
// would refuse the input.
TEST(KeyboardLimits, ALimitFromAnotherTagIsReadWhenConfirming) {
  auto* value = new NumericValue<int>(7);
  // The tag's limit refers to this local variable, so it is declared before bound and outlives it.
  NumericValue<int> upper(50);
  value->GetLimits()[NumericValueBase<int>::UpperLimit].SetReference(&upper);
  Bound bound(std::unique_ptr<Value>(value), 0, 0);
  auto keyboard = Open(65001, bound);
  for (const char* key : {"6", "0"}) keyboard->InputChar(key);
  upper.Set(70);
  EXPECT_TRUE(keyboard->Confirm(true));
  EXPECT_EQ(60, bound.value->GetInt32());
}

TEST(KeyboardLimits, ANegativeFactorComparesInTheTagsUnits) {
  // Shown negated: the tag's 0..100 shows as -100..0.
  Bound bound(Number<int>(7, 0, 100), 0, 0);
  UnitConversion negate;
  negate.kind = UnitConversion::KindScaleThenOffset;
  negate.multiplier = -1;
  // Bound was made without decimals and left the table empty, so this entry gets index 0, the one
  // the group below names.
  bound.table.AddEntry(negate);
  bound.table.AddGroup(
      std::make_unique<ConversionGroup>(nullptr, 0, ConversionGroup::NotSwitchable, std::vector<uint16_t>{0}));
  // Switched before the keyboard is opened, so that it opens with the negated display and reports
  // its limits as swapped.
  bound.formatter->SetConversion(&bound.table, 0, 0);
  auto keyboard = Open(65002, bound);
  EXPECT_TRUE(keyboard->AreLimitsSwapped());
  // The typed -50 is 50 in the tag's units and lies within 0 to 100, though the shown number is
  // below the tag's low limit.
  for (const char* key : {"SIGN", "5", "0"}) Press(*keyboard, key);
  EXPECT_TRUE(keyboard->Confirm(true));
  EXPECT_EQ(50, bound.value->GetInt32());
  keyboard->Attach(bound.formatter.get(), nullptr, nullptr, CGUIRect());  // opened again
  for (const char* key : {"5", "0"}) Press(*keyboard, key);               // the tag's -50
  // The first digit after reopening starts a new input, so the minus typed earlier does not carry
  // over. The 50 then converts to -50, which is below 0 and refused.
  EXPECT_EQ("50", keyboard->GetEditText());
  EXPECT_FALSE(keyboard->Confirm(true));
  EXPECT_EQ(50, bound.value->GetInt32());
}

}  // namespace
