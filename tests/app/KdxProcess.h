// Runs the real kdx program as a child process for the tests: private
// project and device directories, output captured in files, the exit code
// waited for with a limit, and the TCP sockets the child holds.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace AppTest {

struct TcpSocket {
  uint32_t localAddress;  // host byte order
  uint16_t localPort;
  uint32_t remoteAddress;
  uint16_t remotePort;
  int state;  // 10 listening, 1 established
};

class KdxProcess {
 public:
  // Starts kdx with the arguments; the environment is the test's own with
  // the extra "NAME=value" entries added.
  KdxProcess(const std::vector<std::string>& args, const std::string& outputDir,
             const std::vector<std::string>& extraEnv = {});
  ~KdxProcess();
  KdxProcess(const KdxProcess&) = delete;
  KdxProcess& operator=(const KdxProcess&) = delete;

  pid_t Pid() const { return m_pid; }
  // The exit code, or -1 when the process did not end within the limit.
  int Wait(int timeoutMs = 20000);
  bool IsRunning();
  void Terminate();
  std::string Stdout() const;
  std::string Stderr() const;
  std::vector<TcpSocket> Sockets() const;

 private:
  pid_t m_pid = -1;
  int m_status = -1;
  std::string m_out, m_err;
};

// The TCP sockets a process holds.
std::vector<TcpSocket> SocketsOf(pid_t pid);
// The living (not yet ended) processes whose parent is the given one.
std::vector<pid_t> ChildrenOf(pid_t parent);

std::string KdxPath();
std::string ReadFile(const std::string& path);
// The name of the first regular file of the directory in name order; empty
// when there is none.
std::string FirstFileIn(const std::string& directory);
// Under ThreadSanitizer kdx runs five to fifteen times slower: every wait
// allows for that (a normal run waits only as long as it needs).
#if defined(__SANITIZE_THREAD__)
constexpr int kWaitScale = 8;
#else
constexpr int kWaitScale = 1;
#endif

// Polls until the predicate holds or the limit (times kWaitScale) passes.
bool WaitFor(int timeoutMs, const std::function<bool()>& predicate);

}  // namespace AppTest
