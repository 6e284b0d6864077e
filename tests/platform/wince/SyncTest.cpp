/*
 * Checks the waitable objects and locks: events, semaphores, mutexes and critical sections, alone,
 * combined in one wait and shared by name. Most tests create an object, change its state and then
 * wait with a timeout of 0, which polls the state without blocking. Where ownership or waking
 * matters, a second thread takes part, since a mutex or critical section lets its own thread in
 * again. Named mutexes also reach across processes, so those tests use a device folder of their
 * own and run this program again as a child.
 */
#include "platform/wince/CriticalSection.h"
#include "platform/wince/Event.h"
#include "platform/wince/KernelObject.h"
#include "platform/wince/LastError.h"
#include "platform/wince/Mutex.h"
#include "platform/wince/Semaphore.h"
#include "platform/wince/Thread.h"
#include "platform/wince/Time.h"
#include "platform/wince/Wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>
#include <unistd.h>

namespace {

typedef std::chrono::steady_clock Clock;

// Uses the steady clock, so a change of the system time cannot distort a measured wait. Fractions
// of a millisecond are dropped.
long ElapsedMs(Clock::time_point start) {
  return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// Gives a test a fresh device folder, announced through the environment, so that lock files of
// other runs cannot interfere.
class DeviceDirFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must be a writable array: mkdtemp puts the real name in place of the X's.
    char pattern[] = "/tmp/wincesyncXXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    dir = pattern;
    setenv("KAVENO_DEVICE_DIR", dir.c_str(), 1);
  }
  void TearDown() override {
    std::string command = "rm -rf '" + dir + "'";
    (void)system(command.c_str());
  }
  std::string dir;
};

TEST(Events, ManualAndAutoReset) {
  HANDLE manual = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE automatic = CreateEventW(nullptr, FALSE, TRUE, nullptr);
  ASSERT_NE(nullptr, manual);
  ASSERT_NE(nullptr, automatic);
  EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(manual, 0));
  SetEvent(manual);
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(manual, 0));
  // The second wait shows that a manual-reset event stays signaled until ResetEvent. The automatic
  // one below is used up by the first wait that succeeds.
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(manual, 0));
  ResetEvent(manual);
  EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(manual, 0));
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(automatic, 0));
  EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(automatic, 0));
  EXPECT_TRUE(CloseHandle(manual));
  EXPECT_TRUE(CloseHandle(automatic));
  EXPECT_FALSE(CloseHandle(manual));
  EXPECT_EQ(ERROR_INVALID_HANDLE, GetLastError());
  EXPECT_EQ(WAIT_FAILED, WaitForSingleObject(manual, 0));
}

TEST(Events, WaitTimesOutAfterItsTime) {
  HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  const Clock::time_point start = Clock::now();
  EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(event, 60));
  // Allows 59 because ElapsedMs rounds down.
  EXPECT_GE(ElapsedMs(start), 59);
  CloseHandle(event);
}

TEST(Events, SetFromAnotherThreadWakesWaiter) {
  HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  // The delay makes it likely that the main thread is already waiting. The result does not depend
  // on it, since a set event stays signaled until a wait takes it.
  std::thread setter([&] {
    Sleep(20);
    SetEvent(event);
  });
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(event, 5000));
  setter.join();
  CloseHandle(event);
}

TEST(Waits, AnyReturnsLowestSignaledIndexAndAllNeedsEvery) {
  HANDLE events[3];
  for (HANDLE& e : events) e = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  // Set in the order 2, 1, so the answer 1 shows that the lowest index wins and not the event that
  // was set first.
  SetEvent(events[2]);
  SetEvent(events[1]);
  EXPECT_EQ(WAIT_OBJECT_0 + 1, WaitForMultipleObjects(3, events, FALSE, 0));
  EXPECT_EQ(WAIT_TIMEOUT, WaitForMultipleObjects(3, events, TRUE, 0));
  SetEvent(events[0]);
  EXPECT_EQ(WAIT_OBJECT_0, WaitForMultipleObjects(3, events, TRUE, 0));
  EXPECT_EQ(WAIT_FAILED, WaitForMultipleObjects(0, events, FALSE, 0));
  // The array holds only three handles, so this has to be refused on the count alone.
  EXPECT_EQ(WAIT_FAILED, WaitForMultipleObjects(MAXIMUM_WAIT_OBJECTS + 1, events, FALSE, 0));
  for (HANDLE e : events) CloseHandle(e);
}

TEST(Waits, WaitAllTakesNothingUntilEveryObjectIsReady) {
  HANDLE semaphore = CreateSemaphoreW(nullptr, 1, 5, nullptr);
  HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  HANDLE both[] = {semaphore, event};
  // The semaphore is ready but the event is not. A wait for all must not take the one while it
  // waits for the other, or the count would be lost when the time runs out.
  EXPECT_EQ(WAIT_TIMEOUT, WaitForMultipleObjects(2, both, TRUE, 10));
  // The semaphore's count was not consumed by the failed wait.
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(semaphore, 0));
  CloseHandle(semaphore);
  CloseHandle(event);
}

TEST(Semaphores, CountAndMaximum) {
  HANDLE semaphore = CreateSemaphoreW(nullptr, 0, 2, nullptr);
  ASSERT_NE(nullptr, semaphore);
  LONG previous = -1;
  EXPECT_TRUE(ReleaseSemaphore(semaphore, 2, &previous));
  EXPECT_EQ(0, previous);
  // The count is at its maximum of 2, so one more is refused as a whole. The count stays 2: two
  // waits succeed and the third times out.
  EXPECT_FALSE(ReleaseSemaphore(semaphore, 1, &previous));
  EXPECT_EQ(ERROR_TOO_MANY_POSTS, GetLastError());
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(semaphore, 0));
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(semaphore, 0));
  EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(semaphore, 0));
  // An initial count of 3 above the maximum of 2 gives no object.
  EXPECT_EQ(nullptr, CreateSemaphoreW(nullptr, 3, 2, nullptr));
  CloseHandle(semaphore);
}

// A release wakes the waits that watch the semaphore, in any mix of
// objects, and leaves the process's other waits asleep.
TEST(Semaphores, AReleaseWakesOnlyTheWaitsThatWatchIt) {
  HANDLE watched = CreateSemaphoreW(nullptr, 0, 10, nullptr);
  HANDLE unwatched = CreateSemaphoreW(nullptr, 0, 10, nullptr);
  HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ASSERT_TRUE(watched && unwatched && event);
  std::atomic<int> looks{0};
  std::atomic<bool> done{false};
  // A wait on no object, only on a source of its own, as the GUI thread's
  // message wait is: every wake-up makes it look at the source again.
  std::thread bystander([&] {
    const std::vector<wince::KernelObjectPtr> none;
    // Returning true ends the wait. Counting the calls makes wake-ups visible that would otherwise
    // leave no trace.
    wince::WaitForObjects(none, false, 10000, [&](std::chrono::steady_clock::time_point&) {
      ++looks;
      return done.load();
    });
  });
  while (looks.load() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // Gives the bystander time to go from its first look to sleep, so that the number taken next is
  // settled.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const int before = looks.load();
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(ReleaseSemaphore(unwatched, 1, nullptr));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(before, looks.load());

  // Waits on the semaphore, alone and beside an event, are woken.
  const HANDLE mixed[] = {event, watched};
  std::thread alone([&] { EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(watched, 10000)); });
  std::thread beside([&] { EXPECT_EQ(WAIT_OBJECT_0 + 1, WaitForMultipleObjects(2, mixed, FALSE, 10000)); });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // Two counts for two waiters, as each successful wait takes one. With a single count, one of
  // them would sleep until its 10 seconds ran out.
  EXPECT_TRUE(ReleaseSemaphore(watched, 2, nullptr));
  alone.join();
  beside.join();

  // Set before the notification: a bystander woken earlier would still read false and go back to
  // sleep.
  done = true;
  wince::NotifyWaiters();
  bystander.join();
  CloseHandle(event);
  CloseHandle(unwatched);
  CloseHandle(watched);
}

TEST(Mutexes, ReentrantOwnershipAndRelease) {
  // Created as owned, so the wait below is the second hold by this thread. Two releases give the
  // mutex up and a third one fails.
  HANDLE mutex = CreateMutexW(nullptr, TRUE, nullptr);
  ASSERT_NE(nullptr, mutex);
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(mutex, 0));
  std::atomic<DWORD> other{0};
  // Ownership belongs to a thread, so it takes another thread to see the mutex as busy.
  std::thread t([&] { other = WaitForSingleObject(mutex, 0); });
  t.join();
  EXPECT_EQ(WAIT_TIMEOUT, other.load());
  std::thread notOwner([&] { other = ReleaseMutex(mutex) ? 0 : GetLastError(); });
  notOwner.join();
  EXPECT_EQ(ERROR_NOT_OWNER, other.load());
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_FALSE(ReleaseMutex(mutex));
  std::thread taker([&] {
    other = WaitForSingleObject(mutex, 0);
    ReleaseMutex(mutex);
  });
  taker.join();
  EXPECT_EQ(WAIT_OBJECT_0, other.load());
  CloseHandle(mutex);
}

TEST(NamedObjects, SecondCreateSharesTheObject) {
  HANDLE first = CreateEventW(nullptr, TRUE, FALSE, u"Ready");
  EXPECT_EQ(ERROR_SUCCESS, GetLastError());
  HANDLE second = CreateEventW(nullptr, TRUE, FALSE, u"Ready");
  EXPECT_EQ(ERROR_ALREADY_EXISTS, GetLastError());
  ASSERT_NE(first, second);
  SetEvent(first);
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(second, 0));
  // Event and semaphore names share one space: a name in use by another kind of object is refused.
  EXPECT_EQ(nullptr, CreateSemaphoreW(nullptr, 0, 1, u"Ready"));
  EXPECT_EQ(ERROR_INVALID_HANDLE, GetLastError());
  CloseHandle(first);
  CloseHandle(second);
  // With both handles closed the object is gone, so the same name makes a new one and no "already
  // exists" is reported.
  CreateEventW(nullptr, TRUE, FALSE, u"Ready");
  EXPECT_EQ(ERROR_SUCCESS, GetLastError());
}

TEST_F(DeviceDirFixture, NamedMutexIsSharedWithOtherProcesses) {
  HANDLE mutex = CreateMutexW(nullptr, TRUE, u"Shared\\Guard:1");
  ASSERT_NE(nullptr, mutex);
  EXPECT_EQ(ERROR_SUCCESS, GetLastError());

  // The child (this test program again, running the child case below)
  // reports: 1 = name seen as existing, 2 = not owned by it while the parent
  // holds it, 4 = owned once the parent let go.
  int fds[2];
  ASSERT_EQ(0, pipe(fds));
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child keeps none of this function's variables after exec, so the pipe is put at
    // descriptor 3, the number the child case writes to.
    dup2(fds[1], 3);
    setenv("KAVENO_MUTEX_CHILD", "1", 1);
    // Starting the program afresh drops the copied memory, so the child can find the mutex only by
    // its name.
    execl("/proc/self/exe", "child", "--gtest_filter=NamedMutexChild.Run", static_cast<char*>(nullptr));
    // Reached only if exec fails. 100 cannot be mistaken for a sum of the report bits, which is at
    // most 7.
    _exit(100);
  }
  char byte;
  // Blocks until the child has tried the mutex in vain. Releasing earlier could let that first try
  // succeed and lose bit 2.
  ASSERT_EQ(1, read(fds[0], &byte, 1));
  Sleep(30);
  EXPECT_TRUE(ReleaseMutex(mutex));
  int status = 0;
  ASSERT_EQ(child, waitpid(child, &status, 0));
  ASSERT_TRUE(WIFEXITED(status));
  // All three reports together: 1 + 2 + 4 = 7.
  EXPECT_EQ(7, WEXITSTATUS(status));
  CloseHandle(mutex);
  close(fds[0]);
  close(fds[1]);

  // Once every holder has closed it, the name is new again.
  HANDLE again = CreateMutexW(nullptr, TRUE, u"Shared\\Guard:1");
  EXPECT_EQ(ERROR_SUCCESS, GetLastError());
  CloseHandle(again);
}

// Runs only as the child of the test above.
TEST(NamedMutexChild, Run) {
  if (!getenv("KAVENO_MUTEX_CHILD")) GTEST_SKIP() << "runs as a child process only";
  int code = 0;
  // Asks to own the mutex at once, but for an existing one that gives no ownership, which the wait
  // with timeout 0 then confirms.
  HANDLE h = CreateMutexW(nullptr, TRUE, u"Shared\\Guard:1");
  if (h && GetLastError() == ERROR_ALREADY_EXISTS) code |= 1;
  if (WaitForSingleObject(h, 0) == WAIT_TIMEOUT) code |= 2;
  char byte = 'x';
  // Tells the parent that the first try is over and it may let go.
  if (write(3, &byte, 1) != 1) _exit(100);
  if (WaitForSingleObject(h, 5000) == WAIT_OBJECT_0) code |= 4;
  _exit(code);
}

// A named mutex whose lock files cannot be made says which folder or file
// it could not make, and why; a later success clears the text.
TEST_F(DeviceDirFixture, NamedMutexThatCannotBeMadeSaysWhereAndWhy) {
  struct Row {
    const char* what;
    const char* blocker;  // made as a plain file in the device folder
    std::string problem;
  };
  const Row rows[] = {
      {"lock folder taken by a file", "locks", "the folder '" + dir + "/locks' cannot be created: Not a directory"},
      {"lock file taken by a folder", "locks/Boot.exists/",
       "the lock file '" + dir + "/locks/Boot.exists' cannot be created: Is a directory"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    (void)system(("rm -rf '" + dir + "/locks'").c_str());
    const std::string blocker = dir + "/" + row.blocker;
    // A trailing slash asks for a folder, otherwise an empty file is made. "locks/Boot.exists/"
    // thus leaves the lock folder usable but puts a folder where the lock file belongs.
    if (blocker.back() == '/')
      (void)system(("mkdir -p '" + blocker + "'").c_str());
    else
      (void)system(("touch '" + blocker + "'").c_str());
    EXPECT_EQ(nullptr, CreateMutexW(nullptr, FALSE, u"Boot"));
    EXPECT_NE(static_cast<DWORD>(ERROR_SUCCESS), GetLastError());
    EXPECT_EQ(row.problem, wince::LastNamedMutexProblem());
  }
  (void)system(("rm -rf '" + dir + "/locks'").c_str());
  HANDLE mutex = CreateMutexW(nullptr, FALSE, u"Boot");
  ASSERT_NE(nullptr, mutex);
  EXPECT_EQ("", wince::LastNamedMutexProblem());
  CloseHandle(mutex);
}

TEST(CriticalSections, ReentrantAndExclusive) {
  CRITICAL_SECTION section;
  InitializeCriticalSection(&section);
  EnterCriticalSection(&section);
  EXPECT_TRUE(TryEnterCriticalSection(&section));
  // Starts at -1 so that a thread that stored nothing is not taken for one that was refused.
  std::atomic<int> taken{-1};
  std::thread t([&] { taken = TryEnterCriticalSection(&section); });
  t.join();
  EXPECT_EQ(FALSE, taken.load());
  // Entered twice, so it must be left twice before another thread can get in.
  LeaveCriticalSection(&section);
  LeaveCriticalSection(&section);
  std::thread u([&] {
    taken = TryEnterCriticalSection(&section);
    if (taken) LeaveCriticalSection(&section);
  });
  u.join();
  EXPECT_EQ(TRUE, taken.load());
  DeleteCriticalSection(&section);
}

}  // namespace
