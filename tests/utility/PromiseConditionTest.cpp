/*
 * Checks the waiting primitives: a Promise that hands a value to its Future, and a Condition used
 * with a ScopedLock on a critical section. The Section fixture supplies the last two. TimedWait
 * returns true when the time ran out and false otherwise, and WaitRemaining counts its time from a
 * start tick that the caller took.
 */
#include "platform/wince/Time.h"
#include "utility/Condition.h"
#include "utility/Promise.h"
#include "utility/ScopedLock.h"
#include "utility/SystemError.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using KPN::Utility::Condition;
using KPN::Utility::Future;
using KPN::Utility::Promise;
using KPN::Utility::ScopedLock;

typedef std::chrono::steady_clock Clock;
long ElapsedMs(Clock::time_point start) {
  return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

class Section : public ::testing::Test {
 protected:
  void SetUp() override { InitializeCriticalSection(&section); }
  void TearDown() override {
    DeleteCriticalSection(&section);
    // The bias shifts the tick count for the whole process, so later tests would see it if it
    // stayed.
    wince::SetTickCountBias(0);
  }
  CRITICAL_SECTION section;
  Condition condition;
};

TEST(PromiseFuture, ValueSetBeforeTheWaitIsNotLost) {
  Promise<bool> promise;
  Future<bool> future = promise.GetFuture();
  promise.SetValue(true);
  future.Wait();
  EXPECT_TRUE(future.GetValue());
}

TEST(PromiseFuture, WaiterWakesWhenAnotherThreadSets) {
  Promise<bool> promise;
  Future<bool> future = promise.GetFuture();
  // The thread works on a copy of the promise, and the future taken from the original still wakes,
  // so copies share one state.
  std::thread setter([promise]() mutable {
    Sleep(20);
    promise.SetValue(true);
  });
  future.Wait();
  EXPECT_TRUE(future.GetValue());
  setter.join();
}

TEST(PromiseFuture, SystemErrorHasEmptyMessageAndItsCode) {
  KPN::Utility::SystemError error(0);
  EXPECT_STREQ("", error.what());
  EXPECT_EQ(0, error.GetCode());
  KPN::Utility::SystemError copy = KPN::Utility::SystemError(183);
  EXPECT_EQ(183, copy.GetCode());
}

TEST_F(Section, TimedWaitReportsTimeoutAndHoldsTheLockAgain) {
  ScopedLock lock(&section);
  const Clock::time_point start = Clock::now();
  EXPECT_TRUE(condition.TimedWait(lock, 100));
  // Whole milliseconds are counted, so 99.9 ms would show as 99.
  EXPECT_GE(ElapsedMs(start), 99);
  EXPECT_TRUE(lock.IsLocked());
  // No thread waits at this moment. The signal is kept, and the next wait takes it instead of
  // timing out.
  condition.Signal();
  EXPECT_FALSE(condition.TimedWait(lock, 100));
  EXPECT_TRUE(lock.IsLocked());
}

TEST_F(Section, WaitsOnALockThatIsNotHeldReturnAtOnce) {
  ScopedLock lock(&section);
  lock.Unlock();
  const Clock::time_point start = Clock::now();
  condition.Wait(lock);
  EXPECT_FALSE(condition.TimedWait(lock, 1000));
  EXPECT_LT(ElapsedMs(start), 500);
  EXPECT_FALSE(lock.IsLocked());
}

TEST_F(Section, WaitRemainingWithNothingLeftDoesNotWait) {
  ScopedLock lock(&section);
  const DWORD start = GetTickCount() - 5000;
  EXPECT_FALSE(condition.WaitRemaining(start, 3000, lock));
  EXPECT_TRUE(lock.IsLocked());
}

TEST_F(Section, WaitRemainingAcrossTheTickWrap) {
  // Place "now" 256 ms after the wrap; the start lies 256 ms before it.
  wince::SetTickCountBias(0);
  // Unsigned arithmetic sets the tick count to 256. From the start 0xFFFFFF00 that makes 512 ms
  // gone, so 488 of the 1000 ms remain to be waited. The bias was cleared first because this sum
  // reads the biased count.
  wince::SetTickCountBias(256u - GetTickCount());
  const DWORD start = 0xFFFFFFFFu - 255u;
  ScopedLock lock(&section);
  const Clock::time_point began = Clock::now();
  EXPECT_TRUE(condition.WaitRemaining(start, 1000, lock));
  const long waited = ElapsedMs(began);
  EXPECT_GE(waited, 470);
  EXPECT_LE(waited, 900);
  EXPECT_TRUE(lock.IsLocked());
}

TEST_F(Section, SignalWakesAWaiterInTheClassicLoop) {
  bool ready = false;
  std::thread signaller([&] {
    Sleep(20);
    ScopedLock lock(&section);
    ready = true;
    condition.Signal();
  });
  {
    ScopedLock lock(&section);
    // Taken once before the loop, so the 5000 ms limit all passes together. ready changes under
    // the same lock, so a signal cannot slip in between the test and the wait.
    const DWORD start = GetTickCount();
    while (!ready && condition.WaitRemaining(start, 5000, lock)) {
    }
    EXPECT_TRUE(ready);
  }
  // The lock is released before the join; the signaller needs it to finish.
  signaller.join();
}

}  // namespace
