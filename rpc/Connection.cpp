#include "rpc/Connection.h"

#include <sys/socket.h>
#include <unistd.h>

namespace Q2Q {
namespace BAsio {
namespace detail {

Connection::Connection(int socket, Q2Q::detail::ServiceHandlerDispatcher& dispatcher)
    : id_(-1), socket_(socket), reader_(-1, SocketPtr(), dispatcher), writer_(socket, [this] {
          if (onResume_)
              onResume_();
      })
{
}

Connection::~Connection() { Close(); }

void Connection::SetId(int id)
{
    id_ = id;
    reader_.SetConnectionId(id);
}

void Connection::SetOnClose(const boost::function<void()>& onClose)
{
    onClose_ = onClose;
    reader_.SetOnClose(onClose);
}

void Connection::Ended()
{
    if (!Closed() && onClose_)
        onClose_();
}

void Connection::Start()
{
    reader_.Start();
    writer_.Start();
}

void Connection::Queue(const FrameView& frame) { writer_.Queue(frame); }
void Connection::SendQueued() { writer_.Send(); }

void Connection::Close()
{
    if (socket_ < 0)
        return;
    reader_.Deactivate();
    // After this no other thread sends on the descriptor, so its number may
    // be reused at once.
    writer_.Deactivate();
    ::shutdown(socket_, SHUT_RDWR);
    ::close(socket_);
    socket_ = -1;
}

} // namespace detail
} // namespace BAsio
} // namespace Q2Q
