/*
 * Checks threads, their priorities and the clocks. The thread tests start a function that mostly
 * waits for an event, look at the thread from outside through its handle or id, then set the event
 * and wait for the handle, which signals the end. The clock tests convert between date fields and
 * file times and shift the process's own time and tick count. Those shifts hold for the whole
 * process, so the tests set them back to 0.
 */
#include "platform/wince/KernelObject.h"
#include "platform/wince/LastError.h"
#include "platform/wince/Thread.h"
#include "platform/wince/Time.h"
#include "platform/wince/Wait.h"
#include "platform/wince/Event.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <sys/resource.h>
#include <algorithm>
#include <cerrno>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Keeps its thread alive until the event passed as parameter is set. The 42 is there to be
// recognised as the exit code.
DWORD WaitForGoThenReturn(LPVOID parameter) {
  WaitForSingleObject(static_cast<HANDLE>(parameter), INFINITE);
  return 42;
}

TEST(Threads, HandleSignalsAtEndAndKeepsExitCode) {
  HANDLE go = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  DWORD id = 0;
  HANDLE thread = CreateThread(nullptr, 0, WaitForGoThenReturn, go, 0, &id);
  ASSERT_NE(nullptr, thread);
  EXPECT_NE(0u, id);
  EXPECT_NE(GetCurrentThreadId(), id);
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(STILL_ACTIVE, code);
  EXPECT_TRUE(wince::IsThreadAlive(id));
  EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(thread, 10));
  // The thread id stands for its handle.
  HANDLE byId = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(id));
  EXPECT_EQ(id, wince::ThreadIdOfHandle(byId));
  // A running thread cannot be ended from outside. After its end the same call succeeds, as there
  // is nothing left to stop, and the exit code has been read as 42 before that.
  EXPECT_FALSE(TerminateThread(thread, 1));
  EXPECT_EQ(ERROR_NOT_SUPPORTED, GetLastError());
  SetEvent(go);
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread, 5000));
  ASSERT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(42u, code);
  EXPECT_TRUE(TerminateThread(thread, 1));
  EXPECT_TRUE(CloseHandle(thread));
  CloseHandle(go);
}

// A library's per-thread state, freed by its thread key's destructor as the
// thread ends (a crypto library frees its per-thread generators so). Such
// destructors run after the thread's own function and thread_locals.
pthread_key_t g_stateKey;
std::atomic<bool> g_stateFreed{false};

void FreeKeyedState(void*) {
  // The delay widens the gap between the end of the thread's function and the end of its clean-up.
  // A handle that signaled too early would let the test read the flag while it is still false.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  g_stateFreed = true;
}

DWORD UseKeyedState(LPVOID) {
  // Any non-null value would do: the destructor of a key runs only for threads whose value is not
  // null.
  pthread_setspecific(g_stateKey, &g_stateKey);
  return 7;
}

// A wait for a thread's end returns once nothing of the thread is left, so
// that what the waiter frees next is never used by the thread's last steps.
TEST(Threads, HandleSignalsOnlyOnceThePerThreadStateIsFreed) {
  ASSERT_EQ(0, pthread_key_create(&g_stateKey, FreeKeyedState));
  g_stateFreed = false;
  DWORD id = 0;
  HANDLE thread = CreateThread(nullptr, 0, UseKeyedState, nullptr, 0, &id);
  ASSERT_NE(nullptr, thread);
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread, 5000));
  EXPECT_TRUE(g_stateFreed.load());
  EXPECT_FALSE(wince::IsThreadAlive(id));
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(7u, code);
  EXPECT_TRUE(CloseHandle(thread));
  pthread_key_delete(g_stateKey);
}

TEST(Threads, SuspendedThreadRunsAfterResume) {
  // The event is set from the start, so only the suspension can hold the thread back.
  HANDLE go = CreateEventW(nullptr, TRUE, TRUE, nullptr);
  HANDLE thread = CreateThread(nullptr, 0, WaitForGoThenReturn, go, CREATE_SUSPENDED, nullptr);
  ASSERT_NE(nullptr, thread);
  EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(thread, 20));
  // The return value is the suspend count before the call, so 1 means that the thread runs now.
  EXPECT_EQ(1u, ResumeThread(thread));
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread, 5000));
  CloseHandle(thread);
  CloseHandle(go);
}

TEST(Threads, PrioritiesAreRecorded) {
  EXPECT_EQ(THREAD_PRIORITY_NORMAL, GetThreadPriority(GetCurrentThread()));
  EXPECT_TRUE(SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_HIGHEST));
  EXPECT_EQ(THREAD_PRIORITY_HIGHEST, GetThreadPriority(GetCurrentThread()));
  // The CE scale runs from 0, the most urgent, to 255. HIGHEST is 249 on it, and 256 below is out
  // of range.
  EXPECT_EQ(249, CeGetThreadPriority(GetCurrentThread()));
  EXPECT_TRUE(CeSetThreadPriority(GetCurrentThread(), 100));
  EXPECT_EQ(100, CeGetThreadPriority(GetCurrentThread()));
  EXPECT_FALSE(SetThreadPriority(GetCurrentThread(), 9));
  EXPECT_FALSE(CeSetThreadPriority(GetCurrentThread(), 256));
  EXPECT_FALSE(SetThreadPriority(nullptr, THREAD_PRIORITY_NORMAL));
  EXPECT_EQ(THREAD_PRIORITY_ERROR_RETURN, GetThreadPriority(reinterpret_cast<HANDLE>(0x7ABCDEF0)));
  // Closing a pseudo handle or a thread id succeeds without effect.
  EXPECT_TRUE(CloseHandle(GetCurrentThread()));
  EXPECT_EQ(100, CeGetThreadPriority(GetCurrentThread()));
  // The main thread goes on with the priority it came with.
  EXPECT_TRUE(SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_NORMAL));
}

DWORD WaitForGo(LPVOID go) {
  WaitForSingleObject(static_cast<HANDLE>(go), INFINITE);
  return 0;
}

// Lowered priorities reach the system (a thread's nice value); normal and
// raised ones need no privilege and change nothing there.
TEST(Threads, LoweredPrioritiesAreApplied) {
  // A nice value of -1 is valid and looks like the error return, so only errno, cleared
  // beforehand, can tell the two apart.
  errno = 0;
  const int base = getpriority(PRIO_PROCESS, 0);
  ASSERT_EQ(0, errno);
  HANDLE go = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  DWORD id = 0;
  HANDLE thread = CreateThread(nullptr, 0, WaitForGo, go, 0, &id);
  ASSERT_NE(nullptr, thread);
  // Ordered so that the nice value never has to fall, because lowering it again usually needs a
  // privilege that raising it does not.
  struct Case {
    int priority;
    int nice;
  } cases[] = {{THREAD_PRIORITY_NORMAL, base},
               {THREAD_PRIORITY_HIGHEST, base},
               {THREAD_PRIORITY_BELOW_NORMAL, base + 5},
               {THREAD_PRIORITY_LOWEST, base + 10},
               {THREAD_PRIORITY_IDLE, 19}};
  for (const Case& c : cases) {
    ASSERT_TRUE(SetThreadPriority(thread, c.priority));
    errno = 0;
    // Linux accepts a thread id here, so the id from CreateThread must be the system's own. Nice
    // values end at 19: with a base of 12, LOWEST would be 22 and is expected as 19.
    EXPECT_EQ(std::min(19, c.nice), getpriority(PRIO_PROCESS, static_cast<id_t>(id))) << c.priority;
    EXPECT_EQ(c.priority, GetThreadPriority(thread));
  }
  // The caller's own priority is as it was.
  EXPECT_EQ(base, getpriority(PRIO_PROCESS, 0));
  SetEvent(go);
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread, 5000));
  CloseHandle(thread);
  CloseHandle(go);
}

TEST(Clock, SystemTimeAndFileTimeRoundTrip) {
  // The weekday goes in as 0, a Sunday, and comes back as 2, so it is worked out from the date and
  // not carried along.
  SYSTEMTIME st{2024, 3, 0, 5, 14, 7, 9, 123};
  FILETIME ft;
  ASSERT_TRUE(SystemTimeToFileTime(&st, &ft));
  SYSTEMTIME back;
  ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
  EXPECT_EQ(2024, back.wYear);
  EXPECT_EQ(3, back.wMonth);
  EXPECT_EQ(2, back.wDayOfWeek);  // a Tuesday
  EXPECT_EQ(5, back.wDay);
  EXPECT_EQ(14, back.wHour);
  EXPECT_EQ(7, back.wMinute);
  EXPECT_EQ(9, back.wSecond);
  EXPECT_EQ(123, back.wMilliseconds);
  // File times count from the start of 1601, so this date gives 0 in both halves.
  SYSTEMTIME epoch{1601, 1, 0, 1, 0, 0, 0, 0};
  ASSERT_TRUE(SystemTimeToFileTime(&epoch, &ft));
  EXPECT_EQ(0u, ft.dwLowDateTime);
  EXPECT_EQ(0u, ft.dwHighDateTime);
  // The 11644473600 seconds from 1601 to 1970, in steps of 100 nanoseconds, make the number
  // expected below.
  SYSTEMTIME unix{1970, 1, 0, 1, 0, 0, 0, 0};
  ASSERT_TRUE(SystemTimeToFileTime(&unix, &ft));
  EXPECT_EQ(116444736000000000ULL, wince::FileTimeToU64(ft));
  // 2023 is no leap year, so 29 February must be refused and not turned into 1 March.
  SYSTEMTIME bad{2023, 2, 0, 29, 0, 0, 0, 0};
  EXPECT_FALSE(SystemTimeToFileTime(&bad, &ft));
}

TEST(Clock, SettingTheTimeMovesTheProcessOffset) {
  // With local time equal to UTC, the result does not depend on the machine's time zone.
  setenv("TZ", "UTC", 1);
  tzset();
  SYSTEMTIME target{2031, 7, 0, 14, 10, 30, 0, 0};
  ASSERT_TRUE(SetLocalTime(&target));
  SYSTEMTIME now;
  GetLocalTime(&now);
  EXPECT_EQ(2031, now.wYear);
  EXPECT_EQ(7, now.wMonth);
  EXPECT_EQ(14, now.wDay);
  EXPECT_EQ(10, now.wHour);
  // Seconds are not compared, as the clock runs on from 10:30:00 after it is set.
  EXPECT_EQ(30, now.wMinute);
  EXPECT_NE(0, wince::GetClockOffsetMs());
  wince::SetClockOffsetMs(0);
  GetSystemTime(&now);
  EXPECT_LT(now.wYear, 2031);
}

TEST(Clock, TickCountBiasPlacesTheWrap) {
  wince::SetTickCountBias(0);
  const DWORD base = GetTickCount();
  // Puts the count about 100 ms before the wrap: base cancels out and leaves 0xFFFFFFFF - 100 =
  // 0xFFFFFF9B, plus the time that has passed since base was read.
  wince::SetTickCountBias(0xFFFFFFFFu - base - 100);
  const DWORD before = GetTickCount();
  EXPECT_GT(before, 0xFFFFFF00u);
  Sleep(150);
  // 0xFFFFFF9B plus 150 wraps round to 49. The limit of 1000 leaves room for a sleep that ends
  // late.
  EXPECT_LT(GetTickCount(), 1000u);
  wince::SetTickCountBias(0);
  LARGE_INTEGER frequency, a, b;
  ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
  EXPECT_GT(frequency.QuadPart, 0);
  QueryPerformanceCounter(&a);
  QueryPerformanceCounter(&b);
  EXPECT_GE(b.QuadPart, a.QuadPart);
}

}  // namespace
