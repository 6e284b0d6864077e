// The Winsock calls the runtime makes, over BSD sockets. Errors are reported
// as Winsock codes through WSAGetLastError (the thread's last error).
#pragma once

#include <string>

#include <netinet/in.h>
#include <sys/select.h>

#include <cstddef>

#include "platform/wince/WinTypes.h"

typedef int SOCKET;
constexpr SOCKET INVALID_SOCKET = -1;
constexpr int SOCKET_ERROR = -1;

constexpr int WSAEINTR = 10004;
constexpr int WSAEBADF = 10009;
constexpr int WSAEACCES = 10013;
constexpr int WSAEFAULT = 10014;
constexpr int WSAEINVAL = 10022;
constexpr int WSAEMFILE = 10024;
constexpr int WSAEWOULDBLOCK = 10035;
constexpr int WSAEINPROGRESS = 10036;
constexpr int WSAEALREADY = 10037;
constexpr int WSAENOTSOCK = 10038;
constexpr int WSAEMSGSIZE = 10040;
constexpr int WSAEAFNOSUPPORT = 10047;
constexpr int WSAEADDRINUSE = 10048;
constexpr int WSAEADDRNOTAVAIL = 10049;
constexpr int WSAENETDOWN = 10050;
constexpr int WSAENETUNREACH = 10051;
constexpr int WSAECONNABORTED = 10053;
constexpr int WSAECONNRESET = 10054;
constexpr int WSAENOBUFS = 10055;
constexpr int WSAEISCONN = 10056;
constexpr int WSAENOTCONN = 10057;
constexpr int WSAESHUTDOWN = 10058;
constexpr int WSAETIMEDOUT = 10060;
constexpr int WSAECONNREFUSED = 10061;
constexpr int WSAEHOSTUNREACH = 10065;
constexpr int WSAHOST_NOT_FOUND = 11001;

constexpr int SD_BOTH = 2;

// Nothing to start on this platform; kept so that start-up and clean-up
// pair as the runtime expects. Both answer 0.
int WSAStartup(WORD version, void* data);
int WSACleanup();
int WSAGetLastError();

namespace wince {

// Maps an errno value of a socket call to its Winsock code.
int ErrnoToWsaError(int err);

// The socket calls, each setting the Winsock last error on failure.
SOCKET Socket(int family, int type, int protocol);
int CloseSocket(SOCKET s);
int Shutdown(SOCKET s, int how);
int SetNonBlocking(SOCKET s, bool nonBlocking);
int SetNoDelay(SOCKET s, bool noDelay);
int Connect(SOCKET s, const sockaddr_in& peer);
// Sends never raise SIGPIPE on a closed connection.
int Send(SOCKET s, const void* data, size_t length);
int Recv(SOCKET s, void* buffer, size_t size);
// select over sets of sockets; the time-out in milliseconds.
int Select(SOCKET highest, fd_set* readSet, fd_set* writeSet, uint32_t timeoutMs);
// Waits for one socket to become readable (or writable): 1 ready, 0 time-out,
// SOCKET_ERROR on failure. Any descriptor number works (no set size limit).
int WaitSocket(SOCKET s, bool forWriting, uint32_t timeoutMs);
// The pending error of a socket (the outcome of a non-blocking connect) as a
// Winsock code, 0 when there is none.
int PendingError(SOCKET s);

// The address of a connected socket's peer, or of its own end, as text: an
// IPv4 address that an IPv6 socket carries as IPv4, an IPv6 address in
// brackets when asked. Empty when the socket has none.
std::string PeerAddressText(int socket);
std::string LocalAddressText(int socket, bool bracketIpv6);

}  // namespace wince
