// The notifier hands reports over to the GUI thread in the order they were
// posted; reports that arrive while earlier ones still wait join them in
// one work item.
#include "tool/GuiNotifier.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// A work queue that keeps its items until the test runs them.
class HeldQueue : public KPN::Utility::WorkQueueInterface {
 public:
  void Post(KPN::Utility::WorkItem item) override { items.push_back(item); }
  void ProcessPending() override {
    while (!items.empty()) {
      KPN::Utility::WorkItem item = items.front();
      items.erase(items.begin());
      item();
    }
  }
  std::vector<KPN::Utility::WorkItem> items;
};

TagProbe::TagResult Result(const std::string& name) {
  TagProbe::TagResult r;
  r.tagName = name;
  return r;
}

void Bind(TagProbe::GuiNotifier& notifier, std::vector<std::string>& seen) {
  notifier.onTagResult = [&seen](const TagProbe::TagResult& r) { seen.push_back("result " + r.tagName); };
  notifier.onFinished = [&seen](bool stopped, bool ok) {
    seen.push_back(std::string("finished ") + (stopped ? "stopped" : "done") + (ok ? " ok" : " lost"));
  };
  notifier.onAlive = [&seen] { seen.push_back("alive"); };
}

TEST(GuiNotifier, ReportsWaitingTogetherTravelInOneItemInTheirOrder) {
  HeldQueue queue;
  std::vector<std::string> seen;
  TagProbe::GuiNotifier notifier(queue);
  Bind(notifier, seen);
  notifier.PostAlive();
  notifier.PostTagResult(Result("A"));
  notifier.PostTagResult(Result("B"));
  notifier.PostFinished(false, true);
  EXPECT_EQ(1u, queue.items.size());
  EXPECT_TRUE(seen.empty());
  queue.ProcessPending();
  EXPECT_EQ((std::vector<std::string>{"alive", "result A", "result B", "finished done ok"}), seen);
  // Once delivered, the next report needs an item of its own.
  notifier.PostTagResult(Result("C"));
  EXPECT_EQ(1u, queue.items.size());
  queue.ProcessPending();
  EXPECT_EQ("result C", seen.back());
}

TEST(GuiNotifier, EmptyHandlersDropTheirReportsAndItemsOutliveTheNotifier) {
  HeldQueue queue;
  std::vector<std::string> seen;
  {
    TagProbe::GuiNotifier notifier(queue);
    notifier.onTagResult = [&seen](const TagProbe::TagResult& r) { seen.push_back("result " + r.tagName); };
    notifier.PostAlive();
    notifier.PostFinished(true, false);
    EXPECT_TRUE(queue.items.empty());
    notifier.PostTagResult(Result("A"));
  }
  queue.ProcessPending();
  EXPECT_EQ(std::vector<std::string>{"result A"}, seen);
}

// Two named tags that pass, then one that failed with its reason.
TagProbe::TagResultBatch Batch() {
  TagProbe::TagResultBatch batch;
  batch.communication = 2;
  batch.names = std::make_shared<const std::vector<std::string>>(std::vector<std::string>{"X", "Y", "Z"});
  batch.Add(0, TagProbe::StatePassed, std::string());
  batch.Add(1, TagProbe::StatePassed, std::string());
  batch.Add(2, TagProbe::StateFailed, std::string("gone"));
  return batch;
}

TEST(GuiNotifier, ABatchTravelsWholeInItsPlaceAmongTheOtherReports) {
  HeldQueue queue;
  std::vector<std::string> seen;
  TagProbe::GuiNotifier notifier(queue);
  Bind(notifier, seen);
  std::vector<TagProbe::TagResultBatch> batches;
  notifier.onTagResults = [&](TagProbe::TagResultBatch& b) {
    seen.push_back("batch of " + std::to_string(b.tags));
    batches.push_back(std::move(b));
  };
  notifier.PostAlive();
  notifier.PostTagResults(Batch());
  notifier.PostTagResult(Result("A"));
  notifier.PostTagResults(TagProbe::TagResultBatch());  // nothing to hand over
  notifier.PostFinished(false, true);
  queue.ProcessPending();
  EXPECT_EQ((std::vector<std::string>{"alive", "batch of 3", "result A", "finished done ok"}), seen);
  ASSERT_EQ(1u, batches.size());
  EXPECT_EQ(2u, batches[0].runs.size());
  EXPECT_EQ("gone", batches[0].runs[1].reason);
}

TEST(GuiNotifier, ABatchReachesAReceiverOfSingleResultsOneByOne) {
  HeldQueue queue;
  std::vector<TagProbe::TagResult> results;
  TagProbe::GuiNotifier notifier(queue);
  notifier.onTagResult = [&](TagProbe::TagResult& r) { results.push_back(r); };
  notifier.PostTagResults(Batch());
  queue.ProcessPending();
  ASSERT_EQ(3u, results.size());
  const char* names[] = {"X", "Y", "Z"};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(2, results[i].communication);
    EXPECT_EQ(names[i], results[i].tagName);
  }
  EXPECT_EQ(TagProbe::StatePassed, results[1].state);
  EXPECT_EQ("", results[1].reason);
  EXPECT_EQ(TagProbe::StateFailed, results[2].state);
  EXPECT_EQ("gone", results[2].reason);
  // Without any result handler a batch is dropped.
  TagProbe::GuiNotifier deaf(queue);
  deaf.PostTagResults(Batch());
  EXPECT_TRUE(queue.items.empty());
}

TEST(GuiNotifier, AWorkerAndTheGuiThreadLoseNothingAndKeepTheOrder) {
  // The process's queue drained by this thread while a worker posts.
  KPN::Utility::WorkQueueInterface& queue = KPN::Utility::WorkQueue::Instance();
  queue.ProcessPending();
  std::vector<std::string> seen;
  TagProbe::GuiNotifier notifier(queue);
  Bind(notifier, seen);
  const int count = 20000;
  std::thread worker([&] {
    for (int i = 0; i < count; ++i) notifier.PostTagResult(Result(std::to_string(i)));
    notifier.PostFinished(false, true);
  });
  while (seen.empty() || seen.back().compare(0, 8, "finished") != 0) {
    queue.ProcessPending();
    std::this_thread::yield();
  }
  worker.join();
  ASSERT_EQ(std::size_t(count) + 1, seen.size());
  for (int i = 0; i < count; ++i) ASSERT_EQ("result " + std::to_string(i), seen[std::size_t(i)]);
}

}  // namespace
