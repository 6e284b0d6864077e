// The triggers: a script trigger keeps its script loaded or reads it from
// the file by the cache threshold and the unload delay, runs call-key
// scripts, and takes a polled event's tag writes out of the user log; an
// MQTT trigger publishes once through the client manager; a screen-change
// trigger asks for the change.

#include "tests/script/EventTestSupport.h"

#include "script/event/EventTypes.h"

#include <gtest/gtest.h>

namespace {

using EventTest::ManagerFixture;
using Fixtures::EventSectionWriter;
using Fixtures::EventSpec;
using Fixtures::EventTriggerSpec;
using Calls = std::vector<std::string>;

// The script calls expected at three moments: after StartAll, after the first cycle, and after a
// further cycle one interval later. The log is cleared between them, so each list holds only its
// own calls.
struct LoadCase {
  const char* name;
  uint32_t interval;
  Calls atStart;
  Calls firstRun;
  Calls secondRun;
};

TEST(EventTriggers, ScriptStaysLoadedWhileTheIntervalIsWithinTheCacheThreshold) {
  // With a threshold of 10, an interval of 5 seconds has the script subscribed and loaded at start
  // and run from memory. An interval of 60 seconds is above the threshold, so nothing happens at
  // start and each run reads the file.
  const LoadCase cases[] = {
      {"interval 5 s, threshold 10 s", 5, {"subscribe 2", "load 2"}, {"load 2", "run loaded 2"}, {"run loaded 2"}},
      {"interval 60 s", 60, {}, {"run from file 2"}, {"run from file 2"}},
  };
  for (const LoadCase& c : cases) {
    ManagerFixture f;
    EventSectionWriter section;
    section.SetCacheThreshold(10);
    const uint32_t t = section.AddTrigger(EventTriggerSpec::Script(2));
    section.AddEvent(EventSpec{EventType::Cyclic, Event::FlagRepeat, c.interval, {t}, {}});
    ASSERT_TRUE(f.Load(section)) << c.name;
    EventClock::Instance().SetUtcMs(0x1000000000ull, 50);
    f.manager->StartAll();
    EXPECT_EQ(f.scripts->calls, c.atStart) << c.name;
    f.scripts->calls.clear();
    f.manager->Cycle();
    EXPECT_EQ(f.scripts->calls, c.firstRun) << c.name;
    f.scripts->calls.clear();
    // The clock steps in milliseconds while the interval is in seconds. Stepping exactly one
    // interval makes the cyclic event due again.
    EventClock::Instance().Step(c.interval * 1000);
    f.manager->Cycle();
    EXPECT_EQ(f.scripts->calls, c.secondRun) << c.name;
  }
}

TEST(EventTriggers, RepeatingEventDrivenScriptIsUnloadedAfterTheDelay) {
  ManagerFixture f;
  NumericValue<int32_t>* tag = f.environment->AddTag<int32_t>(4, 0);
  EventSectionWriter section;
  section.SetCacheThreshold(10);
  section.SetUnloadDelay(30);
  const uint32_t t = section.AddTrigger(EventTriggerSpec::Script(1));
  section.AddEvent(
      EventSpec{EventType::Compare, Event::FlagRepeat, 5, {t}, EventSectionWriter::CompareRecord(4, 0, 1)});
  ASSERT_TRUE(f.Load(section));
  // The tick counter starts 1000 below its largest value, so it wraps during the first step below.
  // The unload delay must therefore be measured as a difference of ticks, not by comparing them.
  EventClock::Instance().SetUtcMs(0x1000000000ull, 0xFFFFFFFFu - 1000);
  f.manager->StartAll();
  f.manager->Cycle();
  EXPECT_TRUE(f.scripts->calls.empty()) << "never fired: the decision waits";
  tag->Set(int32_t(1));
  ManagerFixture::Deliver();
  // The first firing makes the decision to keep the script: it is prepared, subscribed and loaded
  // before it runs.
  EXPECT_EQ(f.scripts->calls, (Calls{"prepare 1", "subscribe 1", "load 1", "load 1", "run loaded 1"}));
  f.scripts->calls.clear();
  // Setting the tag back to 0 ends the condition. While it held, the event would be polled and
  // could fire again in the cycles below.
  tag->Set(int32_t(0));
  ManagerFixture::Deliver();
  // Across the tick counter's wrap: 29 s after the firing it stays, 31 s unloads.
  EventClock::Instance().Step(29000);
  f.manager->Cycle();
  EXPECT_TRUE(f.scripts->calls.empty());
  EventClock::Instance().Step(2000);
  f.manager->Cycle();
  EXPECT_EQ(f.scripts->calls, (Calls{"unsubscribe 1", "unload 1"}));
  // The cast is unchecked and relies on the event's first trigger having been added with
  // EventTriggerSpec::Script.
  const auto& trigger = static_cast<const ScriptTrigger&>(*f.At(0).GetTriggers().at(0));
  EXPECT_EQ(trigger.GetState(), ScriptTrigger::Unloaded);
  EXPECT_FALSE(trigger.IsSubscribed());
}

TEST(EventTriggers, CallKeyScriptsAndTheUserLogOriginOfPolledEvents) {
  ManagerFixture f;
  EventSectionWriter section;
  section.SetCacheThreshold(0);
  const uint32_t key = section.AddTrigger(EventTriggerSpec::Script(7, true));
  // A polled event (screen shown) and an event-driven one (start-up).
  section.AddEvent(EventSpec{EventType::ScreenShown, Event::FlagRepeat, 20, {key}, EventSectionWriter::WordRecord(3)});
  section.AddEvent(EventSpec{EventType::StartUp, 0, 0, {key}, {}});
  ASSERT_TRUE(f.Load(section));
  const auto& trigger = static_cast<const ScriptTrigger&>(*f.At(0).GetTriggers().at(0));
  EXPECT_EQ(trigger.GetCallKey(), 7u);
  EXPECT_EQ(trigger.GetScriptIndex(), 107u) << "the key table's script";
  f.environment->shown = {3};
  // A polled event's run must see origin 1 in place of this value, so 5 is chosen to differ and to
  // show that it is put back afterwards.
  f.environment->origin = 5;
  f.manager->Cycle();
  EXPECT_EQ(f.scripts->calls, (Calls{"run key from file 7"}));
  EXPECT_EQ(f.scripts->runOrigins, (std::vector<int32_t>{1}));
  EXPECT_EQ(f.environment->origin, 5) << "restored after the run";
  f.scripts->calls.clear();
  f.scripts->runOrigins.clear();
  f.manager->Notify(true, EventNotification::StartUp, EventNotification::NoParameter);
  // Only the last call is compared, since loading may log calls ahead of the run.
  EXPECT_EQ(f.scripts->calls.back(), "run loaded key 7");
  EXPECT_EQ(f.scripts->runOrigins.back(), 5) << "an event-driven run leaves the origin";
}

TEST(EventTriggers, MqttPublishesOnceAndOnlyMessagesOfTheTable) {
  struct Case {
    const char* name;
    uint32_t message;
    bool hasManager;
    std::vector<uint32_t> published;
  };
  // Message 2 is the last one accepted and 3 the first refused, so the bound is exclusive. The
  // largest 32-bit number is refused too. Message 0 in the last case is a small number, which
  // leaves the missing manager as the reason for no publication.
  const Case cases[] = {
      {"inside the table", 2, true, {2}},
      {"number outside the table", 3, true, {}},
      {"far outside", 0xFFFFFFFF, true, {}},
      {"no client manager", 0, false, {}},
  };
  for (const Case& c : cases) {
    ManagerFixture f;
    f.environment->hasMqtt = c.hasManager;
    EventSectionWriter section;
    section.AddEvent(EventSpec{EventType::StartUp, 0, 0, {section.AddTrigger(EventTriggerSpec::Mqtt(c.message))}, {}});
    ASSERT_TRUE(f.Load(section));
    f.manager->Notify(true, EventNotification::StartUp, EventNotification::NoParameter);
    EXPECT_EQ(f.environment->mqtt.published, c.published) << c.name;
  }
}

TEST(EventTriggers, TriggersRunInTheRecordsOrder) {
  ManagerFixture f;
  EventSectionWriter section;
  const uint32_t screen = section.AddTrigger(EventTriggerSpec::Screen(12));
  const uint32_t mqtt = section.AddTrigger(EventTriggerSpec::Mqtt(1));
  const uint32_t script = section.AddTrigger(EventTriggerSpec::Script(3));
  // The event lists its triggers in another order than they were added, and names the screen
  // trigger twice. Both uses count, which gives four entries and two changes to screen 12.
  section.AddEvent(EventSpec{EventType::StartUp, 0, 0, {mqtt, screen, script, screen}, {}});
  ASSERT_TRUE(f.Load(section));
  // This has to stop the test on failure, because the casts and indexes below rely on both the
  // size and the order of the list.
  ASSERT_EQ(f.At(0).GetTriggers().size(), 4u);
  EXPECT_EQ(static_cast<const SendMqttMessage&>(*f.At(0).GetTriggers()[0]).GetMessageNumber(), 1u);
  EXPECT_EQ(static_cast<const ScreenChangeTrigger&>(*f.At(0).GetTriggers()[1]).GetScreenNumber(), 12u);
  f.manager->StartAll();
  f.manager->Notify(true, EventNotification::StartUp, EventNotification::NoParameter);
  EXPECT_EQ(f.environment->screenChanges, (std::vector<uint32_t>{12, 12}));
  EXPECT_EQ(f.environment->mqtt.published, (std::vector<uint32_t>{1}));
  EXPECT_EQ(f.scripts->calls.back(), "run loaded 3");
}

}  // namespace
