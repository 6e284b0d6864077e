// The serving runtime of the tag RPC tests in a second process, driven by
// lines on its stdin and read through the lines it prints.
#pragma once

#include "rpc/SessionKey.h"
#include "tests/fixtures/ChildProcess.h"

#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace tagrpctest {

class PeerProcess {
 public:
  explicit PeerProcess(const std::string& dir) : m_child(Program(), std::vector<std::string>(1, dir)) {
    const std::string port = m_child.Output().Next("PORT ", 10000);
    if (port.empty()) throw std::runtime_error("the peer did not report its port");
    m_port = static_cast<std::uint16_t>(std::atoi(port.c_str() + 5));
  }

  std::uint16_t Port() const { return m_port; }

  // Sends a command and returns the line that starts with answerPrefix
  // (empty when none came before the command's end).
  std::string Ask(const std::string& command, const std::string& answerPrefix = "") {
    if (!m_child.WriteLine(command)) return "";
    const std::string verb = command.substr(0, command.find(' '));
    std::vector<std::string> passed;
    if (m_child.Output().Next("DONE " + verb, 10000, &passed).empty()) return "";
    std::string answer;
    for (const std::string& l : passed)
      if (!answerPrefix.empty() && l.compare(0, answerPrefix.size(), answerPrefix) == 0) answer = l;
    return answer;
  }

  // Sends a command without waiting for its end.
  bool Send(const std::string& command) { return m_child.WriteLine(command); }

  // The first unread line that starts with the prefix; empty on time-out.
  std::string WaitFor(const std::string& prefix, int ms = 10000) { return m_child.Output().Next(prefix, ms); }

 private:
  // The peer must find the session key this process uses before it starts.
  static std::string Program() {
    Q2Q::SessionKey::ForServer();
    return TAGRPC_PEER_PATH;
  }

  TestSupport::ChildProcess m_child;
  std::uint16_t m_port = 0;
};

}  // namespace tagrpctest
