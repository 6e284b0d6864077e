// Reads the frames of one connection, checks each header and hands each
// payload to the dispatcher. Resynchronises on the frame marker after a bad
// header and tells its connection when the peer has gone. Over an asio socket
// it reads by itself; without one its owner receives into Room() and calls
// Received() and Work(), from whichever thread reads the socket at the time.
#pragma once

#include "rpc/FrameHeader.h"
#include "rpc/ServiceHandlerDispatcher.h"
#include "rpc/SocketTypes.h"

#include <boost/enable_shared_from_this.hpp>
#include <boost/function.hpp>
#include <vector>

namespace Q2Q {
namespace BAsio {
namespace detail {

class Reader : public boost::enable_shared_from_this<Reader> {
public:
    Reader(int connectionId, const SocketPtr& socket, Q2Q::detail::ServiceHandlerDispatcher& dispatcher,
           uint32_t maxPayloadLength = Q2Q::detail::DefaultMaxPayloadLength);

    void Start();
    // What Work() ended on: more bytes are needed, the filter stopped before
    // a frame (which stays buffered), or the reader is inactive or closed.
    enum Outcome { NeedBytes, Stopped, Ended };
    // Tells whether the frame with this header, its payload buffered, may be
    // dispatched by the thread that works now.
    typedef bool (*Filter)(void* context, const Q2Q::detail::FrameHeader& header);
    // Without a socket: where the next receive goes (at least one byte), then
    // the count of bytes received there, then the buffered frames handled.
    // With a filter, a header that is not well formed also stops the work,
    // so that only the unfiltered work reports and resynchronises.
    boost::asio::mutable_buffer Room();
    void Received(std::size_t count) { end_ += count; }
    Outcome Work(Filter filter = nullptr, void* context = nullptr);
    // Bytes or a parsed header wait to be handled.
    bool HasBuffered() const { return end_ > begin_ || state_ != ReadHeader; }
    // Replies (frames of the completion service) dispatched so far.
    unsigned long RepliesDispatched() const { return replies_; }
    void SetConnectionId(int id) { connectionId_ = id; }
    void SetOnClose(const boost::function<void()>& onClose) { onClose_ = onClose; }
    void Deactivate() { active_ = false; }

    // Bytes asked of the socket at least per read: whatever has arrived up to
    // this much is taken in one receive call.
    static constexpr std::size_t ChunkSize = 64 * 1024;
    // The most bytes the reader ever holds: the largest frame with its header.
    std::size_t BufferLimit() const { return maxPayloadLength_ + Q2Q::detail::FrameHeaderSize; }
    std::size_t BufferSize() const { return buffer_.size(); }

private:
    enum State { ReadHeader, ReadBody, SearchMarker };

    Outcome Continue(Filter filter, void* context);
    Outcome ReadMore(std::size_t missing);
    void OnRead(const boost::system::error_code& error, std::size_t received);
    bool CheckError(const boost::system::error_code& error);
    bool FindMarker();
    void ParseHeader();
    void DispatchBody(Q2Q::detail::ServiceHandlerDispatcher::Batch& batch);
    void CloseOversized();
    std::size_t Buffered() const { return end_ - begin_; }
    const unsigned char* Front() const { return buffer_.data() + begin_; }

    int connectionId_;
    SocketPtr socket_;
    Q2Q::detail::ServiceHandlerDispatcher& dispatcher_;
    uint32_t maxPayloadLength_;
    boost::function<void()> onClose_;
    // Received bytes not yet used are buffer_[begin_, end_); reads append at
    // end_. The buffer is reused and grows only for a frame larger than a
    // chunk, never past BufferLimit().
    std::vector<unsigned char> buffer_;
    std::size_t begin_;
    std::size_t end_;
    bool active_;
    State state_;
    std::size_t missing_;
    unsigned long replies_;
    Q2Q::detail::FrameHeader header_;
};

} // namespace detail
} // namespace BAsio
} // namespace Q2Q
