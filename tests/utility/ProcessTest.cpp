/*
 * Starts real programs and checks how they are found by name, closed, killed, waited for and asked
 * for their exit code. SleeperProgram supplies processes with a name of their own, so that
 * signalling by name hits no stranger, and EndSignal tells how such a child ended. Other tests
 * start programs through CreateProcess and follow them by the files they make or by their handles.
 * Splitting of command lines is checked on its own, without a process.
 */
#include "utility/Process.h"

#include "platform/wince/KernelObject.h"
#include "platform/wince/Process.h"
#include "platform/wince/Wait.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

using namespace KPN::Utility;

namespace {

// A private copy of sleep under a name no other process has.
class SleeperProgram {
 public:
  SleeperProgram() {
    char pattern[] = "/tmp/kvn-process-XXXXXX";
    m_dir = mkdtemp(pattern);
    // The process id in the name keeps test programs that run at the same time from signalling
    // each other's sleepers.
    m_name = "KvnSleep" + std::to_string(getpid());
    m_path = m_dir + "/" + m_name;
    std::ifstream in("/bin/sleep", std::ios::binary);
    std::ofstream out(m_path, std::ios::binary);
    out << in.rdbuf();
    // The copy must be complete and closed before it is started, since Linux refuses to execute a
    // file that is open for writing.
    out.close();
    chmod(m_path.c_str(), 0755);
  }
  // The sleepers run for 30 seconds, so they are killed and reaped here rather than left behind
  // when a test ends early.
  ~SleeperProgram() {
    for (pid_t pid : m_started) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    unlink(m_path.c_str());
    rmdir(m_dir.c_str());
  }
  pid_t Start() {
    const uint32_t pid = wince::SpawnProcess(m_path, {m_name, "30"}, "");
    EXPECT_NE(pid, 0u);
    m_started.push_back(pid_t(pid));
    return pid_t(pid);
  }
  const std::string& Name() const { return m_name; }
  const std::string& Dir() const { return m_dir; }

 private:
  std::string m_dir, m_name, m_path;
  std::vector<pid_t> m_started;
};

// The signal that ended a child, 0 while it runs (after a grace time).
int EndSignal(pid_t pid, int graceMs = 1000) {
  int status = 0;
  for (int i = 0; i < graceMs / 5; ++i) {
    // With WNOHANG the call returns 0 while the child runs. A child that exited by itself gives
    // -1, which is neither a signal number nor the 0 for still running. Success reaps the child,
    // so its status can be had once.
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFSIGNALED(status) ? WTERMSIG(status) : -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return 0;
}

std::string Lower(std::string s) {
  for (char& c : s) c = char(tolower(c));
  return s;
}

}  // namespace

TEST(Process, CloseAndTerminateEveryProcessOfTheName) {
  SleeperProgram program;
  const pid_t first = program.Start(), second = program.Start();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // let exec replace the image
  // The name is given in lower case and still matches, as the last argument turns off case. The
  // close message 0x10 arrives as SIGTERM, at both processes.
  EXPECT_TRUE(SendMessageToProcess(Lower(program.Name()), 0x10, false));
  EXPECT_EQ(EndSignal(first), SIGTERM);
  EXPECT_EQ(EndSignal(second), SIGTERM);

  const pid_t third = program.Start();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // With the third argument true the process is killed outright, so the signal is SIGKILL and the
  // message number 0 plays no part.
  EXPECT_TRUE(SignalProcess(program.Name(), 0, true, true));
  EXPECT_EQ(EndSignal(third), SIGKILL);
}

TEST(Process, MatchesWholeNamesOnly) {
  SleeperProgram program;
  const pid_t pid = program.Start();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // The near misses are a longer name, a mere beginning, a trailing blank and a prefix. A call
  // that matches no process still returns true, so the check that the sleeper runs on is what
  // proves the miss.
  const std::string misses[] = {program.Name() + ".old", program.Name().substr(0, 5), program.Name() + " ",
                                "no-such-program-" + program.Name()};
  for (const std::string& name : misses) {
    EXPECT_TRUE(SignalProcess(name, 0x10, false, false)) << name;
    EXPECT_TRUE(SignalProcess(name, 0, true, false)) << name;
  }
  EXPECT_TRUE(SignalProcess(Lower(program.Name()), 0, true, true)) << "case counts when asked to";
  EXPECT_TRUE(SendMessageToProcess(program.Name(), 0x0112, false)) << "only the close message reaches a process";
  EXPECT_EQ(EndSignal(pid, 100), 0) << "still running";
}

// Signalling by this program's own name would reach the other test processes
// that run beside this one, so the own process is tested by its id.
TEST(Process, NeverSignalsItself) {
  EXPECT_FALSE(wince::RequestProcessClose(uint32_t(getpid())));
  EXPECT_FALSE(TerminateProcessById(DWORD(getpid())));
  // To kill(), process id 0 means the caller's whole process group, so it has to be refused.
  EXPECT_FALSE(TerminateProcessById(0));
}

TEST(Process, ExecutablePathIsThisProgram) {
  const std::string path = GetExecutablePath();
  EXPECT_EQ(path.front(), '/');
  EXPECT_NE(path.find("test_utility"), std::string::npos);
}

TEST(Process, CreateProcessRunsWithoutShell) {
  char pattern[] = "/tmp/kvn-create-XXXXXX";
  const std::string dir = mkdtemp(pattern);
  PROCESS_INFORMATION info{};
  // touch with a name a shell would expand or split.
  ASSERT_TRUE(Utils::System::CreateProcess("", "touch \"a b;$(x)\" plain", dir, &info));
  // The caller owns both handles and closes them; the program itself runs on.
  EXPECT_NE(info.dwProcessId, 0u);
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  // Here the program is given apart from the command line, which then holds just its arguments.
  // With a null info no handles come back, so none need closing.
  ASSERT_TRUE(Utils::System::CreateProcess("/usr/bin/touch", "second", dir, nullptr));
  // touch handles its names in order, so once "plain" exists the oddly named file was dealt with
  // too. The wait ends after about one second.
  for (int i = 0;
       i < 200 && (access((dir + "/second").c_str(), F_OK) != 0 || access((dir + "/plain").c_str(), F_OK) != 0); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(access((dir + "/a b;$(x)").c_str(), F_OK), 0);
  EXPECT_EQ(access((dir + "/plain").c_str(), F_OK), 0);
  EXPECT_EQ(access((dir + "/second").c_str(), F_OK), 0);
  for (const char* f : {"/a b;$(x)", "/plain", "/second"}) unlink((dir + f).c_str());
  rmdir(dir.c_str());

  EXPECT_FALSE(Utils::System::CreateProcess("", "", "", &info));
  EXPECT_FALSE(Utils::System::CreateProcess("/no/such/program", "", "", &info));
  EXPECT_FALSE(Utils::System::CreateProcess("", "no-such-program-kvn", "", &info));
}

// A backslash before a quote makes the quote literal, and two before a quote make one backslash
// while the quote still opens a quoted part. Elsewhere a backslash stays as it is. An empty pair
// of quotes counts as an argument, an empty line has none.
TEST(Process, CommandLineSplitting) {
  struct Case {
    const char* line;
    std::vector<std::string> args;
  } cases[] = {
      {"", {}},
      {"  a  b\tc ", {"a", "b", "c"}},
      {"\"a b\" c", {"a b", "c"}},
      {"a\\\"b", {"a\"b"}},
      {"a\\\\\"b c\"", {"a\\b c"}},
      {"a\\b", {"a\\b"}},
      {"\"\"", {""}},
  };
  for (const Case& c : cases) EXPECT_EQ(wince::SplitCommandLine(c.line), c.args) << c.line;
}

TEST(Process, HandlesOfAStartedProgram) {
  PROCESS_INFORMATION info{};
  ASSERT_TRUE(Utils::System::CreateProcess("", "false", "", &info));
  ASSERT_NE(info.hProcess, nullptr);
  EXPECT_TRUE(CloseHandle(info.hThread)) << "the thread handle may be closed at once";
  // The wait has to come first, because the exit code of a running program reads as STILL_ACTIVE.
  EXPECT_EQ(WaitForSingleObject(info.hProcess, 5000), WAIT_OBJECT_0);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
  EXPECT_EQ(code, 1u);
  EXPECT_TRUE(CloseHandle(info.hProcess));

  ASSERT_TRUE(Utils::System::CreateProcess("/bin/sleep", "30", "", &info));
  EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
  EXPECT_EQ(code, STILL_ACTIVE);
  EXPECT_EQ(WaitForSingleObject(info.hProcess, 20), DWORD(WAIT_TIMEOUT));
  EXPECT_TRUE(TerminateProcessById(info.dwProcessId));
  EXPECT_EQ(WaitForSingleObject(info.hProcess, 5000), WAIT_OBJECT_0);
  EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
  // An end by signal is reported as 128 plus its number, here 128 + 9 = 137.
  EXPECT_EQ(code, 128u + SIGKILL);
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  EXPECT_FALSE(GetExitCodeProcess(info.hProcess, &code));
}
