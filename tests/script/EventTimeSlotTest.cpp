// The time-slot table: time points in their window, crossings, calendar
// masks, hourly and interval tests, each as a table of evaluations.

#include "script/event/ScriptTimeCondition.h"
#include "script/event/TimeSlotTable.h"

#include "device/DateTime.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The crossing cases show what this state means. A slot holding it only records at its first
// evaluation, while a slot in state 0 may fire there.
constexpr uint32_t Armed = TimeSlotTable::kArmed;

// The casts let the tables pass plain int literals. A value above 255 would be cut silently, so
// keep the arguments within clock ranges.
uint32_t Tod(int h, int m, int s) { return TimeSlotTable::TimeOfDay(uint8_t(h), uint8_t(m), uint8_t(s)); }

// One evaluation and its expected answer. The steps of a case run on the same slot, so each answer
// also depends on the steps before it.
struct Step {
  uint32_t now;
  bool fires;
};

struct PointCase {
  const char* name;
  uint32_t initialState;
  std::vector<Step> steps;
};

// The time point may fire late, but only inside a short window. These cases fire on a first
// evaluation 7 seconds after the target and stay silent at 11 seconds, so the window must end
// between the two.
TEST(EventTimeSlots, TimePointFiresOnceInItsWindowAndReArms) {
  const uint32_t target = Tod(8, 0, 0);
  // Leaving the window re-arms the slot. In the case with the clock set back, 08:00:00 fires,
  // 08:00:05 is still the same window, 07:59:00 lies outside it, and 08:00:00 may therefore fire
  // again. The next-day case works the same way, because the times carry no date.
  const PointCase cases[] = {
      {"every second from before",
       0,
       {{Tod(7, 59, 59), false},
        {target, true},
        {Tod(8, 0, 1), false},
        {Tod(8, 0, 10), false},
        {Tod(8, 0, 11), false}}},
      {"first evaluation late in the window", 0, {{Tod(8, 0, 7), true}, {Tod(8, 0, 8), false}}},
      {"first evaluation after the window", 0, {{Tod(8, 0, 11), false}, {Tod(8, 0, 12), false}}},
      {"clock set back re-arms",
       0,
       {{Tod(8, 0, 0), true}, {Tod(8, 0, 5), false}, {Tod(7, 59, 0), false}, {Tod(8, 0, 0), true}}},
      {"an armed script slot fires too", Armed, {{Tod(8, 0, 3), true}, {Tod(8, 0, 4), false}}},
      {"next day after the window passed",
       0,
       {{Tod(8, 0, 0), true}, {Tod(9, 0, 0), false}, {Tod(0, 0, 0), false}, {Tod(8, 0, 2), true}}},
  };
  for (const PointCase& c : cases) {
    // A new table for each case keeps one case's slot state out of the next. The state is set
    // after AddSlot, since a new slot starts at 0.
    TimeSlotTable table;
    const uint32_t slot = table.AddSlot();
    table.SetState(slot, c.initialState);
    for (std::size_t i = 0; i < c.steps.size(); ++i)
      EXPECT_EQ(table.TimePointInWindow(slot, target, c.steps[i].now), c.steps[i].fires) << c.name << ", step " << i;
  }
}

// Unlike the time point, a crossing has no closing window: with target 5000, a first look at 6000
// still fires from state 0.
TEST(EventTimeSlots, CrossedFiresWhenTheClockPassesTheTarget) {
  struct Case {
    const char* name;
    uint32_t initialState;
    std::vector<Step> steps;
  };
  const uint32_t target = 5000;
  // Reaching the target counts as passing it, so 4999 is silent and 5000 fires. An armed slot
  // needs one recorded reading below the target first: 4000 records, 5001 fires and 5002 is
  // silent. If its first reading is already 6000, there is no crossing left to see.
  const Case cases[] = {
      {"event slot, target already past: fires at once", 0, {{6000, true}, {6001, false}}},
      {"event slot, target ahead", 0, {{4000, false}, {4999, false}, {5000, true}, {5100, false}}},
      {"script slot records first", Armed, {{6000, false}, {6001, false}}},
      {"script slot sees the crossing", Armed, {{4000, false}, {5001, true}, {5002, false}}},
  };
  for (const Case& c : cases) {
    TimeSlotTable table;
    const uint32_t slot = table.AddSlot();
    table.SetState(slot, c.initialState);
    for (std::size_t i = 0; i < c.steps.size(); ++i)
      EXPECT_EQ(table.Crossed(slot, target, c.steps[i].now), c.steps[i].fires) << c.name << ", step " << i;
  }
}

TEST(EventTimeSlots, CalendarTestsMatchTheirDayThenTheTimePoint) {
  // 2026-12-18 is a Friday (5); 2026-12-20 a Sunday (0); 2026-12-31 a Thursday.
  struct Case {
    const char* name;
    // The initialisers give second, minute, hour, day, month and year, so {59, 59, 7, 18, 12,
    // 2026} is 07:59:59 on 18 December.
    KPN::Utility::DateTime at;
    int test;  // 0 weekdays, 1 weekly, 2 monthly, 3 yearly
    // The meaning depends on the test: a mask with Sunday at bit 0 for test 0, a weekday number
    // from Sunday = 0 for test 1, and the day of the month for tests 2 and 3.
    uint32_t dayOrMask;
    // A mask with January at bit 0 for the monthly test, so December is 1u << 11, but a plain
    // month number for the yearly one. The weekday tests don't read it.
    uint32_t month;
    bool fires;
  };
  const Case cases[] = {
      {"Friday in the weekday mask", {0, 0, 8, 18, 12, 2026}, 0, 1u << 5, 0, true},
      {"Friday not in the mask", {0, 0, 8, 18, 12, 2026}, 0, 0x5F & ~(1u << 5), 0, false},
      {"Sunday is bit 0", {0, 0, 8, 20, 12, 2026}, 0, 0x01, 0, true},
      {"weekly on Friday", {0, 0, 8, 18, 12, 2026}, 1, 5, 0, true},
      {"weekly on Sunday", {0, 0, 8, 20, 12, 2026}, 1, 0, 0, true},
      {"weekly on another day", {0, 0, 8, 18, 12, 2026}, 1, 4, 0, false},
      {"monthly: December bit and day 31", {0, 0, 8, 31, 12, 2026}, 2, 31, 1u << 11, true},
      {"monthly: day 31 of another month", {0, 0, 8, 31, 1, 2026}, 2, 31, 1u << 11, false},
      {"monthly: other day in December", {0, 0, 8, 30, 12, 2026}, 2, 31, 1u << 11, false},
      {"yearly on its day", {0, 0, 8, 18, 12, 2026}, 3, 18, 12, true},
      {"yearly, other month", {0, 0, 8, 18, 11, 2026}, 3, 18, 12, false},
      {"right day, before the time", {59, 59, 7, 18, 12, 2026}, 3, 18, 12, false},
  };
  const uint32_t target = Tod(8, 0, 0);
  for (const Case& c : cases) {
    TimeSlotTable table;
    const uint32_t slot = table.AddSlot();
    bool fired = false;
    // The argument order differs: the weekday tests take the day before the target, the monthly
    // and yearly tests take the target first. These are all integers, so a swapped pair would
    // still compile.
    switch (c.test) {
      case 0: fired = table.DailyOnWeekdays(slot, uint8_t(c.dayOrMask), target, c.at); break;
      case 1: fired = table.WeeklyOn(slot, uint8_t(c.dayOrMask), target, c.at); break;
      case 2: fired = table.MonthlyOn(slot, target, uint8_t(c.dayOrMask), uint16_t(c.month), c.at); break;
      default: fired = table.YearlyOn(slot, target, uint8_t(c.dayOrMask), uint8_t(c.month), c.at); break;
    }
    EXPECT_EQ(fired, c.fires) << c.name;
    // A calendar miss re-arms; a hit (or a wait for the time) keeps a number.
    if (!c.fires && c.at.hour == 8) {
      // The hour check leaves out the case at 07:59:59, which doesn't fire either but matches its
      // day and is merely waiting for the time.
      EXPECT_EQ(table.GetState(slot), Armed) << c.name;
    }
  }
}

TEST(EventTimeSlots, HourlyFiresOncePerMatchingMinute) {
  // Takes hour, minute, second in reading order and turns them round for the constructor, which
  // wants the second first.
  auto at = [](int h, int m, int s) {
    return KPN::Utility::DateTime(uint8_t(s), uint8_t(m), uint8_t(h), 18, 12, 2026);
  };
  struct Case {
    const char* name;
    std::vector<std::pair<KPN::Utility::DateTime, bool>> steps;
  };
  // The first evaluation decides when the slot can fire. Seen first at 08:29:59, it fires at
  // 08:30:00, but seen first at 08:30:10 it skips that minute and fires at 09:30:00. Within a
  // matching minute it fires once, and the next hour's match needs no evaluation in between.
  const Case cases[] = {
      {"made before the minute",
       {{at(8, 29, 59), false},
        {at(8, 30, 0), true},
        {at(8, 30, 30), false},
        {at(8, 31, 0), false},
        {at(9, 30, 5), true}}},
      {"made in its own minute waits an hour",
       {{at(8, 30, 10), false}, {at(8, 30, 50), false}, {at(8, 31, 0), false}, {at(9, 30, 0), true}}},
  };
  for (const Case& c : cases) {
    TimeSlotTable table;
    const uint32_t slot = table.AddSlot();
    for (std::size_t i = 0; i < c.steps.size(); ++i)
      EXPECT_EQ(table.HourlyAt(slot, 30, c.steps[i].first), c.steps[i].second) << c.name << ", step " << i;
  }
  // A table without slots has no state to read or write for index 3, so the call must answer
  // false.
  TimeSlotTable none;
  EXPECT_FALSE(none.HourlyAt(3, 30, at(8, 30, 0))) << "a slot outside the table";
}

TEST(EventTimeSlots, IntervalStartsAtItsFirstEvaluation) {
  TimeSlotTable table;
  table.ResizeForScripts(2);
  const KPN::Utility::DateTime start(0, 0, 8, 18, 12, 2026);
  const uint32_t t0 = start.ToLinearSeconds();
  // Five minutes: nothing at first, then from each firing on.
  const std::pair<uint32_t, bool> steps[] = {{0, false},   {299, false}, {300, true}, {500, false},
                                             {599, false}, {600, true},  {1200, true}};
  // A count of 5 with a unit of 60 gives 300 seconds. The first call only sets the start. The
  // firing at 300 becomes the new start, so 599 is one second short and 600 fires. At 1200 two
  // intervals have gone by, yet the call answers with a single firing.
  for (const auto& s : steps)
    EXPECT_EQ(table.Interval(1, 5, 60, KPN::Utility::DateTime(t0 + s.first)), s.second) << s.first;
  EXPECT_FALSE(table.Interval(7, 0, 1, start)) << "a slot outside the table never fires";
}

TEST(EventTimeSlots, TableSizesAndOutOfRangeSlots) {
  TimeSlotTable table;
  table.ResizeForScripts(0);
  EXPECT_EQ(table.Size(), 0u);
  // Script slots start armed, whereas AddSlot appends behind them with state 0. With three script
  // slots the added one gets index 3.
  table.ResizeForScripts(3);
  EXPECT_EQ(table.GetState(2), Armed);
  EXPECT_EQ(table.AddSlot(), 3u);
  EXPECT_EQ(table.GetState(3), 0u);
  // Writing outside the table is dropped and doesn't grow it, and reading there gives 0. A state
  // of 0 therefore doesn't prove that the slot exists.
  table.SetState(9, 5);
  EXPECT_EQ(table.GetState(9), 0u);
  EXPECT_EQ(table.Size(), 4u);
}

TEST(EventTimeSlots, LinearSecondsCountMonthsOf31DaysFrom1997) {
  struct Case {
    KPN::Utility::DateTime at;
    uint32_t seconds;
  };
  // Every month counts 31 days, which keeps the values in order but makes 28 February to 1 March
  // four days. For 2 February 1997, 03:04:05, that is 32 days and 3 hours, or 771 hours, and
  // 2775845 seconds in all. A year before 1997, or a day and month of 0, gives 0 instead of
  // wrapping below zero.
  const Case cases[] = {
      {{0, 0, 0, 1, 1, 1997}, 0},
      {{0, 0, 0, 1, 1, 1990}, 0},
      {{0, 0, 0, 0, 0, 1997}, 0},
      {{5, 4, 3, 2, 2, 1997}, ((31 + 1) * 24 + 3) * 3600 + 4 * 60 + 5},
      {{0, 0, 0, 1, 1, 1998}, 12u * 31 * 86400},
      {{0, 0, 8, 18, 12, 2026}, (((29u * 12 + 11) * 31 + 17) * 24 + 8) * 3600},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.at.ToLinearSeconds(), c.seconds) << c.at.year << "-" << int(c.at.month) << "-" << int(c.at.day);
}

// A script's time condition: the operator picks the test; each case is
// evaluated at two moments on a fresh script slot (armed), 18 December 2026,
// a Friday (day of week 5), in December (month mask bit 11).
TEST(ScriptTimeConditions, OperatorsPickTheirTest) {
  const auto at = [](int h, int m, int s) {
    return KPN::Utility::DateTime(uint8_t(s), uint8_t(m), uint8_t(h), 18, 12, 2026);
  };
  const uint32_t eight = at(8, 0, 0).ToLinearSeconds();
  const auto make = [](uint8_t op) {
    ScriptTimeCondition c;
    c.op = op;
    c.slot = 1;
    return c;
  };
  struct Case {
    const char* name;
    ScriptTimeCondition condition;
    KPN::Utility::DateTime first, second;
    bool firstFires, secondFires;
  };
  std::vector<Case> cases;
  // Each case starts again from make, so that operands of the previous operator don't carry over
  // into the next condition.
  ScriptTimeCondition c = make(0);
  // The target is the sum of both operands. The first evaluation, one second before eight, is
  // recorded by the armed slot, and the second sees the crossing.
  c.a = eight - 100, c.b = 100;
  cases.push_back({"date as linear seconds, crossed", c, at(7, 59, 59), at(8, 0, 1), false, true});
  c = make(1);
  c.hour = 8, c.minute = 0, c.second = 0, c.day = 18, c.month = 12, c.year = 2026;
  cases.push_back({"date from fields, crossed", c, at(7, 59, 59), at(8, 0, 1), false, true});
  // Operator 2 counts in minutes and operator 21 in seconds: 119 seconds fall short of 2 minutes,
  // while exactly 10 seconds complete the next case.
  c = make(2);
  c.count = 2;
  cases.push_back({"every 2 minutes, not yet after 119 s", c, at(8, 0, 0), at(8, 1, 59), false, false});
  c = make(21);
  c.count = 10;
  cases.push_back({"every 10 seconds", c, at(8, 0, 0), at(8, 0, 10), false, true});
  c = make(4);
  c.minute = 30;
  cases.push_back({"hourly at minute 30", c, at(8, 29, 59), at(8, 30, 0), false, true});
  c = make(6);
  c.weekdays = 1u << 5, c.timeOfDay = Tod(8, 0, 0);
  cases.push_back({"Fridays at 08:00", c, at(7, 59, 59), at(8, 0, 3), false, true});
  c = make(8);
  c.day = 1, c.timeOfDay = Tod(8, 0, 0);
  cases.push_back({"Mondays at 08:00, not today", c, at(8, 0, 0), at(8, 0, 3), false, false});
  c = make(10);
  c.day = 18, c.monthMask = 1u << 11, c.timeOfDay = Tod(8, 0, 0);
  cases.push_back({"the 18th of December", c, at(7, 0, 0), at(8, 0, 3), false, true});
  c = make(12);
  c.month = 12, c.day = 17, c.timeOfDay = Tod(8, 0, 0);
  cases.push_back({"17 December, not today", c, at(8, 0, 0), at(8, 0, 3), false, false});
  cases.push_back({"an operator without a test", make(99), at(8, 0, 0), at(8, 0, 3), false, false});
  for (const Case& k : cases) {
    // Two script slots make slot 1 valid. Both evaluations use the same table and must stay in
    // this order, because the second answer depends on what the first one left in the slot.
    TimeSlotTable table;
    table.ResizeForScripts(2);
    EXPECT_EQ(TestScriptTimeCondition(table, k.condition, k.first), k.firstFires) << k.name;
    EXPECT_EQ(TestScriptTimeCondition(table, k.condition, k.second), k.secondFires) << k.name;
  }
}

}  // namespace
