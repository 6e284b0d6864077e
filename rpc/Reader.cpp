#include "rpc/Reader.h"

#include "rpc/MarshallReader.h"
#include "rpc/Report.h"

#include <boost/asio/read.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/bind/bind.hpp>
#include <string>

namespace Q2Q {
namespace BAsio {
namespace detail {

using Q2Q::detail::FrameHeaderSize;

Reader::Reader(int connectionId, const SocketPtr& socket, Q2Q::detail::ServiceHandlerDispatcher& dispatcher,
               uint32_t maxPayloadLength)
    : connectionId_(connectionId), socket_(socket), dispatcher_(dispatcher),
      maxPayloadLength_(maxPayloadLength), active_(false), state_(ReadHeader)
{
}

void Reader::Start()
{
    active_ = true;
    state_ = ReadHeader;
    Continue();
}

// Works through what is buffered and starts a socket read only for the bytes
// the current step still lacks; frames that arrived together are handled
// without another read.
void Reader::Continue()
{
    for (;;) {
        if (!active_)
            return;
        switch (state_) {
        case ReadHeader:
            if (buffer_.size() < FrameHeaderSize) {
                ReadExactly(FrameHeaderSize - buffer_.size());
                return;
            }
            if (!Q2Q::detail::CallGuarded(boost::bind(&Reader::ParseHeader, this))) {
                buffer_.consume(FrameHeaderSize);
                state_ = SearchMarker;
                break;
            }
            if (header_.payloadLength > maxPayloadLength_) {
                CloseOversized();
                return;
            }
            buffer_.consume(FrameHeaderSize);
            state_ = ReadBody;
            break;
        case ReadBody:
            if (buffer_.size() < header_.payloadLength) {
                ReadExactly(header_.payloadLength - buffer_.size());
                return;
            }
            Q2Q::detail::CallGuarded(boost::bind(&Reader::DispatchBody, this));
            buffer_.consume(header_.payloadLength);
            state_ = ReadHeader;
            break;
        case SearchMarker:
            boost::asio::async_read_until(
                *socket_, buffer_, std::string("\x42\xD8", 2),
                boost::bind(&Reader::OnMarker, shared_from_this(), boost::placeholders::_1,
                            boost::placeholders::_2));
            return;
        }
    }
}

void Reader::ReadExactly(std::size_t missing)
{
    boost::asio::async_read(*socket_, buffer_, boost::asio::transfer_exactly(missing),
                            boost::bind(&Reader::OnRead, shared_from_this(), boost::placeholders::_1));
}

void Reader::OnRead(const boost::system::error_code& error)
{
    if (CheckError(error))
        Continue();
}

void Reader::OnMarker(const boost::system::error_code& error, std::size_t upToMarker)
{
    if (!CheckError(error))
        return;
    // Keep the marker itself: it starts the next header.
    buffer_.consume(upToMarker - 2);
    state_ = ReadHeader;
    Continue();
}

bool Reader::CheckError(const boost::system::error_code& error)
{
    if (!error)
        return active_;
    if (IsClosingError(error)) {
        if (active_ && onClose_)
            onClose_();
        return false;
    }
    Q2Q::detail::ReportErrorCode("Error", error);
    return false;
}

void Reader::ParseHeader()
{
    boost::asio::const_buffer view(buffer_.data().data(), FrameHeaderSize);
    Q2Q::detail::MarshallReader reader(view);
    Q2Q::detail::DemarshallFrameHeader(reader, header_);
}

void Reader::DispatchBody()
{
    dispatcher_.Dispatch(connectionId_, header_.serviceId, header_.token,
                         boost::asio::const_buffer(buffer_.data().data(), header_.payloadLength));
}

// A length beyond the maximum is a corrupt or hostile peer: waiting for that
// many bytes would let the buffer grow without bound, so the connection ends.
void Reader::CloseOversized()
{
    Q2Q::detail::ReportError("Frame payload of " + std::to_string(header_.payloadLength) +
                             " bytes exceeds the maximum of " + std::to_string(maxPayloadLength_) +
                             " bytes; connection closed");
    if (onClose_)
        onClose_();
    active_ = false;
}

} // namespace detail
} // namespace BAsio
} // namespace Q2Q
