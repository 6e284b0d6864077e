// The network side of a Q2Q server: listens on the loopback interface,
// admits each peer that presents the session key, and keeps one connection
// per admitted peer. Everything here runs on the runner thread.
#pragma once

#include "rpc/ConnectionRegistry.h"
#include "rpc/Outbox.h"
#include "rpc/Sender.h"
#include "rpc/ServiceHandlerDispatcher.h"
#include "rpc/SessionKey.h"

#include "rpc/ResponseWaiter.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/enable_shared_from_this.hpp>
#include <cstdint>
#include <set>
#include <utility>

namespace Q2Q {
namespace BAsio {
namespace Server {
namespace detail {

class Runner : public boost::enable_shared_from_this<Runner> {
public:
    // Opens the acceptor on 127.0.0.1:port (0: the system chooses) and starts
    // accepting; throws CannotOpenSocket, BindingToAddressFailed or ListenFailed.
    Runner(uint16_t port, const SessionKey& key);
    ~Runner();

    boost::asio::io_context& Service() { return io_; }
    // The runner thread's loop, posting work to it, and whether this is it.
    void Run() { io_.run(); }
    template <class F>
    void Post(F&& f)
    {
        boost::asio::post(io_, std::forward<F>(f));
    }
    bool OnRunnerThread() { return io_.get_executor().running_in_this_thread(); }
    // A caller's wait for its reply: the runner thread reads every reply.
    bool WaitForReply(Q2Q::detail::ResponseWaiter& waiter, uint32_t timeoutMs) { return waiter.Wait(timeoutMs); }
    Q2Q::detail::ServiceHandlerDispatcher& Dispatcher() { return dispatcher_; }
    uint16_t GetPort() const;
    void Stop();

    void Write(const BAsio::detail::FrameView& frame) { sender_.Write(frame); }
    void WriteTo(int connection, const BAsio::detail::FrameView& frame) { sender_.WriteTo(connection, frame); }
    void WriteToAllBut(int connection, const BAsio::detail::FrameView& frame)
    {
        sender_.WriteToAllBut(connection, frame);
    }
    // The writes above only queue; this sends what they queued.
    void SendQueued() { sender_.SendQueued(); }
    // Any thread: a frame to one connection sent at once if nothing waits
    // before it (Writer::TrySend). Frames to several connections, and to an
    // id that names none, go the queued way.
    bool TrySend(BAsio::detail::Outbox::Target target, int connection, const unsigned char* bytes, std::size_t count)
    {
        if (target != BAsio::detail::Outbox::ToOne)
            return false;
        const ConnectionPtr found = registry_.Find(connection);
        return found && found->GetWriter().TrySend(bytes, count);
    }
    void AddConnectHandler(const boost::function<void(int)>& f) { registry_.AddConnectHandler(f); }
    void AddCloseHandler(const boost::function<void(int)>& f) { registry_.AddCloseHandler(f); }

    // How long a new peer has to present the session key.
    static constexpr unsigned KeyTimeoutMs = 5000;
    // Refused peers are reported at most this often, with their count, so
    // that a flood of them cannot keep the reports' observers busy.
    static constexpr unsigned RefusalReportIntervalMs = 1000;

private:
    struct Admission;
    void StartAccept();
    void OnAccept(const boost::system::error_code& error);
    void Admit(const ConnectionPtr& connection);
    void OnKey(const boost::shared_ptr<Admission>& admission, const boost::system::error_code& error);
    void CountRefusal();
    void ReportRefusals();

    boost::asio::io_context io_;
    boost::asio::ip::tcp::acceptor acceptor_;
    ConnectionPtr pending_;
    ConnectionRegistry registry_;
    Q2Q::detail::ServiceHandlerDispatcher dispatcher_;
    Sender sender_;
    SessionKey key_;
    std::set<boost::shared_ptr<Admission> > admissions_;
    bool stopped_;
    // Read at any thread; the acceptor itself changes on the runner thread.
    uint16_t port_;
    // Refusals not yet reported; while the timer runs, reports wait for it.
    unsigned refused_;
    bool refusalReportWaits_;
    boost::asio::steady_timer refusalTimer_;
};

} // namespace detail
} // namespace Server
} // namespace BAsio
} // namespace Q2Q
