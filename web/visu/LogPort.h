// Two helpers of the daemon's web visualisation processes: each process
// may get a debug log port of its own, rewritten into its command line, and
// a process that ends closes its browser with its exit code.
#pragma once

#include "web/server/CloseReason.h"

#include <cstdint>
#include <string>

namespace WebInterface {

// Rewrites the port of a -dbglogpath "tcpserver:PORT" option for the
// client: PORT + 5 x client + a step that cycles 1 to 5 per client. The new
// port, or 0 when the line has no such option (then it is unchanged). The
// daemon's web server thread is the only caller.
std::uint16_t RewriteLogPort(std::string& commandLine, std::uint8_t clientNumber);

// Close status 4002 with the exit code in decimal as its text.
class ExitCodeCloseReason : public CloseReason {
 public:
  static constexpr int kCode = 4002;
  explicit ExitCodeCloseReason(std::int32_t exitCode) : CloseReason(kCode), m_exitCode(exitCode) {}
  std::size_t WriteText(char* buffer, std::size_t size) const override;
  std::int32_t GetExitCode() const { return m_exitCode; }

 private:
  std::int32_t m_exitCode;
};

}  // namespace WebInterface
