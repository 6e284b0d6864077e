// When an event fires: the repeat grid of a true phase on the tick counter
// (also across its wrap), intervals from tags and in minutes, delay first,
// the gate, and no firing without a GUI runner.

#include "tests/script/EventTestSupport.h"

#include "script/event/EventTypes.h"

#include <gtest/gtest.h>

namespace {

using EventTest::ManagerFixture;
using Fixtures::EventSectionWriter;
using Fixtures::EventSpec;
using Fixtures::EventTriggerSpec;

// One cyclic event with a screen-change trigger; firings are counted as
// screen changes.
struct CyclicCase {
  const char* name;
  uint8_t flags;
  // In seconds for these cases, while the cycle times below are in milliseconds: 10 means 10000.
  uint32_t interval;
  // Milliseconds since the first cycle, and whether that cycle fires.
  std::vector<std::pair<uint32_t, bool>> cycles;
};

// Builds a new manager for each run, so no grid is carried over from an earlier one. The start
// tick is the only difference between two runs of a case.
void RunCycles(const CyclicCase& c, uint32_t startTick) {
  ManagerFixture f;
  EventSectionWriter section;
  const uint32_t trigger = section.AddTrigger(EventTriggerSpec::Screen(7));
  section.AddEvent(EventSpec{EventType::Cyclic, c.flags, c.interval, {trigger}, {}});
  ASSERT_TRUE(f.Load(section)) << c.name;
  EventClock::Instance().SetUtcMs(0x1000000000ull, startTick);
  f.manager->StartAll();
  uint32_t at = 0;
  for (const auto& cycle : c.cycles) {
    // The table gives times since the first cycle, but Step wants the distance from the last one.
    // The times must therefore rise, or the unsigned difference would wrap.
    EventClock::Instance().Step(cycle.first - at);
    at = cycle.first;
    const std::size_t before = f.environment->screenChanges.size();
    f.manager->Cycle();
    EXPECT_EQ(f.environment->screenChanges.size() - before, cycle.second ? 1u : 0u)
        << c.name << " at " << cycle.first << " ms";
  }
}

const uint8_t Repeat = Event::FlagRepeat;

// In the first case the firing due at 20000 comes at 24000, 4 s late; the grid stays, so the next
// is at 30000 and not 34000. In the second, the one due at 20000 comes at 31000, 11 s late and so
// more than one interval; the grid starts anew there, and 40000 is too early while 41000 fires.
const CyclicCase kCyclicCases[] = {
    {"repeat every 10 s keeps its grid after a cycle 4 s late",
     Repeat,
     10,
     {{0, true}, {5000, false}, {10000, true}, {15000, false}, {24000, true}, {29999, false}, {30000, true}}},
    {"more than an interval late restarts the grid",
     Repeat,
     10,
     {{0, true}, {10000, true}, {31000, true}, {40000, false}, {41000, true}}},
    {"interval 0 fires at every evaluation", Repeat, 0, {{0, true}, {1, true}, {2, true}}},
    {"without repeat a polled event fires every cycle", 0, 10, {{0, true}, {100, true}, {200, true}}},
    {"delay first waits one interval",
     uint8_t(Repeat | Event::FlagDelayFirst),
     10,
     {{0, false}, {9999, false}, {10000, true}, {20000, true}}},
};

TEST(EventRepeat, CyclicEventsFireOnTheirGrid) {
  for (const CyclicCase& c : kCyclicCases) {
    RunCycles(c, 5000);
    // The same grid where the tick counter wraps between two firings.
    RunCycles(c, 0xFFFFFFFFu - 12000u);
  }
}

TEST(EventRepeat, IntervalFromATagInMinutes) {
  ManagerFixture f;
  f.environment->AddTag<uint16_t>(5, 2);
  EventSectionWriter section;
  const uint32_t trigger = section.AddTrigger(EventTriggerSpec::Screen(1));
  const uint8_t flags = Event::FlagRepeat | Event::FlagIntervalFromTag | Event::FlagIntervalInMinutes;
  // With the tag flag set, the 5 is a tag id and not a time. Tag 5 holds 2, read as minutes, which
  // gives 120 seconds.
  section.AddEvent(EventSpec{EventType::Cyclic, flags, 5, {trigger}, {}});
  section.AddEvent(EventSpec{EventType::Cyclic, flags, 60, {trigger}, {}});  // no such tag
  ASSERT_TRUE(f.Load(section));
  EXPECT_EQ(f.At(0).GetRepeatSeconds(), 120u);
  EXPECT_EQ(f.At(1).GetRepeatSeconds(), 0u);
  EventClock::Instance().SetUtcMs(0x1000000000ull, 100);
  // The event without a tag has interval 0 and adds one firing to every cycle. The other one adds
  // its own at 0 and at 120000, but not yet at 119999.
  const std::pair<uint32_t, std::size_t> cycles[] = {{0, 2}, {1000, 1}, {119999, 1}, {120000, 2}};
  uint32_t at = 0;
  for (const auto& cycle : cycles) {
    EventClock::Instance().Step(cycle.first - at);
    at = cycle.first;
    const std::size_t before = f.environment->screenChanges.size();
    f.manager->Cycle();
    EXPECT_EQ(f.environment->screenChanges.size() - before, cycle.second) << cycle.first;
  }
}

TEST(EventRepeat, GateLatchesOnceOpenAndAMissingGateStaysClosed) {
  ManagerFixture f;
  EventSectionWriter section;
  const uint32_t trigger = section.AddTrigger(EventTriggerSpec::Screen(3));
  section.AddEvent(EventSpec{EventType::Cyclic, Event::FlagGated, 0, {trigger}, {}});
  ASSERT_TRUE(f.Load(section));
  struct Step {
    const char* name;
    // With -1 the environment returns null for the gate.
    int gate;  // -1: no gate value registered
    bool fires;
  };
  const Step steps[] = {{"no gate value", -1, false},
                        {"closed", 0, false},
                        {"opens", 1, true},
                        {"closed again: stays open", 0, true},
                        {"gate gone: stays open", -1, true}};
  // The steps build on each other: one event goes through them all, and the last two only fire
  // because the third opened the gate.
  for (const Step& s : steps) {
    if (s.gate < 0)
      f.environment->gate.reset();
    else {
      // The gate is made after the event has already looked for it in vain, so a failed search
      // must not be final.
      if (!f.environment->gate) f.environment->gate.reset(new NumericValue<bool>(false));
      f.environment->gate->Set(s.gate == 1);
    }
    const std::size_t before = f.environment->screenChanges.size();
    // Covers the cycles in which the gate value does not exist, before the gate has opened and
    // after.
    EXPECT_NO_THROW(f.manager->Cycle());
    EXPECT_EQ(f.environment->screenChanges.size() - before, s.fires ? 1u : 0u) << s.name;
  }
}

TEST(EventRepeat, NothingFiresWithoutAGuiRunner) {
  ManagerFixture f;
  // The environment then returns no runtime clock, which is how the events learn that no runner is
  // there.
  f.environment->hasRunner = false;
  EventSectionWriter section;
  const uint32_t trigger = section.AddTrigger(EventTriggerSpec::Screen(3));
  section.AddEvent(EventSpec{EventType::Cyclic, 0, 0, {trigger}, {}});
  section.AddEvent(EventSpec{EventType::StartUp, 0, 0, {trigger}, {}});
  ASSERT_TRUE(f.Load(section));
  f.manager->Cycle();
  f.manager->Notify(true, EventNotification::StartUp, EventNotification::NoParameter);
  EXPECT_TRUE(f.environment->screenChanges.empty());
  f.environment->hasRunner = true;
  f.manager->Cycle();
  // Only the cyclic event fires. The start-up notification given without a runner is lost, not
  // made up for later.
  EXPECT_EQ(f.environment->screenChanges.size(), 1u);
}

TEST(EventRepeat, DelayFirstDoesNotHoldBackAFiringOnATagChange) {
  ManagerFixture f;
  NumericValue<int16_t>* tag = f.environment->AddTag<int16_t>(3, 0);
  EventSectionWriter section;
  const uint32_t trigger = section.AddTrigger(EventTriggerSpec::Screen(3));
  // Tag 3 starts at 0, which does not meet the condition; the 12 set below does.
  section.AddEvent(EventSpec{EventType::Compare,
                             uint8_t(Event::FlagRepeat | Event::FlagDelayFirst),
                             10,
                             {trigger},
                             EventSectionWriter::CompareRecord(3, 2, 10)});
  ASSERT_TRUE(f.Load(section));
  EventClock::Instance().SetUtcMs(0x1000000000ull, 1000);
  f.manager->Cycle();
  EXPECT_TRUE(f.environment->screenChanges.empty());
  tag->Set(int16_t(12));
  ManagerFixture::Deliver();
  // The firing comes from delivering the change, with no Cycle call in between.
  EXPECT_EQ(f.environment->screenChanges.size(), 1u) << "fires at the change";
  EventClock::Instance().Step(5000);
  f.manager->Cycle();
  EXPECT_EQ(f.environment->screenChanges.size(), 1u) << "the grid starts at the change";
  EventClock::Instance().Step(5000);
  f.manager->Cycle();
  // The change came at tick 1000 and this cycle runs at 11000, one full interval of 10 s later;
  // the cycle at 6000 was too early.
  EXPECT_EQ(f.environment->screenChanges.size(), 2u);
}

}  // namespace
