#include "rpc/Writer.h"

#include "platform/wince/Socket.h"
#include "rpc/Report.h"

#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <boost/bind/bind.hpp>

namespace Q2Q {
namespace BAsio {
namespace detail {

Writer::Writer(const SocketPtr& socket)
    : inFlight_(0), socket_(socket), active_(false), writing_(false), stopped_(false), nonBlocking_(false)
{
}

void Writer::Queue(const FrameView& frame)
{
    std::lock_guard<std::mutex> guard(lock_);
    queue_.push_back(frame);
}

void Writer::Send()
{
    std::lock_guard<std::mutex> guard(lock_);
    DoWrite();
}

void Writer::WriteFirst(boost::asio::const_buffer bytes)
{
    std::lock_guard<std::mutex> guard(lock_);
    // Frames of the write in flight have (partly) left already.
    queue_.insert(queue_.begin() + static_cast<std::ptrdiff_t>(writing_ ? inFlight_ : 0),
                  CopyFrame(static_cast<const unsigned char*>(bytes.data()), bytes.size()));
    DoWrite();
}

void Writer::Start(bool nonBlocking)
{
    std::lock_guard<std::mutex> guard(lock_);
    active_ = true;
    nonBlocking_ = nonBlocking;
    DoWrite();
}

void Writer::Deactivate()
{
    std::lock_guard<std::mutex> guard(lock_);
    active_ = false;
}

std::size_t Writer::Queued() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return queue_.size();
}

bool Writer::TrySend(const unsigned char* bytes, std::size_t count)
{
    std::lock_guard<std::mutex> guard(lock_);
    if (!active_ || !nonBlocking_ || writing_ || stopped_ || !queue_.empty() || count == 0)
        return false;
    std::size_t sent = 0;
    while (sent < count) {
        const int n = wince::Send(socket_->native_handle(), bytes + sent, count - sent);
        if (n > 0)
            sent += static_cast<std::size_t>(n);
        else if (n < 0 && ::WSAGetLastError() == WSAEINTR)
            continue;
        else
            break;
    }
    if (sent == 0)
        // Full, or an error: the queued write meets the same state and
        // handles it as any write does.
        return false;
    if (sent < count) {
        // The rest must leave before anything else.
        queue_.push_back(CopyFrame(bytes + sent, count - sent));
        boost::asio::post(socket_->get_executor(), boost::bind(&Writer::Resume, shared_from_this()));
    }
    return true;
}

void Writer::Resume()
{
    std::lock_guard<std::mutex> guard(lock_);
    DoWrite();
}

// Sends the queued frames from the front in one gathered write: at once as
// far as the socket takes them, the rest asynchronously. Called under the lock.
void Writer::DoWrite()
{
    if (!active_ || writing_ || stopped_ || queue_.empty())
        return;
    Gather();
    if (nonBlocking_) {
        boost::system::error_code error;
        const std::size_t sent = socket_->send(gather_, 0, error);
        // A full socket or an error: the asynchronous write below meets the
        // same state and handles it as every write does.
        if (!error) {
            Consume(sent);
            if (queue_.empty())
                return;
            Gather();
        }
    }
    writing_ = true;
    boost::asio::async_write(*socket_, gather_,
                             boost::bind(&Writer::OnWritten, shared_from_this(), boost::placeholders::_1,
                                         boost::placeholders::_2));
}

// The buffers of the queued frames from the front; frames that lie side by
// side in one block become one buffer.
void Writer::Gather()
{
    gather_.clear();
    std::size_t bytes = 0;
    inFlight_ = 0;
    while (inFlight_ < queue_.size() && (inFlight_ == 0 || bytes < MaxBytesPerWrite)) {
        const FrameView& frame = queue_[inFlight_];
        const unsigned char* previousEnd =
            gather_.empty() ? nullptr
                            : static_cast<const unsigned char*>(gather_.back().data()) + gather_.back().size();
        if (previousEnd == frame.data && frame.size > 0)
            gather_.back() = boost::asio::const_buffer(gather_.back().data(), gather_.back().size() + frame.size);
        else if (gather_.size() < MaxBuffersPerWrite)
            gather_.push_back(boost::asio::const_buffer(frame.data, frame.size));
        else
            break;
        bytes += frame.size;
        ++inFlight_;
    }
}

// Drops the frames that left whole and keeps the unsent rest of a frame that
// left in part at the front.
void Writer::Consume(std::size_t sent)
{
    DropSent(queue_, sent);
    inFlight_ = 0;
}

void Writer::OnWritten(const boost::system::error_code& error, std::size_t sent)
{
    {
        std::lock_guard<std::mutex> guard(lock_);
        writing_ = false;
        if (!error) {
            Drop(inFlight_);
            DoWrite();
            return;
        }
        if (!IsClosingError(error)) {
            // The frames that left whole are done; the one the error hit is
            // dropped and not retried; the rest are sent as usual.
            std::size_t done = 0;
            while (done < inFlight_ && sent >= queue_[done].size) {
                sent -= queue_[done].size;
                ++done;
            }
            Drop(done < inFlight_ ? done + 1 : done);
            DoWrite();
        } else {
            // The frames stay queued and nothing more is sent.
            stopped_ = true;
        }
    }
    if (!IsClosingError(error)) {
        Q2Q::detail::ReportErrorCode("Write operation failed", error);
        return;
    }
    // The reader notices the closed connection and closes it.
    if (onClose_)
        onClose_();
}

void Writer::Drop(std::size_t frames)
{
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(frames));
    inFlight_ = 0;
}

} // namespace detail
} // namespace BAsio
} // namespace Q2Q
