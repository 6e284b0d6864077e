// Value fields pick their face by comparing the value with its limits in
// the type of the value: above the upper limit state 0, below the lower
// one state 2, else 1.
#include "controls/fields/ValueDisplay.h"
#include "tests/controls/buttons/PlainStates.h"
#include "controls/foundation/ValueSourceAbs.h"
#include "project/values/NumericValue.h"
#include "tests/controls/foundation/ControlRecords.h"
#include "tests/controls/foundation/TestScreen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

using namespace KPN::Controls;

namespace {

// The limits are set through the concrete type, before the value is handed out as a plain Value.
template <class T>
std::unique_ptr<Value> Limited(T v, T lower, T upper) {
  auto* value = new NumericValue<T>(v);
  value->SetLowerDisplayLimit(lower);
  value->SetUpperDisplayLimit(upper);
  return std::unique_ptr<Value>(value);
}

struct Field {
  Field(Value& value, uint32_t states, uint16_t typeId = 1005) : item(0, 0, 40, 20, 0, 1) {
    // The type id goes into the record low byte first: 1005 is 0x03ED, stored as 0xED, 0x03.
    item.bytes[12] = uint8_t(typeId), item.bytes[13] = uint8_t(typeId >> 8);
    field.reset(CreateValueControlByDataType(&screen, item.bytes.data(), new TagValueSource(&value), TableColors()));
    // Creation may give no control; field then stays null, and the test has to check it before
    // use.
    if (!field) return;
    AddPlainStates(*field, states);
    field->SetValueHandler(new ControlAction(*field));
  }
  TestScreen screen;
  ControlRecords::Item item;
  std::unique_ptr<ValueDisplayBase> field;
};

}  // namespace

TEST(ValueDisplay, TheValueAgainstItsLimitsPicksTheFace) {
  struct Case {
    const char* name;
    std::function<std::unique_ptr<Value>()> value;
    uint32_t states;
    uint32_t expected;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The 64-bit cases tell signed from unsigned: -1 read as unsigned would land above 50, and all
  // bits set read as signed would land below 0. NaN fails both comparisons and so counts as
  // within. With two states there is no state 2, so 5 below 10 still shows 1.
  const std::vector<Case> cases = {
      {"u16 above", [] { return Limited<uint16_t>(70, 10, 50); }, 3, 0},
      {"u16 below", [] { return Limited<uint16_t>(5, 10, 50); }, 3, 2},
      {"u16 within", [] { return Limited<uint16_t>(30, 10, 50); }, 3, 1},
      {"i64 -1 below 0 (signed)", [] { return Limited<int64_t>(-1, 0, 50); }, 3, 2},
      {"u64 all bits above any limit", [] { return Limited<uint64_t>(~uint64_t(0), 0, 50); }, 3, 0},
      {"float NaN within", [nan] { return Limited<float>(nan, 0, 50); }, 3, 1},
      {"two states never show below", [] { return Limited<uint16_t>(5, 10, 50); }, 2, 1},
      {"i16 compares as int32", [] { return Limited<short>(-5, -3, 3); }, 3, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<Value> value = c.value();
    Field f(*value, c.states);
    ASSERT_NE(f.field, nullptr);
    // Starting from 1, the cases that expect 0 or 2 need a real change of state.
    f.field->SetState(1);
    f.field->OnValueChanged();
    EXPECT_EQ(f.field->GetState(), c.expected);
  }
}

// Both fields show the same value with the same states; only the type id differs.
TEST(ValueDisplay, DisplayOnlyFieldsArePassive) {
  NumericValue<int> value(1);
  EXPECT_TRUE(Field(value, 3, 1004).field->IsPassive());
  EXPECT_FALSE(Field(value, 3, 1005).field->IsPassive());
}

TEST(ValueDisplay, ALowerLimitTagReEvaluatesWithoutAValueChange) {
  NumericValue<int> lower(0);
  NumericValue<int> value(5);
  value.SetUpperDisplayLimit(100);
  // The lower limit now follows another value, which is declared first so that it outlives the one
  // referring to it.
  value.GetLimits()[NumericValueBase<int>::LowerDisplayLimit].SetReference(&lower);
  Field f(value, 3);
  f.field->OnValueChanged();
  EXPECT_EQ(f.field->GetState(), 1u);
  lower.Set(10);
  // The shown value stays 5; only its limit moved from 0 to 10. The field is told of the limit's
  // data and compares again: 5 is below 10, so state 1 becomes 2.
  f.field->OnTagChanged(lower.GetData());
  EXPECT_EQ(f.field->GetState(), 2u);
}
