#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <semaphore.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "tests/fixtures/ChildProcess.h"
#include "tests/fixtures/RemoteControlObjects.h"
#include "device/RemoteControl.h"
#include "platform/drivers/DriverSettings.h"

extern char** environ;

namespace {

std::atomic<int> g_calls{0};
std::atomic<int> g_lastState{-1};
std::atomic<bool> g_lastFlag{false};

void CountingHandler(uint32_t state, bool flag) {
  ++g_calls;
  g_lastState = static_cast<int>(state);
  g_lastFlag = flag;
}

void OtherHandler(uint32_t, bool) {}

class RemoteControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/kaveno-remote-XXXXXX";
    dir = mkdtemp(tmpl);
    setenv("KAVENO_DEVICE_DIR", dir.c_str(), 1);
    g_calls = 0;
  }
  void TearDown() override {
    HWAPI_RemoteStop();
    HWAPI_RemoteRemoveHandler(CountingHandler);
    TestSupport::UnlinkRemoteControlObjects();
    unsetenv("KAVENO_DEVICE_DIR");
    boost::filesystem::remove_all(dir);
  }
  bool ShmExists(const char* name) {
    const int fd = shm_open(RemoteControl::ObjectName(name).c_str(), O_RDONLY, 0);
    if (fd >= 0) close(fd);
    return fd >= 0;
  }
  void CreateStatusBlock() {
    const int fd = shm_open(RemoteControl::ObjectName(RemoteControl::kStatusBlock).c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, 32), 0);
    close(fd);
  }
  std::string dir;
};

std::string CounterpartPath() {
  char self[PATH_MAX] = {};
  const ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
  std::string path(self, n > 0 ? n : 0);
  return path.substr(0, path.rfind('/')) + "/remote/remote_counterpart";
}

}  // namespace

TEST_F(RemoteControlTest, FailedStartReleasesEverything) {
  // A panel without a remote-control party: nobody has created the status block.
  drivers::PutNumber("Remote.Present", 0);
  EXPECT_EQ(HWAPI_RemoteStart(), HWAPI_Failure);
  EXPECT_FALSE(RemoteControl::Instance().IsStarted());
  bool value = true;
  EXPECT_EQ(HWAPI_RemoteGetState(1, &value), HWAPI_Failure);
  EXPECT_FALSE(ShmExists(RemoteControl::kStatusBlock));
  // The slot was given back: a start once the block exists gets the first slot again.
  CreateStatusBlock();
  ASSERT_EQ(HWAPI_RemoteStart(), HWAPI_Success);
  EXPECT_EQ(RemoteControl::Instance().GetOwnSlot(), 0);
  EXPECT_EQ(HWAPI_RemoteStart(), HWAPI_Success);  // already running
}

TEST_F(RemoteControlTest, TheSimulatedBoardPlaysTheRemoteControlParty) {
  ASSERT_FALSE(ShmExists(RemoteControl::kStatusBlock));
  ASSERT_EQ(HWAPI_RemoteStart(), HWAPI_Success);
  EXPECT_TRUE(ShmExists(RemoteControl::kStatusBlock));
  bool value = false;
  ASSERT_EQ(HWAPI_RemoteGetState(0, &value), HWAPI_Success);
  EXPECT_FALSE(value);  // the new block: state 0 off, both counters 0
  ASSERT_EQ(HWAPI_RemoteGetState(1, &value), HWAPI_Success);
  EXPECT_TRUE(value);
}

// A start begun beside other work: whatever asks for the channel meanwhile
// waits for it and sees the started channel; the start's failure is told by
// FinishStart, once, and leaves nothing behind.
TEST_F(RemoteControlTest, AStartBegunBesideOtherWorkIsWaitedFor) {
  struct Case {
    uint32_t present;
    HWAPI_Result finished;
    HWAPI_Result getState;
  } const cases[] = {{1, HWAPI_Success, HWAPI_Success}, {0, HWAPI_Failure, HWAPI_Failure}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.present);
    drivers::PutNumber("Remote.Present", c.present);
    ASSERT_EQ(HWAPI_RemoteBeginStart(), HWAPI_Success);
    bool value = false;
    EXPECT_EQ(HWAPI_RemoteGetState(1, &value), c.getState);
    EXPECT_EQ(RemoteControl::Instance().IsStarted(), c.finished == HWAPI_Success);
    EXPECT_EQ(HWAPI_RemoteFinishStart(), c.finished);
    EXPECT_EQ(HWAPI_RemoteFinishStart(), HWAPI_Success);  // told once
    // Begun and stopped at once: the stop waits for the start, then undoes it.
    ASSERT_EQ(HWAPI_RemoteBeginStart(), HWAPI_Success);
    EXPECT_EQ(HWAPI_RemoteStop(), HWAPI_Success);
    EXPECT_FALSE(RemoteControl::Instance().IsStarted());
    EXPECT_EQ(HWAPI_RemoteFinishStart(), c.finished);
    TestSupport::UnlinkRemoteControlObjects();
  }
}

TEST_F(RemoteControlTest, TheChannelsObjectsAreTheOwnersAlone) {
  CreateStatusBlock();
  ASSERT_EQ(HWAPI_RemoteStart(), HWAPI_Success);
  struct stat info;
  ASSERT_EQ(0, stat((dir + "/locks/" + RemoteControl::kMutex + ".owner").c_str(), &info));
  EXPECT_EQ(info.st_mode & 0077, 0u);
  const int fd = shm_open(RemoteControl::ObjectName(RemoteControl::kRegistrationBlock).c_str(), O_RDONLY, 0);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(0, fstat(fd, &info));
  close(fd);
  EXPECT_EQ(info.st_mode & 0077, 0u);
}

TEST_F(RemoteControlTest, CountersAndHandlers) {
  EXPECT_EQ(HWAPI_RemoteAddHandler(CountingHandler), HWAPI_Success);
  EXPECT_EQ(HWAPI_RemoteAddHandler(CountingHandler), HWAPI_Success);
  EXPECT_EQ(HWAPI_RemoteRemoveHandler(OtherHandler), HWAPI_InvalidArgument);
  EXPECT_EQ(HWAPI_RemoteAddHandler(nullptr), HWAPI_InvalidArgument);
  CreateStatusBlock();
  ASSERT_EQ(HWAPI_RemoteStart(), HWAPI_Success);
  bool value = false;
  EXPECT_EQ(HWAPI_RemoteGetState(1, nullptr), HWAPI_InvalidArgument);
  EXPECT_EQ(HWAPI_RemoteGetState(3, &value), HWAPI_Failure);
  ASSERT_EQ(HWAPI_RemoteGetState(1, &value), HWAPI_Success);
  EXPECT_TRUE(value);
  ASSERT_EQ(HWAPI_RemoteSetState(1, true), HWAPI_Success);  // stays at 0
  ASSERT_EQ(HWAPI_RemoteGetState(1, &value), HWAPI_Success);
  EXPECT_TRUE(value);
  ASSERT_EQ(HWAPI_RemoteSetState(1, false), HWAPI_Success);
  ASSERT_EQ(HWAPI_RemoteGetState(1, &value), HWAPI_Success);
  EXPECT_FALSE(value);
  EXPECT_EQ(HWAPI_RemoteSetState(0, true), HWAPI_Failure);
  ASSERT_EQ(HWAPI_RemoteStop(), HWAPI_Success);
  EXPECT_EQ(HWAPI_RemoteSetState(1, true), HWAPI_Failure);
}

TEST_F(RemoteControlTest, CounterpartProcessFlipsStateZeroOnce) {
  ASSERT_EQ(HWAPI_RemoteAddHandler(CountingHandler), HWAPI_Success);
  const std::string path = CounterpartPath();
  char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
  pid_t child = 0;
  ASSERT_EQ(posix_spawn(&child, path.c_str(), nullptr, nullptr, argv, environ), 0);
  bool started = false;
  for (int i = 0; i < 1000 && !started; ++i) {
    started = HWAPI_RemoteStart() == HWAPI_Success;
    if (!started) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(started);
  for (int i = 0; i < 1000 && g_calls == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // room for a wrong second call
  EXPECT_EQ(g_calls.load(), 1);
  EXPECT_EQ(g_lastState.load(), 0);
  EXPECT_TRUE(g_lastFlag.load());
  bool value = false;
  ASSERT_EQ(HWAPI_RemoteGetState(0, &value), HWAPI_Success);
  EXPECT_TRUE(value);
  ASSERT_EQ(HWAPI_RemoteStop(), HWAPI_Success);
  int status = -1;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

namespace {

// The handler of the child below: says that it runs, with the channel's
// lock held by its listener, and never returns.
void BlockingHandler(uint32_t, bool) {
  std::printf("in the handler\n");
  std::fflush(stdout);
  for (;;) pause();
}

}  // namespace

// A process killed while it holds the channel's lock (here in a handler,
// which runs under it) takes the lock with it: the other processes go on.
TEST_F(RemoteControlTest, AProcessKilledWhileHoldingTheChannelLeavesItToTheOthers) {
  CreateStatusBlock();
  // The child is this test program again, running the child case below.
  setenv("KAVENO_REMOTE_CHILD", "1", 1);
  TestSupport::ChildProcess child("/proc/self/exe", {"--gtest_filter=RemoteControlChild.HoldsTheChannelInAHandler"});
  unsetenv("KAVENO_REMOTE_CHILD");
  ASSERT_TRUE(child.Output().WaitFor("channel started"));
  ASSERT_EQ(HWAPI_RemoteStart(), HWAPI_Success);
  // Wakes the child's listener, whose handler then keeps the lock.
  ASSERT_EQ(HWAPI_RemoteSetState(1, false), HWAPI_Success);
  ASSERT_TRUE(child.Output().WaitFor("in the handler"));
  EXPECT_EQ(child.Kill(), 128 + SIGKILL);

  static std::atomic<bool> done{false};
  std::thread([] {
    HWAPI_RemoteSetState(1, true);
    done = true;
  }).detach();
  for (int i = 0; i < 1000 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (!done) {
    // The state call waits for a lock nobody will give back; so would the
    // tear-down.
    ADD_FAILURE() << "the channel stayed locked by the killed process";
    std::fflush(stdout);
    std::_Exit(1);
  }
  bool value = false;
  ASSERT_EQ(HWAPI_RemoteGetState(1, &value), HWAPI_Success);
  EXPECT_TRUE(value);
}

// Runs only as the child of the test above.
TEST(RemoteControlChild, HoldsTheChannelInAHandler) {
  if (!getenv("KAVENO_REMOTE_CHILD")) GTEST_SKIP() << "runs as a child process only";
  if (HWAPI_RemoteAddHandler(BlockingHandler) != HWAPI_Success || HWAPI_RemoteStart() != HWAPI_Success) _exit(2);
  std::printf("channel started\n");
  std::fflush(stdout);
  for (;;) pause();
}
