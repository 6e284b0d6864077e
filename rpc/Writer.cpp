#include "rpc/Writer.h"

#include "rpc/Report.h"

#include <boost/asio/write.hpp>
#include <boost/bind/bind.hpp>
#include <boost/make_shared.hpp>

namespace Q2Q {
namespace BAsio {
namespace detail {

Writer::Writer(const SocketPtr& socket)
    : inFlight_(0), socket_(socket), active_(false), writing_(false), stopped_(false)
{
}

void Writer::Write(const FrameView& frame)
{
    queue_.push_back(frame);
    DoWrite();
}

void Writer::WriteFirst(boost::asio::const_buffer bytes)
{
    const unsigned char* begin = static_cast<const unsigned char*>(bytes.data());
    FramePtr block = boost::make_shared<std::vector<unsigned char> >(begin, begin + bytes.size());
    const FrameView frame = {block, block->data(), block->size()};
    // Frames of the write in flight have (partly) left already.
    queue_.insert(queue_.begin() + static_cast<std::ptrdiff_t>(writing_ ? inFlight_ : 0), frame);
    DoWrite();
}

void Writer::Start()
{
    active_ = true;
    DoWrite();
}

// Sends the queued frames from the front in one gathered write; frames that lie
// side by side in one block become one buffer.
void Writer::DoWrite()
{
    if (!active_ || writing_ || stopped_ || queue_.empty())
        return;
    gather_.clear();
    std::size_t bytes = 0;
    inFlight_ = 0;
    while (inFlight_ < queue_.size() && inFlight_ < MaxFramesPerWrite && (inFlight_ == 0 || bytes < MaxBytesPerWrite)) {
        const FrameView& frame = queue_[inFlight_];
        const unsigned char* previousEnd =
            gather_.empty() ? nullptr
                            : static_cast<const unsigned char*>(gather_.back().data()) + gather_.back().size();
        if (previousEnd == frame.data && frame.size > 0)
            gather_.back() = boost::asio::const_buffer(gather_.back().data(), gather_.back().size() + frame.size);
        else
            gather_.push_back(boost::asio::const_buffer(frame.data, frame.size));
        bytes += frame.size;
        ++inFlight_;
    }
    writing_ = true;
    boost::asio::async_write(*socket_, gather_,
                             boost::bind(&Writer::OnWritten, shared_from_this(), boost::placeholders::_1,
                                         boost::placeholders::_2));
}

void Writer::OnWritten(const boost::system::error_code& error, std::size_t sent)
{
    writing_ = false;
    if (error && IsClosingError(error)) {
        // The reader notices the closed connection and closes it; the frames
        // stay queued and nothing more is sent.
        stopped_ = true;
        if (onClose_)
            onClose_();
        return;
    }
    if (!error) {
        Drop(inFlight_);
    } else {
        Q2Q::detail::ReportErrorCode("Write operation failed", error);
        // The frames that left whole are done; the one the error hit is
        // dropped and not retried; the rest are sent as usual.
        std::size_t done = 0;
        while (done < inFlight_ && sent >= queue_[done].size) {
            sent -= queue_[done].size;
            ++done;
        }
        Drop(done < inFlight_ ? done + 1 : done);
    }
    DoWrite();
}

void Writer::Drop(std::size_t frames)
{
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(frames));
    inFlight_ = 0;
}

} // namespace detail
} // namespace BAsio
} // namespace Q2Q
