/*
 * Checks how a bounded alarm history chooses the entries it drops, grows when none may go, and
 * finds the newest entry of an alarm. The fixture supplies eight tags, from which Came and Went
 * build entries with small hand-picked times, so a test can tell by its time which entry was
 * dropped. Each history sits on a null flash history, so what a test reads back comes from memory
 * alone.
 */
#include "AlarmTestSupport.h"

#include "alarm/History.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

typedef ::Alarm::Alarm Entry;

namespace {

class HistoryTest : public ::testing::Test {
 protected:
  HistoryTest() : tags(8) {
    // The last argument true puts an alarm in the class that GetKeptEntries returns; tests pass
    // false to move a tag out of it.
    for (int k = 0; k < 8; ++k) tags.Configure(k, false, false, true);
  }
  boost::shared_ptr<Alarm::History> Make(std::uint32_t capacity) {
    return boost::make_shared<Alarm::History>(boost::make_shared<Alarm::FlashHistoryNull>(), 8, capacity);
  }
  Entry Came(std::uint32_t number, std::uint32_t time) { return Entry(&tags.Alarm(number), time, Entry::KindCame); }
  Entry Went(std::uint32_t number, std::uint32_t time) {
    Entry e(&tags.Alarm(number), time, Entry::KindWent);
    // Add refuses a bare KindWent entry on an empty history with result 1, so the linked state is
    // set by hand here.
    e.SetState(e.GetState() | Entry::StateLinked);
    return e;
  }
  AlarmTest::TagStore tags;
};

}  // namespace

TEST_F(HistoryTest, FullClassDropsOldestEntryThatIsNotOpen) {
  auto history = Make(3);
  EXPECT_EQ(history->Add(Came(0, 1)), 0);
  EXPECT_EQ(history->Add(Went(0, 2)), 0);  // closes alarm 0: no acknowledgement needed
  EXPECT_EQ(history->GetOpenIndex()[0], -1);
  EXPECT_EQ(history->Add(Came(1, 3)), 0);
  EXPECT_TRUE(history->IsFull());
  // The list holds times 1, 2 and 3. Alarm 0 is closed, so time 1 may go, and time 2 becomes the
  // front.
  EXPECT_EQ(history->Add(Came(2, 4)), 0);
  EXPECT_EQ(history->GetCount(), 3u);
  Entry dropped;
  ASSERT_TRUE(history->GetLastDropped(dropped));
  EXPECT_EQ(dropped.GetTime(), 1u);
  EXPECT_EQ(history->GetEntries().front().GetTime(), 2u);
}

TEST_F(HistoryTest, AllOpenEntriesGrowBeyondCapacity) {
  auto history = Make(3);
  for (std::uint32_t k = 0; k < 4; ++k) ASSERT_EQ(history->Add(Came(k, 10 + k)), 0);
  EXPECT_EQ(history->GetCount(), 4u);
  Entry dropped;
  EXPECT_FALSE(history->GetLastDropped(dropped));
  // With four open alarms nothing may be dropped, so the list must have room for at least 3 + 256
  // = 259 entries.
  EXPECT_GE(history->GetReserved(), 3u + 256u);
}

TEST_F(HistoryTest, OtherClassDoesNotCountAgainstAFullClass) {
  auto history = Make(2);
  tags.Configure(5, false, false, false);
  ASSERT_EQ(history->Add(Came(0, 1)), 0);
  ASSERT_EQ(history->Add(Came(1, 2)), 0);
  ASSERT_EQ(history->Add(Came(5, 3)), 0);  // not kept: its own class
  EXPECT_EQ(history->GetCount(), 3u);
  Alarm::AlarmContainer kept;
  history->GetKeptEntries(kept);
  EXPECT_EQ(kept.size(), 2u);
}

TEST_F(HistoryTest, ReloadKeepsMemoryOnlyEntriesOfOpenAlarms) {
  auto history = Make(10);
  tags.Configure(3, false, false, false);
  ASSERT_EQ(history->Add(Came(3, 5)), 0);
  ASSERT_EQ(history->Add(Came(0, 6)), 0);
  ASSERT_TRUE(history->Load(false));
  ASSERT_EQ(history->GetCount(), 1u);  // the null flash history kept nothing
  EXPECT_EQ(history->GetEntries()[0].GetNumber(), 3);
  EXPECT_EQ(history->GetEntries()[0].GetSequence(), 0u);
}

TEST_F(HistoryTest, UnstorableEntriesAreRefused) {
  auto history = Make(3);
  EXPECT_EQ(history->Add(Entry(&tags.Alarm(0), 1, Entry::KindWent)), 1);
  EXPECT_EQ(history->GetCount(), 0u);
}

namespace {

// The newest project entry of the number, searched for through the list.
const Entry* NewestOf(const Alarm::History& history, std::uint16_t number) {
  // The result points into the history's own list, so it must be fetched again after each change.
  const Alarm::AlarmContainer& entries = history.GetEntries();
  for (auto it = entries.rbegin(); it != entries.rend(); ++it)
    if (!it->IsSystemEntry() && it->GetNumber() == number) return &*it;
  return nullptr;
}

}  // namespace

TEST_F(HistoryTest, TheNewestEntryOfAnAlarmIsFoundAfterDropsAndReplacements) {
  // A small capacity: entries of closed alarms are dropped from the middle
  // and the front while others stay open, and a list replaces everything.
  auto history = Make(4);
  tags.Configure(6, false, false, false);  // not kept: the other class
  const struct {
    char kind;  // 'c' came, 'w' went, 'r' the list replaced by a copy with the first entry left out
    std::uint16_t number;
  } steps[] = {{'c', 0}, {'c', 1}, {'w', 0}, {'c', 6}, {'c', 2}, {'w', 1}, {'c', 3}, {'c', 0}, {'w', 2},
               {'r', 0}, {'c', 4}, {'w', 3}, {'c', 1}, {'w', 4}, {'c', 5}, {'w', 0}, {'r', 0}, {'c', 2}};
  std::uint32_t time = 1;
  int drops = 0;
  for (const auto& step : steps) {
    if (step.kind == 'r') {
      // Needs a non-empty list, which the nine additions before the first 'r' provide.
      Alarm::AlarmContainer rest(history->GetEntries().begin() + 1, history->GetEntries().end());
      history->SetEntries(rest);
    } else {
      // The first drop comes at the sixth step: came 0, came 1, went 0 and came 2 fill the four
      // places (alarm 6 does not count), so went 1 pushes out came 0.
      ASSERT_EQ(history->Add(step.kind == 'c' ? Came(step.number, time) : Went(step.number, time)), 0);
      Entry dropped;
      drops += history->GetLastDropped(dropped) ? 1 : 0;
    }
    ++time;
    // Pointers are compared, so an equal copy elsewhere would fail. Number 7 occurs in no step and
    // must give null on both sides.
    for (std::uint16_t number = 0; number < 8; ++number)
      EXPECT_EQ(history->FindLatest(number), NewestOf(*history, number))
          << "alarm " << number << " after step " << time - 1;
  }
  EXPECT_GE(drops, 4);
}
