// Queues the frames of one connection and keeps exactly one socket write in
// flight, so frames leave whole and in the order they were written. The
// frames queued while a write is in flight leave together in the next one.
#pragma once

#include "rpc/SocketTypes.h"

#include <boost/asio/buffer.hpp>
#include <boost/enable_shared_from_this.hpp>
#include <boost/function.hpp>
#include <deque>
#include <vector>

namespace Q2Q {
namespace BAsio {
namespace detail {

class Writer : public boost::enable_shared_from_this<Writer> {
public:
    explicit Writer(const SocketPtr& socket);

    // Queues the frame without copying it: the view keeps its block alive.
    void Write(const FrameView& frame);
    // Queues a copy of bytes ahead of every queued frame (the session key of a client).
    void WriteFirst(boost::asio::const_buffer bytes);
    void Start();
    void Deactivate() { active_ = false; }
    std::size_t Queued() const { return queue_.size(); }

    // At most this many frames, or about this many bytes, leave in one write.
    static constexpr std::size_t MaxFramesPerWrite = 64;
    static constexpr std::size_t MaxBytesPerWrite = 64 * 1024;

private:
    void DoWrite();
    void OnWritten(const boost::system::error_code& error, std::size_t sent);
    void Drop(std::size_t frames);

    boost::function<void()> onClose_;
    std::deque<FrameView> queue_;
    // The buffers of the write in flight and the number of queued frames it covers.
    std::vector<boost::asio::const_buffer> gather_;
    std::size_t inFlight_;
    SocketPtr socket_;
    bool active_;
    bool writing_;
    // A closing error ended the writing for good; the reader closes the connection.
    bool stopped_;
};

} // namespace detail
} // namespace BAsio
} // namespace Q2Q
