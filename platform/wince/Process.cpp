#include "platform/wince/Process.h"

#include <dirent.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/wince/KernelObject.h"
#include "platform/wince/LastError.h"
#include "platform/wince/PathMap.h"

extern char** environ;

namespace wince {
namespace {

std::string BaseName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ReadLink(const std::string& path) {
  char buffer[4096];
  const ssize_t length = readlink(path.c_str(), buffer, sizeof buffer - 1);
  return length > 0 ? std::string(buffer, size_t(length)) : std::string();
}

// The program file of a process: the executable link where it may be read,
// otherwise the first word of its command line, otherwise its short name.
std::string ProcessExeName(const std::string& dir) {
  std::string exe = ReadLink(dir + "/exe");
  const std::string deleted = " (deleted)";
  if (exe.size() > deleted.size() && exe.compare(exe.size() - deleted.size(), deleted.size(), deleted) == 0)
    exe.resize(exe.size() - deleted.size());
  if (!exe.empty()) return BaseName(exe);
  std::ifstream cmdline(dir + "/cmdline");
  std::string first;
  if (std::getline(cmdline, first, '\0') && !first.empty()) return BaseName(first);
  std::ifstream comm(dir + "/comm");
  std::string name;
  std::getline(comm, name);
  return name;
}

int ExitCodeOf(int status) {
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

// A started child behind its handles; signaled once the child has ended.
class ChildProcess : public KernelObject {
 public:
  explicit ChildProcess(uint32_t processId) : m_processId(processId) {}
  ~ChildProcess() override {
    if (!m_ended) ReleaseChild(m_processId);
  }

  bool IsWaitable() const override { return true; }
  bool NeedsPolling() const override { return true; }
  bool IsSignaled(DWORD) override { return Poll(); }

  // With the kernel lock held.
  DWORD ExitCode() { return Poll() ? DWORD(m_exitCode) : STILL_ACTIVE; }

 private:
  bool Poll() {
    if (!m_ended) {
      int status = 0;
      if (waitpid(pid_t(m_processId), &status, WNOHANG) == pid_t(m_processId)) {
        m_ended = true;
        m_exitCode = ExitCodeOf(status);
      }
    }
    return m_ended;
  }

  uint32_t m_processId;
  bool m_ended = false;
  int m_exitCode = 0;
};

bool SignalOther(uint32_t processId, int signal) {
  if (processId == 0 || processId == uint32_t(getpid())) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  if (kill(pid_t(processId), signal) != 0) {
    SetLastErrorFromErrno(errno);
    return false;
  }
  return true;
}

}  // namespace

bool ListProcesses(std::vector<ProcessEntry>& processes) {
  processes.clear();
  DIR* proc = opendir("/proc");
  if (!proc) {
    SetLastErrorFromErrno(errno);
    return false;
  }
  while (struct dirent* entry = readdir(proc)) {
    const std::string name = entry->d_name;
    if (name.empty() || !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; })) continue;
    ProcessEntry process;
    process.id = uint32_t(std::stoul(name));
    process.exeName = ProcessExeName("/proc/" + name);
    // A process that ended while the list was read has no name left.
    if (!process.exeName.empty()) processes.push_back(process);
  }
  closedir(proc);
  std::sort(processes.begin(), processes.end(),
            [](const ProcessEntry& a, const ProcessEntry& b) { return a.id < b.id; });
  return true;
}

std::vector<std::string> SplitCommandLine(const std::string& commandLine) {
  std::vector<std::string> args;
  std::string current;
  bool inArgument = false, quoted = false;
  for (size_t i = 0; i < commandLine.size();) {
    const char c = commandLine[i];
    if (c == '\\') {
      size_t count = 0;
      while (i < commandLine.size() && commandLine[i] == '\\') ++count, ++i;
      if (i < commandLine.size() && commandLine[i] == '"') {
        current.append(count / 2, '\\');
        if (count % 2) {
          current.push_back('"');
          ++i;
        }
      } else {
        current.append(count, '\\');
      }
      inArgument = true;
      continue;
    }
    if (c == '"') {
      quoted = !quoted;
      inArgument = true;
    } else if ((c == ' ' || c == '\t' || c == '\n' || c == '\r') && !quoted) {
      if (inArgument) args.push_back(current);
      current.clear();
      inArgument = false;
    } else {
      current.push_back(c);
      inArgument = true;
    }
    ++i;
  }
  if (inArgument) args.push_back(current);
  return args;
}

// The argument vector a spawn takes: the arguments' texts, then the null end.
static std::vector<char*> ArgumentPointers(std::vector<std::string>& arguments) {
  std::vector<char*> pointers;
  for (std::string& a : arguments) pointers.push_back(&a[0]);
  pointers.push_back(nullptr);
  return pointers;
}

uint32_t SpawnProcess(const std::string& program, const std::vector<std::string>& argv,
                      const std::string& currentDirectory) {
  if (program.empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::vector<std::string> arguments = argv;
  if (arguments.empty()) arguments.push_back(program);
  std::vector<char*> pointers = ArgumentPointers(arguments);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!currentDirectory.empty()) posix_spawn_file_actions_addchdir_np(&actions, currentDirectory.c_str());
  pid_t pid = 0;
  const bool searchPath = program.find('/') == std::string::npos;
  const int result = searchPath ? posix_spawnp(&pid, program.c_str(), &actions, nullptr, pointers.data(), environ)
                                : posix_spawn(&pid, program.c_str(), &actions, nullptr, pointers.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (result != 0) {
    SetLastErrorFromErrno(result);
    return 0;
  }
  return uint32_t(pid);
}

uint32_t SpawnWithStandardStreams(const std::string& program, const std::vector<std::string>& argv,
                                  std::string& errorText) {
  std::vector<std::string> arguments = argv;
  if (arguments.empty()) arguments.push_back(program);
  std::vector<char*> pointers = ArgumentPointers(arguments);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  pid_t pid = 0;
  const int result = posix_spawn(&pid, program.c_str(), &actions, nullptr, pointers.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (result != 0) {
    errorText = std::strerror(result);
    return 0;
  }
  return uint32_t(pid);
}

ChildState PollChild(uint32_t processId, int& exitCode) {
  // Id 0 would ask for any child of the process group.
  if (processId == 0) return ChildState::Unknown;
  int status = 0;
  const pid_t done = waitpid(pid_t(processId), &status, WNOHANG);
  if (done == 0) return ChildState::Running;
  if (done != pid_t(processId)) return ChildState::Unknown;
  exitCode = ExitCodeOf(status);
  return ChildState::Ended;
}

bool WaitForChild(uint32_t processId, uint32_t timeoutMs, int& exitCode) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    int status = 0;
    const pid_t done = waitpid(pid_t(processId), &status, timeoutMs == 0xFFFFFFFFu ? 0 : WNOHANG);
    if (done == pid_t(processId)) {
      exitCode = ExitCodeOf(status);
      return true;
    }
    if (done < 0 && errno != EINTR) {
      SetLastErrorFromErrno(errno);
      return false;
    }
    if (timeoutMs != 0xFFFFFFFFu && Clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

void ReleaseChild(uint32_t processId) {
  if (processId == 0) return;
  std::thread([processId] {
    int status = 0;
    while (waitpid(pid_t(processId), &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

void MakeChildHandles(uint32_t processId, HANDLE& process, HANDLE& thread) {
  auto child = std::make_shared<ChildProcess>(processId);
  process = InsertHandle(child);
  thread = InsertHandle(child);
}

bool RequestProcessClose(uint32_t processId) { return SignalOther(processId, SIGTERM); }

bool KillProcess(uint32_t processId) { return SignalOther(processId, SIGKILL); }

std::string ProgramPath(const std::string& name) {
  return name.find_first_of("/\\") == std::string::npos ? name : ToNativePath(name);
}

std::string GetExecutablePath() { return ReadLink("/proc/self/exe"); }

std::string ExecuteSelfAgain(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
  execv("/proc/self/exe", argv.data());
  return std::strerror(errno);
}

uint32_t CurrentProcessId() { return static_cast<uint32_t>(getpid()); }

}  // namespace wince

BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode) {
  auto child = wince::LookupHandleAs<wince::ChildProcess>(process);
  if (!child || !exitCode) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  std::lock_guard<std::mutex> guard(wince::KernelLock());
  *exitCode = child->ExitCode();
  return TRUE;
}
