#include "rpc/PolledWriter.h"

#include "rpc/Report.h"

#include <cerrno>
#include <sys/socket.h>
#include <sys/uio.h>

namespace Q2Q {
namespace BAsio {
namespace detail {

namespace {
boost::system::error_code LastError() { return boost::system::error_code(errno, boost::system::system_category()); }
}  // namespace

PolledWriter::PolledWriter(int socket, const boost::function<void()>& resume)
    : m_socket(socket), m_resume(resume), m_active(false), m_blocked(false), m_stopped(false) {}

void PolledWriter::Queue(const FrameView& frame) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_queue.push_back(frame);
}

void PolledWriter::Send() {
  boost::system::error_code failed;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    SendLocked(failed);
  }
  // Reported outside the lock: a report may itself send.
  if (failed) Q2Q::detail::ReportErrorCode("Write operation failed", failed);
}

void PolledWriter::WriteFirst(boost::asio::const_buffer bytes) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_queue.push_front(CopyFrame(static_cast<const unsigned char*>(bytes.data()), bytes.size()));
}

void PolledWriter::Start() {
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_active = true;
  }
  Send();
}

void PolledWriter::Deactivate() {
  std::lock_guard<std::mutex> guard(m_lock);
  m_active = false;
}

bool PolledWriter::WaitsForRoom() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_active && !m_stopped && m_blocked && !m_queue.empty();
}

bool PolledWriter::TrySend(const unsigned char* bytes, std::size_t count) {
  std::lock_guard<std::mutex> guard(m_lock);
  if (!m_active || m_stopped || !m_queue.empty() || count == 0) return false;
  std::size_t sent = 0;
  while (sent < count) {
    const ssize_t n = ::send(m_socket, bytes + sent, count - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0)
      sent += static_cast<std::size_t>(n);
    else if (n < 0 && errno == EINTR)
      continue;
    else
      break;
  }
  if (sent == 0)
    // Full, or an error: the queued send meets the same state and
    // handles it as any send does.
    return false;
  if (sent < count) {
    // The rest must leave before anything else.
    m_queue.push_back(CopyFrame(bytes + sent, count - sent));
    m_resume();
  }
  return true;
}

// Sends the queued frames from the front, gathered, until the queue is empty
// or the socket is full. Called under the lock; failed tells the last error
// that dropped a frame.
void PolledWriter::SendLocked(boost::system::error_code& failed) {
  m_blocked = false;
  while (m_active && !m_stopped && !m_queue.empty()) {
    iovec pieces[MaxBuffersPerWrite];
    std::size_t count = 0, bytes = 0;
    for (std::size_t i = 0; i < m_queue.size() && (count == 0 || bytes < MaxBytesPerWrite); ++i) {
      const FrameView& frame = m_queue[i];
      if (count > 0 &&
          static_cast<const unsigned char*>(pieces[count - 1].iov_base) + pieces[count - 1].iov_len == frame.data &&
          frame.size > 0) {
        // Frames side by side in one block leave as one piece.
        pieces[count - 1].iov_len += frame.size;
      } else if (count < MaxBuffersPerWrite) {
        pieces[count].iov_base = const_cast<unsigned char*>(frame.data);
        pieces[count].iov_len = frame.size;
        ++count;
      } else {
        break;
      }
      bytes += frame.size;
    }
    msghdr message = {};
    message.msg_iov = pieces;
    message.msg_iovlen = count;
    const ssize_t n = ::sendmsg(m_socket, &message, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        m_blocked = true;
        return;
      }
      const boost::system::error_code error = LastError();
      if (IsClosingError(error)) {
        // The frames stay queued and nothing more is sent.
        m_stopped = true;
        return;
      }
      // The frame the error hit is dropped and not retried; the rest
      // are sent as usual.
      m_queue.pop_front();
      failed = error;
      continue;
    }
    DropSent(m_queue, static_cast<std::size_t>(n));
  }
}

}  // namespace detail
}  // namespace BAsio
}  // namespace Q2Q
