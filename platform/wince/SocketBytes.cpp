/*
 * Reads the kernel's TCP counters to tell how far a connection has been read, and closes its
 * sending half.
 */
#include "platform/wince/SocketBytes.h"

#include <linux/tcp.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <cstddef>
#include <cstring>

namespace wince {

std::int64_t BytesTakenFromSocket(int socket) {
  if (socket < 0) return -1;
  tcp_info info;
  std::memset(&info, 0, sizeof info);
  socklen_t size = sizeof info;
  // An older kernel fills in less of the structure; the returned size shows whether the counter is
  // there.
  if (::getsockopt(socket, IPPROTO_TCP, TCP_INFO, &info, &size) != 0 ||
      size < offsetof(tcp_info, tcpi_bytes_received) + sizeof info.tcpi_bytes_received)
    return -1;
  int unread = 0;
  if (::ioctl(socket, FIONREAD, &unread) != 0 || unread < 0) return -1;
  // With 1000 bytes received and 200 unread, 800 were taken.
  return std::int64_t(info.tcpi_bytes_received) - unread;
}

bool EndSending(int socket) { return socket >= 0 && ::shutdown(socket, SHUT_WR) == 0; }

}  // namespace wince
