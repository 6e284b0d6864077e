// A program a benchmark starts, with its output in a file; ended with
// SIGTERM (SIGKILL when it does not end within five seconds).
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace Bench {

class Process {
 public:
  Process(const std::string& program, const std::vector<std::string>& args, const std::vector<std::string>& env,
          const std::string& output)
      : m_output(output) {
    std::vector<std::string> all{program};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    // The entries given replace those of this process of the same name.
    std::vector<std::string> environment(env);
    for (char** e = environ; *e; ++e) {
      const std::string entry(*e);
      const std::string name = entry.substr(0, entry.find('=') + 1);
      bool replaced = false;
      for (const std::string& given : env) replaced = replaced || given.compare(0, name.size(), name) == 0;
      if (!replaced) environment.push_back(entry);
    }
    std::vector<char*> envp;
    for (std::string& e : environment) envp.push_back(&e[0]);
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    m_start = std::chrono::steady_clock::now();
    if (posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~Process() { End(); }
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  bool Ok() const { return m_pid > 0; }
  pid_t Pid() const { return m_pid; }
  std::chrono::steady_clock::time_point Started() const { return m_start; }
  std::string Output() const { return Read(m_output); }
  // Waits for the end; false when the process still runs after the time.
  bool Wait(int timeoutMs) {
    for (int waited = 0; Running() && waited < timeoutMs; waited += 5)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return !Running();
  }
  bool Running() {
    if (m_pid <= 0 || m_ended) return false;
    int status;
    if (waitpid(m_pid, &status, WNOHANG) == 0) return true;
    m_ended = true;
    return false;
  }
  void End() {
    if (!Running()) return;
    kill(m_pid, SIGTERM);
    for (int i = 0; i < 100 && Running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (Running()) {
      kill(m_pid, SIGKILL);
      waitpid(m_pid, nullptr, 0);
      m_ended = true;
    }
  }
  static std::string Read(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }

 private:
  pid_t m_pid = -1;
  bool m_ended = false;
  std::string m_output;
  std::chrono::steady_clock::time_point m_start;
};

// Seconds of CPU (user and system, every thread) the process has used.
inline double CpuSeconds(pid_t pid) {
  const std::string text = Process::Read("/proc/" + std::to_string(pid) + "/stat");
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) utime = std::stoull(field);
    if (i == 15) stime = std::stoull(field);
  }
  return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

// Polls until done() holds or the time is up; true when it held.
inline bool WaitFor(int timeoutMs, const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return done();
}

}  // namespace Bench
