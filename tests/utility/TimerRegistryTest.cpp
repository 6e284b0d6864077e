/*
 * Tests one-shot timers that call a function from the message loop. Start only registers the
 * function; it runs when Pump dispatches the timer's message on the same thread, so the counters
 * need no lock. The registry is one instance shared by all tests, which is why every test ends
 * with CancelAll.
 */
#include "platform/wince/Message.h"
#include "utility/ClockTime.h"
#include "utility/TimerRegistry.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using KPN::Utility::TimerRegistry;

class Registry : public ::testing::Test {
 protected:
  // The functions refer to locals of a finished test, so none may be left for the next test's
  // Pump.
  void TearDown() override { TimerRegistry::Instance().CancelAll(); }
  // Runs the message loop until nothing is due for a while.
  void Pump(uint32_t quietMs) {
    const uint32_t start = KPN::Utility::GetMilliseconds();
    MSG msg;
    // The time counts from the start of the call, and messages do not extend it. The unsigned
    // difference stays right when the counter wraps.
    while (KPN::Utility::GetMilliseconds() - start < quietMs) {
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
      // Sleeps until a message arrives, 5 ms at most, so the loop neither spins nor overruns much.
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
  }
};

TEST_F(Registry, ZeroDelayRunsOnceAtTheNextDispatch) {
  int runs = 0;
  const uint32_t id = TimerRegistry::Instance().Start(0, [&] { ++runs; });
  EXPECT_NE(0u, id);
  // Even with a delay of 0, Start does not call the function itself.
  EXPECT_EQ(0, runs);
  Pump(60);
  EXPECT_EQ(1, runs);
  EXPECT_EQ(0u, TimerRegistry::Instance().PendingCount());
}

TEST_F(Registry, CancelledTimerNeverRuns) {
  int runs = 0;
  const uint32_t id = TimerRegistry::Instance().Start(20, [&] { ++runs; });
  TimerRegistry::Instance().Cancel(id);
  // Cancelling twice, or with an id that was never given out, has no effect.
  TimerRegistry::Instance().Cancel(id);
  TimerRegistry::Instance().Cancel(12345);
  Pump(60);
  EXPECT_EQ(0, runs);
}

TEST_F(Registry, FunctionThatStartsATimerKeepsTheNewOne) {
  // Identifiers come back once killed, so the new timer gets the identifier
  // of the one that is firing; it must survive the firing.
  std::vector<uint32_t> ids;
  std::vector<int> order;
  ids.push_back(TimerRegistry::Instance().Start(0, [&] {
    order.push_back(1);
    ids.push_back(TimerRegistry::Instance().Start(10, [&] { order.push_back(2); }));
  }));
  Pump(80);
  EXPECT_EQ((std::vector<int>{1, 2}), order);
  ASSERT_EQ(2u, ids.size());
  // Equal ids prove that the new timer took over the firing one's id, the case this test is about.
  EXPECT_EQ(ids[0], ids[1]);
}

TEST_F(Registry, CancelAllStopsEveryPendingTimer) {
  int runs = 0;
  for (int i = 0; i < 3; ++i) TimerRegistry::Instance().Start(10, [&] { ++runs; });
  EXPECT_EQ(3u, TimerRegistry::Instance().PendingCount());
  TimerRegistry::Instance().CancelAll();
  EXPECT_EQ(0u, TimerRegistry::Instance().PendingCount());
  Pump(50);
  EXPECT_EQ(0, runs);
}

TEST_F(Registry, MillisecondsFollowTheTickCount) {
  const uint32_t a = KPN::Utility::GetMilliseconds();
  KPN::Utility::Sleep(15);
  // One millisecond less than the sleep is allowed, as both readings are whole milliseconds.
  EXPECT_GE(KPN::Utility::GetMilliseconds() - a, 14u);
}

}  // namespace
