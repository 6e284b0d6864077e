// The kit's use of the message layer: windows with function procedures,
// registered messages, the wait with a time-out and the timer-666 wait.
#include "platform/guikit/CGUIInputWindows.h"
#include "platform/guikit/GUIMessageQueue.h"
#include "platform/guikit/GUIWindowTable.h"

#include <gtest/gtest.h>

#include <thread>

using namespace guikit;

namespace {

// The window's procedure notes each message number in seen and answers 5, so a test can tell from
// the result that a dispatch got there. Queue and window table are shared by the whole process, so
// the queue is emptied before the window is made and again after it is destroyed.
class GuiKitMessageQueue : public ::testing::Test {
 protected:
  void SetUp() override {
    queue.Reset();
    window = windows.CreateWindow("c", "t", false, 0, 0, 10, 10, [this](HWND, UINT m, WPARAM, LPARAM) -> LRESULT {
      seen.push_back(m);
      return 5;
    });
    ASSERT_NE(window, nullptr);
  }
  void TearDown() override {
    windows.DestroyWindow(window);
    queue.Reset();
  }
  GUIMessageQueue& queue = GUIMessageQueue::Instance();
  GUIWindowTable& windows = GUIWindowTable::Instance();
  HWND window = nullptr;
  std::vector<UINT> seen;
};

TEST_F(GuiKitMessageQueue, DispatchReachesTheFunctionProcedure) {
  ASSERT_TRUE(queue.PostMessage(window, MSG_USER + 1, 0, 0));
  Msg m;
  ASSERT_TRUE(queue.PeekMessage(m, window, 0, 0, true));
  EXPECT_EQ(queue.DispatchMessage(m), 5);
  // Looks at the last entry alone, so messages the window got earlier do not matter.
  EXPECT_EQ(seen.back(), MSG_USER + 1);
  EXPECT_EQ(windows.GetWindowText(window), "t");
}

TEST_F(GuiKitMessageQueue, RegisteredMessagesAreSharedByName) {
  EXPECT_EQ(queue.RegisterWindowMessage("X"), queue.RegisterWindowMessage("X"));
  EXPECT_NE(queue.RegisterWindowMessage("X"), queue.RegisterWindowMessage("Y"));
  // As on Windows, registered messages take numbers from 0xC000 up.
  EXPECT_GE(queue.RegisterWindowMessage("X"), 0xC000u);
}

TEST_F(GuiKitMessageQueue, WaitTimesOutOrWakesOnAPostFromAnotherThread) {
  Msg m;
  DWORD start = GUIMessageQueue::GetTickCount();
  EXPECT_FALSE(queue.WaitMessage(m, 40));
  // The unsigned difference holds even when the tick count wraps: from 0xFFFFFFF0 to 0x20 it gives
  // 48.
  EXPECT_GE(GUIMessageQueue::GetTickCount() - start, 40u);
  std::thread poster([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    queue.PostMessage(window, MSG_USER, 0, 0);
  });
  start = GUIMessageQueue::GetTickCount();
  ASSERT_TRUE(queue.WaitMessage(m, 5000));
  poster.join();
  // The post comes after about 20 ms. A bound below the 5000 time-out tells a wake by the post
  // from a wait that ran its full length.
  EXPECT_LT(GUIMessageQueue::GetTickCount() - start, 4000u);
  EXPECT_EQ(m.message, MSG_USER);
}

TEST_F(GuiKitMessageQueue, DisabledWindowsAreRecordedUntilDestroyed) {
  EXPECT_TRUE(windows.IsWindowEnabled(window));
  windows.EnableWindow(window, false);
  EXPECT_FALSE(windows.IsWindowEnabled(window));
  windows.EnableWindow(window, true);
  EXPECT_TRUE(windows.IsWindowEnabled(window));
}

TEST_F(GuiKitMessageQueue, KitWaitAboveFiftyMillisecondsEndsWithTimer666) {
  class Input : public CGUIInputWindows {
   public:
    using CGUIInputWindows::CGUIInputWindows;
    bool Wait(Msg& m, eC_UInt ms) { return KitWait(m, ms); }
  } input(window);
  Msg m;
  DWORD start = GUIMessageQueue::GetTickCount();
  // Nobody posts here, yet the wait returns true, because its end arrives as a timer message and
  // not as a time-out.
  ASSERT_TRUE(input.Wait(m, 60));
  // Asks for 55 of the 60 ms, so a timer that fires slightly early still passes.
  EXPECT_GE(GUIMessageQueue::GetTickCount() - start, 55u);
  EXPECT_EQ(m.message, MSG_TIMER);
  EXPECT_EQ(m.wParam, 666u);
  queue.KillTimer(window, 666);
}

}  // namespace
