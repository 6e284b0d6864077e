#include "rpc/Reader.h"

#include "rpc/MarshallReader.h"
#include "rpc/Report.h"

#include <algorithm>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/post.hpp>
#include <boost/bind/bind.hpp>
#include <cerrno>
#include <cstring>
#include <optional>
#include <poll.h>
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
      maxPayloadLength_(maxPayloadLength), begin_(0), end_(0), active_(false), state_(ReadHeader)
{
}

void Reader::Start(bool nonBlocking)
{
    // A runner that reads itself must not wait in its reads.
    callersMayRead_ = callersMayRead_ && nonBlocking;
    active_ = true;
    state_ = ReadHeader;
    Continue();
}

void Reader::Deactivate()
{
    std::lock_guard<std::mutex> guard(roleLock_);
    active_ = false;
}

void Reader::Shut()
{
    std::lock_guard<std::mutex> guard(roleLock_);
    active_ = false;
    boost::system::error_code ignored;
    socket_->cancel(ignored);
    // Wakes a caller waiting in the socket; its descriptor stays valid until
    // that caller has stopped.
    socket_->shutdown(boost::asio::ip::tcp::socket::shutdown_both, ignored);
    if (role_ == CallerReads)
        closeDeferred_ = true;
    else
        socket_->close(ignored);
}

// Works through what is buffered, frame by frame, and reads from the socket
// only when the current step lacks bytes; a read then takes whatever has
// arrived, so frames that arrived together are handled without another read.
void Reader::Continue()
{
    for (;;) {
        const std::size_t missing = Process();
        if (missing == 0)
            return;
        if (!callersMayRead_) {
            ReadMore(missing);
            return;
        }
        MakeRoom(missing);
        if (!drained_) {
            boost::system::error_code error;
            const std::size_t room = buffer_.size() - end_;
            const std::size_t received =
                socket_->read_some(boost::asio::buffer(buffer_.data() + end_, room), error);
            if (!error) {
                end_ += received;
                drained_ = received < room;
                continue;
            }
            if (error != boost::asio::error::would_block && error != boost::asio::error::try_again) {
                CheckError(error);
                return;
            }
        }
        WaitReadable();
        return;
    }
}

std::size_t Reader::Process()
{
    // Ends, and lets registrations change freely, before the next read waits.
    Q2Q::detail::ServiceHandlerDispatcher::Batch batch(dispatcher_);
    for (;;) {
        if (!active_)
            return 0;
        switch (state_) {
        case ReadHeader:
            if (Buffered() < FrameHeaderSize)
                return FrameHeaderSize - Buffered();
            if (!Q2Q::detail::Guarded([this] { ParseHeader(); })) {
                begin_ += FrameHeaderSize;
                state_ = SearchMarker;
                break;
            }
            if (header_.payloadLength > maxPayloadLength_) {
                // The close handlers run with no handler held.
                batch.Release();
                CloseOversized();
                return 0;
            }
            begin_ += FrameHeaderSize;
            state_ = ReadBody;
            break;
        case ReadBody:
            if (Buffered() < header_.payloadLength)
                return header_.payloadLength - Buffered();
            Q2Q::detail::Guarded([&] { DispatchBody(batch); });
            begin_ += header_.payloadLength;
            state_ = ReadHeader;
            break;
        case SearchMarker:
            if (!FindMarker())
                return 1;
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

void Reader::MakeRoom(std::size_t missing)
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
    const std::size_t wanted = std::min(end_ + std::max(missing, ChunkSize), BufferLimit());
    if (buffer_.size() < wanted)
        buffer_.resize(wanted);
}

void Reader::ReadMore(std::size_t missing)
{
    MakeRoom(missing);
    socket_->async_read_some(boost::asio::buffer(buffer_.data() + end_, buffer_.size() - end_),
                             boost::bind(&Reader::OnRead, shared_from_this(), boost::placeholders::_1,
                                         boost::placeholders::_2));
}

void Reader::WaitReadable()
{
    std::lock_guard<std::mutex> guard(roleLock_);
    role_ = RunnerWaits;
    WaitLocked();
}

// Under the role lock. The socket's wait completes when bytes are there,
// also bytes that arrived before it began.
void Reader::WaitLocked()
{
    if (waitPending_ || !active_)
        return;
    waitPending_ = true;
    socket_->async_wait(boost::asio::ip::tcp::socket::wait_read,
                        boost::bind(&Reader::OnReadable, shared_from_this(), boost::placeholders::_1));
}

void Reader::OnReadable(const boost::system::error_code& error)
{
    {
        std::lock_guard<std::mutex> guard(roleLock_);
        waitPending_ = false;
        // A caller reads now, or has handed back and resumes the runner: it
        // waits again or reads on, whichever is due.
        if (role_ != RunnerWaits)
            return;
        role_ = RunnerReads;
    }
    if (error) {
        CheckError(error);
        return;
    }
    drained_ = false;
    Continue();
}

// Runner thread, after a caller handed back bytes it did not use or what
// ended its reading.
void Reader::Resume()
{
    boost::system::error_code error;
    {
        std::lock_guard<std::mutex> guard(roleLock_);
        error = callerError_;
        callerError_.clear();
    }
    if (error) {
        CheckError(error);
        return;
    }
    drained_ = false;
    Continue();
}

Reader::CallerRead Reader::ReadForCaller(const std::function<bool()>& done,
                                         std::chrono::steady_clock::time_point deadline)
{
    // The runner's wait may end while the caller reads, and the runner
    // thread must not end for lack of work before the caller hands back.
    std::optional<boost::asio::executor_work_guard<boost::asio::ip::tcp::socket::executor_type> > work;
    {
        std::lock_guard<std::mutex> guard(roleLock_);
        if (!callersMayRead_ || !active_ || role_ != RunnerWaits || state_ != ReadHeader)
            return NotRead;
        role_ = CallerReads;
        // The wait still counts as work here.
        work.emplace(socket_->get_executor());
    }
    CallerRead outcome = HandedBack;
    for (;;) {
        // The replies at the front; anything else is the runner's to handle.
        bool other = false;
        std::size_t missing = FrameHeaderSize;
        while (Buffered() >= FrameHeaderSize) {
            const unsigned char* header = Front();
            const uint32_t length = LittleEndian32(header + 8);
            if (header[0] != (Q2Q::detail::FrameMarker & 0xFF) || header[1] != (Q2Q::detail::FrameMarker >> 8) ||
                header[2] != Q2Q::detail::FrameVersion || header[3] != Q2Q::detail::CompletionServiceId ||
                length > maxPayloadLength_) {
                other = true;
                break;
            }
            if (Buffered() < FrameHeaderSize + length) {
                missing = FrameHeaderSize + length - Buffered();
                break;
            }
            const uint32_t token = LittleEndian32(header + 4);
            Q2Q::detail::Guarded([&] {
                dispatcher_.Dispatch(connectionId_, Q2Q::detail::CompletionServiceId, token,
                                     boost::asio::const_buffer(header + FrameHeaderSize, length));
            });
            begin_ += FrameHeaderSize + length;
        }
        if (done()) {
            outcome = Done;
            break;
        }
        if (other)
            break;
        const std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            outcome = DeadlinePassed;
            break;
        }
        MakeRoom(missing);
        const long long left =
            std::chrono::duration_cast<std::chrono::microseconds>(deadline - now).count() / 1000 + 1;
        pollfd wanted = {socket_->native_handle(), POLLIN, 0};
        const int ready = ::poll(&wanted, 1, static_cast<int>(std::min<long long>(left, 60000)));
        if (ready < 0 && errno != EINTR) {
            callerError_ = boost::system::error_code(errno, boost::system::system_category());
            break;
        }
        if (ready <= 0)
            continue;
        boost::system::error_code error;
        const std::size_t received =
            socket_->read_some(boost::asio::buffer(buffer_.data() + end_, buffer_.size() - end_), error);
        if (error == boost::asio::error::would_block || error == boost::asio::error::try_again ||
            error == boost::asio::error::interrupted)
            continue;
        if (error) {
            // The end of the connection, or its failure: the runner reports it.
            callerError_ = error;
            break;
        }
        end_ += received;
    }
    HandBack();
    return outcome;
}

void Reader::HandBack()
{
    std::lock_guard<std::mutex> guard(roleLock_);
    if (closeDeferred_) {
        closeDeferred_ = false;
        role_ = RunnerReads;
        boost::system::error_code ignored;
        socket_->close(ignored);
        return;
    }
    if (!active_) {
        role_ = RunnerReads;
        return;
    }
    if (Buffered() > 0 || callerError_) {
        // Something for the runner to handle before it waits again.
        role_ = RunnerReads;
        boost::asio::post(socket_->get_executor(), boost::bind(&Reader::Resume, shared_from_this()));
        return;
    }
    role_ = RunnerWaits;
    WaitLocked();
}

void Reader::OnRead(const boost::system::error_code& error, std::size_t received)
{
    if (!CheckError(error))
        return;
    end_ += received;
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
    const unsigned char* bytes = Front();
    if (bytes[0] != (Q2Q::detail::FrameMarker & 0xFF) || bytes[1] != (Q2Q::detail::FrameMarker >> 8) ||
        bytes[2] != Q2Q::detail::FrameVersion) {
        // Throws the error that tells which constant is wrong.
        boost::asio::const_buffer view(bytes, FrameHeaderSize);
        Q2Q::detail::MarshallReader reader(view);
        Q2Q::detail::DemarshallFrameHeader(reader, header_);
        return;
    }
    header_.serviceId = bytes[3];
    header_.token = LittleEndian32(bytes + 4);
    header_.payloadLength = LittleEndian32(bytes + 8);
}

void Reader::DispatchBody(Q2Q::detail::ServiceHandlerDispatcher::Batch& batch)
{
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
