/*
 * Runs the single instance guard and the fatal exit across real processes, since both concern more
 * than one process or end the one they run in. Child starts a program with pipes on its input and
 * output, ReadLine waits for its report, and Finish ends its input and collects the exit code.
 * TwoProcesses gives each test a fresh device folder, which the children learn from the
 * environment. For the fatal exit the test program starts itself with one test selected.
 */
#include "platform/logger/OutputPolicy.h"
#include "platform/wince/Time.h"
#include "utility/FatalHandler.h"
#include "utility/Log.h"
#include "utility/ShutDownError.h"
#include "utility/SingleInstanceGuard.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

extern char** environ;

namespace {

// A started program with a pipe to its standard input and one from its
// standard output.
struct Child {
  pid_t pid = -1;
  int in = -1;
  int out = -1;

  bool Start(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv = {}) {
    int toChild[2], fromChild[2];
    // Close-on-exec keeps the child from inheriting spare pipe ends. Holding the write end of its
    // own input, it would never see that input end. The copies made by dup2 as 0 and 1 stay open.
    if (pipe2(toChild, O_CLOEXEC) != 0 || pipe2(fromChild, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.push_back(*e);
    for (const std::string& e : extraEnv) env.push_back(e);
    // The pointers are taken once env is complete, because a growing vector moves its strings.
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(&e[0]);
    envp.push_back(nullptr);
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The child's ends are closed here, so that ReadLine meets the end of the output when the
    // child is gone.
    close(toChild[0]);
    close(fromChild[1]);
    in = toChild[1];
    out = fromChild[0];
    return rc == 0;
  }
  // Reads byte by byte, so text after the line end stays in the pipe for the next call. At the end
  // of the output it returns what it has.
  std::string ReadLine() {
    std::string line;
    char c;
    while (read(out, &c, 1) == 1 && c != '\n') line += c;
    return line;
  }
  // Closes the input before waiting, since a child that reads until its input ends would otherwise
  // block both sides. An end by signal gives the negative signal number. Setting in to -1 keeps
  // the destructor from waiting a second time.
  int Finish() {
    if (in >= 0) close(in);
    in = -1;
    int status = 0;
    waitpid(pid, &status, 0);
    if (out >= 0) close(out);
    out = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  }
  ~Child() {
    if (in >= 0) Finish();
  }
};

class TwoProcesses : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/singleinstanceXXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    dir = pattern;
    setenv("KAVENO_DEVICE_DIR", dir.c_str(), 1);
  }
  void TearDown() override {
    const std::string command = "rm -rf '" + dir + "'";
    (void)system(command.c_str());
  }
  std::string dir;
};

TEST_F(TwoProcesses, SecondRuntimeStopsWhileTheFirstRuns) {
  Child first;
  ASSERT_TRUE(first.Start({SINGLE_INSTANCE_HELPER}));
  // Waiting for this line settles the order: the second program starts after the first has
  // reported.
  ASSERT_EQ("running", first.ReadLine());

  Child second;
  ASSERT_TRUE(second.Start({SINGLE_INSTANCE_HELPER}));
  EXPECT_EQ("KDX already running", second.ReadLine());
  EXPECT_EQ(5, second.Finish());

  // The guard of this process is refused as well.
  EXPECT_THROW(KPN::Utility::SingleInstanceGuard(), ShutDownError);

  // The first is unaffected; once it ends, a new runtime starts normally.
  EXPECT_EQ(0, first.Finish());
  Child third;
  ASSERT_TRUE(third.Start({SINGLE_INSTANCE_HELPER}));
  EXPECT_EQ("running", third.ReadLine());
  EXPECT_EQ(0, third.Finish());
}

TEST_F(TwoProcesses, GuardHeldHereRefusesAnotherProcessUntilDestroyed) {
  {
    KPN::Utility::SingleInstanceGuard guard;
    EXPECT_TRUE(guard.IsHeld());
    Child other;
    ASSERT_TRUE(other.Start({SINGLE_INSTANCE_HELPER}));
    EXPECT_EQ("KDX already running", other.ReadLine());
    EXPECT_EQ(5, other.Finish());
  }
  Child after;
  ASSERT_TRUE(after.Start({SINGLE_INSTANCE_HELPER}));
  EXPECT_EQ("running", after.ReadLine());
  EXPECT_EQ(0, after.Finish());
}

// Writes its mark when destroyed at exit; the fatal exit must not run it.
struct ExitMark {
  // Stays empty outside the child run, and then no file is written.
  std::string path;
  ~ExitMark() {
    if (!path.empty()) std::ofstream(path) << "static destructors ran";
  }
};
ExitMark g_exitMark;

// Runs only as a child of the test below: logs a line, keeps a thread busy
// and calls the fatal exit without a handler.
TEST(FatalExitChild, Run) {
  const char* log = getenv("KAVENO_FATAL_CHILD_LOG");
  // Run directly, the fatal exit would end the whole test program, so without the variable the
  // test is skipped.
  if (!log) GTEST_SKIP() << "runs as a child process only";
  g_exitMark.path = std::string(log) + ".mark";
  kq::Logger::OutputPolicy::Dynamic::Set(log);
  KPN_LOG(kq::Logger::Log::Error, "System") << "before the fatal exit\n";
  std::thread busy([] {
    for (;;) Sleep(1);
  });
  // The thread never ends and so cannot be joined, and destroying a joinable std::thread would
  // terminate the program.
  busy.detach();
  KPN::Utility::InvokeFatalHandler();
  ADD_FAILURE() << "the fatal exit returned";
}

TEST_F(TwoProcesses, FatalExitFlushesTheLogAndEndsWithCode1000) {
  const std::string log = dir + "/fatal.log";
  Child child;
  ASSERT_TRUE(child.Start({"/proc/self/exe", "--gtest_filter=FatalExitChild.Run"}, {"KAVENO_FATAL_CHILD_LOG=" + log}));
  // A parent sees just the low eight bits of an exit code: 1000 is 3 * 256 + 232, so 232 arrives.
  EXPECT_EQ(1000 & 0xFF, child.Finish());
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(std::string::npos, text.str().find("Error[System]: before the fatal exit\n"));
  EXPECT_FALSE(std::ifstream(log + ".mark").good());
}

TEST(FatalHandlerSlot, InstalledHandlerRunsInsteadOfTheExit) {
  int calls = 0;
  KPN::Utility::SetFatalHandler([&] { ++calls; });
  KPN::Utility::InvokeFatalHandler();
  EXPECT_EQ(1, calls);
  // The handler refers to the local calls and must be gone before this function returns.
  KPN::Utility::SetFatalHandler(KPN::Utility::FatalHandler());
  EXPECT_FALSE(KPN::Utility::GetFatalHandler());
}

}  // namespace
