// One TCP connection of the server: its socket, frame reader and write
// queue, and while the peer has not yet shown the session key, what of the
// key has arrived. The server's runner thread reads the socket itself.
#pragma once

#include "rpc/PolledWriter.h"
#include "rpc/Reader.h"
#include "rpc/SessionKey.h"

#include <boost/enable_shared_from_this.hpp>
#include <boost/function.hpp>
#include <chrono>

namespace Q2Q {
namespace BAsio {
namespace detail {

class Connection : public boost::enable_shared_from_this<Connection> {
 public:
  // Takes the socket (non-blocking) and closes it at the latest when it goes.
  Connection(int socket, Q2Q::detail::ServiceHandlerDispatcher& dispatcher);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  int GetId() const { return m_id; }
  void SetId(int id);
  void SetOnClose(const boost::function<void()>& onClose);
  // Runner thread: the peer has gone; tells the connection's owner once it
  // is admitted (the close callback), unless it is closed already.
  void Ended();
  // Runner thread, later: what sends the rest that a direct send left.
  void SetOnResume(const boost::function<void()>& onResume) { m_onResume = onResume; }
  void Start();
  // Queues the frame for the writer; SendQueued sends everything queued so
  // far in one go.
  void Queue(const FrameView& frame);
  void SendQueued();
  // Stops reading and writing and closes the socket; never throws, so that
  // closing one connection can never keep the others open.
  void Close();
  bool Closed() const { return m_socket < 0; }

  int Descriptor() const { return m_socket; }
  PolledWriter& GetWriter() { return m_writer; }
  Reader& GetReader() { return m_reader; }

  // The admission: the key bytes received so far, and until when the peer
  // may take to send the rest.
  unsigned char key[SessionKey::Size];
  std::size_t keyReceived = 0;
  bool admitted = false;
  std::chrono::steady_clock::time_point keyDeadline;
  // Reading stopped after an error the connection does not end on.
  bool readFailed = false;

 private:
  int m_id;
  int m_socket;
  Reader m_reader;
  PolledWriter m_writer;
  boost::function<void()> m_onClose;
  boost::function<void()> m_onResume;
};

}  // namespace detail
}  // namespace BAsio
}  // namespace Q2Q
