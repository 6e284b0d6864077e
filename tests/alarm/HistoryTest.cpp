#include "AlarmTestSupport.h"

#include "alarm/History.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

typedef ::Alarm::Alarm Entry;

namespace {

class HistoryTest : public ::testing::Test {
protected:
    HistoryTest() : tags(8)
    {
        for (int k = 0; k < 8; ++k)
            tags.Configure(k, false, false, true);
    }
    boost::shared_ptr<Alarm::History> Make(std::uint32_t capacity)
    {
        return boost::make_shared<Alarm::History>(boost::make_shared<Alarm::FlashHistoryNull>(), 8, capacity);
    }
    Entry Came(std::uint32_t number, std::uint32_t time) { return Entry(&tags.Alarm(number), time, Entry::KindCame); }
    Entry Went(std::uint32_t number, std::uint32_t time)
    {
        Entry e(&tags.Alarm(number), time, Entry::KindWent);
        e.SetState(e.GetState() | Entry::StateLinked);
        return e;
    }
    AlarmTest::TagStore tags;
};

} // namespace

TEST_F(HistoryTest, FullClassDropsOldestEntryThatIsNotOpen)
{
    auto history = Make(3);
    EXPECT_EQ(history->Add(Came(0, 1)), 0);
    EXPECT_EQ(history->Add(Went(0, 2)), 0);  // closes alarm 0: no acknowledgement needed
    EXPECT_EQ(history->GetOpenIndex()[0], -1);
    EXPECT_EQ(history->Add(Came(1, 3)), 0);
    EXPECT_TRUE(history->IsFull());
    EXPECT_EQ(history->Add(Came(2, 4)), 0);
    EXPECT_EQ(history->GetCount(), 3u);
    Entry dropped;
    ASSERT_TRUE(history->GetLastDropped(dropped));
    EXPECT_EQ(dropped.GetTime(), 1u);
    EXPECT_EQ(history->GetEntries().front().GetTime(), 2u);
}

TEST_F(HistoryTest, AllOpenEntriesGrowBeyondCapacity)
{
    auto history = Make(3);
    for (std::uint32_t k = 0; k < 4; ++k)
        ASSERT_EQ(history->Add(Came(k, 10 + k)), 0);
    EXPECT_EQ(history->GetCount(), 4u);
    Entry dropped;
    EXPECT_FALSE(history->GetLastDropped(dropped));
    EXPECT_GE(history->GetReserved(), 3u + 256u);
}

TEST_F(HistoryTest, OtherClassDoesNotCountAgainstAFullClass)
{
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

TEST_F(HistoryTest, ReloadKeepsMemoryOnlyEntriesOfOpenAlarms)
{
    auto history = Make(10);
    tags.Configure(3, false, false, false);
    ASSERT_EQ(history->Add(Came(3, 5)), 0);
    ASSERT_EQ(history->Add(Came(0, 6)), 0);
    ASSERT_TRUE(history->Load(false));
    ASSERT_EQ(history->GetCount(), 1u);  // the null flash history kept nothing
    EXPECT_EQ(history->GetEntries()[0].GetNumber(), 3);
    EXPECT_EQ(history->GetEntries()[0].GetSequence(), 0u);
}

TEST_F(HistoryTest, UnstorableEntriesAreRefused)
{
    auto history = Make(3);
    EXPECT_EQ(history->Add(Entry(&tags.Alarm(0), 1, Entry::KindWent)), 1);
    EXPECT_EQ(history->GetCount(), 0u);
}
