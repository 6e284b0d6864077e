#include "rpc/Writer.h"

#include "rpc/Report.h"

#include <boost/asio/write.hpp>
#include <boost/bind/bind.hpp>

namespace Q2Q {
namespace BAsio {
namespace detail {

namespace {
std::vector<unsigned char> Copy(boost::asio::const_buffer bytes)
{
    const unsigned char* begin = static_cast<const unsigned char*>(bytes.data());
    return std::vector<unsigned char>(begin, begin + bytes.size());
}
} // namespace

Writer::Writer(const SocketPtr& socket) : socket_(socket), active_(false), writing_(false) {}

void Writer::Write(boost::asio::const_buffer bytes)
{
    queue_.push_back(Copy(bytes));
    if (queue_.size() == 1)
        DoWrite();
}

void Writer::WriteFirst(boost::asio::const_buffer bytes)
{
    if (writing_)
        queue_.insert(queue_.begin() + 1, Copy(bytes));
    else
        queue_.push_front(Copy(bytes));
    if (queue_.size() == 1)
        DoWrite();
}

void Writer::Start()
{
    active_ = true;
    if (!queue_.empty())
        DoWrite();
}

void Writer::DoWrite()
{
    if (!active_ || writing_)
        return;
    writing_ = true;
    boost::asio::async_write(*socket_, boost::asio::buffer(queue_.front()),
                             boost::bind(&Writer::OnWritten, shared_from_this(), boost::placeholders::_1,
                                         boost::placeholders::_2));
}

void Writer::OnWritten(const boost::system::error_code& error, std::size_t)
{
    writing_ = false;
    if (error && IsClosingError(error)) {
        // The reader notices the closed connection and closes it.
        if (onClose_)
            onClose_();
        return;
    }
    if (error)
        Q2Q::detail::ReportErrorCode("Write operation failed", error);
    queue_.pop_front();
    if (!queue_.empty())
        DoWrite();
}

} // namespace detail
} // namespace BAsio
} // namespace Q2Q
