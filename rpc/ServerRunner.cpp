#include "rpc/ServerRunner.h"

#include "rpc/Exception.h"
#include "rpc/Report.h"

#include <boost/asio/read.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/bind/bind.hpp>
#include <boost/make_shared.hpp>
#include <string>

namespace Q2Q {
namespace BAsio {
namespace Server {
namespace detail {

// A peer that has connected but not yet shown the session key.
struct Runner::Admission {
    Admission(boost::asio::io_context& io, const ConnectionPtr& c) : connection(c), timer(io) {}
    ConnectionPtr connection;
    unsigned char key[SessionKey::Size];
    boost::asio::steady_timer timer;
};

Runner::Runner(uint16_t port, const SessionKey& key)
    : acceptor_(io_), registry_(), sender_(&registry_), key_(key), stopped_(false), port_(0),
      refused_(0), refusalReportWaits_(false), refusalTimer_(io_)
{
    namespace ip = boost::asio::ip;
    const ip::tcp::endpoint endpoint(ip::make_address("127.0.0.1"), port);
    boost::system::error_code error;
    acceptor_.open(endpoint.protocol(), error);
    if (error)
        throw CannotOpenSocket("Cannot open socket: " + error.message());
    acceptor_.bind(endpoint, error);
    if (error)
        throw BindingToAddressFailed("Binding to address failed: " + error.message() + " (" +
                                     std::to_string(error.value()) + ")");
    acceptor_.listen(boost::asio::socket_base::max_listen_connections, error);
    if (error)
        throw ListenFailed("Listen to address failed: " + error.message());
    port_ = acceptor_.local_endpoint(error).port();
    StartAccept();
}

Runner::~Runner()
{
    boost::system::error_code ignored;
    acceptor_.close(ignored);
    if (pending_)
        pending_->Close();
    for (const boost::shared_ptr<Admission>& admission : admissions_)
        admission->connection->Close();
    for (const ConnectionPtr& connection : registry_.Connections())
        if (connection)
            connection->Close();
}

uint16_t Runner::GetPort() const { return port_; }

void Runner::StartAccept()
{
    pending_ = boost::make_shared<BAsio::detail::Connection>(io_, dispatcher_);
    acceptor_.async_accept(pending_->Socket(), boost::bind(&Runner::OnAccept, this, boost::placeholders::_1));
}

void Runner::OnAccept(const boost::system::error_code& error)
{
    if (stopped_ || !acceptor_.is_open())
        return;
    if (!error)
        Admit(pending_);
    StartAccept();
}

void Runner::Admit(const ConnectionPtr& connection)
{
    boost::system::error_code ignored;
    connection->Socket().set_option(boost::asio::ip::tcp::no_delay(true), ignored);
    boost::shared_ptr<Admission> admission = boost::make_shared<Admission>(io_, connection);
    admissions_.insert(admission);
    boost::asio::async_read(connection->Socket(), boost::asio::buffer(admission->key),
                            boost::bind(&Runner::OnKey, this, admission, boost::placeholders::_1));
    admission->timer.expires_after(std::chrono::milliseconds(KeyTimeoutMs));
    boost::weak_ptr<Admission> weak = admission;
    admission->timer.async_wait([weak](const boost::system::error_code& timerError) {
        boost::shared_ptr<Admission> locked = weak.lock();
        if (!timerError && locked)
            locked->connection->Close();
    });
}

void Runner::OnKey(const boost::shared_ptr<Admission>& admission, const boost::system::error_code& error)
{
    admissions_.erase(admission);
    admission->timer.cancel();
    if (stopped_)
        return;
    if (!error && key_.Matches(admission->key, SessionKey::Size)) {
        registry_.Attach(admission->connection);
        return;
    }
    admission->connection->Close();
    CountRefusal();
}

void Runner::CountRefusal()
{
    ++refused_;
    if (!refusalReportWaits_)
        ReportRefusals();
}

void Runner::ReportRefusals()
{
    refusalReportWaits_ = false;
    if (refused_ == 0 || stopped_)
        return;
    const std::string text = "Connection refused: no valid session key";
    Q2Q::detail::ReportError(refused_ == 1 ? text : text + " (" + std::to_string(refused_) + " connections)");
    refused_ = 0;
    refusalReportWaits_ = true;
    refusalTimer_.expires_after(std::chrono::milliseconds(RefusalReportIntervalMs));
    refusalTimer_.async_wait([this](const boost::system::error_code& error) {
        if (!error)
            ReportRefusals();
    });
}

void Runner::Stop()
{
    stopped_ = true;
    boost::system::error_code ignored;
    acceptor_.close(ignored);
    refusalTimer_.cancel();
    for (const boost::shared_ptr<Admission>& admission : admissions_) {
        admission->timer.cancel();
        admission->connection->Close();
    }
    registry_.CloseAll();
}

} // namespace detail
} // namespace Server
} // namespace BAsio
} // namespace Q2Q
