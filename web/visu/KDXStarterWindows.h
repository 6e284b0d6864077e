// Starts the web visualisation process of one browser connection (the
// program itself again, in its web role) and reports whether it still runs
// and how it ended.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace WebInterface {

class KDXStarterWindows {
 public:
  enum State { kEnded = 0, kRunning = 1, kUnknown = 2 };
  static constexpr std::int32_t kStillActive = 259;

  KDXStarterWindows() = default;
  // Reaps the process when it has ended; a running one is left to end on
  // its own when its link closes, and is reaped later.
  ~KDXStarterWindows();
  KDXStarterWindows(const KDXStarterWindows&) = delete;
  KDXStarterWindows& operator=(const KDXStarterWindows&) = delete;

  // The arguments the new process gets: the daemon's own (without the
  // options that select the daemon's role), then -web PORT, -visu
  // GROUP@NAME and -q2qPort PORT.
  static std::vector<std::string> BuildArguments(const std::vector<std::string>& daemonArguments,
                                                 std::uint16_t daemonLinkPort, const std::string& group,
                                                 const std::string& name, std::uint16_t rpcPort);
  // The daemon's own arguments (its command line without the program).
  static std::vector<std::string> OwnArguments();
  // Rewrites the log port of a -dbglogpath "tcpserver:PORT" argument for
  // the client; the new port, 0 for none.
  static std::uint16_t RewriteLogPortArgument(std::vector<std::string>& arguments, std::uint8_t clientNumber);

  // Starts the program (by default the running one, /proc/self/exe) with
  // the arguments; on failure errorText holds the system's reason.
  bool Start(const std::vector<std::string>& arguments, std::string& errorText);
  // kUnknown when no process was started; kRunning; kEnded with the exit
  // code (a signal's number + 128 for a process that a signal ended).
  State GetState(std::int32_t& exitCode);

  void SetPerClientLogPort(bool on) { m_perClientLogPort = on; }
  bool GetPerClientLogPort() const { return m_perClientLogPort; }
  bool IsStarted() const { return m_started; }
  std::int32_t GetPid() const { return m_pid; }

  // The program that Start runs; tests start a stand-in.
  static void SetExecutable(const std::string& path);
  static std::string GetExecutable();
  // Reaps started processes that outlived their starter.
  static void ReapOrphans();

 private:
  bool m_started = false;
  bool m_perClientLogPort = false;
  bool m_reaped = false;
  std::int32_t m_exitCode = 0;
  std::int32_t m_pid = -1;
};

}  // namespace WebInterface
