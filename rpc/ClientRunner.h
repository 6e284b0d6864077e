// The network side of a Q2Q client: one connection to the server on
// 127.0.0.1. It presents the session key first; frames written before the
// connection exists wait and leave in order once it does.
#pragma once

#include "rpc/Connection.h"
#include "rpc/Outbox.h"
#include "rpc/ServiceHandlerDispatcher.h"
#include "rpc/SessionKey.h"

#include <boost/asio/io_context.hpp>
#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <vector>

namespace Q2Q {
namespace BAsio {
namespace Client {
namespace detail {

class Runner {
public:
    Runner(uint16_t port, const SessionKey& key);
    ~Runner();

    boost::asio::io_context& Service() { return io_; }
    Q2Q::detail::ServiceHandlerDispatcher& Dispatcher() { return dispatcher_; }
    uint16_t GetPort() const;
    // Closes the connection; the close handlers run once if it was connected.
    void OnClose();
    void Stop() { OnClose(); }

    // Both only queue; SendQueued sends what they queued.
    void Write(const BAsio::detail::FrameView& frame);
    void WriteTo(int, const BAsio::detail::FrameView& frame) { Write(frame); }
    void SendQueued() { connection_->SendQueued(); }
    // Any thread: a frame to the server sent at once if nothing waits before
    // it (Writer::TrySend). A write to all but one goes the queued way.
    bool TrySend(BAsio::detail::Outbox::Target target, int, const unsigned char* bytes, std::size_t count)
    {
        return target != BAsio::detail::Outbox::ToAllBut && connection_->GetWriter().TrySend(bytes, count);
    }
    void AddConnectHandler(const boost::function<void(int)>& f) { onConnect_.push_back(f); }
    void AddCloseHandler(const boost::function<void(int)>& f) { onClose_.push_back(f); }

private:
    void OnConnect(const boost::system::error_code& error);

    boost::asio::io_context io_;
    Q2Q::detail::ServiceHandlerDispatcher dispatcher_;
    boost::shared_ptr<BAsio::detail::Connection> connection_;
    SessionKey key_;
    uint16_t port_;
    bool connected_;
    std::vector<boost::function<void(int)> > onConnect_;
    std::vector<boost::function<void(int)> > onClose_;
};

} // namespace detail
} // namespace Client
} // namespace BAsio
} // namespace Q2Q
