// The scopes that let senders use a transport without a reference of their
// own: an object withdrawn and waited for is never used after the wait, the
// wait lasts as long as a scope that began before it, nested scopes count as
// one, the waiting thread's own scopes are not waited for, and threads that
// come and go while a wait runs do not disturb it.
#include "rpc/SendScope.h"

#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace {

using Q2Q::detail::SendScope;

// What the users read; the owner spoils it (a plain write) after the wait,
// so that a use after the wait shows as a wrong value, and as a race to
// ThreadSanitizer.
struct Shared {
  int value = 42;
};

bool WaitUntil(const std::atomic<bool>& flag) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!flag.load()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::yield();
  }
  return true;
}

}  // namespace

TEST(SendScope, AnObjectWithdrawnAndWaitedForIsNeverUsedAfterTheWait) {
  SendScope::Prepare();
  std::atomic<Shared*> current{nullptr};
  std::atomic<bool> stop{false};
  std::atomic<long> uses{0}, wrong{0};
  std::vector<std::thread> users;
  for (int i = 0; i < 4; ++i)
    users.emplace_back([&, i] {
      while (!stop.load(std::memory_order_relaxed)) {
        SendScope scope;
        // Every other user also nests a scope inside its own.
        std::unique_ptr<SendScope> inner(i % 2 ? new SendScope : nullptr);
        if (Shared* shared = current.load(std::memory_order_acquire)) {
          // A use that lasts a while, as a send does.
          uses.fetch_add(1, std::memory_order_relaxed);
          for (int n = 0; n < 200; ++n)
            if (shared->value != 42) {
              wrong.fetch_add(1);
              break;
            }
        }
      }
    });
  std::vector<std::unique_ptr<Shared> > retired;
  for (int round = 0; round < 300; ++round) {
    retired.emplace_back(new Shared);
    const long before = uses.load();
    current.store(retired.back().get(), std::memory_order_release);
    while (uses.load() == before) std::this_thread::yield();
    current.store(nullptr);
    SendScope::WaitForScopesToEnd();
    retired.back()->value = 0;
  }
  stop = true;
  for (std::thread& user : users) user.join();
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_GE(uses.load(), 300);
}

TEST(SendScope, TheWaitLastsUntilEveryScopeThatBeganBeforeItHasEnded) {
  SendScope::Prepare();
  std::atomic<bool> inside{false}, leave{false}, waited{false};
  std::thread user([&] {
    SendScope scope;
    {
      // A nested scope that ends does not end the outer one.
      SendScope nested;
    }
    inside = true;
    WaitUntil(leave);
  });
  ASSERT_TRUE(WaitUntil(inside));
  std::thread owner([&] {
    SendScope::WaitForScopesToEnd();
    waited = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_FALSE(waited.load());
  leave = true;
  EXPECT_TRUE(WaitUntil(waited));
  user.join();
  owner.join();
}

TEST(SendScope, TheWaitingThreadsOwnScopeIsNotWaitedFor) {
  SendScope::Prepare();
  SendScope scope;
  SendScope::WaitForScopesToEnd();
  SUCCEED();
}

TEST(SendScope, ThreadsThatComeAndGoDuringWaitsLeaveThemWhole) {
  SendScope::Prepare();
  std::atomic<Shared*> current{nullptr};
  std::atomic<bool> stop{false};
  std::atomic<long> wrong{0};
  // Each thread sends a few times and ends, so records are made and
  // dropped all the while.
  std::thread spawner([&] {
    while (!stop.load()) {
      std::vector<std::thread> batch;
      for (int i = 0; i < 4; ++i)
        batch.emplace_back([&] {
          for (int n = 0; n < 50; ++n) {
            SendScope scope;
            if (Shared* shared = current.load(std::memory_order_acquire))
              if (shared->value != 42) wrong.fetch_add(1);
          }
        });
      for (std::thread& t : batch) t.join();
    }
  });
  std::vector<std::unique_ptr<Shared> > retired;
  for (int round = 0; round < 200; ++round) {
    retired.emplace_back(new Shared);
    current.store(retired.back().get(), std::memory_order_release);
    std::this_thread::yield();
    current.store(nullptr);
    SendScope::WaitForScopesToEnd();
    retired.back()->value = 0;
  }
  stop = true;
  spawner.join();
  EXPECT_EQ(wrong.load(), 0);
}
