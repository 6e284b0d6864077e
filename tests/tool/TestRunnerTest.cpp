/*
 * Drives the runner against simulated PLCs and compares the exact order of its notifications,
 * which a Recorder keeps as short texts. Run does its work on the calling thread, so most tests
 * call it directly and read the records afterwards; the stop during a bulk read runs it on a
 * second thread. For each tested communication the runner reports alive and tries a bulk read
 * first, and reads tags one by one when that fails. Results arrive singly or in batches, and both
 * ways must give the same records.
 */
#include "tests/tool/ToolFixture.h"

#include "tool/ErrorCollector.h"

#include <chrono>
#include <initializer_list>
#include <thread>

using namespace tooltest;
using TagProbe::TagResult;
using TagProbe::TestRunner;

namespace {

// One tag's expected result. In the table, state 0 is passed, 1 failed and 2 not testable, and a
// passed tag has an empty reason.
struct Expect {
  std::string name;
  std::int32_t state;
  std::string reason;
};

struct RunnerCase {
  const char* what;
  std::vector<std::string> sections;
  // (communication, name, registered)
  std::vector<std::tuple<int, std::string, bool>> tags;
  int communication;  // -1: all
  std::vector<Expect> expected;
  std::vector<std::string> events;
};

// A is an ordinary tag; B and C get an IO mode from the PLC with one of
// the two read bits each.
const std::string Readable = "Access.B=1\nAccess.C=4\n";

// An event list shows which way a communication was read. One alive comes before the bulk read and
// another before each single read, so a failed bulk read of A and B gives alive, alive, result A,
// alive, result B. A tag that is write-only, or whose IO mode cannot be had, is not read singly
// and gets its result without an alive of its own.
std::vector<RunnerCase> Cases() {
  const std::string failA = "Communication 'L1': reading 'A' failed";
  return {
      {"bulk read succeeds: every readable tag passes without a single read",
       {"Name=L1\n" + Readable},
       {{0, "A", true}, {0, "B", true}, {0, "C", true}},
       -1,
       {{"A", 0, ""}, {"B", 0, ""}, {"C", 0, ""}},
       {"alive", "result A", "result B", "result C", "finished done ok"}},
      {"IO-mode query fails: the tag fails, and its failed read sends the others to single reads",
       {"Name=L1\n" + Readable},
       {{0, "A", true}, {0, "Ghost", false}},
       -1,
       {{"A", 0, ""}, {"Ghost", 1, "Internal error: getting IO mode failed"}},
       {"alive", "alive", "result A", "result Ghost", "finished done ok"}},
      {"an IO mode with the write bit only is write-only, whatever the reads say",
       {"Name=L1\nAccess.W=2\n"},
       {{0, "A", true}, {0, "W", true}},
       -1,
       {{"A", 0, ""}, {"W", 2, "Tag defined as write-only - cannot perform the test"}},
       {"alive", "result A", "result W", "finished done ok"}},
      {"write-only tag is not testable; its failing read sends the others to single reads",
       {"Name=L1\n" + Readable + "WriteOnly=W\n"},
       {{0, "A", true}, {0, "W", true}},
       -1,
       {{"A", 0, ""}, {"W", 2, "Tag defined as write-only - cannot perform the test"}},
       {"alive", "alive", "result A", "result W", "finished done ok"}},
      {"bulk read fails: single reads decide, a failure carries the reported texts",
       {"Name=L1\n" + Readable + "FailRead=A\n"},
       {{0, "A", true}, {0, "B", true}},
       -1,
       {{"A", 1, failA}, {"B", 0, ""}},
       {"alive", "alive", "result A", "alive", "result B", "finished done ok"}},
      {"a communication of the emulation kind is skipped",
       {"Name=L1\n" + Readable, "Name=E\nTypeId=0x000E0003\n"},
       {{0, "A", true}, {1, "B", true}},
       -1,
       {{"A", 0, ""}},
       {"alive", "result A", "finished done ok"}},
      {"a communication without tags is read and gives no result",
       {"Name=L1\n" + Readable, "Name=L2\n"},
       {{0, "A", true}},
       -1,
       {{"A", 0, ""}},
       {"alive", "result A", "alive", "finished done ok"}},
      {"one communication runs alone",
       {"Name=L1\n" + Readable, "Name=L2\n"},
       {{0, "A", true}, {1, "B", true}},
       1,
       {{"B", 0, ""}},
       {"alive", "result B", "finished done ok"}},
      {"all communications run in index order",
       {"Name=L1\n" + Readable, "Name=L2\n"},
       {{1, "B", true}, {0, "A", true}},
       -1,
       {{"A", 0, ""}, {"B", 0, ""}},
       {"alive", "result A", "alive", "result B", "finished done ok"}},
  };
}

}  // namespace

class RunnerTable : public ToolFixture {};

TEST_F(RunnerTable, ClassifiesEveryCase) {
  // Results one by one and in batches: the same results, reports in the
  // same order.
  for (const bool batches : {false, true}) {
    for (const RunnerCase& c : Cases()) {
      SCOPED_TRACE(c.what);
      SCOPED_TRACE(batches ? "in batches" : "one by one");
      LoadCommunications(c.sections);
      for (const auto& t : c.tags) MakeTag(static_cast<std::uint8_t>(std::get<0>(t)), std::get<1>(t), std::get<2>(t));
      {
        TestRunner runner(NameSource());
        Recorder recorder;
        if (batches)
          recorder.BindBatches(runner);
        else
          recorder.Bind(runner);
        EXPECT_TRUE(runner.Run(c.communication));
        ASSERT_EQ(c.expected.size(), recorder.results.size());
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
          EXPECT_EQ(c.expected[i].name, recorder.results[i].tagName);
          EXPECT_EQ(c.expected[i].state, recorder.results[i].state) << c.expected[i].name;
          EXPECT_EQ(c.expected[i].reason, recorder.results[i].reason) << c.expected[i].name;
        }
        EXPECT_EQ(c.events, recorder.events);
      }
      // The next case needs a fresh start within the same test. The store only borrows the value
      // objects, so it is destroyed before values frees them, and ids begin at 1 again. The
      // communication table is reset by a static call because it is not tied to one runner, and
      // the next case has other communications.
      kq::Manager::Destroy();
      ValueManager::Destroy();
      TestRunner::ResetCommunicationTable();
      values.clear();
      ClearNames();
      nextId = 1;
    }
  }
}

class Runner : public ToolFixture {
 protected:
  // One readable communication and a tag of each name on it, in order.
  void ReadableTags(std::initializer_list<const char*> names) {
    LoadCommunications({"Name=L1\n" + Readable});
    for (const char* name : names) MakeTag(0, name);
  }
  // The store's entry of the second tag (B) then holds the first tag's
  // value object: B is still read, but has no value to be named by.
  void TakeBsValueFromTheStore() {
    // Ids start at 1 in the order of the MakeTag calls, so id 2 is B and values.front() is A's
    // object. Both ids then lead to A's object.
    ValueManager::Instance()->SetValue(2, KPN::Utility::OptionalOwner<Value>::Borrow(values.front().get()));
  }
};

TEST_F(Runner, CountsSkipDisabledCommunications) {
  LoadCommunications({"Name=L1\n" + Readable, "Name=E\nTypeId=0x000E0000\n"});
  MakeTag(0, "A");
  MakeTag(0, "B");
  MakeTag(1, "X");
  TestRunner runner(NameSource());
  EXPECT_FALSE(runner.IsCommunicationDisabled(0));
  EXPECT_TRUE(runner.IsCommunicationDisabled(1));
  EXPECT_EQ(2, runner.GetTagCount(0));
  EXPECT_EQ(0, runner.GetTagCount(1));
  EXPECT_EQ(2, runner.GetTotalTagCount());
  // Construction prepared and switched on only the tested communication.
  auto record = kq::Manager::Instance().GetSimulatedPlc(0)->GetRecord();
  EXPECT_FALSE(record.empty());
}

// Index 8 is the ninth communication and is still tested, while index 9 alone has a TypeId that
// disables it.
TEST_F(Runner, ManyCommunicationsBeyondEight) {
  std::vector<std::string> sections;
  for (int i = 0; i < 10; ++i)
    sections.push_back("Name=L" + std::to_string(i) + "\n" + (i == 9 ? "TypeId=0x000E0001\n" : ""));
  LoadCommunications(sections);
  TestRunner runner;
  EXPECT_FALSE(runner.IsCommunicationDisabled(8));
  EXPECT_TRUE(runner.IsCommunicationDisabled(9));
}

// Only index 0 exists. Index 7 is no error: Run returns true, and the finish comes without an
// alive.
TEST_F(Runner, UnknownIndexRunsNothingAndFinishes) {
  ReadableTags({"A"});
  TestRunner runner(NameSource());
  Recorder recorder;
  recorder.Bind(runner);
  EXPECT_TRUE(runner.Run(7));
  EXPECT_EQ((std::vector<std::string>{"finished done ok"}), recorder.events);
}

// The tag is left unregistered because there is no communication 3 to register it with. The
// constructor already throws, before any run.
TEST_F(Runner, TagOfUnknownCommunicationThrows) {
  LoadCommunications({"Name=L1\n"});
  MakeTag(3, "A", false);
  EXPECT_THROW(TestRunner runner, std::out_of_range);
}

// The flag given to RequestStop comes back as the second argument of the finished handler, so
// false is recorded as lost. The bulk read's outcome is dropped and neither tag gets a result.
TEST_F(Runner, StopDuringBulkReadEndsAtFirstTag) {
  LoadCommunications({"Name=L1\n" + Readable + "BlockRead.A=300\n"});
  MakeTag(0, "A");
  MakeTag(0, "B");
  TestRunner runner(NameSource());
  Recorder recorder;
  recorder.Bind(runner);
  std::thread worker([&] { runner.Run(-1); });
  // Gives the worker time to enter the bulk read, since a stop made before Run begins is cleared.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  runner.RequestStop(false);
  worker.join();
  EXPECT_TRUE(recorder.results.empty());
  EXPECT_EQ((std::vector<std::string>{"alive", "finished stopped lost"}), recorder.events);
}

// The request comes from within the result of B, when no tag is left to skip, so the run counts as
// done.
TEST_F(Runner, StopAfterLastTagIsIgnored) {
  ReadableTags({"A", "B"});
  TestRunner runner(NameSource());
  Recorder recorder;
  recorder.Bind(runner);
  recorder.onResult = [&](const TagResult& r) {
    if (r.tagName == "B") runner.RequestStop(true);
  };
  runner.Run(-1);
  EXPECT_EQ((std::vector<std::string>{"alive", "result A", "result B", "finished done ok"}), recorder.events);
}

// A kept request would end the run as stopped and lost; the recorded done and ok show that Run
// clears it at the start.
TEST_F(Runner, StopBeforeRunIsCleared) {
  ReadableTags({"A"});
  TestRunner runner(NameSource());
  Recorder recorder;
  recorder.Bind(runner);
  runner.RequestStop(false);
  runner.Run(-1);
  EXPECT_EQ((std::vector<std::string>{"alive", "result A", "finished done ok"}), recorder.events);
}

TEST_F(Runner, StopBetweenTagsReportsStopped) {
  ReadableTags({"A", "B"});
  TestRunner runner(NameSource());
  Recorder recorder;
  recorder.Bind(runner);
  recorder.onResult = [&](const TagResult&) { runner.RequestStop(true); };
  runner.Run(-1);
  EXPECT_EQ((std::vector<std::string>{"alive", "result A", "finished stopped ok"}), recorder.events);
}

TEST_F(Runner, NamesFollowTheStoreAsItIsWhenTheRunStarts) {
  ReadableTags({"A", "B"});
  TestRunner runner(NameSource());
  Recorder recorder;
  recorder.Bind(runner);
  runner.Run(-1);
  TakeBsValueFromTheStore();
  runner.Run(-1);
  // Results 0 and 1 belong to the first run, 2 and 3 to the second. In the second, B has lost its
  // name but still passes, so a missing name is no failure.
  ASSERT_EQ(4u, recorder.results.size());
  EXPECT_EQ("B", recorder.results[1].tagName);
  EXPECT_EQ("A", recorder.results[2].tagName);
  EXPECT_EQ("", recorder.results[3].tagName);
  EXPECT_EQ(TagProbe::StatePassed, recorder.results[3].state);
}

TEST_F(Runner, BatchesHoldAtMostABatchOfTagsAndConsecutivePassesAsOneRun) {
  LoadCommunications({"Name=L1\nAccess.T300=2\n"});
  const unsigned count = 600;
  for (unsigned i = 0; i < count; ++i) MakeTag(0, "T" + std::to_string(i));
  TestRunner runner(NameSource());
  Recorder recorder;
  recorder.BindBatches(runner);
  runner.Run(-1);
  ASSERT_EQ(count, recorder.results.size());
  for (unsigned i = 0; i < count; ++i) {
    ASSERT_EQ("T" + std::to_string(i), recorder.results[i].tagName);
    ASSERT_EQ(i == 300 ? TagProbe::StateNotTestable : TagProbe::StatePassed, recorder.results[i].state);
  }
  EXPECT_EQ("Tag defined as write-only - cannot perform the test", recorder.results[300].reason);
  // 256 + 256 + 88 tags; the tag with a reason splits its batch's run.
  ASSERT_EQ(3u, recorder.batches.size());
  // T300 falls into the second batch, tags 256 to 511, and splits it into three runs: 256 to 299,
  // 300 alone, and 301 to 511, which is 44 + 1 + 211 = 256 tags.
  const std::vector<std::size_t> tags{256, 256, 88}, runs{1, 3, 1};
  for (std::size_t b = 0; b < 3; ++b) {
    EXPECT_EQ(tags[b], recorder.batches[b].tags) << b;
    EXPECT_EQ(runs[b], recorder.batches[b].runs.size()) << b;
    // Named from one list, the runner's, not from copies.
    EXPECT_EQ(recorder.batches[0].names, recorder.batches[b].names) << b;
  }
  const TagProbe::TagResultBatch::Run& single = recorder.batches[1].runs[1];
  // The index counts through the whole name list, not from the start of the batch: T300 is the
  // 45th tag of its batch but keeps index 300.
  EXPECT_EQ(300u, single.first);
  EXPECT_EQ(1u, single.count);
  // A second run of the unchanged store names its tags from the same list.
  runner.Run(-1);
  ASSERT_EQ(6u, recorder.batches.size());
  EXPECT_EQ(recorder.batches[0].names, recorder.batches[3].names);
}

// Each run yields one batch of two tags. A changed store gives the next run a new list of names
// and leaves the old list alone, so batch 0 still says B; the third run finds the store unchanged
// and shares the second's list.
TEST_F(Runner, ABatchKeepsTheNamesOfItsRunWhenTheStoreChangesLater) {
  ReadableTags({"A", "B"});
  TestRunner runner(NameSource());
  Recorder recorder;
  recorder.BindBatches(runner);
  runner.Run(-1);
  TakeBsValueFromTheStore();
  runner.Run(-1);
  runner.Run(-1);
  ASSERT_EQ(3u, recorder.batches.size());
  EXPECT_EQ("B", recorder.batches[0].NameOf(1));
  EXPECT_EQ("A", recorder.batches[1].NameOf(0));
  EXPECT_EQ("", recorder.batches[1].NameOf(1));
  EXPECT_NE(recorder.batches[0].names, recorder.batches[1].names);
  EXPECT_EQ(recorder.batches[1].names, recorder.batches[2].names);
}

TEST_F(Runner, AStopDuringSingleReadsReportsTheSameInBatchesAsOneByOne) {
  // A failed bulk read: each tag is read alone after an alive report;
  // the third alive asks to stop, which ends the run after that tag.
  std::vector<std::vector<std::string>> events;
  for (const bool batches : {false, true}) {
    SCOPED_TRACE(batches ? "in batches" : "one by one");
    LoadCommunications({"Name=L1\n" + Readable + "FailRead=A\n"});
    for (const char* name : {"A", "B", "C", "D"}) MakeTag(0, name);
    {
      TestRunner runner(NameSource());
      Recorder recorder;
      if (batches)
        recorder.BindBatches(runner);
      else
        recorder.Bind(runner);
      int alive = 0;
      // The first alive belongs to the bulk read, the second to A and the third to B. B is still
      // read and reported, but C and D are not.
      recorder.onAlive = [&] {
        if (++alive == 3) runner.RequestStop(true);
      };
      runner.Run(-1);
      events.push_back(recorder.events);
    }
    kq::Manager::Destroy();
    ValueManager::Destroy();
    TestRunner::ResetCommunicationTable();
    values.clear();
    ClearNames();
    nextId = 1;
  }
  EXPECT_EQ((std::vector<std::string>{"alive", "alive", "result A", "alive", "result B", "finished stopped ok"}),
            events[0]);
  // For the batched events to match, results waiting in a batch must be delivered before the next
  // alive report.
  EXPECT_EQ(events[0], events[1]);
}

// An empty pointer adds nothing, and texts are joined as they come, so "one" and "two" give
// "onetwo".
TEST(ErrorCollector, AppendsWithoutSeparatorAndIgnoresNull) {
  TagProbe::ErrorCollector collector;
  collector.Notify(boost::shared_ptr<kq::Error::MessageAbs>());
  collector.Notify(boost::make_shared<kq::Error::Message>("one", 1));
  collector.Notify(boost::make_shared<kq::Error::Message>("two", 1));
  EXPECT_EQ("onetwo", collector.GetText());
  collector.Clear();
  EXPECT_EQ("", collector.GetText());
}

// Four threads add 500 one-letter texts each, so a lost update shows as a length below 2000.
TEST(ErrorCollector, ReportsFromManyThreadsAreAllKept) {
  TagProbe::ErrorCollector collector;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 500; ++i) collector.Notify(boost::make_shared<kq::Error::Message>("x", 1));
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(2000u, collector.GetText().size());
}
