#include "rpc/ClientRunner.h"

#include "rpc/Report.h"

#include <boost/bind/bind.hpp>
#include <boost/make_shared.hpp>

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
    connected_ = true;
    connection_->Socket().set_option(boost::asio::ip::tcp::no_delay(true));
    if (!key_.Empty())
        connection_->GetWriter().WriteFirst(boost::asio::buffer(key_.Bytes()));
    for (std::size_t i = 0; i < onConnect_.size(); ++i)
        onConnect_[i](1);
    connection_->Start();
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

} // namespace detail
} // namespace Client
} // namespace BAsio
} // namespace Q2Q
