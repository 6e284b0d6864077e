/*
 * Drives single graph blocks through their life: creation from a section, start and stop by call
 * or trigger tag, sampling into the ring, and the answers to wrong configurations. Each test puts
 * tags into the fake environment, builds the manager with Make and then plays the runtime's part
 * itself: it sets values, moves the clock, calls Sample and passes tag changes to OnTagChanged.
 * Indexes into a series count back from the newest sample, whereas the write, oldest and newest
 * indexes are slots of the ring.
 */
#include "tests/trend/BlockFixture.h"
#include "trend/FileManager.h"
#include "utility/ShutDownError.h"
#include "utility/WorkQueue.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include <vector>

using Fixtures::GraphBlockSpec;
using Fixtures::GraphSectionWriter;
using Trend::GraphBlock;
using TrendTest::FakeEnvironment;

namespace {

class GraphBlockTest : public TrendTest::BlockFixture {
 protected:
  // One block (id 1) on one tag.
  static GraphSectionWriter OneBlock(std::uint32_t tag) {
    GraphSectionWriter section;
    GraphBlockSpec spec;
    spec.tags = {{tag, 0}};
    section.Add(spec);
    return section;
  }
  // A block on one tag whose start and stop triggers hold at 1.
  GraphBlock* MakeTriggered(std::uint32_t start, std::uint32_t stop, std::uint16_t delay) {
    GraphSectionWriter section;
    GraphBlockSpec spec;
    spec.tags = {{env->AddTag<int>(0), 0}};
    spec.start = {start, 1, 0};
    spec.stop = {stop, 1, 0};
    spec.stopDelay = delay;
    section.Add(spec);
    return Make(section);
  }
  // One second later on both clocks, then a sample.
  void Tick(GraphBlock& b) {
    // The clock goes first, because a second Sample within the same second adds nothing.
    env->now += 1000;
    b.Sample();
  }
};

// Samples read a range at a time are the ones read one by one: over the
// wrap of the ring, with a restart's mark among them and beyond the count.
TEST_F(GraphBlockTest, RangesReadAsTheSamplesOneByOne) {
  const std::uint32_t tag = env->AddTag<int>(0);
  GraphBlock* b = Make(OneBlock(tag));
  ASSERT_TRUE(b);
  manager->StartStopGraphBlock(1, -1, 1);
  for (int i = 0; i < 5; ++i) {
    env->store.GetValue(tag)->Set(i);
    Tick(*b);
  }
  manager->StartStopGraphBlock(1, 0, 1);
  // The stop and new start leave a mark between the values 4 and 50. Thirteen samples go into ten
  // slots, so the ring has wrapped by the time it is read.
  manager->StartStopGraphBlock(1, -1, 1);
  for (int i = 5; i < 13; ++i) {
    env->store.GetValue(tag)->Set(i * 10);
    Tick(*b);
  }
  ASSERT_EQ(9u, b->GetCount());
  const Trend::GraphDataSeries* series[] = {b->GetTimeStampSeries(false), b->GetLiveSeries()[0].get()};
  bool anyMark = false;
  for (const Trend::GraphDataSeries* s : series) {
    for (std::uint32_t first : {0u, 3u, 8u}) {
      // Each range ends at index 11, past the nine samples held: from 8 on it reads 8, 9, 10 and
      // 11, of which the last three have no sample. Both ways of reading have to agree there too.
      const std::uint32_t count = 12 - first;
      std::vector<double> values(count);
      std::vector<unsigned char> marks(count);
      s->GetValues(first, count, values.data());
      s->GetMarks(first, count, marks.data());
      for (std::uint32_t k = 0; k < count; ++k) {
        EXPECT_EQ(values[k], s->GetValue(first + k)) << first + k;
        EXPECT_EQ(marks[k] != 0, s->IsMarked(first + k)) << first + k;
        anyMark = anyMark || marks[k];
      }
    }
  }
  // Without a mark in the ranges, the comparison of marks would pass while proving nothing.
  EXPECT_TRUE(anyMark);
}

TEST_F(GraphBlockTest, DuplicateIdIsSkippedAndLaterBlocksMoveUp) {
  const std::uint32_t tag = env->AddTag<int>(0);
  GraphSectionWriter section;
  // The second 7 is dropped and the 9 takes its place, so the positions hold 1, 7, 3 and 9, and
  // position 3 answers with id 9.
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

TEST_F(GraphBlockTest, MissingTagAndNoBlocks) {
  EXPECT_EQ(nullptr, Make(GraphSectionWriter()));
  EXPECT_EQ(0, manager->GetBlockCount());
  EXPECT_EQ(nullptr, manager->GetSharedMemory());

  // No tag 77 is in the store. A block on an unknown tag ends the creation with an exception, not
  // with a null block.
  EXPECT_THROW(Make(OneBlock(77)), Exception);
}

TEST_F(GraphBlockTest, ProjectAskingForMoreThanItReservedRecordsNothing) {
  const GraphSectionWriter section = OneBlock(env->AddTag<double>(0));
  manager.reset(new GraphBlockManager(env, false));
  // One byte less than the section needs. Create still reports success, so a caller learns of the
  // disabled recording only from the block count and the message. Make cannot pass a size, hence
  // the direct call.
  EXPECT_TRUE(TrendTest::Create(*manager, section, section.RoomNeeded() - 1));
  EXPECT_EQ(0, manager->GetBlockCount());
  EXPECT_TRUE(recorder->Has("Trend recording was disabled"));
}

TEST_F(GraphBlockTest, CapacityTenStopsTheCountAtNine) {
  const std::uint32_t tag = env->AddTag<int>(0);
  GraphBlock* b = Make(OneBlock(tag));
  ASSERT_TRUE(b);
  manager->StartStopGraphBlock(1, -1, 1);
  EXPECT_TRUE(b->IsRecording());
  EXPECT_TRUE(env->running[0]);
  for (int i = 0; i < 12; ++i) {
    env->store.GetValue(tag)->Set(i);
    Tick(*b);
  }
  // Twelve samples in ten slots: the write index is 12 % 10 = 2, the newest sample lies in slot 1
  // and the oldest in slot 3. Slot 2 stays free, which limits the count to nine and leaves the
  // values 3 to 11.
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

TEST_F(GraphBlockTest, NoSampleBeforeThePlcHasDeliveredEveryTagOfTheBlock) {
  // Two tags of a communication, neither read yet.
  const std::uint32_t first = env->AddTag<int>(0), second = env->AddTag<int>(0);
  // The communication index makes the block wait for a first value. Tags without one are sampled
  // at once, as the trigger tests show, whose recorded tag is never set.
  for (std::uint32_t tag : {first, second}) env->store.GetValue(tag)->SetCommunicationIndex(0);
  GraphSectionWriter section;
  GraphBlockSpec spec;
  spec.tags = {{first, 0}, {second, 0}};
  section.Add(spec);
  GraphBlock* b = Make(section);
  ASSERT_TRUE(b);
  manager->StartStopGraphBlock(1, -1, 1);
  Tick(*b);
  EXPECT_EQ(0u, b->GetCount()) << "a sample of values nobody read";
  // The first read reaches one tag: still no sample.
  env->store.GetValue(first)->Set(40);
  // A sample needs a value for each tag of the block, so one delivered tag is not enough and the
  // second that passes here is lost.
  Tick(*b);
  EXPECT_EQ(0u, b->GetCount());
  // Both have values.
  env->store.GetValue(second)->Set(7);
  Tick(*b);
  ASSERT_EQ(1u, b->GetCount());
  EXPECT_EQ(40.0, b->GetLiveSeries()[0]->GetValue(0));
  EXPECT_EQ(7.0, b->GetLiveSeries()[1]->GetValue(0));
  Tick(*b);
  EXPECT_EQ(2u, b->GetCount());
}

TEST_F(GraphBlockTest, StopTriggerWithDelayAndStartTriggerCancelling) {
  const std::uint32_t start = env->AddTag<short>(0);
  const std::uint32_t stop = env->AddTag<short>(0);
  GraphBlock* b = MakeTriggered(start, stop, 3);
  ASSERT_TRUE(b);
  EXPECT_FALSE(b->IsRecording());

  Value* startTag = env->store.GetValue(start);
  Value* stopTag = env->store.GetValue(stop);
  startTag->Set(short(1));
  b->OnTagChanged(startTag->GetData());
  EXPECT_TRUE(b->IsRecording());
  // The start tag goes back to 0 before the stop fires; a start condition that still held would
  // cancel the pending stop.
  startTag->Set(short(0));
  b->OnTagChanged(startTag->GetData());
  Tick(*b);

  stopTag->Set(short(1));
  b->OnTagChanged(stopTag->GetData());
  EXPECT_TRUE(b->IsRecording());
  // The stop only arms the delay. Each of the next three ticks still takes a sample and counts one
  // off, so with the sample taken before the stop the block ends with four.
  EXPECT_EQ(3, b->GetRemainingStopDelay());
  Tick(*b);
  Tick(*b);
  Tick(*b);
  // The stop is looked for only after the work queue has run, so that work queued by the last tick
  // is done.
  KPN::Utility::WorkQueue::Instance().ProcessPending();
  EXPECT_FALSE(b->IsRecording());
  EXPECT_EQ(4u, b->GetCount());
  EXPECT_EQ(0, b->GetStateValue()->GetUInt8());
}

TEST_F(GraphBlockTest, StartTriggerCancelsAPendingStop) {
  const std::uint32_t trigger = env->AddTag<short>(1);
  const std::uint32_t stop = env->AddTag<short>(0);
  GraphBlock* b = MakeTriggered(trigger, stop, 2);
  ASSERT_TRUE(b);
  EXPECT_TRUE(b->IsRecording());  // the start condition holds at construction
  Value* stopTag = env->store.GetValue(stop);
  stopTag->Set(short(1));
  b->OnTagChanged(stopTag->GetData());
  EXPECT_EQ(2, b->GetRemainingStopDelay());
  // With the stop tag back at 0 and the start tag still at 1, the pending stop is dropped: the
  // delay falls from 2 to 0 without a tick.
  stopTag->Set(short(0));
  b->OnTagChanged(stopTag->GetData());
  EXPECT_EQ(0, b->GetRemainingStopDelay());
}

TEST_F(GraphBlockTest, RunningStateComesFromTheApplicationState) {
  // The flag is read at creation, so it has to be set before Make.
  env->running[0] = true;
  GraphBlock* b = Make(OneBlock(env->AddTag<int>(0)));
  ASSERT_TRUE(b);
  EXPECT_TRUE(b->IsRecording());
  EXPECT_EQ(1, b->GetStateValue()->GetUInt8());
}

TEST_F(GraphBlockTest, SeriesOfUnsupportedTypeThrows) { EXPECT_THROW(Make(OneBlock(env->AddStringTag())), Exception); }

TEST_F(GraphBlockTest, ArchiveNameValueAsksForConfirmation) {
  GraphBlock* b = Make(OneBlock(env->AddTag<int>(0)));
  ASSERT_TRUE(b);
  b->SetArchiveRequest(0x0C0D);
  StringValue* name = b->GetArchiveNameValue();
  name->SetText("x");
  // The new name does not carry out the request. It asks the environment to confirm block 1 and
  // the action, and the name is emptied again.
  b->OnTagChanged(name->GetData());
  ASSERT_EQ(1u, env->confirmations.size());
  EXPECT_EQ(std::make_pair(std::uint16_t(1), std::uint16_t(0x0C0D)), env->confirmations[0]);
  EXPECT_EQ("", b->GetArchiveNameValue()->GetText());
}

}  // namespace
