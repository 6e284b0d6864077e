// One TCP connection of a runner: its socket, frame reader and write queue.
#pragma once

#include "rpc/Reader.h"
#include "rpc/Writer.h"

#include <boost/asio/io_context.hpp>

namespace Q2Q {
namespace BAsio {
namespace detail {

class Connection {
public:
    Connection(boost::asio::io_context& io, Q2Q::detail::ServiceHandlerDispatcher& dispatcher);

    int GetId() const { return id_; }
    void SetId(int id);
    void SetOnClose(const boost::function<void()>& onClose);
    void Start();
    // Queues the frame for the writer; SendQueued sends everything queued so
    // far in one go.
    void Queue(const FrameView& frame);
    void SendQueued();
    // Stops reading and writing and closes the socket; never throws, so that
    // closing one connection can never keep the others open.
    void Close();

    boost::asio::ip::tcp::socket& Socket() { return *socket_; }
    Writer& GetWriter() { return *writer_; }

private:
    int id_;
    SocketPtr socket_;
    boost::shared_ptr<Reader> reader_;
    boost::shared_ptr<Writer> writer_;
};

} // namespace detail
} // namespace BAsio
} // namespace Q2Q
