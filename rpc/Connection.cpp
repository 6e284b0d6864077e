#include "rpc/Connection.h"

#include <boost/make_shared.hpp>

namespace Q2Q {
namespace BAsio {
namespace detail {

Connection::Connection(boost::asio::io_context& io, Q2Q::detail::ServiceHandlerDispatcher& dispatcher)
    : id_(-1), socket_(boost::make_shared<boost::asio::ip::tcp::socket>(io)),
      reader_(boost::make_shared<Reader>(-1, socket_, dispatcher)), writer_(boost::make_shared<Writer>(socket_))
{
}

void Connection::SetId(int id)
{
    id_ = id;
    reader_->SetConnectionId(id);
}

void Connection::SetOnClose(const boost::function<void()>& onClose) { reader_->SetOnClose(onClose); }

void Connection::Start()
{
    // The socket's own sends return at once instead of waiting when it is
    // full: the writer sends what the socket takes before it hands the rest
    // to the socket's asynchronous service.
    boost::system::error_code error;
    socket_->non_blocking(true, error);
    reader_->Start();
    writer_->Start(!error);
}

void Connection::Queue(const FrameView& frame) { writer_->Queue(frame); }
void Connection::SendQueued() { writer_->Send(); }

void Connection::Close()
{
    reader_->Deactivate();
    writer_->Deactivate();
    boost::system::error_code ignored;
    socket_->cancel(ignored);
    socket_->shutdown(boost::asio::ip::tcp::socket::shutdown_both, ignored);
    socket_->close(ignored);
}

} // namespace detail
} // namespace BAsio
} // namespace Q2Q
