// Reads the frames of one connection, checks each header and hands each
// payload to the dispatcher. Resynchronises on the frame marker after a bad
// header and tells its connection when the peer has gone. On a client's
// connection a thread waiting for its reply may read in the runner's place.
#pragma once

#include "rpc/FrameHeader.h"
#include "rpc/ServiceHandlerDispatcher.h"
#include "rpc/SocketTypes.h"

#include <boost/enable_shared_from_this.hpp>
#include <boost/function.hpp>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <vector>

namespace Q2Q {
namespace BAsio {
namespace detail {

class Reader : public boost::enable_shared_from_this<Reader> {
public:
    Reader(int connectionId, const SocketPtr& socket, Q2Q::detail::ServiceHandlerDispatcher& dispatcher,
           uint32_t maxPayloadLength = Q2Q::detail::DefaultMaxPayloadLength);

    // nonBlocking: the socket's own reads return at once when it is empty
    // (callers may read only then).
    void Start(bool nonBlocking = false);
    void SetConnectionId(int id) { connectionId_ = id; }
    void SetOnClose(const boost::function<void()>& onClose) { onClose_ = onClose; }
    void Deactivate();
    // Before Start: threads other than the runner's may read (ReadForCaller).
    void LetCallersRead() { callersMayRead_ = true; }
    // Stops reading and closes the socket; a caller reading it is woken and
    // the socket closes once it has stopped.
    void Shut();

    // Any thread but the runner's, to wait for a reply: when the runner
    // waits for bytes and no other thread reads, the calling thread reads the
    // connection itself, and the reply wakes it and nothing else. It hands the
    // replies it reads (to any caller) to the dispatcher until done() holds
    // or the deadline passes; at any other frame, a damaged header, the end
    // of the connection or an error it stops, and the runner thread goes on
    // from there as if it had read everything itself.
    enum CallerRead { NotRead, Done, DeadlinePassed, HandedBack };
    CallerRead ReadForCaller(const std::function<bool()>& done, std::chrono::steady_clock::time_point deadline);

    // Bytes asked of the socket at least per read: whatever has arrived up to
    // this much is taken in one receive call.
    static constexpr std::size_t ChunkSize = 64 * 1024;
    // The most bytes the reader ever holds: the largest frame with its header.
    std::size_t BufferLimit() const { return maxPayloadLength_ + Q2Q::detail::FrameHeaderSize; }
    std::size_t BufferSize() const { return buffer_.size(); }

private:
    enum State { ReadHeader, ReadBody, SearchMarker };

    // Who reads: the runner thread (working, or about to be resumed), the
    // runner's wait for bytes, or a caller.
    enum Role { RunnerReads, RunnerWaits, CallerReads };

    void Continue();
    // Handles every whole frame buffered; returns how many bytes the current
    // step lacks, or 0 when reading has ended.
    std::size_t Process();
    void MakeRoom(std::size_t missing);
    void ReadMore(std::size_t missing);
    void OnRead(const boost::system::error_code& error, std::size_t received);
    // Runner thread, callers may read: waits for the socket to be readable
    // without taking any bytes, so that a caller can take over meanwhile.
    void WaitReadable();
    void WaitLocked();
    void OnReadable(const boost::system::error_code& error);
    void Resume();
    void HandBack();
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
    std::atomic<bool> active_;
    State state_;
    Q2Q::detail::FrameHeader header_;

    bool callersMayRead_ = false;
    // The last read left room unused: the socket is empty, so the next read
    // waits for it first instead of trying (runner thread).
    bool drained_ = false;
    // Guards the hand-over of the reading between the runner and a caller,
    // and the closing of the socket. Whoever reads owns the buffer and the
    // parser state above.
    std::mutex roleLock_;
    Role role_ = RunnerReads;
    bool waitPending_ = false;
    bool closeDeferred_ = false;
    // What ended a caller's reading, for the runner to act on.
    boost::system::error_code callerError_;
};

} // namespace detail
} // namespace BAsio
} // namespace Q2Q
