#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "device/InactivityTimers.h"

namespace {

class RecordingActions : public KPN::Utility::InactivityActionsAbs {
 public:
  void PostLogout() override { Record("logout"); }
  void PostScreenSaverStart() override { Record("saver-start"); }
  void PostScreenSaverStop() override { Record("saver-stop"); }
  void PostTouchLock() override { Record("lock"); }
  uint32_t GetLogoutSeconds() override { return logoutSeconds; }
  bool HasScreenSaver() override { return screenSaver; }
  void Record(const char* what) {
    std::lock_guard<std::mutex> lock(mutex);
    calls.push_back(what);
  }
  std::vector<std::string> Calls() {
    std::lock_guard<std::mutex> lock(mutex);
    return calls;
  }
  std::atomic<uint32_t> logoutSeconds{0};
  bool screenSaver = true;
  std::mutex mutex;
  std::vector<std::string> calls;
};

typedef std::vector<std::string> Calls;

}  // namespace

// The thread's wait is replaced by handing the messages in by hand: each
// kTimeout stands for the smallest remaining time having passed.
TEST(InactivityTimersTest, LogoutScreenSaverAndTouchLockInOrder) {
  RecordingActions actions;
  actions.logoutSeconds = 3;
  InactivityTimers timers(actions);
  ASSERT_TRUE(timers.SetTimeout(1000, InactivityTimers::kScreenSaver));
  ASSERT_TRUE(timers.SetTimeout(2000, InactivityTimers::kTouchLock));
  ASSERT_TRUE(timers.SetTimeout(3000, InactivityTimers::kLogout));
  EXPECT_FALSE(timers.SetTimeout(5, 3));
  timers.ResetAll();
  timers.Handle(InactivityTimers::kRestart);
  EXPECT_EQ(actions.Calls(), Calls{"saver-stop"});
  EXPECT_EQ(timers.GetNextWait(), 1000);
  timers.Handle(InactivityTimers::kTimeout);
  EXPECT_EQ(timers.GetNextWait(), 1000);  // touch lock: 2000 - 1000
  timers.Handle(InactivityTimers::kTimeout);
  timers.Handle(InactivityTimers::kTimeout);
  EXPECT_EQ(actions.Calls(), (Calls{"saver-stop", "saver-start", "lock", "logout"}));
  EXPECT_EQ(timers.GetNextWait(), -1);
  timers.Handle(InactivityTimers::kTimeout);  // nothing runs
  EXPECT_EQ(actions.Calls().size(), 4u);
}

TEST(InactivityTimersTest, EqualTimesExpireTogetherAndExpiredTimersStayStopped) {
  RecordingActions actions;
  actions.logoutSeconds = 1;
  InactivityTimers timers(actions);
  timers.SetTimeout(1000, InactivityTimers::kLogout);
  timers.SetTimeout(1000, InactivityTimers::kTouchLock);
  timers.SetTimeout(1500, InactivityTimers::kScreenSaver);
  timers.Handle(InactivityTimers::kReconfigured);
  timers.Handle(InactivityTimers::kTimeout);
  EXPECT_EQ(actions.Calls(), (Calls{"logout", "lock"}));
  EXPECT_EQ(timers.GetRemaining(InactivityTimers::kLogout), -1);
  EXPECT_EQ(timers.GetRemaining(InactivityTimers::kScreenSaver), 500);
  timers.Handle(InactivityTimers::kTimeout);
  EXPECT_EQ(timers.GetRemaining(InactivityTimers::kLogout), -1);
}

TEST(InactivityTimersTest, ZeroDisablesAndNoLogoutTimeKeepsTimerZeroStopped) {
  RecordingActions actions;
  actions.screenSaver = false;
  InactivityTimers timers(actions);
  timers.SetTimeout(4000, InactivityTimers::kLogout);
  timers.SetTimeout(0, InactivityTimers::kTouchLock);
  EXPECT_EQ(timers.GetRemaining(InactivityTimers::kTouchLock), -1);
  timers.ResetAll();
  timers.Handle(InactivityTimers::kRestart);
  EXPECT_EQ(timers.GetRemaining(InactivityTimers::kLogout), -1);  // user management has no logout time
  EXPECT_EQ(timers.GetNextWait(), -1);
  EXPECT_TRUE(actions.Calls().empty());  // no screen saver: no stop either
}

TEST(InactivityTimersTest, ThreadRunsTheTimersAndStops) {
  RecordingActions actions;
  InactivityTimers timers(actions);
  ASSERT_TRUE(timers.Start());
  timers.SetTimeout(20, InactivityTimers::kTouchLock);
  for (int i = 0; i < 400 && actions.Calls().empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(actions.Calls(), Calls{"lock"});
  EXPECT_TRUE(timers.Stop());
}
