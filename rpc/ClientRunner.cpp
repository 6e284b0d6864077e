#include "rpc/ClientRunner.h"

#include "rpc/Report.h"

#include <boost/bind/bind.hpp>
#include <boost/make_shared.hpp>
#include <chrono>
#include <unistd.h>

namespace Q2Q {
namespace BAsio {
namespace Client {
namespace detail {

Runner::Runner(uint16_t port, const SessionKey& key)
    : connection_(boost::make_shared<BAsio::detail::Connection>(io_, dispatcher_)), key_(key), port_(port),
      connected_(false)
{
    namespace ip = boost::asio::ip;
    const ip::tcp::endpoint endpoint(ip::make_address("127.0.0.1"), port);
    connection_->Socket().async_connect(endpoint, boost::bind(&Runner::OnConnect, this, boost::placeholders::_1));
    connection_->SetOnClose(boost::bind(&Runner::OnClose, this));
}

Runner::~Runner() { connection_->Close(); }

uint16_t Runner::GetPort() const
{
    boost::system::error_code error;
    const boost::asio::ip::tcp::endpoint remote = connection_->Socket().remote_endpoint(error);
    // Before the connection exists the port asked for is the server's port.
    return error ? port_ : remote.port();
}

void Runner::OnConnect(const boost::system::error_code& error)
{
    if (error) {
        if (error != boost::asio::error::operation_aborted)
            Q2Q::detail::ReportError(error.message());
        return;
    }
    if (!WatchReadsOnly())
        return;
    connected_ = true;
    connection_->Socket().set_option(boost::asio::ip::tcp::no_delay(true));
    if (!key_.Empty())
        connection_->GetWriter().WriteFirst(boost::asio::buffer(key_.Bytes()));
    for (std::size_t i = 0; i < onConnect_.size(); ++i)
        onConnect_[i](1);
    connection_->LetCallersRead();
    connection_->Start();
}

// The connect left write readiness among the events the reactor watches for
// the socket, and every send buffer freed by the server's reading would then
// wake the runner thread: the socket is handed to the reactor afresh, watched
// for reads (a write that finds the socket full still watches for room).
bool Runner::WatchReadsOnly()
{
    boost::asio::ip::tcp::socket& socket = connection_->Socket();
    boost::system::error_code error;
    const boost::asio::ip::tcp::socket::native_handle_type native = socket.release(error);
    if (error)
        // Still registered as it was.
        return true;
    socket.assign(boost::asio::ip::tcp::v4(), native, error);
    if (!error)
        return true;
    Q2Q::detail::ReportError(error.message());
    ::close(native);
    return false;
}

void Runner::OnClose()
{
    connection_->Close();
    if (!connected_)
        return;
    connected_ = false;
    for (std::size_t i = 0; i < onClose_.size(); ++i)
        onClose_[i](1);
}

void Runner::Write(const BAsio::detail::FrameView& frame) { connection_->Queue(frame); }

bool Runner::AwaitResponse(Q2Q::detail::ResponseWaiter& waiter, uint32_t timeoutMs)
{
    const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    const std::chrono::steady_clock::time_point deadline = start + std::chrono::milliseconds(timeoutMs);
    // On the runner thread (a handler that calls) only the runner could read.
    if (!io_.get_executor().running_in_this_thread())
        connection_->GetReader().ReadForCaller([&waiter] { return waiter.HasArrived(); }, deadline);
    return waiter.WaitUntil(start, deadline);
}

} // namespace detail
} // namespace Client
} // namespace BAsio
} // namespace Q2Q
