// The arithmetic of the button and indicator actions over tag values.
#include "controls/buttons/Button.h"
#include "controls/buttons/ValueActions.h"
#include "tests/controls/buttons/PlainStates.h"
#include "controls/foundation/ValueSourceAbs.h"
#include "project/values/NumericValue.h"
#include "tests/controls/foundation/ControlRecords.h"
#include "tests/controls/foundation/TestScreen.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace KPN::Controls;

namespace {

// A button of n states (one layer each) showing the value.
struct Shown {
  explicit Shown(Value& value, uint32_t states)
      : item(0, 0, 40, 20, 0, 1),
        button(new Button(&screen, item.bytes.data(), new TagValueSource(&value), TableColors())) {
    AddPlainStates(*button, states);
  }
  // The order of these members matters: the button is built from the screen and the item's bytes,
  // so both must exist before it, and it is destroyed before them.
  TestScreen screen;
  ControlRecords::Item item;
  std::unique_ptr<Button> button;
};

}  // namespace

TEST(ValueActions, StateOfAValue) {
  struct Case {
    const char* name;
    uint64_t value;
    uint32_t states;
    std::function<Action*(Control&)> make;
    uint32_t expected;
  };
  // The button starts in state 0. With N = 5, BitIndexStateAction looks at bits 0 to 3 and uses 4
  // for "none set": 0x0C gives 2, while 0x30 has only bits 4 and 5 and gives 4. Too large a value
  // is treated in two ways: ValueStateAction caps 99 at state 2 of three, but TagValueBinding
  // without a mask leaves the state alone.
  const std::vector<Case> cases = {
      {"bit 3 set", 0x08, 2, [](Control& c) { return new BitStateAction(c, 3); }, 1},
      {"bit 3 clear", 0x07, 2, [](Control& c) { return new BitStateAction(c, 3); }, 0},
      {"bit 40 from the upper word", uint64_t(1) << 40, 2, [](Control& c) { return new BitStateAction(c, 40); }, 1},
      {"value within the states", 1, 3, [](Control& c) { return new ValueStateAction(c); }, 1},
      {"value capped at the last state", 99, 3, [](Control& c) { return new ValueStateAction(c); }, 2},
      {"no bit of 4 set", 0, 5, [](Control& c) { return new BitIndexStateAction(c, 5); }, 4},
      {"lowest set bit of 0x0C", 0x0C, 5, [](Control& c) { return new BitIndexStateAction(c, 5); }, 2},
      {"bits above N do not count", 0x30, 5, [](Control& c) { return new BitIndexStateAction(c, 5); }, 4},
      {"equal to the constant", 2, 2, [](Control& c) { return new CompareStateAction(c, 2); }, 1},
      {"other than the constant", 3, 2, [](Control& c) { return new CompareStateAction(c, 2); }, 0},
      {"one state never shows equality", 2, 1, [](Control& c) { return new CompareStateAction(c, 2); }, 0},
      {"a mask selects 1 for any of its bits", 5, 2, [](Control& c) { return new TagValueBinding(c, 0x4); }, 1},
      {"a mask selects 0 without its bits", 3, 2, [](Control& c) { return new TagValueBinding(c, 0x4); }, 0},
      {"a value beyond the states keeps the state", 7, 2,
       [](Control& c) { return new TagValueBinding(c, TagValueBinding::kNoMask); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Declared in order of dependence: the button refers to the value and the action to the
    // button, so they are destroyed in the reverse order.
    NumericValue<uint64_t> value(c.value);
    Shown shown(value, c.states);
    std::unique_ptr<Action> action(c.make(*shown.button));
    action->Execute(0, 0);
    EXPECT_EQ(shown.button->GetState(), c.expected);
  }
}

// The value 1 would select state 1 through either action on a visible button, so staying at 0
// shows that both skip an invisible one.
TEST(ValueActions, InvisibleTargetKeepsItsState) {
  NumericValue<uint64_t> value(1);
  Shown shown(value, 2);
  shown.button->SetInvisible(true);
  BitStateAction(*shown.button, 0).Execute(0, 0);
  ValueStateAction(*shown.button).Execute(0, 0);
  EXPECT_EQ(shown.button->GetState(), 0u);
}

// Each case runs its action once per expected entry on the same value, so every entry builds on
// the result before it.
TEST(ValueActions, WritesOfPressAndRelease) {
  struct Case {
    const char* name;
    std::function<std::unique_ptr<Value>()> value;
    std::function<Action*(Value&)> make;
    std::vector<int64_t> expected;  // after each execution
  };
  // These return makers instead of values, so each case creates its own value when it runs. A
  // captured unique_ptr would not do, because std::function needs a callable that can be copied.
  auto u8 = [](uint8_t v) { return [v] { return std::unique_ptr<Value>(new NumericValue<uint8_t>(v)); }; };
  auto s16 = [](short v) { return [v] { return std::unique_ptr<Value>(new NumericValue<short>(v)); }; };
  auto s8 = [](signed char v) { return [v] { return std::unique_ptr<Value>(new NumericValue<signed char>(v)); }; };
  // Toggling bit 2 takes 1 to 5 and back, while setting bit 3 gives 9 and stays there.
  // SetValueAction fits the constant to the value's size: 0xFF in a signed byte reads as -1. A
  // shift moves a single bit: 6 has bits 1 and 2, and the right shift leaves only bit 1, moved to
  // bit 0. From 0 a shift starts at the end it comes from, giving 1 to the left and 0x80 to the
  // right.
  const std::vector<Case> cases = {
      {"toggle bit 2", u8(1), [](Value& v) { return new ToggleBitAction(v, 2); }, {5, 1}},
      {"set bit 3", u8(1), [](Value& v) { return new SetBitAction(v, false, true, 3); }, {9, 9}},
      {"clear bit 0", u8(3), [](Value& v) { return new SetBitAction(v, false, false, 0); }, {2, 2}},
      {"alternate A=1 B=0 on bit 0", u8(0), [](Value& v) { return new AlternateValueAction(v, 0, 0, 1); }, {1, 0, 1}},
      {"alternate with both matching writes nothing",
       u8(1),
       [](Value& v) { return new AlternateValueAction(v, 1, 1, 1); },
       {1}},
      {"set value unsigned", u8(0), [](Value& v) { return new SetValueAction(v, 0, 200); }, {200}},
      {"set value signed by size", s8(0), [](Value& v) { return new SetValueAction(v, 0, 0xFF); }, {-1}},
      {"set value signed 16", s16(0), [](Value& v) { return new SetValueAction(v, 0, 0xFFFE); }, {-2}},
      {"shift left wraps at the top", u8(0x80), [](Value& v) { return new ShiftBitAction(v, 8, true, true); }, {1, 2}},
      {"shift left stops without wrap",
       u8(0x80),
       [](Value& v) { return new ShiftBitAction(v, 8, false, true); },
       {0x80}},
      {"shift left from 0", u8(0), [](Value& v) { return new ShiftBitAction(v, 8, false, true); }, {1, 2}},
      {"shift right wraps at the bottom",
       u8(1),
       [](Value& v) { return new ShiftBitAction(v, 8, true, false); },
       {0x80, 0x40}},
      {"shift right keeps the lowest bit only",
       u8(6),
       [](Value& v) { return new ShiftBitAction(v, 8, true, false); },
       {1}},
      {"shift right from 0", u8(0), [](Value& v) { return new ShiftBitAction(v, 8, false, false); }, {0x80}},
      {"signed 16 bits shift on 15", s16(0x4000), [](Value& v) { return new ShiftBitAction(v, 16, true, true); }, {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<Value> value = c.value();
    std::unique_ptr<Action> action(c.make(*value));
    for (int64_t expected : c.expected) {
      action->Execute(0, 0);
      // Read as a signed 64-bit number, so negative results of the signed types compare directly
      // with the table.
      EXPECT_EQ(value->GetInt64(), expected);
    }
  }
}

// A width of 16 is cut to 15 for a signed 16-bit value, so the right shift from 0 starts at bit
// 14, 0x4000. Starting at bit 15 would make the value -32768.
TEST(ValueActions, ShiftOfASignedFullWidthValueLeavesTheSignBit) {
  NumericValue<short> value(0);
  ShiftBitAction action(value, 16, true, false);
  EXPECT_EQ(action.GetWidth(), 15);
  action.Execute(0, 0);
  EXPECT_EQ(value.GetInt64(), 0x4000);
}
