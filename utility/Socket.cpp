/*
 * Runs a TCP client connection from name lookup to close. Connect resolves the host, tries its
 * addresses in turn and leaves a non-blocking socket in m_socket, which the wait, send and receive
 * calls then use. m_socket tells whether a connection is open, while m_address also remembers a
 * failed sequence. Error codes travel through the last-error value, so the order of calls around
 * it matters.
 */
#include "utility/Socket.h"

#include <netdb.h>
#include <sys/socket.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "platform/wince/LastError.h"
#include <vector>

namespace KPN {
namespace Utility {
namespace {

// Up to 10 IPv4 addresses (network order) of a host name.
std::vector<uint32_t> Resolve(const std::string& host) {
  std::vector<uint32_t> addresses;
  struct addrinfo hints {};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  struct addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0) {
    SetLastError(DWORD(WSAHOST_NOT_FOUND));
    return addresses;
  }
  // Repeated addresses are dropped, so that each distinct one gets its fair share of the attempts.
  for (struct addrinfo* it = found; it && addresses.size() < size_t(Socket::kAttempts); it = it->ai_next) {
    if (it->ai_family != AF_INET || it->ai_addrlen < sizeof(sockaddr_in)) continue;
    const uint32_t address = reinterpret_cast<const sockaddr_in*>(it->ai_addr)->sin_addr.s_addr;
    bool seen = false;
    for (uint32_t a : addresses) seen = seen || a == address;
    if (!seen) addresses.push_back(address);
  }
  freeaddrinfo(found);
  return addresses;
}

}  // namespace

Socket::Socket(uint16_t port, uint32_t timeoutMs)
    : m_port(port), m_timeoutMs(timeoutMs), m_address(kNoAddress), m_socket(INVALID_SOCKET) {}

Socket::~Socket() {
  if (m_socket != INVALID_SOCKET) CloseOpenSocket();
}

bool Socket::Connect(const std::string& host) {
  if (m_socket != INVALID_SOCKET) return true;
  // With no socket open, an address left in m_address marks a failed sequence. Closing an open
  // socket resets it, so the object can connect again after Close.
  if (m_address != kNoAddress) return false;

  std::vector<uint32_t> addresses;
  const uint32_t parsed = ParseIPv4(host.c_str());
  // Zero means the text is not dotted IPv4, and 0xFFFFFFFF equals kNoAddress and would look like
  // no attempt at all. Both go to the resolver instead.
  if (parsed != 0 && parsed != 0xFFFFFFFFu)
    addresses.push_back(htonl(parsed));
  else
    addresses = Resolve(host);
  if (addresses.empty()) return false;

  sockaddr_in peer{};
  peer.sin_family = AF_INET;
  peer.sin_port = htons(m_port);

  using Clock = std::chrono::steady_clock;
  // A time-out of 5000 ms gives each attempt 500 ms.
  const uint32_t attemptMs = m_timeoutMs / kAttempts;
  size_t next = 0;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    const Clock::time_point attemptEnd = Clock::now() + std::chrono::milliseconds(attemptMs);
    m_socket = wince::Socket(AF_INET, SOCK_STREAM, 0);
    if (m_socket == INVALID_SOCKET) continue;
    if (wince::SetNonBlocking(m_socket, true) != 0 || wince::SetNoDelay(m_socket, true) != 0) {
      CloseOpenSocket();
      m_socket = INVALID_SOCKET;
      return false;
    }
    m_address = addresses[next];
    // Takes the addresses round-robin: with three of them, ten attempts try the first four times
    // and the others three times each.
    next = (next + 1) % addresses.size();
    peer.sin_addr.s_addr = m_address;

    bool connected = wince::Connect(m_socket, peer) == 0;
    if (!connected) {
      const int error = WSAGetLastError();
      if (error == WSAEISCONN) {
        connected = true;
      } else if (error == WSAEWOULDBLOCK && WaitFor(true, attemptMs)) {
        // Writable also means the attempt ended; its pending error tells how.
        const int pending = wince::PendingError(m_socket);
        connected = pending == 0;
        // Stores the pending error where the WSAGetLastError below picks it up.
        if (!connected) SetLastError(DWORD(pending));
      }
    }
    if (connected) return true;

    // The error is saved and put back because closing the socket may change it. CloseOpenSocket is
    // not used here, as it would clear m_address, which must survive a failed sequence.
    const int error = WSAGetLastError();
    wince::CloseSocket(m_socket);
    m_socket = INVALID_SOCKET;
    SetLastError(DWORD(error));
    // A refused attempt ends at once here; its share of the time-out is
    // waited out so that the attempts span the time-out.
    if (attempt + 1 < kAttempts) std::this_thread::sleep_until(attemptEnd);
  }
  return false;
}

bool Socket::SetBlocking(bool blocking) { return wince::SetNonBlocking(m_socket, !blocking) == 0; }

// A time-out and a failed wait both give false.
bool Socket::WaitFor(bool forWriting, uint32_t timeoutMs) {
  if (m_socket == INVALID_SOCKET) return false;
  return wince::WaitSocket(m_socket, forWriting, timeoutMs) == 1;
}

bool Socket::WaitReadable() { return WaitFor(false, m_timeoutMs); }

bool Socket::WaitWritable() { return WaitFor(true, m_timeoutMs); }

bool Socket::Send(const void* data, uint32_t length, uint32_t& sent) {
  sent = 0;
  if (m_socket == INVALID_SOCKET) return false;
  const int result = wince::Send(m_socket, data, length);
  if (result == SOCKET_ERROR) return false;
  // On a partial send the result is false but sent holds the accepted count, so the caller can go
  // on from that offset.
  sent = uint32_t(result);
  return sent == length;
}

bool Socket::Receive(void* buffer, uint32_t size, uint32_t& received) {
  received = 0;
  if (m_socket == INVALID_SOCKET) return false;
  std::memset(buffer, 0, size);
  const int result = wince::Recv(m_socket, buffer, size);
  if (result > 0) {
    received = uint32_t(result);
    return true;
  }
  // A result of 0 means the peer has closed the connection and gives false. True with received at
  // 0 means that no data has arrived yet.
  return result == SOCKET_ERROR && WSAGetLastError() == WSAEWOULDBLOCK;
}

// Needs an open socket, which the callers check. The result is that of the close, not of the
// shutdown.
int Socket::CloseOpenSocket() {
  wince::Shutdown(m_socket, SD_BOTH);
  const int result = wince::CloseSocket(m_socket);
  m_socket = INVALID_SOCKET;
  m_address = kNoAddress;
  return result;
}

bool Socket::Close() {
  if (m_socket == INVALID_SOCKET) return false;
  CloseOpenSocket();
  return true;
}

int Socket::CloseSocket() {
  if (m_socket == INVALID_SOCKET) return SOCKET_ERROR;
  return CloseOpenSocket();
}

bool SelectReadable(fd_set& set, uint32_t timeoutMs) {
  // The set does not tell its highest descriptor, so every possible one is tested.
  SOCKET highest = -1;
  for (SOCKET s = 0; s < FD_SETSIZE; ++s)
    if (FD_ISSET(s, &set)) highest = s;
  return wince::Select(highest, &set, nullptr, timeoutMs) > 0;
}

namespace detail {

// Only a socket that is really added raises count, so duplicates and closed sockets do not use up
// FillReadSet's limit.
void AddToReadSet(fd_set& set, int& count, SOCKET s) {
  // Descriptors beyond the set's capacity cannot be selected on.
  if (s == INVALID_SOCKET || s < 0 || s >= FD_SETSIZE || FD_ISSET(s, &set)) return;
  FD_SET(s, &set);
  ++count;
}

}  // namespace detail

uint32_t ParseIPv4(const char* text) {
  if (text == nullptr) return 0;
  uint32_t address = 0;
  const char* at = text;
  for (int component = 0; component < 4; ++component) {
    if (component > 0) {
      if (*at != '.') return 0;
      ++at;
    }
    if (*at < '0' || *at > '9') return 0;
    uint32_t value = 0;
    while (*at >= '0' && *at <= '9') {
      value = value * 10 + uint32_t(*at - '0');
      // Checking after each digit keeps a long run of digits from overflowing value.
      if (value > 255) return 0;
      ++at;
    }
    address = (address << 8) | value;
  }
  return *at == '\0' ? address : 0;
}

}  // namespace Utility
}  // namespace KPN
