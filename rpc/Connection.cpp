#include "rpc/Connection.h"

#include <sys/socket.h>
#include <unistd.h>

namespace Q2Q {
namespace BAsio {
namespace detail {

Connection::Connection(int socket, Q2Q::detail::ServiceHandlerDispatcher& dispatcher)
    : m_id(-1), m_socket(socket), m_reader(-1, SocketPtr(), dispatcher), m_writer(socket, [this] {
        if (m_onResume) m_onResume();
      }) {}

Connection::~Connection() { Close(); }

void Connection::SetId(int id) {
  m_id = id;
  m_reader.SetConnectionId(id);
}

void Connection::SetOnClose(const boost::function<void()>& onClose) {
  m_onClose = onClose;
  m_reader.SetOnClose(onClose);
}

void Connection::Ended() {
  if (!Closed() && m_onClose) m_onClose();
}

void Connection::Start() {
  m_reader.Start();
  m_writer.Start();
}

void Connection::Queue(const FrameView& frame) { m_writer.Queue(frame); }
void Connection::SendQueued() { m_writer.Send(); }

void Connection::Close() {
  if (m_socket < 0) return;
  m_reader.Deactivate();
  // After this no other thread sends on the descriptor, so its number may
  // be reused at once.
  m_writer.Deactivate();
  ::shutdown(m_socket, SHUT_RDWR);
  ::close(m_socket);
  m_socket = -1;
}

}  // namespace detail
}  // namespace BAsio
}  // namespace Q2Q
