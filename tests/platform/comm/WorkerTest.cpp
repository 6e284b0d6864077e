// The manager thread of a communication: a job run in its place on the
// caller's thread happens only while it is idle, and holds everything else
// of it back until the job ends.
#include "platform/comm/kq/detail/Worker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using kq::detail::Worker;
using kq::detail::WorkerStartHold;

// What ran, in order, from any thread.
struct Journal {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::string> entries;

  void Add(const std::string& entry) {
    std::lock_guard<std::mutex> lock(mutex);
    entries.push_back(entry);
    changed.notify_all();
  }
  bool WaitFor(std::size_t count) {
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, std::chrono::seconds(10), [&] { return entries.size() >= count; });
  }
  std::vector<std::string> Entries() {
    std::lock_guard<std::mutex> lock(mutex);
    return entries;
  }
};

// A job that holds the worker until it is opened.
struct Gate {
  std::promise<void> reached, opened;
  std::shared_future<void> open{opened.get_future().share()};
  std::function<void()> Job() {
    return [this] {
      reached.set_value();
      open.wait();
    };
  }
};

TEST(Worker, RunsAJobInItsPlaceOnlyWhileIdle) {
  Worker worker;
  // Before the start there is no worker to stand in for.
  EXPECT_FALSE(worker.RunHereIfIdle([] { ADD_FAILURE() << "ran before the start"; }));
  worker.Start([] {}, 60000);

  const std::thread::id self = std::this_thread::get_id();
  bool ran = false;
  EXPECT_TRUE(worker.RunHereIfIdle([&] {
    ran = std::this_thread::get_id() == self;
    EXPECT_TRUE(worker.IsWorkerThread());
  }));
  EXPECT_TRUE(ran);
  EXPECT_FALSE(worker.IsWorkerThread());

  // A running job, and one queued behind it, each keep the caller out.
  Gate gate;
  ASSERT_TRUE(worker.Post(gate.Job()));
  gate.reached.get_future().wait();
  EXPECT_FALSE(worker.RunHereIfIdle([] { ADD_FAILURE() << "ran beside a running job"; }));
  std::promise<void> second;
  ASSERT_TRUE(worker.Post([&] { second.set_value(); }));
  gate.opened.set_value();
  second.get_future().wait();
  // The queue is empty once the worker takes its next wait.
  bool idleAgain = false;
  for (int i = 0; i < 1000 && !idleAgain; ++i) {
    idleAgain = worker.RunHereIfIdle([] {});
    if (!idleAgain) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(idleAgain);

  worker.Stop();
  EXPECT_FALSE(worker.RunHereIfIdle([] { ADD_FAILURE() << "ran after the stop"; }));
}

TEST(Worker, WhatIsPostedOrDueMeanwhileWaitsForTheJobInItsPlace) {
  Journal journal;
  std::atomic<bool> ticking{false};
  Worker worker;
  worker.Start(
      [&] {
        if (ticking) journal.Add("tick");
      },
      60000);
  ticking = true;
  ASSERT_TRUE(worker.RunHereIfIdle([&] {
    ASSERT_TRUE(worker.Post([&] { journal.Add("posted"); }));
    worker.Wake();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    journal.Add("in its place");
  }));
  ASSERT_TRUE(journal.WaitFor(3));
  EXPECT_EQ(journal.Entries(), (std::vector<std::string>{"in its place", "posted", "tick"}));
  worker.Stop();
}

TEST(Worker, StopWaitsForAJobRunningInItsPlace) {
  Worker worker;
  worker.Start([] {}, 60000);
  std::promise<void> started;
  std::atomic<bool> finished{false};
  std::thread caller([&] {
    EXPECT_TRUE(worker.RunHereIfIdle([&] {
      started.set_value();
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      finished = true;
    }));
  });
  started.get_future().wait();
  worker.Stop();
  EXPECT_TRUE(finished);
  caller.join();
}

// A tick that lets the worker rest: counted, with the time it ran.
struct Ticks {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::chrono::steady_clock::time_point> times;
  std::atomic<bool> rest{true};

  void Tick(Worker& worker) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      times.push_back(std::chrono::steady_clock::now());
      changed.notify_all();
    }
    if (rest) worker.Rest();
  }
  std::size_t Count() {
    std::lock_guard<std::mutex> lock(mutex);
    return times.size();
  }
  bool WaitFor(std::size_t count) {
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, std::chrono::seconds(10), [&] { return times.size() >= count; });
  }
  std::chrono::steady_clock::time_point At(std::size_t i) {
    std::lock_guard<std::mutex> lock(mutex);
    return times.at(i);
  }
};

bool WaitUntilResting(Worker& worker) {
  for (int i = 0; i < 5000; ++i) {
    if (worker.IsResting()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

// While it rests the worker does not tick at all; each way of telling it
// brings a tick (after which it rests again).
TEST(Worker, ARestingWorkerTicksAgainOnlyWhenWokenResumedOrGivenAJob) {
  struct Way {
    const char* name;
    std::function<void(Worker&)> tell;
  };
  const std::vector<Way> ways = {
      {"wake", [](Worker& w) { w.Wake(); }},
      {"resume", [](Worker& w) { w.Resume(); }},
      {"job", [](Worker& w) { ASSERT_TRUE(w.Post([] {})); }},
      {"job in its place", [](Worker& w) { ASSERT_TRUE(w.RunHereIfIdle([] {})); }},
  };
  Ticks ticks;
  Worker worker;
  worker.Start([&] { ticks.Tick(worker); }, 10);
  ASSERT_TRUE(ticks.WaitFor(1));
  ASSERT_TRUE(WaitUntilResting(worker));
  for (const Way& way : ways) {
    const std::size_t before = ticks.Count();
    // Ten periods and more without a tick.
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    EXPECT_EQ(before, ticks.Count()) << way.name;
    way.tell(worker);
    EXPECT_TRUE(ticks.WaitFor(before + 1)) << way.name;
    EXPECT_TRUE(WaitUntilResting(worker)) << way.name;
  }
  // Told to go on ticking, it ticks every period again.
  ticks.rest = false;
  worker.Resume();
  EXPECT_TRUE(ticks.WaitFor(ticks.Count() + 5));
  EXPECT_FALSE(worker.IsResting());
  worker.Stop();
}

// A resumed worker ticks where the cycle would have had its tick: a change
// is read as soon as by a worker that never rested, neither at once nor a
// whole period after the resume.
TEST(Worker, AResumedWorkerKeepsTheCyclesPhase) {
  const auto period = std::chrono::milliseconds(300);
  Ticks ticks;
  Worker worker;
  worker.Start([&] { ticks.Tick(worker); }, 300);
  ASSERT_TRUE(ticks.WaitFor(1));
  ASSERT_TRUE(WaitUntilResting(worker));
  const auto first = ticks.At(0);
  // Halfway between the second and the third tick of the cycle.
  std::this_thread::sleep_until(first + period + period / 2);
  const auto resumed = std::chrono::steady_clock::now();
  worker.Resume();
  ASSERT_TRUE(ticks.WaitFor(2));
  // Its time in the cycle is about half a period after the resume.
  const auto after = ticks.At(1) - resumed;
  EXPECT_GE(after, period / 4);
  EXPECT_LT(after, period);
  worker.Stop();
}

// A rest asked for by a tick during which a change was told is void: the
// change may have come after what the tick looked at.
TEST(Worker, ARestAskedForAfterAChangeWasToldInTheSameTickIsVoid) {
  Ticks ticks;
  Worker worker;
  std::atomic<int> seen{0};
  worker.Start(
      [&] {
        if (seen++ == 0) worker.Resume();
        ticks.Tick(worker);
      },
      10);
  ASSERT_TRUE(ticks.WaitFor(2));
  ASSERT_TRUE(WaitUntilResting(worker));
  worker.Stop();
}

// While a load holds the workers' threads back, what is posted waits, in
// order, and runs on the worker's own thread once the hold ends; the first
// tick comes after it too.
TEST(Worker, JobsAndTicksWaitForTheEndOfAHold) {
  Journal journal;
  Worker worker;
  const std::thread::id self = std::this_thread::get_id();
  std::atomic<bool> elsewhere{true};
  {
    const WorkerStartHold hold;
    worker.Start([&] { journal.Add("tick"); }, 5);
    ASSERT_TRUE(worker.Post([&] {
      elsewhere = elsewhere && std::this_thread::get_id() != self;
      journal.Add("first");
    }));
    ASSERT_TRUE(worker.Post([&] { journal.Add("second"); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    EXPECT_TRUE(journal.Entries().empty());
  }
  ASSERT_TRUE(journal.WaitFor(3));
  const std::vector<std::string> entries = journal.Entries();
  EXPECT_EQ((std::vector<std::string>{"first", "second", "tick"}),
            std::vector<std::string>(entries.begin(), entries.begin() + 3));
  EXPECT_TRUE(elsewhere);
  worker.Stop();
}

// A worker stopped before its thread was made cancels what waits, and
// nothing of it runs when the hold ends; one that a caller waits for is
// made at once, hold or not.
TEST(Worker, AStopBeforeItsThreadCancelsAndAWaitingCallerDoesNotWaitForTheHold) {
  Journal journal;
  const WorkerStartHold hold;
  {
    Worker stopped;
    stopped.Start([&] { journal.Add("tick"); }, 1);
    ASSERT_TRUE(stopped.Post([&] { journal.Add("ran"); }, [&] { journal.Add("cancelled"); }));
    stopped.Stop();
    EXPECT_FALSE(stopped.Post([&] { journal.Add("after the stop"); }));
  }
  EXPECT_EQ(std::vector<std::string>{"cancelled"}, journal.Entries());

  Worker waited;
  waited.Start([] {}, 60000);
  waited.LaunchNow();
  std::promise<void> done;
  ASSERT_TRUE(waited.Post([&] { done.set_value(); }));
  EXPECT_EQ(std::future_status::ready, done.get_future().wait_for(std::chrono::seconds(10)));
  waited.Stop();
  EXPECT_EQ(std::vector<std::string>{"cancelled"}, journal.Entries());
}

// Many workers started and stopped at once, with and without a hold:
// every one runs what it was given or cancels it, exactly once.
TEST(Worker, ManyStartedAndStoppedTogetherEachRunOrCancelOnce) {
  for (int round = 0; round < 20; ++round) {
    std::atomic<int> settled{0};
    {
      std::unique_ptr<WorkerStartHold> hold(round % 2 ? new WorkerStartHold : nullptr);
      std::vector<std::unique_ptr<Worker>> workers;
      for (int i = 0; i < 8; ++i) {
        workers.emplace_back(new Worker);
        workers.back()->Start([] {}, 60000);
        ASSERT_TRUE(workers.back()->Post([&] { ++settled; }, [&] { ++settled; }));
      }
      if (round % 4 == 1) hold.reset();
      workers.clear();
    }
    EXPECT_EQ(8, settled.load()) << "round " << round;
  }
}

}  // namespace
