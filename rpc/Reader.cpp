#include "rpc/Reader.h"

#include "rpc/MarshallReader.h"
#include "rpc/Report.h"

#include <algorithm>
#include <boost/bind/bind.hpp>
#include <cstring>
#include <string>

namespace Q2Q {
namespace BAsio {
namespace detail {

using Q2Q::detail::FrameHeaderSize;

namespace {
inline uint32_t LittleEndian32(const unsigned char* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}
} // namespace

Reader::Reader(int connectionId, const SocketPtr& socket, Q2Q::detail::ServiceHandlerDispatcher& dispatcher,
               uint32_t maxPayloadLength)
    : connectionId_(connectionId), socket_(socket), dispatcher_(dispatcher),
      maxPayloadLength_(maxPayloadLength), begin_(0), end_(0), active_(false), state_(ReadHeader), missing_(1),
      replies_(0)
{
}

void Reader::Start()
{
    active_ = true;
    state_ = ReadHeader;
    if (socket_)
        Continue(nullptr, nullptr);
}

Reader::Outcome Reader::Work(Filter filter, void* context) { return Continue(filter, context); }

// Works through what is buffered, frame by frame, and reads from the socket
// only when the current step lacks bytes; a read then takes whatever has
// arrived, so frames that arrived together are handled without another read.
Reader::Outcome Reader::Continue(Filter filter, void* context)
{
    // Ends, and lets registrations change freely, before the next read waits.
    Q2Q::detail::ServiceHandlerDispatcher::Batch batch(dispatcher_);
    for (;;) {
        if (!active_)
            return Ended;
        switch (state_) {
        case ReadHeader: {
            if (Buffered() < FrameHeaderSize) {
                batch.Release();
                return ReadMore(FrameHeaderSize - Buffered());
            }
            // Parsed here, in the loop, since it runs for every frame.
            const unsigned char* bytes = Front();
            const uint32_t length = LittleEndian32(bytes + 8);
            if (bytes[0] != (Q2Q::detail::FrameMarker & 0xFF) || bytes[1] != (Q2Q::detail::FrameMarker >> 8) ||
                bytes[2] != Q2Q::detail::FrameVersion || length > maxPayloadLength_) {
                if (filter)
                    return Stopped;
                if (!Q2Q::detail::Guarded([this] { ParseHeader(); })) {
                    begin_ += FrameHeaderSize;
                    state_ = SearchMarker;
                    break;
                }
                // The constants are right, so the length is beyond the
                // maximum; the close handlers run with no handler held.
                batch.Release();
                CloseOversized();
                return Ended;
            }
            header_.serviceId = bytes[3];
            header_.token = LittleEndian32(bytes + 4);
            header_.payloadLength = length;
            begin_ += FrameHeaderSize;
            state_ = ReadBody;
        }
            // The body has mostly come with its header.
            [[fallthrough]];
        case ReadBody:
            if (Buffered() < header_.payloadLength) {
                batch.Release();
                return ReadMore(header_.payloadLength - Buffered());
            }
            if (filter && !filter(context, header_))
                return Stopped;
            Q2Q::detail::Guarded([&] { DispatchBody(batch); });
            begin_ += header_.payloadLength;
            state_ = ReadHeader;
            break;
        case SearchMarker:
            if (!FindMarker()) {
                batch.Release();
                return ReadMore(1);
            }
            state_ = ReadHeader;
            break;
        }
    }
}

// Drops the bytes before the next marker 0x42 0xD8 and tells whether one was
// found. Without one, a trailing 0x42 stays: it may begin a marker whose second
// byte has not arrived yet.
bool Reader::FindMarker()
{
    const unsigned char* first = Front();
    const unsigned char* last = first + Buffered();
    static const unsigned char marker[2] = {0x42, 0xD8};
    const unsigned char* found = std::search(first, last, marker, marker + 2);
    if (found != last) {
        begin_ += static_cast<std::size_t>(found - first);
        return true;
    }
    begin_ = end_;
    if (first != last && last[-1] == marker[0])
        --begin_;
    return false;
}

Reader::Outcome Reader::ReadMore(std::size_t missing)
{
    missing_ = missing;
    if (!socket_)
        return NeedBytes;
    const boost::asio::mutable_buffer room = Room();
    socket_->async_read_some(room, boost::bind(&Reader::OnRead, shared_from_this(), boost::placeholders::_1,
                                               boost::placeholders::_2));
    return NeedBytes;
}

boost::asio::mutable_buffer Reader::Room()
{
    // Unused bytes move to the front, so that the buffer never grows beyond
    // the largest frame.
    if (begin_ > 0) {
        if (Buffered() > 0)
            std::memmove(buffer_.data(), Front(), Buffered());
        end_ -= begin_;
        begin_ = 0;
    }
    // Never more than the largest frame, header included: what the current
    // step lacks always fits, and a hostile peer cannot make the buffer grow.
    const std::size_t wanted = std::min(end_ + std::max(missing_, ChunkSize), BufferLimit());
    if (buffer_.size() < wanted)
        buffer_.resize(wanted);
    return boost::asio::buffer(buffer_.data() + end_, buffer_.size() - end_);
}

void Reader::OnRead(const boost::system::error_code& error, std::size_t received)
{
    if (!CheckError(error))
        return;
    end_ += received;
    Continue(nullptr, nullptr);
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

// A header that the loop found not well formed: throws the error that tells
// which constant is wrong, or takes the header whose length is too large.
void Reader::ParseHeader()
{
    boost::asio::const_buffer view(Front(), FrameHeaderSize);
    Q2Q::detail::MarshallReader reader(view);
    Q2Q::detail::DemarshallFrameHeader(reader, header_);
}

void Reader::DispatchBody(Q2Q::detail::ServiceHandlerDispatcher::Batch& batch)
{
    if (header_.serviceId == Q2Q::detail::CompletionServiceId)
        ++replies_;
    batch.Dispatch(connectionId_, header_.serviceId, header_.token,
                   boost::asio::const_buffer(Front(), header_.payloadLength));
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
