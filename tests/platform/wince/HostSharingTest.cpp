// The objects that processes of the host share by name (semaphores, file
// locks, memory) and children started with only the standard streams.
#include "platform/wince/FileLock.h"
#include "platform/wince/HostSemaphore.h"
#include "platform/wince/Process.h"
#include "platform/wince/SharedMemory.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <semaphore.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

// With this value Lock returns at once and reports TakenByOther instead of waiting for the holder.
constexpr wince::FileLock::Wait kNoWait = wince::FileLock::Wait::No;

// These names are seen by the whole host, so the process id keeps test runs at the same time
// apart. The leading slash is the POSIX form for names of semaphores and shared memory.
std::string UniqueName(const std::string& what) { return "/kaveno-test-" + what + "-" + std::to_string(getpid()); }

// Asks up to 1000 times with pauses of 5 ms, about five seconds in all. A child that hangs thus
// comes back as Running and fails the test instead of blocking it.
wince::ChildState PollUntilEnded(uint32_t pid, int& code) {
  wince::ChildState state = wince::ChildState::Running;
  for (int i = 0; i < 1000 && state == wince::ChildState::Running; ++i) {
    state = wince::PollChild(pid, code);
    if (state == wince::ChildState::Running) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return state;
}

TEST(HostSemaphore, AnotherProcessPostsWhatThisOneWaitsFor) {
  const std::string name = UniqueName("sem");
  wince::HostSemaphore waiter;
  // Opened before the fork, so that the count of 0 is in place whichever process runs first.
  ASSERT_TRUE(waiter.Open(name, 0));
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    wince::HostSemaphore poster;
    if (!poster.Open(name, 5)) _exit(1);  // the count of a semaphore already there stays
    poster.Post();
    // _exit ends the child without running the exit handlers or writing out the buffers that it
    // copied from the test program.
    _exit(0);
  }
  EXPECT_TRUE(waiter.Wait());
  int status = 0;
  ASSERT_EQ(child, waitpid(child, &status, 0));
  EXPECT_EQ(0, WEXITSTATUS(status));
  // The count was 0, not 5: one post, taken above; a second post is needed now.
  waiter.Post();
  EXPECT_TRUE(waiter.Wait());
  waiter.Close();
  EXPECT_FALSE(waiter.IsOpen());
  EXPECT_FALSE(waiter.Wait());
  // A semaphore's name outlives Close, so it is taken off the host here.
  sem_unlink(name.c_str());
}

TEST(FileLock, OneHolderAtATimeAndTheFileIsOwnerOnly) {
  char pattern[] = "/tmp/kaveno-lock-XXXXXX";
  ASSERT_NE(nullptr, mkdtemp(pattern));
  const std::string dir = pattern;
  const std::string path = dir + "/slot.lock";
  wince::FileLock first, second;
  EXPECT_EQ(wince::FileLock::Held, first.Lock(path, kNoWait));
  EXPECT_TRUE(first.IsHeld());
  // Both locks are in the same process, so the lock must belong to the open file. One that
  // belonged to the process would let the second in.
  EXPECT_EQ(wince::FileLock::TakenByOther, second.Lock(path, kNoWait));
  EXPECT_FALSE(second.IsHeld());
  struct stat info;
  ASSERT_EQ(0, stat(path.c_str(), &info));
  EXPECT_EQ(0600u, info.st_mode & 0777u);
  first.Release();
  EXPECT_FALSE(first.IsHeld());
  EXPECT_EQ(wince::FileLock::Held, second.Lock(path, kNoWait));
  // A missing folder is told apart from a lock that is taken: waiting for a holder would not help
  // here.
  EXPECT_EQ(wince::FileLock::CannotOpen, first.Lock(dir + "/missing/slot.lock", kNoWait));
  second.Release();
  // rmdir removes only an empty folder, so the lock file has to go first.
  unlink(path.c_str());
  rmdir(dir.c_str());
}

TEST(FileLock, AWaitingHolderGetsTheLockOnceTheOtherLetsGo) {
  char pattern[] = "/tmp/kaveno-lock-XXXXXX";
  ASSERT_NE(nullptr, mkdtemp(pattern));
  const std::string dir = pattern;
  const std::string path = dir + "/shared.lock";
  wince::FileLock first;
  ASSERT_EQ(wince::FileLock::Held, first.Lock(path, kNoWait));
  std::atomic<bool> taken{false};
  // Made with only a path, a FileLock waits until the lock is free. The thread sets taken after
  // that, so it stays false until Release below, and join makes sure that it has been set before
  // the last check.
  std::thread waiter([&] {
    const wince::FileLock waiting(path);
    taken = waiting.IsHeld();
  });
  EXPECT_FALSE(taken);
  first.Release();
  waiter.join();
  EXPECT_TRUE(taken);
  // A lock file that cannot be made leaves the waiting holder unlocked.
  const wince::FileLock unmade(dir + "/missing/shared.lock");
  EXPECT_FALSE(unmade.IsHeld());
  unlink(path.c_str());
  rmdir(dir.c_str());
}

TEST(NamedSharedMemory, SharedMemoryIsMadeOnceGrownWhenSmallAndOutlivesItsUsers) {
  const std::string name = UniqueName("shm");
  std::string reason;
  {
    wince::NamedSharedMemory maker;
    ASSERT_EQ(wince::NamedSharedMemory::None, maker.Share(name, 4, reason));
    maker.View()[0] = 0x5A;
    wince::NamedSharedMemory grower;
    // The second Share finds the memory by its name and grows it from 4 to 32 bytes. Byte 0,
    // written before, must still be there, and index 31 is the last byte that only the larger size
    // has.
    ASSERT_EQ(wince::NamedSharedMemory::None, grower.Share(name, 32, reason));
    EXPECT_EQ(0x5A, grower.View()[0]);
    grower.View()[31] = 0xA5;
  }
  // Nobody holds it now; the name and what is in it stay.
  wince::NamedSharedMemory reader;
  ASSERT_EQ(wince::NamedSharedMemory::None, reader.Open(name, 32, false, reason));
  EXPECT_EQ(0x5A, reader.View()[0]);
  EXPECT_EQ(0xA5, reader.View()[31]);
  reader.Close();
  EXPECT_EQ(nullptr, reader.View());
  // The memory stays on the host under its name until it is unlinked, even with no user left.
  shm_unlink(name.c_str());
}

TEST(SpawnWithStandardStreams, ExitCodesAndNoInheritedDescriptors) {
  // A descriptor left open across a start on purpose: the child must not get it.
  const int kept = open("/dev/null", O_RDONLY);
  // 0 to 2 are the standard streams, which the child does get, so only a higher number can show
  // that nothing else is passed on.
  ASSERT_GE(kept, 3);
  const std::string keptPath = "/proc/self/fd/" + std::to_string(kept);
  // A script exits with 9 when the kept descriptor is there or its standard output is not. Death
  // by a signal is reported as the shell does it, 128 plus the signal number, so signal 9 gives
  // 137.
  struct Case {
    std::string script;
    int code;
  } cases[] = {
      {"exit 3", 3},
      {"test -e " + keptPath + " && exit 9; exit 0", 0},
      {"test -e /proc/self/fd/1 || exit 9; exit 0", 0},
      {"kill -9 $$", 128 + 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    std::string error;
    // The path names the program to run; the list is its whole argv, beginning with the name it
    // sees as its own.
    const uint32_t pid = wince::SpawnWithStandardStreams("/bin/sh", {"sh", "-c", c.script}, error);
    ASSERT_NE(0u, pid) << error;
    int code = -1;
    // PollChild collects the child when it reports Ended, so the exit code can be had just once.
    EXPECT_EQ(wince::ChildState::Ended, PollUntilEnded(pid, code));
    EXPECT_EQ(c.code, code);
    // Collected: the id is no child any more.
    EXPECT_EQ(wince::ChildState::Unknown, wince::PollChild(pid, code));
  }
  close(kept);
}

TEST(SpawnWithStandardStreams, AMissingProgramIsReportedAndNoIdIsNoChild) {
  std::string error;
  // A program that cannot be run is reported by the start itself, with id 0 and a text, not later
  // as a child that ended with an error code.
  EXPECT_EQ(0u, wince::SpawnWithStandardStreams("/nonexistent/program", {"program"}, error));
  EXPECT_FALSE(error.empty());
  // A bare name is not searched in PATH.
  error.clear();
  EXPECT_EQ(0u, wince::SpawnWithStandardStreams("sh", {"sh", "-c", "exit 0"}, error));
  EXPECT_FALSE(error.empty());
  int code = 0;
  // 0 is what a failed start returns, and to waitpid it would mean any child of the process group.
  // It needs an answer of its own, as does this process's id, which is no child's.
  EXPECT_EQ(wince::ChildState::Unknown, wince::PollChild(0, code));
  EXPECT_EQ(wince::ChildState::Unknown, wince::PollChild(uint32_t(getpid()), code));
}

}  // namespace
