// Reads the frames of one connection, checks each header and hands each
// payload to the dispatcher. Resynchronises on the frame marker after a bad
// header and tells its connection when the peer has gone.
#pragma once

#include "rpc/FrameHeader.h"
#include "rpc/ServiceHandlerDispatcher.h"
#include "rpc/SocketTypes.h"

#include <boost/asio/streambuf.hpp>
#include <boost/enable_shared_from_this.hpp>
#include <boost/function.hpp>

namespace Q2Q {
namespace BAsio {
namespace detail {

class Reader : public boost::enable_shared_from_this<Reader> {
public:
    Reader(int connectionId, const SocketPtr& socket, Q2Q::detail::ServiceHandlerDispatcher& dispatcher,
           uint32_t maxPayloadLength = Q2Q::detail::DefaultMaxPayloadLength);

    void Start();
    void SetConnectionId(int id) { connectionId_ = id; }
    void SetOnClose(const boost::function<void()>& onClose) { onClose_ = onClose; }
    void Deactivate() { active_ = false; }

private:
    enum State { ReadHeader, ReadBody, SearchMarker };

    void Continue();
    void ReadExactly(std::size_t missing);
    void OnRead(const boost::system::error_code& error);
    void OnMarker(const boost::system::error_code& error, std::size_t upToMarker);
    bool CheckError(const boost::system::error_code& error);
    void ParseHeader();
    void DispatchBody();
    void CloseOversized();

    int connectionId_;
    SocketPtr socket_;
    Q2Q::detail::ServiceHandlerDispatcher& dispatcher_;
    uint32_t maxPayloadLength_;
    boost::function<void()> onClose_;
    boost::asio::streambuf buffer_;
    bool active_;
    State state_;
    Q2Q::detail::FrameHeader header_;
};

} // namespace detail
} // namespace BAsio
} // namespace Q2Q
