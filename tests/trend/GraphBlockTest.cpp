#include "tests/trend/TrendTestSupport.h"
#include "trend/FileManager.h"
#include "utility/ShutDownError.h"
#include "utility/WorkQueue.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>


using Fixtures::GraphBlockSpec;
using Fixtures::GraphSectionWriter;
using Trend::GraphBlock;
using TrendTest::FakeEnvironment;

namespace {

class GraphBlockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = TrendTest::MakeTempDir();
        env = std::make_shared<FakeEnvironment>(dir);
        recorder = boost::make_shared<TrendTest::Recorder>();
        SystemMessage::RegisterObserver(recorder);
    }
    void TearDown() override
    {
        manager.reset();
        SystemMessage::ClearObservers();
        KPN::Utility::WorkQueue::Instance().ProcessPending();
        boost::filesystem::remove_all(dir);
    }
    GraphBlock* Make(const GraphSectionWriter& section)
    {
        manager.reset();
        manager.reset(new GraphBlockManager(env, false));
        if (!TrendTest::Create(*manager, section)) return nullptr;
        return manager->GetBlock(0);
    }
    // One second later on both clocks, then a sample.
    void Tick(GraphBlock& b)
    {
        env->now += 1000;
        b.Sample();
    }

    std::string dir;
    std::shared_ptr<FakeEnvironment> env;
    boost::shared_ptr<TrendTest::Recorder> recorder;
    std::unique_ptr<GraphBlockManager> manager;
};

TEST_F(GraphBlockTest, DuplicateIdIsSkippedAndLaterBlocksMoveUp)
{
    const std::uint32_t tag = env->AddTag<int>(0);
    GraphSectionWriter section;
    for (std::uint16_t id : {1, 7, 3, 7, 9}) {
        GraphBlockSpec b;
        b.id = id;
        b.tags = {{tag, 0}};
        section.Add(b);
    }
    ASSERT_TRUE(Make(section));
    EXPECT_EQ(4, manager->GetBlockCount());
    EXPECT_EQ(9, manager->GetBlock(3)->GetId());
    EXPECT_EQ(1, std::count(recorder->texts.begin(), recorder->texts.end(),
                            "GraphBlock with ID 7 already defined. Please check configuration."));
}

TEST_F(GraphBlockTest, MissingTagAndNoBlocks)
{
    GraphSectionWriter none;
    manager.reset(new GraphBlockManager(env, false));
    EXPECT_TRUE(TrendTest::Create(*manager, none));
    EXPECT_EQ(nullptr, manager->GetSharedMemory());

    GraphSectionWriter section;
    GraphBlockSpec b;
    b.tags = {{77, 0}};
    section.Add(b);
    EXPECT_THROW(Make(section), Exception);
}

TEST_F(GraphBlockTest, ProjectAskingForMoreThanItReservedRecordsNothing)
{
    GraphSectionWriter section;
    GraphBlockSpec b;
    b.tags = {{env->AddTag<double>(0), 0}};
    section.Add(b);
    manager.reset(new GraphBlockManager(env, false));
    EXPECT_TRUE(TrendTest::Create(*manager, section, section.RoomNeeded() - 1));
    EXPECT_EQ(0, manager->GetBlockCount());
    EXPECT_TRUE(recorder->Has("Trend recording was disabled"));
}

TEST_F(GraphBlockTest, CapacityTenStopsTheCountAtNine)
{
    const std::uint32_t tag = env->AddTag<int>(0);
    GraphSectionWriter section;
    GraphBlockSpec spec;
    spec.tags = {{tag, 0}};
    section.Add(spec);
    GraphBlock* b = Make(section);
    ASSERT_TRUE(b);
    manager->StartStopGraphBlock(1, -1, 1);
    EXPECT_TRUE(b->IsRecording());
    EXPECT_TRUE(env->running[0]);
    for (int i = 0; i < 12; ++i) {
        env->store.GetValue(tag)->Set(i);
        Tick(*b);
    }
    EXPECT_EQ(9u, b->GetCount());
    EXPECT_EQ(2u, b->GetWriteIndex());
    EXPECT_EQ(3u, b->GetOldestIndex());
    EXPECT_EQ(11.0, b->GetLiveSeries()[0]->GetValue(0));
    EXPECT_EQ(3.0, b->GetLiveSeries()[0]->GetValue(8));
    // Whole seconds, one apart.
    EXPECT_EQ(0u, b->GetTime(b->GetNewestIndex()) % 1000);
    EXPECT_EQ(1000.0, b->GetTimeStampSeries(false)->GetValue(0) - b->GetTimeStampSeries(false)->GetValue(1));
    // The same second twice gives one sample.
    b->Sample();
    EXPECT_EQ(2u, b->GetWriteIndex());
    manager->StartStopGraphBlock(1, 0, 1);
    EXPECT_FALSE(b->IsRecording());
    EXPECT_FALSE(env->running[0]);
}

TEST_F(GraphBlockTest, StopTriggerWithDelayAndStartTriggerCancelling)
{
    const std::uint32_t data = env->AddTag<int>(0);
    const std::uint32_t start = env->AddTag<short>(0);
    const std::uint32_t stop = env->AddTag<short>(0);
    GraphSectionWriter section;
    GraphBlockSpec spec;
    spec.tags = {{data, 0}};
    spec.start = {start, 1, 0};
    spec.stop = {stop, 1, 0};
    spec.stopDelay = 3;
    section.Add(spec);
    GraphBlock* b = Make(section);
    ASSERT_TRUE(b);
    EXPECT_FALSE(b->IsRecording());

    Value* startTag = env->store.GetValue(start);
    Value* stopTag = env->store.GetValue(stop);
    startTag->Set(short(1));
    b->OnTagChanged(startTag->GetData());
    EXPECT_TRUE(b->IsRecording());
    startTag->Set(short(0));
    b->OnTagChanged(startTag->GetData());
    Tick(*b);

    stopTag->Set(short(1));
    b->OnTagChanged(stopTag->GetData());
    EXPECT_TRUE(b->IsRecording());
    EXPECT_EQ(3, b->GetRemainingStopDelay());
    Tick(*b);
    Tick(*b);
    Tick(*b);
    KPN::Utility::WorkQueue::Instance().ProcessPending();
    EXPECT_FALSE(b->IsRecording());
    EXPECT_EQ(4u, b->GetCount());
    EXPECT_EQ(0, b->GetStateValue()->GetUInt8());
}

TEST_F(GraphBlockTest, StartTriggerCancelsAPendingStop)
{
    const std::uint32_t data = env->AddTag<int>(0);
    const std::uint32_t trigger = env->AddTag<short>(1);
    const std::uint32_t stop = env->AddTag<short>(0);
    GraphSectionWriter section;
    GraphBlockSpec spec;
    spec.tags = {{data, 0}};
    spec.start = {trigger, 1, 0};
    spec.stop = {stop, 1, 0};
    spec.stopDelay = 2;
    section.Add(spec);
    GraphBlock* b = Make(section);
    ASSERT_TRUE(b);
    EXPECT_TRUE(b->IsRecording());  // the start condition holds at construction
    Value* stopTag = env->store.GetValue(stop);
    stopTag->Set(short(1));
    b->OnTagChanged(stopTag->GetData());
    EXPECT_EQ(2, b->GetRemainingStopDelay());
    stopTag->Set(short(0));
    b->OnTagChanged(stopTag->GetData());
    EXPECT_EQ(0, b->GetRemainingStopDelay());
}

TEST_F(GraphBlockTest, RunningStateComesFromTheApplicationState)
{
    env->running[0] = true;
    GraphSectionWriter section;
    GraphBlockSpec spec;
    spec.tags = {{env->AddTag<int>(0), 0}};
    section.Add(spec);
    GraphBlock* b = Make(section);
    ASSERT_TRUE(b);
    EXPECT_TRUE(b->IsRecording());
    EXPECT_EQ(1, b->GetStateValue()->GetUInt8());
}

TEST_F(GraphBlockTest, SeriesOfUnsupportedTypeThrows)
{
    GraphSectionWriter section;
    GraphBlockSpec spec;
    spec.tags = {{env->AddStringTag(), 0}};
    section.Add(spec);
    EXPECT_THROW(Make(section), Exception);
}

TEST_F(GraphBlockTest, ArchiveNameValueAsksForConfirmation)
{
    GraphSectionWriter section;
    GraphBlockSpec spec;
    spec.tags = {{env->AddTag<int>(0), 0}};
    section.Add(spec);
    GraphBlock* b = Make(section);
    ASSERT_TRUE(b);
    b->SetArchiveRequest(0x0C0D);
    StringValue* name = b->GetArchiveNameValue();
    name->SetText("x");
    b->OnTagChanged(name->GetData());
    ASSERT_EQ(1u, env->confirmations.size());
    EXPECT_EQ(std::make_pair(std::uint16_t(1), std::uint16_t(0x0C0D)), env->confirmations[0]);
    EXPECT_EQ("", b->GetArchiveNameValue()->GetText());
}

}  // namespace
