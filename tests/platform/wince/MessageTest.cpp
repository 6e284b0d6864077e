/*
 * Drives windows, message queues and timers through their Win32 calls. The fixture makes a window
 * whose procedure notes each message in the running test's list. Posted messages and due timers
 * are fetched with PeekMessageW or GetMessageW, and DispatchMessageW hands them to a window or
 * timer procedure, while other threads post, send or set timers to wake the waiting one. Later
 * tests put an input pump or a display's own wait into the waiting, and attach a backend that is
 * told of changes to the window.
 */
#include "platform/wince/Event.h"
#include "platform/wince/Message.h"
#include "platform/wince/MessageQueue.h"
#include "platform/wince/Thread.h"
#include "platform/wince/Time.h"
#include "platform/wince/Wait.h"
#include "platform/wince/Window.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// A steady clock does not jump when the system time is set, so the measured times hold.
typedef std::chrono::steady_clock Clock;
long ElapsedMs(Clock::time_point start) {
  return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// Records what the window procedure receives.
thread_local std::vector<UINT>* t_seen = nullptr;
// Two answers serve the tests. WM_USER + 1 returns twice its wParam, which shows that the
// procedure ran, and WM_CREATE returns -1, which refuses the window, when the creation parameter
// is 1. t_seen belongs to the thread, so a call on a thread that has not set it records nothing.
LRESULT RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (t_seen) t_seen->push_back(message);
  if (message == WM_USER + 1) return static_cast<LRESULT>(wParam * 2);
  if (message == WM_CREATE) {
    const CREATESTRUCTW* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    if (create->lpCreateParams == reinterpret_cast<LPVOID>(1)) return -1;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

class Windows : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set before the window is made, because WM_CREATE arrives during CreateWindowExW.
    t_seen = &seen;
    WNDCLASSW cls{};
    cls.lpfnWndProc = RecordingProc;
    cls.lpszClassName = u"Recording";
    RegisterClassW(&cls);
    window = CreateWindowExW(0, u"Recording", u"Main", 0, 0, 0, 800, 480, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, window);
  }
  void TearDown() override {
    // Some tests destroy the window themselves. The list is let go only afterwards, as
    // DestroyWindow still calls the procedure.
    if (IsWindow(window)) DestroyWindow(window);
    t_seen = nullptr;
  }
  std::vector<UINT> seen;
  HWND window = nullptr;
};

std::atomic<int> g_timerCalls{0};
void CountingTimer(HWND, UINT, UINT_PTR, DWORD) { ++g_timerCalls; }

TEST_F(Windows, CreateAndDestroyReachTheProcedure) {
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(WM_CREATE, seen.front());
  EXPECT_TRUE(DestroyWindow(window));
  EXPECT_EQ(WM_DESTROY, seen.back());
  EXPECT_FALSE(IsWindow(window));
  EXPECT_FALSE(DestroyWindow(window));
  // The parameter 1 makes RecordingProc refuse WM_CREATE. The call then returns null, and no
  // window of that title may be left to find.
  EXPECT_EQ(nullptr, CreateWindowExW(0, u"Recording", u"Refused", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                                     reinterpret_cast<LPVOID>(1)));
  EXPECT_EQ(nullptr, FindWindowW(u"Recording", u"Refused"));
}

TEST_F(Windows, PostedMessagesKeepOrderAndFilters) {
  PostMessageW(window, WM_USER, 1, 0);
  PostMessageW(nullptr, WM_APP, 2, 0);
  PostMessageW(window, WM_USER + 2, 3, 0);
  MSG msg;
  // The filter takes the third message out of the queue and leaves the two before it in their
  // order.
  ASSERT_TRUE(PeekMessageW(&msg, window, WM_USER + 2, WM_USER + 2, PM_REMOVE));
  EXPECT_EQ(3u, msg.wParam);
  // PM_NOREMOVE only looks, so the next call gets the same WM_USER again.
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(WM_USER, msg.message);
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(WM_USER, msg.message);
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(WM_APP, msg.message);
  // A message posted without a window goes to the thread's queue and is fetched with a null
  // window.
  EXPECT_EQ(nullptr, msg.hwnd);
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  PostQuitMessage(7);
  // GetMessageW returns 0 for WM_QUIT, and the exit code 7 travels in wParam.
  EXPECT_FALSE(GetMessageW(&msg, nullptr, 0, 0));
  EXPECT_EQ(7u, msg.wParam);
  EXPECT_FALSE(PostMessageW(reinterpret_cast<HWND>(0x1234), WM_USER, 0, 0));
}

TEST_F(Windows, DispatchRunsProcedureOrTimerProcedure) {
  // Built by hand and never queued: dispatching it calls RecordingProc directly, which doubles 21
  // to 42.
  MSG msg{window, WM_USER + 1, 21, 0, 0, {0, 0}};
  EXPECT_EQ(42, DispatchMessageW(&msg));
  g_timerCalls = 0;
  // With an interval of 0 the timer is due at once, so the peek finds it without a wait. As it has
  // a procedure of its own, DispatchMessageW calls CountingTimer.
  ASSERT_NE(0u, SetTimer(window, 5, 0, CountingTimer));
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(WM_TIMER, msg.message);
  EXPECT_EQ(5u, msg.wParam);
  DispatchMessageW(&msg);
  EXPECT_EQ(1, g_timerCalls.load());
  EXPECT_TRUE(KillTimer(window, 5));
  EXPECT_FALSE(KillTimer(window, 5));
  // Gives a timer that was not really killed the time to come due again.
  Sleep(15);
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(Windows, TimerRepeatsUntilKilledAndResettingReplaces) {
  SetTimer(window, 9, 20, nullptr);
  // The same window and id replace the first timer instead of adding one. Three ticks of 20 ms
  // then take about 60 ms, while two timers side by side would be done sooner; the check for 55
  // leaves some room.
  SetTimer(window, 9, 20, nullptr);
  const Clock::time_point start = Clock::now();
  MSG msg;
  int ticks = 0;
  while (ticks < 3 && ElapsedMs(start) < 2000) {
    if (MsgWaitForMultipleObjects(0, nullptr, FALSE, 1000, QS_ALLINPUT) == WAIT_OBJECT_0 &&
        PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      EXPECT_EQ(WM_TIMER, msg.message);
      ++ticks;
    }
  }
  EXPECT_EQ(3, ticks);
  EXPECT_GE(ElapsedMs(start), 55);
  KillTimer(window, 9);
}

TEST(ThreadTimers, GetTheirOwnIdentifiers) {
  const UINT_PTR a = SetTimer(nullptr, 0, 1000, CountingTimer);
  const UINT_PTR b = SetTimer(nullptr, 0, 1000, CountingTimer);
  EXPECT_NE(0u, a);
  EXPECT_NE(0u, b);
  EXPECT_NE(a, b);
  // Passing an id already given out resets that timer. Its interval drops from 1000 ms to 0, so a
  // is due at once while b is not.
  EXPECT_EQ(a, SetTimer(nullptr, a, 0, CountingTimer));
  g_timerCalls = 0;
  MSG msg;
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(a, msg.wParam);
  EXPECT_EQ(nullptr, msg.hwnd);
  DispatchMessageW(&msg);
  EXPECT_EQ(1, g_timerCalls.load());
  EXPECT_TRUE(KillTimer(nullptr, a));
  EXPECT_TRUE(KillTimer(nullptr, b));
}

TEST_F(Windows, SendFromAnotherThreadRunsOnTheOwnerThread) {
  std::atomic<LRESULT> result{0};
  // SendMessageW blocks this thread until the window's owner has run the procedure.
  std::thread sender([&] { result = SendMessageW(window, WM_USER + 1, 50, 0); });
  MSG msg;
  const Clock::time_point start = Clock::now();
  // The owner runs a sent message while it waits or peeks, so it must keep doing so before the
  // join, or both threads would wait for each other. 0 means no answer yet; 50 doubled gives 100.
  while (result.load() == 0 && ElapsedMs(start) < 5000) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
    PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE);
  }
  sender.join();
  EXPECT_EQ(100, result.load());
  EXPECT_EQ(static_cast<UINT>(WM_USER + 1), seen.back());
}

TEST_F(Windows, OnlyTheOwnerDestroys) {
  // Starts at -1, so FALSE can only have come from DestroyWindow.
  std::atomic<int> outcome{-1};
  std::thread other([&] { outcome = DestroyWindow(window); });
  other.join();
  EXPECT_EQ(FALSE, outcome.load());
  EXPECT_TRUE(IsWindow(window));
}

TEST_F(Windows, MessageWaitWakesForPostsTimersAndObjects) {
  const Clock::time_point start = Clock::now();
  EXPECT_EQ(WAIT_TIMEOUT, MsgWaitForMultipleObjects(0, nullptr, FALSE, 30, QS_ALLINPUT));
  // ElapsedMs cuts off fractions, so one millisecond less than the 30 is accepted.
  EXPECT_GE(ElapsedMs(start), 29);

  std::thread poster([&] {
    Sleep(20);
    PostMessageW(window, WM_USER, 0, 0);
  });
  EXPECT_EQ(WAIT_OBJECT_0, MsgWaitForMultipleObjects(0, nullptr, FALSE, 5000, QS_ALLINPUT));
  poster.join();
  MSG msg;
  // Empties the queue, so that no message left over can end the waits on the event.
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }

  // An auto-reset event that starts signalled: the first wait uses up the signal, and the second
  // finds none and times out at once.
  HANDLE event = CreateEventW(nullptr, FALSE, TRUE, nullptr);
  EXPECT_EQ(WAIT_OBJECT_0, MsgWaitForMultipleObjects(1, &event, FALSE, 5000, QS_ALLINPUT));
  EXPECT_EQ(WAIT_TIMEOUT, MsgWaitForMultipleObjects(1, &event, FALSE, 0, QS_ALLINPUT));

  // A timer set from another thread on this thread's window ends the wait.
  const Clock::time_point timed = Clock::now();
  std::thread setter([&] {
    Sleep(20);
    SetTimer(window, 10000, 0, nullptr);
  });
  // With one handle in the array, the index after it, WAIT_OBJECT_0 + 1, stands for a message or a
  // due timer.
  EXPECT_EQ(WAIT_OBJECT_0 + 1, MsgWaitForMultipleObjects(1, &event, FALSE, 5000, QS_ALLINPUT));
  EXPECT_LT(ElapsedMs(timed), 2000);
  setter.join();
  KillTimer(window, 10000);
  CloseHandle(event);
}

TEST_F(Windows, InputPumpRunsWhileWaiting) {
  std::atomic<int> pumped{0};
  wince::SetInputPump(
      [&] {
        // The fourth call of the pump posts the message that ends the wait, so the wait can end in
        // time only if the pump keeps being called during it.
        if (++pumped == 4) PostMessageW(window, WM_USER, 0, 0);
      },
      2);
  EXPECT_EQ(WAIT_OBJECT_0, MsgWaitForMultipleObjects(0, nullptr, FALSE, 5000, QS_ALLINPUT));
  EXPECT_GE(pumped.load(), 4);
  // The pump refers to this test's local variables and has to go before they do.
  wince::SetInputPump(nullptr);
}

// A display that blocks until it is woken or its time passes, as SDL does
// on its connection; it records what it was asked for.
struct BlockingDisplay {
  std::mutex lock;
  std::condition_variable woken;
  bool wake = false;
  std::vector<DWORD> waits;
  int wakes = 0;

  // The flag stays set until a wait uses it up, so a Wake that comes just before Wait is not lost:
  // the condition already holds, and the wait ends at once.
  bool Wait(DWORD ms) {
    std::unique_lock<std::mutex> guard(lock);
    waits.push_back(ms);
    // Never longer than the test can bear, even when nobody wakes it.
    const DWORD limit = ms == INFINITE || ms > 5000 ? 5000 : ms;
    woken.wait_for(guard, std::chrono::milliseconds(limit), [&] { return wake; });
    wake = false;
    return true;
  }
  void Wake() {
    std::lock_guard<std::mutex> guard(lock);
    wake = true;
    ++wakes;
    woken.notify_all();
  }
};

class DisplayWait : public Windows {
 protected:
  void SetUp() override {
    Windows::SetUp();
    // The pump alone would poll every millisecond; the display's wait
    // makes it unnecessary.
    wince::SetInputPump([&] { ++pumped; }, 1);
    wince::SetInputWait([&](DWORD ms) { return display.Wait(ms); }, [&] { display.Wake(); });
  }
  void TearDown() override {
    // Both functions refer to members of this fixture, so they are taken out before the window and
    // the members go.
    wince::SetInputWait(nullptr, nullptr);
    wince::SetInputPump(nullptr);
    Windows::TearDown();
  }
  BlockingDisplay display;
  std::atomic<int> pumped{0};
};

TEST_F(DisplayWait, AnotherThreadsPostEndsTheDisplaysWait) {
  const Clock::time_point start = Clock::now();
  std::thread poster([&] {
    Sleep(50);
    PostMessageW(window, WM_USER + 7, 0, 0);
  });
  MSG msg;
  ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
  EXPECT_EQ(WM_USER + 7, msg.message);
  poster.join();
  EXPECT_LT(ElapsedMs(start), 2000);
  EXPECT_EQ(1, display.wakes);
  ASSERT_FALSE(display.waits.empty());
  // No timer is set, so nothing limits the wait, and only Wake, called for the other thread's
  // post, can end it early.
  EXPECT_EQ(INFINITE, display.waits.front());
  // Blocked, not polled.
  EXPECT_LT(pumped.load(), 10);
}

TEST_F(DisplayWait, TimerOfAnotherThreadEndsTheWaitAndItsTimeBoundsIt) {
  // The work queue of another thread sets a timer on the window to wake it.
  std::thread setter([&] {
    Sleep(50);
    SetTimer(window, 10000, 0, nullptr);
  });
  MSG msg;
  ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
  EXPECT_EQ(UINT(WM_TIMER), msg.message);
  EXPECT_EQ(10000u, msg.wParam);
  setter.join();
  KillTimer(window, 10000);
  EXPECT_EQ(1, display.wakes);

  // A timer of the thread itself: the display waits until it is due, no longer.
  display.waits.clear();
  SetTimer(window, 666, 80, nullptr);
  const Clock::time_point start = Clock::now();
  ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
  EXPECT_EQ(666u, msg.wParam);
  // Measured from after SetTimer, so a little less than the 80 ms is accepted.
  EXPECT_GE(ElapsedMs(start), 70);
  ASSERT_FALSE(display.waits.empty());
  // The display is asked to wait for the time left until the timer is due: 80 ms at most, and
  // somewhat less for the time spent since SetTimer.
  EXPECT_LE(display.waits.front(), 80u);
  EXPECT_GE(display.waits.front(), 60u);
  KillTimer(window, 666);
}

// Notes the calls in their order as short words. For a move it keeps the right edge, which depends
// on both position and width: 10 plus 100 gives 110.
struct RecordingBackend : wince::WindowBackend {
  std::vector<std::string> events;
  void OnShow(HWND, bool visible) override { events.push_back(visible ? "show" : "hide"); }
  void OnMove(HWND, const RECT& r) override { events.push_back("move " + std::to_string(r.right)); }
  void OnText(HWND, const std::u16string&) override { events.push_back("text"); }
  void OnDestroy(HWND) override { events.push_back("destroy"); }
};

TEST_F(Windows, AttachedBackendFollowsTheWindow) {
  // The test keeps its own share of the backend, so the events can still be read after the window
  // is destroyed.
  auto backend = std::make_shared<RecordingBackend>();
  ASSERT_TRUE(wince::AttachWindowBackend(window, backend));
  EXPECT_EQ(backend, wince::GetWindowBackend(window));
  ShowWindow(window, SW_SHOW);
  MoveWindow(window, 10, 10, 100, 50, TRUE);
  SetWindowTextW(window, u"Title");
  DestroyWindow(window);
  const std::vector<std::string> expected{"show", "move 110", "text", "destroy"};
  EXPECT_EQ(expected, backend->events);
  RECT r;
  EXPECT_FALSE(GetWindowRect(window, &r));
}

TEST_F(Windows, WindowLongsKeepPointers) {
  int anchor = 0;
  // LONG_PTR is as wide as a pointer, so the address must come back whole.
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&anchor));
  EXPECT_EQ(reinterpret_cast<LONG_PTR>(&anchor), GetWindowLongPtrW(window, GWLP_USERDATA));
  RECT r;
  ASSERT_TRUE(GetClientRect(window, &r));
  // The client area has the full size given at creation; nothing is taken off for a frame.
  EXPECT_EQ(800, r.right);
  EXPECT_EQ(480, r.bottom);
  char16_t text[8];
  // The returned length leaves out the ending zero, which is written to the buffer as well.
  EXPECT_EQ(4, GetWindowTextW(window, text, 8));
  EXPECT_EQ(std::u16string(u"Main"), std::u16string(text));
}

}  // namespace
