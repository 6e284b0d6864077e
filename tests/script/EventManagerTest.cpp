// The event manager: reading the event section (also broken ones), the
// cycle with its queued notifications, immediate notifications, the
// changed-tag set, and the null manager of the test tool.

#include "tests/script/EventTestSupport.h"

#include "project/values/NumericValue.h"
#include "script/EventManagerNull.h"
#include "script/event/ChangedTagSet.h"
#include "script/event/EventTypes.h"
#include "sysmsg/Observer.h"
#include "sysmsg/SystemMessage.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using EventTest::ManagerFixture;
using Fixtures::EventSectionWriter;
using Fixtures::EventSpec;
using Fixtures::EventTriggerSpec;

// Loads event managers from written sections and checks what they read, which messages a failed
// load raises, and how notifications and tag changes pass through a cycle. The log collects system
// messages, and EventManagerTest registers a new one for each test. ManagerFixture writes the
// section to a file, reads it back into a manager and records the effects of triggers in its fake
// environment. ChangedTagSet is one shared instance, so tests that use it have to mind what
// earlier steps left in it. The last two tests need no section: they check that set and the null
// manager on their own.
class MessageLog : public SystemMessage::Observer {
 public:
  void Notify(SystemMessage::ID id, const std::string& text, SystemMessage::Level, SystemMessage::Action) override {
    ids.push_back(int(id));
    texts.push_back(text);
  }
  std::vector<int> ids;
  std::vector<std::string> texts;
};

// The observer has to be registered before a load, or its messages would be missed. Destroying the
// service afterwards keeps one test's log from hearing the next test.
class EventManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { SystemMessage::RegisterObserver(messages); }
  void TearDown() override { SystemMessage::DestroyService(); }
  boost::shared_ptr<MessageLog> messages = boost::make_shared<MessageLog>();
};

EventSectionWriter TwoEvents() {
  EventSectionWriter section;
  // AddTrigger returns the index that events use to refer to the trigger, so both events here
  // share one definition.
  const uint32_t t = section.AddTrigger(EventTriggerSpec::Screen(4));
  section.AddEvent(EventSpec{EventType::StartUp, 0, 0, {t}, {}});
  section.AddEvent(EventSpec{EventType::Hourly, 0, 0, {t}, EventSectionWriter::WordRecord(30)});
  return section;
}

TEST_F(EventManagerTest, ReadsTheSectionAndItsSettings) {
  ManagerFixture f;
  EventSectionWriter section = TwoEvents();
  section.SetCycleTime(250);
  section.SetScriptSlots(3);
  // A type this runtime does not know is skipped; the next one is read.
  section.AddEvent(EventSpec{24, 0, 0, {0}, {1, 2, 3, 4}});
  section.AddEvent(EventSpec{EventType::Compare, 0, 0, {0, 7}, EventSectionWriter::CompareRecord(2, 0, 1)});
  ASSERT_TRUE(f.Load(section));
  EXPECT_EQ(f.manager->GetCycleTime(), 250u);
  ASSERT_EQ(f.manager->GetEvents().size(), 3u);
  EXPECT_EQ(f.At(0).GetType(), EventType::StartUp);
  EXPECT_EQ(f.At(1).GetType(), EventType::Hourly);
  EXPECT_EQ(f.At(2).GetType(), EventType::Compare);
  EXPECT_EQ(f.At(2).GetTriggers().size(), 1u) << "an index past the table makes no trigger";
  EXPECT_TRUE(f.manager->HasEventOfType(EventType::Hourly));
  EXPECT_FALSE(f.manager->HasEventOfType(EventType::Cyclic));
  // Script slots first, then one per time event.
  EXPECT_EQ(f.manager->GetTimeSlots().Size(), 4u);
  // Slots count from zero: 0 to 2 belong to the scripts, so the Hourly event, the only time event
  // here, gets slot 3.
  EXPECT_EQ(static_cast<ValueEvent&>(f.At(1)).GetSlot(), 3u);
  // Neither the unknown type nor the trigger index 7 counts as a broken file.
  EXPECT_TRUE(messages->ids.empty());
}

TEST_F(EventManagerTest, BrokenSectionsFailTheLoadWithTheFileMessage) {
  struct Case {
    const char* name;
    std::size_t cut;      // bytes cut from the end of the file
    uint8_t triggerKind;  // of the one trigger definition
    bool loads;
    int message;  // 0: none
  };
  const Case cases[] = {
      {"whole", 0, 2, true, 0},
      {"trigger kind 3", 0, 3, false, 2},
      {"kind 255", 0, 255, false, 2},
      {"record cut short", 2, 2, false, 2},
      {"event head cut", 4 + 4 + 4 + 2, 2, false, 2},
  };
  for (const Case& c : cases) {
    // The log lives as long as the test, so each case must start with it empty.
    messages->ids.clear();
    // The cut is fixed at construction because Load shortens the file before reading it.
    ManagerFixture f(c.cut);
    EventSectionWriter section;
    section.AddTrigger(EventTriggerSpec{c.triggerKind, 1});
    section.AddEvent(EventSpec{EventType::StartUp, 0, 0, {0}, {}});
    section.AddEvent(EventSpec{EventType::Hourly, 0, 0, {0}, EventSectionWriter::WordRecord(30)});
    EXPECT_EQ(f.Load(section), c.loads) << c.name;
    // Comparing the whole list also catches a message reported twice for one broken file.
    EXPECT_EQ(messages->ids, c.message ? std::vector<int>{c.message} : std::vector<int>{}) << c.name;
  }
  ManagerFixture failing;
  // Must be set before Load, which copies it into the script manager it creates. The section
  // itself is whole, so the empty event list below shows that reading stopped at the scripts.
  failing.scriptsReadOk = false;
  EXPECT_FALSE(failing.Load(TwoEvents())) << "the script part is read first";
  EXPECT_TRUE(failing.manager->GetEvents().empty());
  ManagerFixture empty;
  EXPECT_TRUE(empty.Load(EventSectionWriter())) << "no triggers and no events";
}

TEST_F(EventManagerTest, QueuedNotificationsComeBeforeTheChecksInQueueOrder) {
  ManagerFixture f;
  EventSectionWriter section;
  const uint32_t mqtt = section.AddTrigger(EventTriggerSpec::Mqtt(0));
  const uint32_t screen = section.AddTrigger(EventTriggerSpec::Screen(21));
  section.AddEvent(EventSpec{EventType::AlarmSeverity0, 0, 0, {screen}, {}});
  section.AddEvent(EventSpec{EventType::FirstScreen, 0, 0, {screen}, {}});
  section.AddEvent(EventSpec{EventType::Cyclic, 0, 0, {mqtt}, {}});
  ASSERT_TRUE(f.Load(section));
  f.manager->Notify(false, EventNotification::FirstScreen, EventNotification::NoParameter);
  f.manager->Notify(false, EventNotification::AlarmSeverity0, EventNotification::NoParameter);
  EXPECT_TRUE(f.environment->screenChanges.empty()) << "queued until the cycle";
  // With false as first argument, Notify only queues; no trigger has run yet.
  EXPECT_EQ(f.manager->GetQueuedCount(), 2u);
  f.manager->Cycle();
  EXPECT_EQ(f.manager->GetQueuedCount(), 0u);
  // Notification events fire with the screen trigger; the cyclic event's
  // MQTT message comes in the checks after them.
  EXPECT_EQ(f.environment->screenChanges.size(), 2u);
  // The cyclic event has no repeat flag and fires in the same Cycle call that emptied the queue.
  EXPECT_EQ(f.environment->mqtt.published.size(), 1u);
  f.manager->Notify(true, EventNotification::AlarmSeverity0, EventNotification::NoParameter);
  EXPECT_EQ(f.environment->screenChanges.size(), 3u) << "an immediate one is there before Notify returns";
}

TEST_F(EventManagerTest, WithoutEventsNotificationsAreDroppedAndTheChangedSetKept) {
  ManagerFixture f;
  ASSERT_TRUE(f.Load(EventSectionWriter()));
  NumericValue<int32_t>* tag = f.environment->AddTag<int32_t>(2, 0);
  ChangedTagSet::Instance().Insert(tag->GetData());
  // Dropping the notification still counts as success, which is why the queue count is checked
  // separately.
  EXPECT_TRUE(f.manager->Notify(false, EventNotification::StartUp, EventNotification::NoParameter));
  EXPECT_EQ(f.manager->GetQueuedCount(), 0u);
  EXPECT_TRUE(f.manager->Cycle());
  EXPECT_TRUE(ChangedTagSet::Instance().Contains(tag));

  ManagerFixture g;
  ASSERT_TRUE(g.Load(TwoEvents()));
  // The tag is still in the set from the first half; inserting it again changes nothing, as an
  // object is held once. It belongs to the environment of f, which outlives this use.
  ChangedTagSet::Instance().Insert(tag->GetData());
  g.manager->Cycle();
  EXPECT_FALSE(ChangedTagSet::Instance().Contains(tag)) << "a cycle with events empties the set";
}

TEST_F(EventManagerTest, DeliveredChangesAreRecordedUntilTheCycle) {
  ManagerFixture f;
  NumericValue<int16_t>* watched = f.environment->AddTag<int16_t>(4, 0);
  EventSectionWriter section;
  // The record names tag 4 as the one to watch. The event needs no trigger, since only the
  // recording of the change is tested.
  section.AddEvent(EventSpec{EventType::ValueChange, 0, 0, {}, EventSectionWriter::WordRecord(4)});
  ASSERT_TRUE(f.Load(section));
  watched->Set(int16_t(5));
  // Set alone only posts the change; the set learns of it when the work queue is processed.
  ManagerFixture::Deliver();
  EXPECT_TRUE(ChangedTagSet::Instance().Contains(watched));
  f.manager->Cycle();
  EXPECT_EQ(ChangedTagSet::Instance().Size(), 0u);
}

// Deliveries come in bursts and repeat the same objects (a tag that changes
// in every cycle): the set holds each object once, however they came, and
// answers for every one of them.
TEST(ChangedTagSetTest, HoldsEachDeliveredObjectOnceHoweverTheyCame) {
  std::vector<std::unique_ptr<NumericValue<int32_t>>> tags;
  for (int i = 0; i < 3000; ++i) tags.emplace_back(new NumericValue<int32_t>(i));
  std::vector<DataModel::DataAbs*> burst;
  ChangedTagSet& set = ChangedTagSet::Instance();
  // The set is shared by the whole process and may hold entries from earlier tests.
  set.Clear();
  // Every object three times: one by one, then in bursts in another order.
  for (auto& tag : tags) set.Insert(tag->GetData());
  for (int round = 0; round < 2; ++round) {
    burst.clear();
    // 7 and 3000 have no common factor, so each round visits every tag exactly once in a scattered
    // order: 0, 7, 14 and so on in round 0, and 1, 8, 15 in round 1.
    for (std::size_t i = 0; i < tags.size(); ++i) burst.push_back(tags[(i * 7 + round) % tags.size()]->GetData());
    set.InsertAll(burst.data(), burst.size());
  }
  EXPECT_EQ(set.Size(), tags.size());
  for (auto& tag : tags) ASSERT_TRUE(set.Contains(tag.get()));
  NumericValue<int32_t> other(0);
  EXPECT_FALSE(set.Contains(&other));
  set.Insert(other.GetData());
  EXPECT_TRUE(set.Contains(&other));
  EXPECT_EQ(set.Size(), tags.size() + 1);
  // Also drops the entry for other, which is a local and must not stay in a shared set.
  set.Clear();
  EXPECT_EQ(set.Size(), 0u);
  EXPECT_FALSE(set.Contains(tags[0].get()));
  // Filled again after clearing: only what came since.
  set.Insert(tags[1]->GetData());
  set.Insert(tags[1]->GetData());
  // A null object is ignored: the size stays 1, and asking for null below still gives false.
  set.Insert(nullptr);
  EXPECT_EQ(set.Size(), 1u);
  EXPECT_TRUE(set.Contains(tags[1].get()));
  EXPECT_FALSE(set.Contains(tags[2].get()));
  EXPECT_FALSE(set.Contains(static_cast<const DataModel::DataAbs*>(nullptr)));
  // The tags are destroyed when the test ends, while the set lives on, so it must not keep their
  // data objects.
  set.Clear();
}

TEST(EventManagerNullTest, AnswersLikeAManagerWithoutEvents) {
  EventManagerNull null;
  EXPECT_EQ(null.GetCycleTime(), 100u);
  // Cycle and Notify report success although nothing is done, so callers need no special case for
  // the null manager.
  EXPECT_TRUE(null.Cycle());
  EXPECT_TRUE(null.Notify(true, 20, 0xFFFFFFFF));
  EXPECT_FALSE(null.HasEventOfType(20));
  EXPECT_EQ(null.GetScriptManager(), nullptr);
  EXPECT_EQ(null.GetTimeSlots().Size(), 0u);
}

}  // namespace
