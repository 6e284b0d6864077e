#include "rpc/PolledWriter.h"

#include "rpc/Report.h"

#include <cerrno>
#include <sys/socket.h>
#include <sys/uio.h>

namespace Q2Q {
namespace BAsio {
namespace detail {

namespace {
boost::system::error_code LastError() { return boost::system::error_code(errno, boost::system::system_category()); }
} // namespace

PolledWriter::PolledWriter(int socket, const boost::function<void()>& resume)
    : socket_(socket), resume_(resume), active_(false), blocked_(false), stopped_(false)
{
}

void PolledWriter::Queue(const FrameView& frame)
{
    std::lock_guard<std::mutex> guard(lock_);
    queue_.push_back(frame);
}

void PolledWriter::Send()
{
    boost::system::error_code failed;
    {
        std::lock_guard<std::mutex> guard(lock_);
        SendLocked(failed);
    }
    // Reported outside the lock: a report may itself send.
    if (failed)
        Q2Q::detail::ReportErrorCode("Write operation failed", failed);
}

void PolledWriter::WriteFirst(boost::asio::const_buffer bytes)
{
    std::lock_guard<std::mutex> guard(lock_);
    queue_.push_front(CopyFrame(static_cast<const unsigned char*>(bytes.data()), bytes.size()));
}

void PolledWriter::Start()
{
    {
        std::lock_guard<std::mutex> guard(lock_);
        active_ = true;
    }
    Send();
}

void PolledWriter::Deactivate()
{
    std::lock_guard<std::mutex> guard(lock_);
    active_ = false;
}

bool PolledWriter::WaitsForRoom() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return active_ && !stopped_ && blocked_ && !queue_.empty();
}

bool PolledWriter::TrySend(const unsigned char* bytes, std::size_t count)
{
    std::lock_guard<std::mutex> guard(lock_);
    if (!active_ || stopped_ || !queue_.empty() || count == 0)
        return false;
    std::size_t sent = 0;
    while (sent < count) {
        const ssize_t n = ::send(socket_, bytes + sent, count - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0)
            sent += static_cast<std::size_t>(n);
        else if (n < 0 && errno == EINTR)
            continue;
        else
            break;
    }
    if (sent == 0)
        // Full, or an error: the queued send meets the same state and
        // handles it as any send does.
        return false;
    if (sent < count) {
        // The rest must leave before anything else.
        queue_.push_back(CopyFrame(bytes + sent, count - sent));
        resume_();
    }
    return true;
}

// Sends the queued frames from the front, gathered, until the queue is empty
// or the socket is full. Called under the lock; failed tells the last error
// that dropped a frame.
void PolledWriter::SendLocked(boost::system::error_code& failed)
{
    blocked_ = false;
    while (active_ && !stopped_ && !queue_.empty()) {
        iovec pieces[MaxBuffersPerWrite];
        std::size_t count = 0, bytes = 0;
        for (std::size_t i = 0; i < queue_.size() && (count == 0 || bytes < MaxBytesPerWrite); ++i) {
            const FrameView& frame = queue_[i];
            if (count > 0 && static_cast<const unsigned char*>(pieces[count - 1].iov_base) + pieces[count - 1].iov_len ==
                                 frame.data && frame.size > 0) {
                // Frames side by side in one block leave as one piece.
                pieces[count - 1].iov_len += frame.size;
            } else if (count < MaxBuffersPerWrite) {
                pieces[count].iov_base = const_cast<unsigned char*>(frame.data);
                pieces[count].iov_len = frame.size;
                ++count;
            } else {
                break;
            }
            bytes += frame.size;
        }
        msghdr message = {};
        message.msg_iov = pieces;
        message.msg_iovlen = count;
        const ssize_t n = ::sendmsg(socket_, &message, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                blocked_ = true;
                return;
            }
            const boost::system::error_code error = LastError();
            if (IsClosingError(error)) {
                // The frames stay queued and nothing more is sent.
                stopped_ = true;
                return;
            }
            // The frame the error hit is dropped and not retried; the rest
            // are sent as usual.
            queue_.pop_front();
            failed = error;
            continue;
        }
        DropSent(queue_, static_cast<std::size_t>(n));
    }
}

} // namespace detail
} // namespace BAsio
} // namespace Q2Q
