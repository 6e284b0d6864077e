/*
 * Tests the two thread wrappers: the base class whose Run is overridden, and the handle class that
 * runs a function. Worker blocks in Run on an event until Stop, through RequestStop, sets it, so a
 * test can look at a thread that is certainly still alive. After each stop the scheduler's list of
 * ids shows whether the thread has left it.
 */
#include "platform/scheduler/ThreadScheduler.h"
#include "platform/wince/Event.h"
#include "platform/wince/Thread.h"
#include "platform/wince/Wait.h"
#include "utility/Thread.h"
#include "utility/ThreadHandle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

namespace {

// A worker that runs until asked to stop and notes the ids it ran on.
class Worker : public KPN::Utility::Thread {
 public:
  // The event is a manual-reset one and starts unset, so it stays set until Run resets it.
  explicit Worker(int priority = INT_MAX)
      : KPN::Utility::Thread(priority), m_stop(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
  // This runs before the base destructor, so the thread must have ended by then; the tests call
  // Stop themselves.
  ~Worker() override { CloseHandle(m_stop); }

  // Written on the worker's thread and read by the test, hence atomic.
  std::atomic<int> runs{0};
  std::atomic<DWORD> lastId{0};
  std::atomic<int> seenPriority{-1};

 protected:
  void Run() override {
    ++runs;
    lastId = GetCurrentThreadId();
    seenPriority = GetThreadPriority(GetCurrentThread());
    WaitForSingleObject(m_stop, INFINITE);
    // Without the reset a second Start would find the event still set and Run would return at
    // once.
    ResetEvent(m_stop);
  }
  void RequestStop() override { SetEvent(m_stop); }

 private:
  HANDLE m_stop;
};

bool Scheduled(DWORD id) {
  const std::vector<DWORD> ids = kpnlibc::ThreadScheduler::GetThreadIds();
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

TEST(ThreadBase, SecondStartIsRefused) {
  Worker worker;
  ASSERT_TRUE(worker.Start());
  const HANDLE first = worker.GetHandle();
  // A refused start leaves the running thread and its handle as they were.
  EXPECT_FALSE(worker.Start());
  EXPECT_EQ(first, worker.GetHandle());
  EXPECT_TRUE(worker.Stop());
  EXPECT_EQ(nullptr, worker.GetHandle());
  EXPECT_EQ(1, worker.runs.load());
}

TEST(ThreadBase, StartStopStartRunsTwoThreadsThatLeaveTheScheduler) {
  Worker worker;
  ASSERT_TRUE(worker.Start());
  EXPECT_TRUE(worker.Stop());
  // Copied here because the next run overwrites lastId.
  const DWORD first = worker.lastId;
  EXPECT_FALSE(Scheduled(first));
  ASSERT_TRUE(worker.Start());
  EXPECT_TRUE(worker.Stop());
  EXPECT_EQ(2, worker.runs.load());
  EXPECT_FALSE(Scheduled(worker.lastId));
}

TEST(ThreadBase, ExplicitPriorityMakesAPlainThreadWithThatPriority) {
  Worker worker(THREAD_PRIORITY_BELOW_NORMAL);
  ASSERT_TRUE(worker.Start());
  // Has to be read before Stop, which clears the handle.
  EXPECT_EQ(THREAD_PRIORITY_BELOW_NORMAL, GetThreadPriority(worker.GetHandle()));
  EXPECT_TRUE(worker.Stop());
  EXPECT_FALSE(Scheduled(worker.lastId));
  EXPECT_EQ(1, worker.runs.load());
}

TEST(ThreadBase, ThreadIdOfTheCaller) {
  KPN::Utility::ThreadId id;
  // Current also fills in the id passed to it, which the next line relies on.
  EXPECT_EQ(GetCurrentThreadId(), KPN::Utility::ThreadId::Current(id).Get());
  EXPECT_EQ(KPN::Utility::ThreadId(GetCurrentThreadId()), id);
}

TEST(ThreadHandleTest, ReturnsOnceTheThreadRunsAndSetsPriority) {
  std::atomic<int> ran{0};
  // Keeps the function from returning before the priority has been set and read back.
  HANDLE go = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  {
    KPN::Utility::ThreadHandle worker([&] {
      ++ran;
      WaitForSingleObject(go, INFINITE);
    });
    // No wait is needed here: the constructor returns with the id already known.
    EXPECT_NE(0u, worker.GetThreadId());
    EXPECT_TRUE(KPN::Utility::ThreadHandle::SetPriority(&worker, THREAD_PRIORITY_ABOVE_NORMAL));
    EXPECT_EQ(THREAD_PRIORITY_ABOVE_NORMAL, GetThreadPriority(worker.GetHandle()));
    SetEvent(go);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(worker.GetHandle(), 5000));
  }
  EXPECT_EQ(1, ran.load());
  // SetPriority takes a pointer and answers null with false.
  EXPECT_FALSE(KPN::Utility::ThreadHandle::SetPriority(nullptr, THREAD_PRIORITY_NORMAL));
  CloseHandle(go);
}

}  // namespace
