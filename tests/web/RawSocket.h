// A plain TCP client on the loopback for what curl and the WebSocket
// client cannot send: pipelined requests, oversized heads, request heads
// sent slowly from another loopback address, WebSocket frames that break
// the rules. Every wait is bounded. Also a reader of HTTP answers and of
// the server's WebSocket frames.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace WebTest {

class RawSocket {
 public:
  // Connects to 127.0.0.1:port from the given loopback address (the
  // system's choice when empty); nonBlocking leaves the connect under way.
  explicit RawSocket(std::uint16_t port, const std::string& from = "", bool nonBlocking = false) {
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | (nonBlocking ? SOCK_NONBLOCK : 0), 0);
    if (m_fd < 0) return;
    const int one = 1;
    ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    if (!from.empty()) {
      sockaddr_in local{};
      local.sin_family = AF_INET;
      ::inet_pton(AF_INET, from.c_str(), &local.sin_addr);
      if (::bind(m_fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
        Reset();
        return;
      }
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    ::inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    if (::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 && errno != EINPROGRESS) Reset();
  }
  ~RawSocket() { Reset(); }
  RawSocket(const RawSocket&) = delete;
  RawSocket& operator=(const RawSocket&) = delete;

  bool IsOpen() const { return m_fd >= 0; }
  int Fd() const { return m_fd; }

  bool Send(const std::string& bytes) {
    std::size_t done = 0;
    while (m_fd >= 0 && done < bytes.size()) {
      const ssize_t n = ::send(m_fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        pollfd p{m_fd, POLLOUT, 0};
        if (::poll(&p, 1, 2000) <= 0) return false;
        continue;
      }
      if (n <= 0) return false;
      done += std::size_t(n);
    }
    return m_fd >= 0;
  }

  // Reads until the bytes so far satisfy the condition, the peer closes
  // or the time runs out; everything read stays in Received().
  bool ReadUntil(const std::function<bool(const std::string&)>& done, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done(m_received)) {
      if (m_closed || m_fd < 0) return false;
      const int left =
          int(std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count());
      if (left <= 0) return false;
      pollfd p{m_fd, POLLIN, 0};
      if (::poll(&p, 1, left) <= 0) continue;
      char buffer[65536];
      const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, MSG_DONTWAIT);
      if (n > 0)
        m_received.append(buffer, std::size_t(n));
      else if (n == 0 || (errno != EAGAIN && errno != EINTR))
        m_closed = true;
    }
    return true;
  }
  // Takes what has arrived without waiting; false once the peer closed.
  bool Drain() {
    while (m_fd >= 0 && !m_closed) {
      char buffer[65536];
      const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, MSG_DONTWAIT);
      if (n > 0) {
        m_received.append(buffer, std::size_t(n));
        continue;
      }
      if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) m_closed = true;
      break;
    }
    return !m_closed;
  }
  // Waits until the peer closes (true) or the time runs out.
  bool WaitClosed(int timeoutMs) {
    ReadUntil([](const std::string&) { return false; }, timeoutMs);
    return m_closed;
  }
  bool PeerClosed() const { return m_closed; }
  const std::string& Received() const { return m_received; }
  void Clear() { m_received.clear(); }

 private:
  void Reset() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
  }

  int m_fd = -1;
  bool m_closed = false;
  std::string m_received;
};

// One HTTP answer: its status and body (by its content length).
struct HttpAnswer {
  int status = 0;
  std::string head;
  std::string body;
};

// The whole answers at the start of the bytes, in order; a partial one at
// the end is left out.
inline std::vector<HttpAnswer> ParseAnswers(const std::string& bytes) {
  std::vector<HttpAnswer> answers;
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::size_t headEnd = bytes.find("\r\n\r\n", at);
    if (headEnd == std::string::npos || bytes.compare(at, 5, "HTTP/") != 0) break;
    HttpAnswer answer;
    answer.head = bytes.substr(at, headEnd + 4 - at);
    answer.status = std::atoi(answer.head.c_str() + answer.head.find(' ') + 1);
    std::string lower = answer.head;
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    std::size_t length = 0;
    const std::size_t field = lower.find("\r\ncontent-length:");
    if (field != std::string::npos) length = std::strtoul(lower.c_str() + field + 17, nullptr, 10);
    if (bytes.size() < headEnd + 4 + length) break;
    answer.body = bytes.substr(headEnd + 4, length);
    answers.push_back(answer);
    at = headEnd + 4 + length;
  }
  return answers;
}

// A WebSocket frame as a client sends it (masked unless told otherwise).
inline std::string WsFrame(std::uint8_t opcode, const std::string& payload, bool masked = true, bool fin = true) {
  std::string frame;
  frame += char((fin ? 0x80 : 0) | opcode);
  const std::uint8_t maskBit = masked ? 0x80 : 0;
  if (payload.size() < 126) {
    frame += char(maskBit | payload.size());
  } else if (payload.size() < 65536) {
    frame += char(maskBit | 126);
    frame += char(payload.size() >> 8);
    frame += char(payload.size() & 0xFF);
  } else {
    frame += char(maskBit | 127);
    for (int shift = 56; shift >= 0; shift -= 8) frame += char((std::uint64_t(payload.size()) >> shift) & 0xFF);
  }
  const unsigned char key[4] = {0x37, 0xfa, 0x21, 0x3d};
  if (masked) frame.append(reinterpret_cast<const char*>(key), 4);
  for (std::size_t i = 0; i < payload.size(); ++i) frame += masked ? char(payload[i] ^ key[i % 4]) : payload[i];
  return frame;
}

// The upgrade request of a WebSocket with the subprotocol.
inline std::string WsUpgrade(const std::string& protocol, const std::string& path = "/") {
  return "GET " + path +
         " HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
         "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n"
         "Sec-WebSocket-Protocol: " +
         protocol + "\r\n\r\n";
}

// The status code of the first close frame the server sent after its
// upgrade answer; -1 without one, 0 for a close frame without a code.
inline int CloseCode(const std::string& bytes) {
  std::size_t at = bytes.find("\r\n\r\n");
  if (at == std::string::npos) return -1;
  at += 4;
  while (at + 2 <= bytes.size()) {
    const std::uint8_t opcode = std::uint8_t(bytes[at]) & 0x0F;
    std::size_t length = std::uint8_t(bytes[at + 1]) & 0x7F;
    std::size_t header = 2;
    if (length == 126) {
      if (at + 4 > bytes.size()) return -1;
      length = (std::size_t(std::uint8_t(bytes[at + 2])) << 8) | std::uint8_t(bytes[at + 3]);
      header = 4;
    } else if (length == 127) {
      return -1;
    }
    if (at + header + length > bytes.size()) return -1;
    if (opcode == 8) {
      if (length < 2) return 0;
      return (int(std::uint8_t(bytes[at + header])) << 8) | std::uint8_t(bytes[at + header + 1]);
    }
    at += header + length;
  }
  return -1;
}

}  // namespace WebTest
