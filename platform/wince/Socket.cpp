/*
 * Wraps the BSD socket calls so that callers see Winsock results: a failing call passes errno
 * through Fail, which stores the mapped code as the thread's last error and yields SOCKET_ERROR.
 * PendingError differs, as it returns the code and leaves the last error alone. A non-blocking
 * connect runs through several of these: SetNonBlocking, Connect, WaitSocket for writing, then
 * PendingError for the outcome. The address functions report failure by an empty string and set no
 * error.
 */
#include "platform/wince/Socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/wince/LastError.h"

namespace {

// Returns SOCKET_ERROR so that a wrapper can record the error and return in one expression. errno
// must be passed before another call can change it.
int Fail(int err) {
  SetLastError(DWORD(wince::ErrnoToWsaError(err)));
  return SOCKET_ERROR;
}

}  // namespace

int WSAStartup(WORD, void*) { return 0; }
int WSACleanup() { return 0; }
// Winsock and Win32 errors share one slot here, so read it before another call sets the last
// error.
int WSAGetLastError() { return int(GetLastError()); }

namespace wince {

int ErrnoToWsaError(int err) {
  switch (err) {
    case EINTR: return WSAEINTR;
    case EBADF: return WSAEBADF;
    case EACCES: return WSAEACCES;
    case EFAULT: return WSAEFAULT;
    case EINVAL: return WSAEINVAL;
    case EMFILE:
    case ENFILE: return WSAEMFILE;
#if EAGAIN != EWOULDBLOCK
    // Compiled only where the two values differ, because equal case labels in one switch are an
    // error.
    case EAGAIN:
#endif
    case EWOULDBLOCK: return WSAEWOULDBLOCK;
    // A non-blocking connect that is under way is "would block" in Winsock.
    case EINPROGRESS: return WSAEWOULDBLOCK;
    case EALREADY: return WSAEALREADY;
    case ENOTSOCK: return WSAENOTSOCK;
    case EMSGSIZE: return WSAEMSGSIZE;
    case EAFNOSUPPORT: return WSAEAFNOSUPPORT;
    case EADDRINUSE: return WSAEADDRINUSE;
    case EADDRNOTAVAIL: return WSAEADDRNOTAVAIL;
    case ENETDOWN: return WSAENETDOWN;
    case ENETUNREACH: return WSAENETUNREACH;
    case ECONNABORTED: return WSAECONNABORTED;
    case ECONNRESET:
    // A send after the connection has gone gives EPIPE on Linux; callers see it as a reset.
    case EPIPE: return WSAECONNRESET;
    case ENOBUFS:
    case ENOMEM: return WSAENOBUFS;
    case EISCONN: return WSAEISCONN;
    case ENOTCONN: return WSAENOTCONN;
    case ESHUTDOWN: return WSAESHUTDOWN;
    case ETIMEDOUT: return WSAETIMEDOUT;
    case ECONNREFUSED: return WSAECONNREFUSED;
    case EHOSTUNREACH: return WSAEHOSTUNREACH;
    default: return WSAEINVAL;
  }
}

SOCKET Socket(int family, int type, int protocol) {
  // Close-on-exec keeps the socket out of programs the process starts, where an inherited copy
  // would hold the connection open.
  const int s = ::socket(family, type | SOCK_CLOEXEC, protocol);
  if (s < 0) {
    Fail(errno);
    return INVALID_SOCKET;
  }
  return s;
}

int CloseSocket(SOCKET s) { return ::close(s) == 0 ? 0 : Fail(errno); }

int Shutdown(SOCKET s, int how) { return ::shutdown(s, how) == 0 ? 0 : Fail(errno); }

int SetNonBlocking(SOCKET s, bool nonBlocking) {
  const int flags = ::fcntl(s, F_GETFL, 0);
  if (flags < 0) return Fail(errno);
  // Changes the one bit and writes the other status flags back as they were.
  const int wanted = nonBlocking ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
  return ::fcntl(s, F_SETFL, wanted) == 0 ? 0 : Fail(errno);
}

int SetNoDelay(SOCKET s, bool noDelay) {
  const int value = noDelay ? 1 : 0;
  return ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &value, sizeof value) == 0 ? 0 : Fail(errno);
}

// On a non-blocking socket the usual first answer is SOCKET_ERROR with WSAEWOULDBLOCK, which means
// under way and not failed.
int Connect(SOCKET s, const sockaddr_in& peer) {
  if (::connect(s, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) == 0) return 0;
  return Fail(errno);
}

// May take fewer bytes than length; the caller continues from the returned count.
int Send(SOCKET s, const void* data, size_t length) {
  const ssize_t sent = ::send(s, data, length, MSG_NOSIGNAL);
  return sent < 0 ? Fail(errno) : int(sent);
}

// On a stream socket, 0 for a non-empty buffer means that the peer has ended its sending side.
int Recv(SOCKET s, void* buffer, size_t size) {
  const ssize_t got = ::recv(s, buffer, size, 0);
  return got < 0 ? Fail(errno) : int(got);
}

int Select(SOCKET highest, fd_set* readSet, fd_set* writeSet, uint32_t timeoutMs) {
  struct timeval wait {};
  // Split into seconds and microseconds: 1500 ms becomes 1 s and 500000 us.
  wait.tv_sec = timeoutMs / 1000;
  wait.tv_usec = (timeoutMs % 1000) * 1000;
  // select overwrites the sets with the ready sockets, so callers refill them before each call. A
  // signal ends this wait with WSAEINTR, whereas WaitSocket resumes.
  const int ready = ::select(highest + 1, readSet, writeSet, nullptr, &wait);
  return ready < 0 ? Fail(errno) : ready;
}

int WaitSocket(SOCKET s, bool forWriting, uint32_t timeoutMs) {
  struct pollfd entry {};
  entry.fd = s;
  entry.events = forWriting ? POLLOUT : POLLIN;
  // poll takes a signed int, so larger values, INFINITE (0xFFFFFFFF) among them, become -1, a wait
  // without limit.
  const int timeout = timeoutMs > 0x7FFFFFFFu ? -1 : int(timeoutMs);
  int ready;
  do {
    ready = ::poll(&entry, 1, timeout);
  } while (ready < 0 && errno == EINTR);
  if (ready < 0) return Fail(errno);
  // poll counts a descriptor that is not open as ready; this turns it into an error.
  if (ready > 0 && (entry.revents & POLLNVAL)) return Fail(EBADF);
  // An error or hang-up on the socket also counts as ready, so the caller's next socket call or
  // PendingError has to tell which it was.
  return ready > 0 ? 1 : 0;
}

int PendingError(SOCKET s) {
  int err = 0;
  socklen_t size = sizeof err;
  // Reading SO_ERROR also clears it, so a second call no longer reports the same error.
  if (::getsockopt(s, SOL_SOCKET, SO_ERROR, &err, &size) != 0) return ErrnoToWsaError(errno);
  return err == 0 ? 0 : ErrnoToWsaError(err);
}

namespace {

// The text of an address; mapped IPv4 addresses of an IPv6 socket as IPv4.
std::string AddressText(const sockaddr_storage& address, bool bracketIpv6) {
  char text[INET6_ADDRSTRLEN] = {0};
  if (address.ss_family == AF_INET) {
    const sockaddr_in* v4 = reinterpret_cast<const sockaddr_in*>(&address);
    if (inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text)) return text;
  } else if (address.ss_family == AF_INET6) {
    const sockaddr_in6* v6 = reinterpret_cast<const sockaddr_in6*>(&address);
    if (IN6_IS_ADDR_V4MAPPED(&v6->sin6_addr)) {
      // A mapped address keeps its IPv4 part in the last four of its 16 bytes, 12 to 15.
      if (inet_ntop(AF_INET, &v6->sin6_addr.s6_addr[12], text, sizeof text)) return text;
    } else if (inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text)) {
      return bracketIpv6 ? "[" + std::string(text) + "]" : std::string(text);
    }
  }
  return std::string();
}

}  // namespace

std::string PeerAddressText(int socket) {
  if (socket < 0) return std::string();
  // sockaddr_storage has room for either family; AddressText picks the real type from ss_family.
  sockaddr_storage address;
  socklen_t length = sizeof address;
  std::memset(&address, 0, sizeof address);
  if (getpeername(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) return std::string();
  return AddressText(address, false);
}

std::string LocalAddressText(int socket, bool bracketIpv6) {
  if (socket < 0) return std::string();
  sockaddr_storage address;
  socklen_t length = sizeof address;
  std::memset(&address, 0, sizeof address);
  if (getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) return std::string();
  return AddressText(address, bracketIpv6);
}

}  // namespace wince
