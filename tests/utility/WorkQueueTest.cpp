/*
 * Tests the queue that carries work items from other threads to the GUI thread. Post stores an
 * item and sets a one-shot timer on the window; the timer's message wakes the message loop, and
 * ProcessPending then runs the items in order. PumpMessages counts those wake-ups but runs no
 * items. Most tests work on one thread, and the last one lets eight threads post against a real
 * loop.
 */
#include "platform/wince/Message.h"
#include "platform/wince/Thread.h"
#include "platform/wince/Time.h"
#include "platform/wince/WakeBatch.h"
#include "platform/wince/Window.h"
#include "utility/WorkQueue.h"

#include <gtest/gtest.h>

#include <boost/bind/bind.hpp>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using KPN::Utility::WorkQueue;

class WorkQueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = CreateWindowExW(0, u"GuiWindow", u"Gui", 0, 0, 0, 800, 480, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, window);
  }
  void TearDown() override {
    // The queue is one shared instance that keeps its first window, so it has to go before the
    // next test sets another.
    WorkQueue::Destroy();
    DestroyWindow(window);
  }
  // Takes every waiting message; returns how many WM_TIMER 10000 came.
  int PumpMessages() {
    int wakeTimers = 0;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_TIMER && msg.wParam == WorkQueue::kWakeTimerId) ++wakeTimers;
      DispatchMessageW(&msg);
    }
    return wakeTimers;
  }
  HWND window = nullptr;
};

TEST_F(WorkQueueTest, EmptyItemQueuesNothingAndSetsNoTimer) {
  WorkQueue& queue = WorkQueue::Instance();
  queue.SetWindow(window);
  queue.Post(KPN::Utility::WorkItem());
  EXPECT_EQ(0, PumpMessages());
  // KillTimer fails when no such timer exists, which makes it a test for a pending wake-up.
  EXPECT_FALSE(KillTimer(window, WorkQueue::kWakeTimerId));
}

TEST_F(WorkQueueTest, ThreePostsWakeOnceAndRunInOrder) {
  WorkQueue& queue = WorkQueue::Instance();
  queue.SetWindow(window);
  std::vector<int> ran;
  // The first post sets the timer and the next two find it pending, so three items cause one
  // message.
  for (int i = 1; i <= 3; ++i) queue.Post([&ran, i] { ran.push_back(i); });
  EXPECT_EQ(1, PumpMessages());
  // The timer procedure killed the one-shot timer.
  EXPECT_FALSE(KillTimer(window, WorkQueue::kWakeTimerId));
  // Handling the timer message does not run the items; that is left to ProcessPending.
  EXPECT_TRUE(ran.empty());
  queue.ProcessPending();
  EXPECT_EQ((std::vector<int>{1, 2, 3}), ran);
}

TEST_F(WorkQueueTest, PostsOfABatchWakeTheGuiThreadOnceTheBatchIsComplete) {
  WorkQueue& queue = WorkQueue::Instance();
  queue.SetWindow(window);
  std::vector<int> ran;
  {
    const WakeBatch::Scope batch;
    queue.Post([&ran] { ran.push_back(1); });
    {
      // The end of an inner scope wakes nobody; the wake-up waits for the outermost one.
      const WakeBatch::Scope inner;
      queue.Post([&ran] { ran.push_back(2); });
    }
    EXPECT_EQ(0, PumpMessages());
    // The GUI thread may drain meanwhile; what follows still wakes it.
    queue.ProcessPending();
    // Another thread's post is no part of this thread's batch.
    std::thread other([&queue, &ran] { queue.Post([&ran] { ran.push_back(3); }); });
    // Joined first, so that the other thread's post and its timer are in place before the messages
    // are counted.
    other.join();
    EXPECT_EQ(1, PumpMessages());
    queue.ProcessPending();
    queue.Post([&ran] { ran.push_back(4); });
    EXPECT_EQ(0, PumpMessages());
  }
  // Item 4 was still held back; the end of the outer scope sets its timer.
  EXPECT_EQ(1, PumpMessages());
  EXPECT_FALSE(KillTimer(window, WorkQueue::kWakeTimerId));
  queue.ProcessPending();
  EXPECT_EQ((std::vector<int>{1, 2, 3, 4}), ran);
}

TEST_F(WorkQueueTest, PostBeforeTheWindowIsKnownRunsAtTheNextDrain) {
  WorkQueue& queue = WorkQueue::Instance();
  int ran = 0;
  queue.Post([&] { ++ran; });
  // Without a window no timer can be set, but the item is kept.
  EXPECT_EQ(0, PumpMessages());
  queue.SetWindow(window);
  queue.ProcessPending();
  EXPECT_EQ(1, ran);
}

TEST_F(WorkQueueTest, SecondWindowIsIgnored) {
  WorkQueue& queue = WorkQueue::Instance();
  queue.SetWindow(window);
  HWND other = CreateWindowExW(0, u"GuiWindow", u"Other", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  queue.SetWindow(other);
  EXPECT_EQ(window, queue.GetWindow());
  DestroyWindow(other);
}

TEST_F(WorkQueueTest, ItemPostedByAnItemRunsInTheSameDrain) {
  WorkQueue& queue = WorkQueue::Instance();
  std::vector<int> ran;
  queue.Post([&] {
    ran.push_back(1);
    WorkQueue::Instance().Post([&] { ran.push_back(2); });
  });
  // The drain goes on until the queue is empty, and an item may call Post while it runs.
  queue.ProcessPending();
  EXPECT_EQ((std::vector<int>{1, 2}), ran);
}

TEST_F(WorkQueueTest, BurstBeyondTheSemaphoreLimitLosesNothing) {
  WorkQueue& queue = WorkQueue::Instance();
  queue.SetWindow(window);
  int ran = 0;
  // Nothing drains in between, so all 300 items wait at the same time.
  for (int i = 0; i < 300; ++i) queue.Post([&] { ++ran; });
  queue.ProcessPending();
  EXPECT_EQ(300, ran);
}

TEST_F(WorkQueueTest, ThrowingItemLeavesTheRestQueued) {
  WorkQueue& queue = WorkQueue::Instance();
  std::vector<int> ran;
  queue.Post([&] { ran.push_back(1); });
  queue.Post([] { throw std::runtime_error("item failed"); });
  queue.Post([&] { ran.push_back(3); });
  EXPECT_THROW(queue.ProcessPending(), std::runtime_error);
  EXPECT_EQ((std::vector<int>{1}), ran);
  // The item that threw is already gone: the second drain does not throw again and goes on with
  // the third.
  queue.ProcessPending();
  EXPECT_EQ((std::vector<int>{1, 3}), ran);
}

TEST_F(WorkQueueTest, DestroyDropsPendingItemsUnrun) {
  int ran = 0;
  WorkQueue::Instance().Post([&] { ++ran; });
  WorkQueue::Destroy();
  // Instance creates a new queue after Destroy, and that one is empty.
  WorkQueue::Instance().ProcessPending();
  EXPECT_EQ(0, ran);
}

// Records, per posting thread, the sequence numbers in the order they ran
// and whether every item ran on the GUI thread.
struct Ledger {
  std::vector<std::vector<int>> seen;
  DWORD guiThread = 0;
  // Atomic because it counts the very case in which Record runs on a wrong thread; the other
  // members rely on a single thread.
  std::atomic<int> offThread{0};
  int total = 0;
  void Record(int producer, int sequence) {
    if (GetCurrentThreadId() != guiThread) ++offThread;
    seen[producer].push_back(sequence);
    ++total;
  }
};

TEST_F(WorkQueueTest, ManyProducersEveryItemOnceInOrderOnTheGuiThread) {
  const int producers = 8;
  const int perProducer = 3000;
  WorkQueue& queue = WorkQueue::Instance();
  queue.SetWindow(window);
  Ledger ledger;
  // Sized before any thread posts, since Record indexes without a check.
  ledger.seen.resize(producers);
  ledger.guiThread = GetCurrentThreadId();

  std::vector<std::thread> threads;
  for (int p = 0; p < producers; ++p) {
    threads.emplace_back([&queue, &ledger, p] {
      for (int i = 0; i < perProducer; ++i) {
        // The bound item holds copies of p and i and a pointer to the ledger, which has to outlive
        // the queued items.
        queue.Post(boost::bind(&Ledger::Record, &ledger, p, i));
        // Pauses at 0, 500 and so on up to 2500, giving the GUI loop a chance to empty the queue
        // so that later posts have to wake it again.
        if (i % 500 == 0) Sleep(1);
      }
    });
  }
  // The GUI loop: peek, drain, then block in the message wait, which only
  // the queue's wake-up timer can end (no other source posts here).
  int missedWakeUps = 0;
  while (ledger.total < producers * perProducer) {
    PumpMessages();
    queue.ProcessPending();
    // Without this check the loop would wait for a message after the last item and count a missed
    // wake-up.
    if (ledger.total == producers * perProducer) break;
    // Five seconds without a message while items are outstanding means that a wake-up was lost.
    if (MsgWaitForMultipleObjects(0, nullptr, FALSE, 5000, QS_ALLINPUT) == WAIT_TIMEOUT) {
      ++missedWakeUps;
      break;
    }
  }
  for (std::thread& t : threads) t.join();
  PumpMessages();
  // Collects what is left after an early break, so a lost wake-up shows in its own counter and not
  // as missing items.
  queue.ProcessPending();

  EXPECT_EQ(0, missedWakeUps);
  EXPECT_EQ(0, ledger.offThread.load());
  ASSERT_EQ(producers * perProducer, ledger.total);
  for (int p = 0; p < producers; ++p) {
    ASSERT_EQ(static_cast<size_t>(perProducer), ledger.seen[p].size());
    // Order is promised per producer; how the producers interleave is left open.
    for (int i = 0; i < perProducer; ++i) ASSERT_EQ(i, ledger.seen[p][i]) << "producer " << p;
  }
}

}  // namespace
