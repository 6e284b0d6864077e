// Queues the frames of one connection and keeps exactly one socket write in
// flight, so frames leave whole and in the order they were written. The
// frames queued while a write is in flight leave together in the next one.
// A frame handed over while nothing is queued or in flight may leave at once
// from the thread that hands it over.
#pragma once

#include "rpc/SocketTypes.h"

#include <boost/asio/buffer.hpp>
#include <boost/enable_shared_from_this.hpp>
#include <boost/function.hpp>
#include <deque>
#include <mutex>
#include <vector>

namespace Q2Q {
namespace BAsio {
namespace detail {

class Writer : public boost::enable_shared_from_this<Writer> {
public:
    explicit Writer(const SocketPtr& socket);

    // Runner thread: queues the frame without copying it (the view keeps its
    // block alive); Send sends everything queued so far together.
    void Queue(const FrameView& frame);
    void Send();
    // Runner thread: queues a copy of bytes ahead of every queued frame (the session key of a client).
    void WriteFirst(boost::asio::const_buffer bytes);
    // nonBlocking: the socket's own sends return at once when it is full, so
    // queued frames are first sent right away and only the rest waits.
    void Start(bool nonBlocking);
    void Deactivate();
    std::size_t Queued() const;

    // Any thread: when the writer is started, nothing is queued or in flight
    // and the socket takes bytes without waiting, sends them now and returns
    // true; a part that does not fit is queued and follows on the runner
    // thread. False when nothing was sent: the bytes must be queued.
    bool TrySend(const unsigned char* bytes, std::size_t count);

    // At most this many separate buffers (frames that lie side by side in
    // one block count as one), or about this many bytes, leave in one write.
    static constexpr std::size_t MaxBuffersPerWrite = 64;
    static constexpr std::size_t MaxBytesPerWrite = 64 * 1024;

private:
    void DoWrite();
    void Gather();
    void Consume(std::size_t sent);
    void OnWritten(const boost::system::error_code& error, std::size_t sent);
    void Resume();
    void Drop(std::size_t frames);

    boost::function<void()> onClose_;
    // Guards everything below: the runner thread and the threads that send
    // at once both use them. It is held during a direct send, so the socket
    // is not closed under it.
    mutable std::mutex lock_;
    std::deque<FrameView> queue_;
    // The buffers of the write in flight and the number of queued frames it covers.
    std::vector<boost::asio::const_buffer> gather_;
    std::size_t inFlight_;
    SocketPtr socket_;
    bool active_;
    bool writing_;
    // A closing error ended the writing for good; the reader closes the connection.
    bool stopped_;
    // The socket does not block (set at start), so a direct send never waits.
    bool nonBlocking_;
};

} // namespace detail
} // namespace BAsio
} // namespace Q2Q
