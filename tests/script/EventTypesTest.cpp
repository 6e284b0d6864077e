// The event types: compare and range in the watched tag's number domain
// with the not-a-number rules, value change, screen shown, notifications by
// kind and parameter, and the time events with operands from tags.

#include "tests/script/EventTestSupport.h"

#include "script/event/EventTypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using EventTest::ManagerFixture;
using Fixtures::EventSectionWriter;
using Fixtures::EventSpec;
using Fixtures::EventTriggerSpec;

const double NaN = std::numeric_limits<double>::quiet_NaN();

struct ConditionCase {
  const char* name;
  int kind;  // 0 int16, 1 uint32, 2 double
  // Held as double for all three kinds and converted to the tag's type when the tag is added.
  // 4000000000 fits uint32 but not int32, so it only suits kind 1.
  double value;
  uint32_t type;
  // From 0 to 5 the operators are ==, !=, >, >=, < and <=. A larger number makes the condition
  // false, as the case with 6 shows: 12 against 10 would satisfy several of the real ones.
  uint8_t op;
  uint64_t a, b;  // operand, or low and high bound, as record bytes
  bool expected;
};

uint64_t D(double v) { return EventSectionWriter::DoubleBits(v); }
// The conversion keeps the two's complement bits, so I(-1) is all ones. A signed tag reads it as
// -1, an unsigned one as the largest value.
uint64_t I(int64_t v) { return uint64_t(v); }

// The operand bytes are read in the number domain of the watched tag. For the unsigned tag all
// ones is the maximum, so 4000000000 is not above it; read as -1, the same bytes would make the
// comparison true.
TEST(EventTypes, CompareAndRangeInTheWatchedDomain) {
  // Both bounds belong to the range: -3 is inside and 7 is not outside. A NaN value is neither
  // inside nor outside, so one range type is not simply the negation of the other. Among the
  // comparisons with NaN, != holds and the others tested here are false.
  const ConditionCase cases[] = {
      {"signed > 10 with 12", 0, 12, EventType::Compare, 2, I(10), 0, true},
      {"signed > -1 with -5", 0, -5, EventType::Compare, 2, I(-1), 0, false},
      {"signed < -1 with -5", 0, -5, EventType::Compare, 4, I(-1), 0, true},
      {"unsigned > all-ones never", 1, 4000000000.0, EventType::Compare, 2, ~0ull, 0, false},
      {"unsigned <= all-ones", 1, 4000000000.0, EventType::Compare, 5, ~0ull, 0, true},
      {"operator above 5", 0, 12, EventType::Compare, 6, I(10), 0, false},
      {"double == 1.5", 2, 1.5, EventType::Compare, 0, D(1.5), 0, true},
      {"double NaN ==", 2, NaN, EventType::Compare, 0, D(NaN), 0, false},
      {"double NaN !=", 2, NaN, EventType::Compare, 1, D(1.0), 0, true},
      {"double NaN >=", 2, NaN, EventType::Compare, 3, D(1.0), 0, false},
      {"double NaN <", 2, NaN, EventType::Compare, 4, D(1.0), 0, false},
      {"double > NaN", 2, 2.0, EventType::Compare, 2, D(NaN), 0, false},
      {"inside, on the low bound", 0, -3, EventType::InRange, 0, I(-3), I(7), true},
      {"inside, above", 0, 8, EventType::InRange, 0, I(-3), I(7), false},
      {"outside, below", 0, -4, EventType::OutOfRange, 0, I(-3), I(7), true},
      {"outside, on the high bound", 0, 7, EventType::OutOfRange, 0, I(-3), I(7), false},
      {"inside, double NaN", 2, NaN, EventType::InRange, 0, D(0), D(1), false},
      {"outside, double NaN", 2, NaN, EventType::OutOfRange, 0, D(0), D(1), false},
      {"outside, double", 2, 1.25, EventType::OutOfRange, 0, D(0), D(1), true},
  };
  for (const ConditionCase& c : cases) {
    // The tag keeps id 4 but changes its type from case to case, so each case needs an environment
    // of its own.
    ManagerFixture f;
    switch (c.kind) {
      case 0: f.environment->AddTag<int16_t>(4, int16_t(c.value)); break;
      case 1: f.environment->AddTag<uint32_t>(4, uint32_t(c.value)); break;
      default: f.environment->AddTag<double>(4, c.value); break;
    }
    EventSectionWriter section;
    section.AddEvent(EventSpec{c.type,
                               0,
                               0,
                               {},
                               c.type == EventType::Compare ? EventSectionWriter::CompareRecord(4, c.op, c.a)
                                                            : EventSectionWriter::RangeRecord(4, c.a, c.b)});
    ASSERT_TRUE(f.Load(section)) << c.name;
    EXPECT_EQ(f.At(0).Evaluate(), c.expected) << c.name;
    EXPECT_EQ(f.At(0).IsEventDriven(), !c.expected) << c.name << ": polled only while true";
  }
}

TEST(EventTypes, CompareWithATagOperandAndAMissingWatchedTag) {
  ManagerFixture f;
  f.environment->AddTag<int32_t>(4, 20);
  NumericValue<int32_t>* limit = f.environment->AddTag<int32_t>(5, 30);
  EventSectionWriter section;
  // The last argument makes 5 the id of the operand tag, so the condition is 20 >= 30 at first. In
  // the next event the 5 is a plain constant and the watched tag 40 doesn't exist.
  section.AddEvent(EventSpec{EventType::Compare, 0, 0, {}, EventSectionWriter::CompareRecord(4, 3, 5, true)});
  section.AddEvent(EventSpec{EventType::Compare, 0, 0, {}, EventSectionWriter::CompareRecord(40, 1, 5)});
  ASSERT_TRUE(f.Load(section));
  EXPECT_FALSE(f.At(0).Evaluate());
  // Lowering the limit to 20 turns the result into 20 >= 20 without touching the watched tag, so
  // the operand is read at evaluation and not fixed at load.
  limit->Set(int32_t(20));
  EXPECT_TRUE(f.At(0).Evaluate());
  EXPECT_TRUE(f.At(0).IsOwnValue(limit->GetData())) << "the operand tag is watched";
  EXPECT_FALSE(f.At(1).Evaluate()) << "no watched tag, no condition";
}

TEST(EventTypes, CompareFiresOnTheChangeThenEveryCycleWhileTrue) {
  ManagerFixture f;
  NumericValue<int16_t>* tag = f.environment->AddTag<int16_t>(4, 5);
  EventSectionWriter section;
  const uint32_t trigger = section.AddTrigger(EventTriggerSpec::Screen(9));
  section.AddEvent(EventSpec{EventType::Compare, 0, 0, {trigger}, EventSectionWriter::CompareRecord(4, 2, 10)});
  ASSERT_TRUE(f.Load(section));
  struct Step {
    int value;  // -1: no change, a cycle
    std::size_t firings;
  };
  // The condition is value > 10, starting at 5. Setting 12 fires on delivery, and the two cycles
  // after it fire again. 15 fires as a change although the condition already held, and one more
  // cycle makes five. 8 ends it, so the remaining cycles add nothing.
  const Step steps[] = {{-1, 0}, {12, 1}, {-1, 2}, {-1, 3}, {15, 4}, {-1, 5}, {8, 5}, {-1, 5}, {-1, 5}};
  for (std::size_t i = 0; i < sizeof steps / sizeof steps[0]; ++i) {
    if (steps[i].value < 0)
      f.manager->Cycle();
    else {
      tag->Set(int16_t(steps[i].value));
      ManagerFixture::Deliver();
    }
    EXPECT_EQ(f.environment->screenChanges.size(), steps[i].firings) << "step " << i;
  }
}

TEST(EventTypes, ValueChangeComparesWithTheLastValueSeen) {
  ManagerFixture f;
  NumericValue<uint8_t>* tag = f.environment->AddTag<uint8_t>(4, 0);
  NumericValue<float>* real = f.environment->AddTag<float>(6, 0.0f);
  EventSectionWriter section;
  const uint32_t t1 = section.AddTrigger(EventTriggerSpec::Screen(1));
  const uint32_t t2 = section.AddTrigger(EventTriggerSpec::Screen(2));
  section.AddEvent(EventSpec{EventType::ValueChange, 0, 0, {t1}, EventSectionWriter::WordRecord(4)});
  section.AddEvent(EventSpec{EventType::ValueChange, 0, 0, {t2}, EventSectionWriter::WordRecord(6)});
  ASSERT_TRUE(f.Load(section));
  // Both sets come before the delivery, so the brief 1 is never seen.
  tag->Set(uint8_t(1));
  tag->Set(uint8_t(0));
  ManagerFixture::Deliver();
  // Both deliveries read the value 0 they find: the same as the first seen.
  EXPECT_TRUE(f.environment->screenChanges.empty());
  tag->Set(uint8_t(3));
  ManagerFixture::Deliver();
  // 0.5 differs from the initial 0 and fires once. Setting 0.5 again below delivers an equal value
  // and must not fire.
  real->Set(0.5f);
  ManagerFixture::Deliver();
  real->Set(0.5f);
  ManagerFixture::Deliver();
  EXPECT_EQ(f.environment->screenChanges, (std::vector<uint32_t>{1, 2}));
  f.manager->Cycle();
  EXPECT_EQ(f.environment->screenChanges.size(), 2u) << "waits for changes, never polled";
}

TEST(EventTypes, ScreenShownIsPolledEveryCycle) {
  ManagerFixture f;
  EventSectionWriter section;
  const uint32_t trigger = section.AddTrigger(EventTriggerSpec::Mqtt(1));
  // Flags are 0 here, without the repeat flag, and the event still fires on each cycle in which
  // its screen is shown. The first cycle has no screen shown, so three cycles give two
  // publications.
  section.AddEvent(EventSpec{EventType::ScreenShown, 0, 0, {trigger}, EventSectionWriter::WordRecord(12)});
  ASSERT_TRUE(f.Load(section));
  f.manager->Cycle();
  f.environment->shown = {3, 12};  // a main screen and a pop-up
  f.manager->Cycle();
  f.manager->Cycle();
  EXPECT_EQ(f.environment->mqtt.published.size(), 2u);
}

TEST(EventTypes, NotificationsReachTheEventsOfTheirKindAndParameter) {
  ManagerFixture f;
  EventSectionWriter section;
  struct Kind {
    uint32_t type;
    std::vector<uint8_t> record;
  };
  const Kind kinds[] = {{EventType::FirstScreen, {}},    {EventType::RecipeRead, EventSectionWriter::WordRecord(4)},
                        {EventType::StartUp, {}},        {EventType::AlarmSeverity0, {}},
                        {EventType::AlarmSeverity1, {}}, {EventType::AlarmOther, {}}};
  // Each event asks for a screen numbered like its own type, so the recorded screen changes tell
  // which event fired.
  for (const Kind& k : kinds)
    section.AddEvent(EventSpec{k.type, 0, 0, {section.AddTrigger(EventTriggerSpec::Screen(k.type))}, k.record});
  ASSERT_TRUE(f.Load(section));
  struct Case {
    uint8_t kind;
    uint32_t parameter;
    std::vector<uint32_t> fired;
  };
  // Kind 7 carries a parameter that must equal the one in the record: 4 reaches the event and 5
  // does not. The kinds that expect a firing without a record of their own are sent with
  // 0xFFFFFFFF.
  const Case cases[] = {
      {6, 0xFFFFFFFF, {6}},   {7, 4, {7}}, {7, 5, {}},          {20, 0xFFFFFFFF, {20}}, {21, 0xFFFFFFFF, {21}},
      {22, 0xFFFFFFFF, {22}}, {23, 0, {}}, {5, 0xFFFFFFFF, {}},
  };
  for (const Case& c : cases) {
    // Clearing the list first makes the comparison cover this notification alone.
    f.environment->screenChanges.clear();
    f.manager->Notify(true, c.kind, c.parameter);
    EXPECT_EQ(f.environment->screenChanges, c.fired) << int(c.kind) << "/" << c.parameter;
  }
  f.manager->Cycle();
  EXPECT_TRUE(f.environment->screenChanges.empty()) << "notification events are never polled";
}

TEST(EventTypes, TimeEventsFromTagsMoveTheirTarget) {
  ManagerFixture f;
  // Weekday time from tags: weekday mask, hour, minute, second.
  f.environment->AddTag<uint8_t>(10, 0x7F);
  NumericValue<uint8_t>* hour = f.environment->AddTag<uint8_t>(11, 9);
  f.environment->AddTag<uint8_t>(12, 0);
  f.environment->AddTag<uint8_t>(13, 0);
  EventSectionWriter section;
  const uint32_t trigger = section.AddTrigger(EventTriggerSpec::Screen(11));
  section.AddEvent(
      EventSpec{EventType::WeekdaysTags, 0, 0, {trigger}, EventSectionWriter::TimeRecord({10, 11, 12, 13})});
  // A date and time in the past fires at its first evaluation.
  section.AddEvent(EventSpec{EventType::DateTime,
                             0,
                             0,
                             {section.AddTrigger(EventTriggerSpec::Screen(8))},
                             EventSectionWriter::TimeRecord({7, 0, 0, 1, 1, 2020})});
  ASSERT_TRUE(f.Load(section));
  // The cast is unchecked and depends on the weekday event having been added first.
  auto& weekday = static_cast<ValueEvent&>(f.At(0));
  EXPECT_EQ(weekday.GetTarget(), 9u * 3600);
  // The clock stands two seconds before the new target of 08:00, and after the old date of the
  // second event. It is set before StartAll so that evaluation begins from this moment.
  f.environment->SetClock(2026, 12, 18, 7, 59, 58);
  f.manager->StartAll();
  hour->Set(uint8_t(8));
  ManagerFixture::Deliver();
  EXPECT_EQ(weekday.GetTarget(), 8u * 3600) << "the new hour is the target at once";
  EXPECT_TRUE(f.environment->screenChanges.empty()) << "a target change does not evaluate";
  // The four steps reach 07:59:59, 08:00:00, 08:00:01 and 08:00:02. The past date asks for screen
  // 8 first, then the weekday event for screen 11 once the hour is reached. Neither repeats in the
  // remaining steps.
  for (int i = 0; i < 4; ++i) f.environment->Step(1000);
  EXPECT_EQ(f.environment->screenChanges, (std::vector<uint32_t>{8, 11}));
  f.manager->StopAll();
  // This is the next day's target time and the mask 0x7F allows all seven weekdays, so an event
  // still attached to the clock would have a reason to fire.
  f.environment->SetClock(2026, 12, 19, 8, 0, 0);
  EXPECT_EQ(f.environment->screenChanges.size(), 2u) << "stopped events leave the clock";
}

}  // namespace
