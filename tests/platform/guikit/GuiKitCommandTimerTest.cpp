// The command handler's deferred execution and the kit timer.
#include "GuiKitFixture.h"

#include "platform/guikit/CGUIButton.h"
#include "platform/guikit/CGUIInputWindows.h"
#include "platform/guikit/GUIWindowTable.h"
#include "platform/guikit/CGUIQuitCmd.h"

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// Tests drive the command handler and the kit timer by hand and check what ran, in which order and
// when. Commands queued with AddCommand wait until Process or the gui's RunOnce takes them; Record
// then appends its name to the test's log and runs an optional extra action. Tickers register
// through StartAnimation, and the timer calls them from its own Process once the fixture's clock,
// now, has reached their due time. Handler and timer are both singletons reached through Instance,
// so a test empties or steps them explicitly instead of creating its own.
class Record : public CGUICommand {
 public:
  Record(std::vector<std::string>* log, std::string name, std::function<void()> extra = nullptr)
      : m_log(log), m_name(std::move(name)), m_extra(std::move(extra)) {}
  void Do() override {
    // Logged before the extra action runs, so a command whose action throws still leaves its name
    // in the log.
    m_log->push_back(m_name);
    if (m_extra) m_extra();
  }

 private:
  // Borrowed, not owned: the test's vector must outlive each queued command that points to it.
  std::vector<std::string>* m_log;
  std::string m_name;
  std::function<void()> m_extra;
};

using GuiKitCommands = GuiKitFixture;

TEST_F(GuiKitCommands, CommandsRunInOrderOnlyWhenProcessed) {
  std::vector<std::string> log;
  CGUICommandHandler& handler = CGUICommandHandler::Instance();
  handler.AddCommand(std::make_shared<Record>(&log, "a"));
  handler.AddCommand(std::make_shared<Record>(&log, "b"));
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(handler.Process(), 2u);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
  EXPECT_FALSE(handler.HasPendingCommands());
}

// A pass takes only what was queued when it began, so a command that adds another cannot keep one
// Process call running on and on.
TEST_F(GuiKitCommands, CommandAddedWhileRunningWaitsForTheNextPass) {
  std::vector<std::string> log;
  CGUICommandHandler& handler = CGUICommandHandler::Instance();
  handler.AddCommand(
      std::make_shared<Record>(&log, "first", [&] { handler.AddCommand(std::make_shared<Record>(&log, "later")); }));
  EXPECT_EQ(handler.Process(), 1u);
  EXPECT_EQ(log, (std::vector<std::string>{"first"}));
  EXPECT_EQ(handler.Process(), 1u);
  EXPECT_EQ(log.back(), "later");
}

TEST_F(GuiKitCommands, ThrowingCommandIsReportedAndTheOthersStillRun) {
  std::vector<std::string> log;
  CGUICommandHandler& handler = CGUICommandHandler::Instance();
  handler.AddCommand(std::make_shared<Record>(&log, "bad", [] { throw std::runtime_error("broken"); }));
  handler.AddCommand(std::make_shared<Record>(&log, "good"));
  // The failed command counts as run too, hence 2 and not 1.
  EXPECT_EQ(handler.Process(), 2u);
  EXPECT_EQ(log, (std::vector<std::string>{"bad", "good"}));
  EXPECT_NE(handler.GetLastError().find("CGUICommandHandler::Process"), std::string::npos);
}

// The tail is never added to the handler itself; it runs because it hangs on the head.
TEST_F(GuiKitCommands, ChainedCommandsRunAfterTheirHead) {
  std::vector<std::string> log;
  auto head = std::make_shared<Record>(&log, "head");
  head->AddAdditionalCmd(std::make_shared<Record>(&log, "tail"));
  CGUICommandHandler::Instance().AddCommand(head);
  head.reset();  // the handler keeps it alive
  CGUICommandHandler::Instance().Process();
  EXPECT_EQ(log, (std::vector<std::string>{"head", "tail"}));
}

TEST_F(GuiKitCommands, ButtonCommandRunsAfterTheEventInTheStep) {
  std::vector<std::string> log;
  CGUIButton* button = new CGUIButton(gui.get(), 0, 0, Px(50), Px(20), "b");
  button->SetCommand(std::make_shared<Record>(&log, "pressed"));
  // The click lies inside the 50 by 20 button but only queues its command; RunOnce runs it
  // afterwards, so the command never works inside the mouse event.
  Click(5, 5);
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(gui->RunOnce());
  EXPECT_EQ(log, (std::vector<std::string>{"pressed"}));
}

TEST_F(GuiKitCommands, QuitCommandEndsTheStep) {
  CGUICommandHandler::Instance().AddCommand(std::make_shared<CGUIQuitCmd>());
  EXPECT_FALSE(gui->RunOnce());
}

// The new window becomes the current input, and the worker's AddCommand sends it a message that
// ends the wait. The command itself still runs on this thread, in Process after the join, so the
// log needs no lock.
TEST_F(GuiKitCommands, AddingFromAnotherThreadWakesTheMessageWait) {
  std::vector<std::string> log;
  HWND window = guikit::GUIWindowTable::Instance().CreateWindow("c", "t", false, 0, 0, 10, 10, nullptr);
  CGUIInputWindows input(window);
  CGUIInputWindows::SetCurrent(&input);
  std::thread worker([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    CGUICommandHandler::Instance().AddCommand(std::make_shared<Record>(&log, "posted"));
  });
  guikit::Msg msg;
  DWORD start = guikit::GUIMessageQueue::GetTickCount();
  EXPECT_TRUE(guikit::GUIMessageQueue::Instance().WaitMessage(msg, 5000));
  // Unsigned subtraction stays right even if the tick count wraps between the two readings.
  EXPECT_LT(guikit::GUIMessageQueue::GetTickCount() - start, 4000u);
  worker.join();
  EXPECT_EQ(msg.hwnd, window);
  EXPECT_EQ(CGUICommandHandler::Instance().Process(), 1u);
  guikit::GUIWindowTable::Instance().DestroyWindow(window);
}

class Ticker : public CGUIAnimatable {
 public:
  void DoAnimate(const eC_Value& times) override {
    ++ticks;
    lastTimes = times;
    // Called last, so a hook already sees the new tick count and may restart, stop or delete
    // tickers.
    if (onTick) onTick();
  }
  int ticks = 0;
  eC_Value lastTimes = 0;
  std::function<void()> onTick;
};

using GuiKitTimer = GuiKitFixture;

TEST_F(GuiKitTimer, CallbacksRunWhenTheirPeriodHasPassed) {
  CGUITimer& timer = CGUITimer::Instance();
  Ticker fast, slow;
  fast.StartAnimation(100);
  slow.StartAnimation(300);
  EXPECT_EQ(timer.GetTimeToNextCallback(), 100u);
  now += 99;
  EXPECT_EQ(timer.Process(), 0u);
  EXPECT_EQ(timer.GetTimeToNextCallback(), 1u);
  now += 1;
  EXPECT_EQ(timer.Process(), 1u);
  EXPECT_EQ(fast.ticks, 1);
  // The clock goes from 100 to 350. Fast last ran at 100, so 250 / 100 = 2.5 periods arrive as one
  // call with that factor, not as two calls; slow was due at 300 and runs once.
  now += 250;  // fast is 2.5 periods late
  timer.Process();
  EXPECT_EQ(fast.ticks, 2);
  EXPECT_EQ(fast.lastTimes, eC_FromFloat(2.5f));
  EXPECT_EQ(slow.ticks, 1);
}

TEST_F(GuiKitTimer, WaitIsCappedAtOneSecondAndZeroWhenDue) {
  CGUITimer& timer = CGUITimer::Instance();
  // With nothing registered the wait is still 1000, so a caller that sleeps this long wakes at
  // least once a second.
  EXPECT_EQ(timer.GetTimeToNextCallback(), 1000u);
  Ticker t;
  t.StartAnimation(5000);
  EXPECT_EQ(timer.GetTimeToNextCallback(), 1000u);
  // The callback is now 1000 ms overdue; the wait must be 0 here, not an underflowed unsigned
  // difference.
  now += 6000;
  EXPECT_EQ(timer.GetTimeToNextCallback(), 0u);
}

// Both tickers are due at 10, so the timer must cope with a registration that vanishes in the
// middle of its pass.
TEST_F(GuiKitTimer, StoppedOrDestroyedCallbacksNeverRun) {
  CGUITimer& timer = CGUITimer::Instance();
  Ticker kept;
  Ticker* victim = new Ticker;
  victim->StartAnimation(10);
  kept.StartAnimation(10);
  // The first callback to run deletes the other one.
  kept.onTick = [&] {
    delete victim;
    victim = nullptr;
  };
  now += 10;
  timer.Process();
  EXPECT_EQ(kept.ticks, 1);
  EXPECT_TRUE(victim == nullptr);
  kept.StopAnimation();
  EXPECT_FALSE(kept.IsAnimating());
  now += 10;
  EXPECT_EQ(timer.Process(), 0u);
}

// The restart at 10 with period 20 makes the next call due at 30. A leftover registration with the
// old period would run at 20, where Process must return 0.
TEST_F(GuiKitTimer, RestartingFromTheCallbackKeepsOneRegistration) {
  Ticker t;
  t.onTick = [&] { t.StartAnimation(20); };
  t.StartAnimation(10);
  now += 10;
  CGUITimer::Instance().Process();
  EXPECT_TRUE(t.IsAnimating());
  now += 10;
  EXPECT_EQ(CGUITimer::Instance().Process(), 0u);
  now += 10;
  EXPECT_EQ(CGUITimer::Instance().Process(), 1u);
}

// Closer starts at 305, after the 5 ms the opener took, and is due at 3305. Counted from the start
// of the pass it would be due at 3300 and wrongly run at 3304, the first check after the pass.
TEST_F(GuiKitTimer, ACallbackStartedDuringAPassWaitsItsPeriodEvenWhenThePassTookTime) {
  CGUITimer& timer = CGUITimer::Instance();
  Ticker opener, closer;
  // The first callback takes 5 ms and then starts a 3000 ms callback.
  opener.onTick = [&] {
    opener.StopAnimation();
    now += 5;
    closer.StartAnimation(3000);
  };
  opener.StartAnimation(300);
  now += 300;
  EXPECT_EQ(timer.Process(), 1u);
  EXPECT_EQ(closer.ticks, 0);
  now += 2999;
  timer.Process();
  EXPECT_EQ(closer.ticks, 0);
  now += 1;
  timer.Process();
  EXPECT_EQ(closer.ticks, 1);
}

}  // namespace
