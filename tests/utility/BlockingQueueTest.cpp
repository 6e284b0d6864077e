#include "utility/BlockingQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <thread>
#include <vector>

using KPN::Utility::BlockingQueue;

TEST(BlockingQueueTest, ItemsComeBackInPushOrder) {
  BlockingQueue<int> queue;
  for (int i = 1; i <= 3; ++i) queue.Push(i);
  EXPECT_EQ(queue.Pop(), 1);
  EXPECT_EQ(queue.Pop(), 2);
  EXPECT_EQ(queue.Pop(), 3);
}

TEST(BlockingQueueTest, PopBlocksUntilAnotherThreadPushes) {
  BlockingQueue<int> queue;
  std::atomic<bool> pushed{false};
  // The clock starts before the producer does: a busy machine may run the
  // producer's pause before this thread gets to read the clock.
  const auto start = std::chrono::steady_clock::now();
  std::thread producer([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    pushed = true;
    queue.Push(7);
  });
  EXPECT_EQ(queue.Pop(), 7);
  EXPECT_TRUE(pushed);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(20));
  producer.join();
}

TEST(BlockingQueueTest, ASignalLeftOverFromAnUnwaitedPopGivesTheNullItem) {
  BlockingQueue<int> queue;
  queue.Push(5);
  EXPECT_EQ(queue.Pop(), 5);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(queue.Pop(), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
}

TEST(BlockingQueueTest, MoreItemsThanSignalsStayQueuedInOrder) {
  BlockingQueue<int> queue;
  for (int i = 1; i <= 300; ++i) queue.Push(i);
  for (int i = 1; i <= 300; ++i) ASSERT_EQ(queue.Pop(), i);
}

TEST(BlockingQueueTest, TimedPopAnswersTheTimeOutItem) {
  for (int timeoutItem : {1, 2}) {
    BlockingQueue<int> queue(timeoutItem);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(queue.TimedPop(100), timeoutItem);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(90));
    queue.Push(9);
    EXPECT_EQ(queue.TimedPop(100), 9);
  }
}

TEST(BlockingQueueTest, ManyProducersOneConsumerLoseNothing) {
  BlockingQueue<int> queue(-1);
  const int producers = 4, perProducer = 500;
  std::vector<std::thread> threads;
  for (int p = 0; p < producers; ++p)
    threads.emplace_back([&queue, p] {
      for (int i = 0; i < perProducer; ++i) queue.Push(p * perProducer + i + 1);
    });
  std::set<int> seen;
  while (static_cast<int>(seen.size()) < producers * perProducer) {
    const int item = queue.TimedPop(5000);
    ASSERT_NE(item, -1);
    if (item != 0) {
      EXPECT_TRUE(seen.insert(item).second) << item;
    }
  }
  for (auto& t : threads) t.join();
}

TEST(BlockingQueueTest, PointerItems) {
  int a = 0, b = 0;
  BlockingQueue<int*> queue;
  queue.Push(&a);
  queue.Push(&b);
  EXPECT_EQ(queue.Pop(), &a);
  EXPECT_EQ(queue.Pop(), &b);
  EXPECT_EQ(queue.TimedPop(10), nullptr);
}
