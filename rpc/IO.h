// The transport interface object over a server or client runner: owns the
// runner, the completion service and the runner thread.
#pragma once

#include "rpc/FrameHeader.h"
#include "rpc/Report.h"
#include "rpc/RunnerThread.h"
#include "rpc/ServiceHandlerCompletion.h"
#include "rpc/ServiceHandlerDispatcher.h"
#include "rpc/SessionKey.h"
#include "rpc/SocketTypes.h"
#include "rpc/TransportAbs.h"

#include <boost/asio/post.hpp>
#include <boost/bind/bind.hpp>
#include <boost/make_shared.hpp>

namespace Q2Q {
namespace BAsio {
namespace detail {

template <class Runner, class Policy>
class IO : public IOAbs {
public:
    IO(uint16_t port, const SessionKey& key)
        : runner_(boost::make_shared<Runner>(port, key)),
          completion_(boost::make_shared<Q2Q::detail::ServiceHandlerCompletion>())
    {
        RegisterServiceHandler(Q2Q::detail::CompletionServiceId, completion_);
    }

    ~IO() override
    {
        PostGuarded(boost::bind(&Runner::Stop, runner_.get()));
        UnregisterServiceHandler(Q2Q::detail::CompletionServiceId);
        thread_.Join();
    }

    void Start() override { thread_.Start(runner_->Service(), runner_); }

    void WriteTo(int connection, const unsigned char* bytes, std::size_t count) override
    {
        PostGuarded(boost::bind(&Runner::WriteTo, runner_.get(), connection, Copy(bytes, count)));
    }
    void Write(const unsigned char* bytes, std::size_t count) override
    {
        PostGuarded(boost::bind(&Runner::Write, runner_.get(), Copy(bytes, count)));
    }
    void WriteToAllBut(int connection, const unsigned char* bytes, std::size_t count) override
    {
        PostGuarded(boost::bind(&Policy::Write, runner_.get(), connection, Copy(bytes, count)));
    }
    void AddResponseWaiter(Q2Q::detail::ResponseWaiter& waiter) override { completion_->Add(waiter); }
    void RemoveResponseWaiter(Q2Q::detail::ResponseWaiter& waiter) override { completion_->Remove(waiter); }
    // The dispatcher is safe to change from any thread. Both act at once,
    // so that once Unregister returns no frame reaches the handler any more
    // and its owner may destroy what the handler works on.
    void RegisterServiceHandler(uint8_t serviceId, const boost::shared_ptr<ServiceHandlerAbs>& handler) override
    {
        runner_->Dispatcher().Register(serviceId, handler);
    }
    void UnregisterServiceHandler(uint8_t serviceId) override { runner_->Dispatcher().Unregister(serviceId); }
    void AddConnectHandler(const boost::function<void(int)>& handler) override
    {
        PostGuarded(boost::bind(&Runner::AddConnectHandler, runner_.get(), handler));
    }
    void AddCloseHandler(const boost::function<void(int)>& handler) override
    {
        PostGuarded(boost::bind(&Runner::AddCloseHandler, runner_.get(), handler));
    }
    uint32_t GetThreadId() override { return thread_.GetThreadId(); }
    uint16_t GetPort() override { return runner_->GetPort(); }

private:
    static FramePtr Copy(const unsigned char* bytes, std::size_t count)
    {
        return boost::make_shared<std::vector<unsigned char> >(bytes, bytes + count);
    }

    void PostGuarded(const boost::function<void()>& f)
    {
        // The posted call lives in the runner's own io_context, which the
        // runner outlives, so it holds no owning pointer to the runner.
        boost::asio::post(runner_->Service(), [f] { Q2Q::detail::CallGuarded(f); });
    }

    boost::shared_ptr<Runner> runner_;
    boost::shared_ptr<Q2Q::detail::ServiceHandlerCompletion> completion_;
    RunnerThread thread_;
};

} // namespace detail
} // namespace BAsio
} // namespace Q2Q
