// Queues the frames of a connection whose socket its runner polls itself
// (no asio service behind it), and sends them in order, whole, gathered into
// one system call as far as the socket takes them. What the socket does not
// take waits until the runner sees the socket writable again.
#pragma once

#include "rpc/SocketTypes.h"

#include <boost/asio/buffer.hpp>
#include <boost/function.hpp>
#include <boost/system/error_code.hpp>
#include <deque>
#include <mutex>

namespace Q2Q {
namespace BAsio {
namespace detail {

class PolledWriter {
 public:
  // resume: runner thread, later: Send() once more (a direct send left a rest).
  PolledWriter(int socket, const boost::function<void()>& resume);

  // Runner thread: queues the frame without copying it; Send sends
  // everything queued so far.
  void Queue(const FrameView& frame);
  void Send();
  // Runner thread: a copy of bytes ahead of every queued frame (the session key).
  void WriteFirst(boost::asio::const_buffer bytes);
  void Start();
  void Deactivate();
  // Runner thread: frames wait for the socket to become writable.
  bool WaitsForRoom() const;

  // Any thread: when started, with nothing queued, sends the bytes now and
  // returns true; a part that does not fit is queued and follows on the
  // runner thread. False when nothing was sent: the bytes must be queued.
  bool TrySend(const unsigned char* bytes, std::size_t count);

  static constexpr std::size_t MaxBuffersPerWrite = 64;
  static constexpr std::size_t MaxBytesPerWrite = 64 * 1024;

 private:
  void SendLocked(boost::system::error_code& failed);

  const int m_socket;
  boost::function<void()> m_resume;
  mutable std::mutex m_lock;
  std::deque<FrameView> m_queue;
  bool m_active;
  // The socket was full at the last send: the runner waits until it is writable.
  bool m_blocked;
  // A closing error ended the writing for good; the reader closes the connection.
  bool m_stopped;
};

}  // namespace detail
}  // namespace BAsio
}  // namespace Q2Q
