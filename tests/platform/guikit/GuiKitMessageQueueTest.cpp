// The GUI thread's message queue: filters, timers and the blocking wait.
#include "platform/guikit/GUIMessageQueue.h"
#include "platform/guikit/GUIWindowTable.h"

#include <gtest/gtest.h>

#include <thread>

using namespace guikit;

namespace {

class GuiKitMessageQueue : public ::testing::Test {
protected:
    void SetUp() override { queue.Reset(); }
    void TearDown() override { queue.Reset(); }
    GUIMessageQueue& queue = GUIMessageQueue::Instance();
    HWND a = reinterpret_cast<HWND>(0x10), b = reinterpret_cast<HWND>(0x20);
};

TEST_F(GuiKitMessageQueue, PeekFiltersByWindowAndRange) {
    queue.PostMessage(a, MSG_KEYDOWN, 1, 0);
    queue.PostMessage(b, MSG_MOUSEMOVE, 0, 0);
    queue.PostMessage(a, MSG_LBUTTONDOWN, 0, 0);
    Msg m;
    ASSERT_TRUE(queue.PeekMessage(m, a, MSG_MOUSEFIRST, MSG_MOUSELAST, false));
    EXPECT_EQ(m.message, MSG_LBUTTONDOWN);
    ASSERT_TRUE(queue.PeekMessage(m, nullptr, MSG_MOUSEFIRST, MSG_MOUSELAST, true));
    EXPECT_EQ(m.hwnd, b);
    ASSERT_TRUE(queue.PeekMessage(m, nullptr, 0, 0, true));
    EXPECT_EQ(m.message, MSG_KEYDOWN);
    ASSERT_TRUE(queue.PeekMessage(m, nullptr, 0, 0, true));
    EXPECT_EQ(m.message, MSG_LBUTTONDOWN);
    EXPECT_FALSE(queue.PeekMessage(m, nullptr, 0, 0, true));
}

TEST_F(GuiKitMessageQueue, TimerFiresAfterItsPeriodAndCanBeReplacedOrKilled) {
    Msg m;
    queue.SetTimer(a, 7, 30, nullptr);
    EXPECT_FALSE(queue.PeekMessage(m, nullptr, 0, 0, true));
    ASSERT_TRUE(queue.WaitMessage(m, 2000));
    EXPECT_EQ(m.message, MSG_TIMER);
    EXPECT_EQ(m.wParam, 7u);
    // Setting it again replaces it; killing it stops it.
    queue.SetTimer(a, 7, 10000, nullptr);
    EXPECT_FALSE(queue.WaitMessage(m, 30));
    EXPECT_TRUE(queue.KillTimer(a, 7));
    EXPECT_FALSE(queue.KillTimer(a, 7));
}

void KillOnFire(HWND hwnd, UINT, UINT_PTR id, DWORD) { GUIMessageQueue::Instance().KillTimer(hwnd, id); }

TEST_F(GuiKitMessageQueue, ZeroPeriodTimerWakesAWaitFromAnotherThread) {
    std::thread poster([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        queue.SetTimer(a, 10000, 0, KillOnFire);
    });
    Msg m;
    DWORD start = GUIMessageQueue::GetTickCount();
    ASSERT_TRUE(queue.WaitMessage(m, INFINITE));
    poster.join();
    EXPECT_LT(GUIMessageQueue::GetTickCount() - start, 2000u);
    EXPECT_EQ(m.message, MSG_TIMER);
    queue.DispatchMessage(m);
    EXPECT_FALSE(queue.WaitMessage(m, 20));
}

TEST_F(GuiKitMessageQueue, WaitTimesOutWithoutMessages) {
    Msg m;
    DWORD start = GUIMessageQueue::GetTickCount();
    EXPECT_FALSE(queue.WaitMessage(m, 40));
    EXPECT_GE(GUIMessageQueue::GetTickCount() - start, 40u);
}

TEST_F(GuiKitMessageQueue, DispatchReachesTheWindowProcedure) {
    UINT seen = 0;
    GUIWindowTable& windows = GUIWindowTable::Instance();
    HWND w = windows.CreateWindow("c", "t", false, 0, 0, 10, 10, [&](HWND, UINT m, WPARAM, LPARAM) -> LRESULT {
        seen = m;
        return 5;
    });
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(queue.DispatchMessage(Msg{w, MSG_USER + 1, 0, 0, 0}), 5);
    EXPECT_EQ(seen, MSG_USER + 1);
    EXPECT_EQ(queue.RegisterWindowMessage("X"), queue.RegisterWindowMessage("X"));
    EXPECT_NE(queue.RegisterWindowMessage("X"), queue.RegisterWindowMessage("Y"));
    EXPECT_TRUE(windows.DestroyWindow(w));
    EXPECT_FALSE(windows.IsWindow(w));
}

} // namespace
