// TCP client socket with millisecond time-outs, used by the web daemon's
// links and by reachability tests of servers.
#pragma once

#include <sys/select.h>

#include <cstdint>
#include <functional>
#include <string>

#include "platform/wince/Socket.h"

namespace KPN {
namespace Utility {

class Socket {
 public:
  static constexpr uint32_t kNoAddress = 0xFFFFFFFFu;
  static constexpr int kAttempts = 10;

  Socket(uint16_t port, uint32_t timeoutMs);
  ~Socket();
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;

  // Connects to a dotted IPv4 address or a host name (up to 10 addresses,
  // tried in turn) in up to 10 attempts, each waiting a tenth of the
  // time-out; a refused attempt waits out its share before the next, so a
  // peer that is still starting gets the whole time-out. The connected
  // socket is non-blocking without Nagle delay. After a failed sequence the
  // object refuses further attempts: use a new object to try again.
  bool Connect(const std::string& host);

  bool SetBlocking(bool blocking);
  bool WaitReadable();
  bool WaitWritable();

  // One send call. True only when the whole length went out; sent is the
  // count the stack accepted, also when that is only a part.
  bool Send(const void* data, uint32_t length, uint32_t& sent);
  // One receive call into a zero-filled buffer. Nothing to read yet on a
  // non-blocking socket is success with 0 bytes; a closed connection is not.
  bool Receive(void* buffer, uint32_t size, uint32_t& received);

  // Shuts down and closes the open socket; false when none is open.
  bool Close();
  // As Close, but the result of the close call (SOCKET_ERROR without socket).
  int CloseSocket();

  SOCKET GetSocket() const { return m_socket; }
  uint16_t GetPort() const { return m_port; }
  uint32_t GetTimeout() const { return m_timeoutMs; }
  // Network-order address of the current or last attempt; kNoAddress if none.
  uint32_t GetAddress() const { return m_address; }

 private:
  bool WaitFor(bool forWriting, uint32_t timeoutMs);
  int CloseOpenSocket();

  uint16_t m_port;
  uint32_t m_timeoutMs;
  uint32_t m_address;
  SOCKET m_socket;
};

// select for reading on the set; true when a socket of it is ready.
bool SelectReadable(fd_set& set, uint32_t timeoutMs);

namespace detail {
inline SOCKET SocketOf(const Socket& s) { return s.GetSocket(); }
inline SOCKET SocketOf(const Socket* s) { return s ? s->GetSocket() : INVALID_SOCKET; }
void AddToReadSet(fd_set& set, int& count, SOCKET s);
}  // namespace detail

constexpr int kMaxSelectSockets = 64;

// Empties the set and adds each open socket of the list once, in list order,
// up to 64 sockets. The list may hold sockets, pointers or references.
template <class SocketList>
void FillReadSet(fd_set& set, const SocketList& sockets) {
  FD_ZERO(&set);
  int count = 0;
  for (const auto& s : sockets) {
    if (count >= kMaxSelectSockets) break;
    detail::AddToReadSet(set, count, detail::SocketOf(s));
  }
}

// Dotted IPv4 text to a host-order address; 0 for anything but exactly four
// decimal components of 0 to 255.
uint32_t ParseIPv4(const char* text);

}  // namespace Utility
}  // namespace KPN
