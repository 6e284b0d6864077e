// Queues the frames of one connection and keeps exactly one socket write in
// flight, so frames leave whole and in the order they were written.
#pragma once

#include "rpc/SocketTypes.h"

#include <boost/asio/buffer.hpp>
#include <boost/enable_shared_from_this.hpp>
#include <boost/function.hpp>
#include <deque>

namespace Q2Q {
namespace BAsio {
namespace detail {

class Writer : public boost::enable_shared_from_this<Writer> {
public:
    explicit Writer(const SocketPtr& socket);

    void Write(boost::asio::const_buffer bytes);
    // Queues bytes ahead of every queued frame (the session key of a client).
    void WriteFirst(boost::asio::const_buffer bytes);
    void Start();
    void Deactivate() { active_ = false; }
    std::size_t Queued() const { return queue_.size(); }

private:
    void DoWrite();
    void OnWritten(const boost::system::error_code& error, std::size_t sent);

    boost::function<void()> onClose_;
    std::deque<std::vector<unsigned char> > queue_;
    SocketPtr socket_;
    bool active_;
    bool writing_;
};

} // namespace detail
} // namespace BAsio
} // namespace Q2Q
