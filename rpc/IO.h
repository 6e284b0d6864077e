// The transport interface object over a server or client runner: owns the
// runner, the completion service and the runner thread.
#pragma once

#include "rpc/FrameHeader.h"
#include "rpc/Outbox.h"
#include "rpc/Report.h"
#include "rpc/RunnerThread.h"
#include "rpc/ServiceHandlerCompletion.h"
#include "rpc/ServiceHandlerDispatcher.h"
#include "rpc/SessionKey.h"
#include "rpc/SocketTypes.h"
#include "rpc/TransportAbs.h"

#include <boost/bind/bind.hpp>
#include <boost/make_shared.hpp>

namespace Q2Q {
namespace BAsio {
namespace detail {

template <class Runner, class Policy>
class IO : public IOAbs, private Outbox::Drain {
public:
    IO(uint16_t port, const SessionKey& key)
        : runner_(boost::make_shared<Runner>(port, key)),
          completion_(boost::make_shared<Q2Q::detail::ServiceHandlerCompletion>()),
          outbox_(new Outbox(*this))
    {
        SetFrames(outbox_.get());
        RegisterServiceHandler(Q2Q::detail::CompletionServiceId, completion_);
    }

    ~IO() override
    {
        PostGuarded(boost::bind(&Runner::Stop, runner_.get()));
        UnregisterServiceHandler(Q2Q::detail::CompletionServiceId);
        thread_.Join();
    }

    void Start() override
    {
        Runner* runner = runner_.get();
        Outbox* outbox = outbox_.get();
        // The outbox lives as long as the runner's thread: this object joins
        // it before its members go.
        thread_.Start(
            [runner, outbox] {
                outbox->RunsHere();
                runner->Run();
            },
            runner_);
    }

    // The bytes are copied before these return (see Outbox::Add).
    void WriteTo(int connection, const unsigned char* bytes, std::size_t count) override
    {
        outbox_->AddBytes(Outbox::ToOne, connection, bytes, count);
    }
    void Write(const unsigned char* bytes, std::size_t count) override
    {
        outbox_->AddBytes(Outbox::ToAll, -1, bytes, count);
    }
    void WriteToAllBut(int connection, const unsigned char* bytes, std::size_t count) override
    {
        outbox_->AddBytes(Outbox::ToAllBut, connection, bytes, count);
    }
    void AddResponseWaiter(Q2Q::detail::ResponseWaiter& waiter) override { completion_->Add(waiter); }
    void RemoveResponseWaiter(Q2Q::detail::ResponseWaiter& waiter) override
    {
        runner_->ForgetReply(waiter);
        completion_->Remove(waiter);
    }
    void ExpectResponse(Q2Q::detail::ResponseWaiter& waiter) override { runner_->ExpectReply(waiter); }
    bool WaitForResponse(Q2Q::detail::ResponseWaiter& waiter, uint32_t timeoutMs) override
    {
        return runner_->WaitForReply(waiter, timeoutMs);
    }
    // The dispatcher is safe to change from any thread. Both act at once,
    // so that once Unregister returns no frame reaches the handler any more
    // and its owner may destroy what the handler works on.
    void RegisterServiceHandler(uint8_t serviceId, const boost::shared_ptr<ServiceHandlerAbs>& handler) override
    {
        runner_->Dispatcher().Register(serviceId, handler);
    }
    void UnregisterServiceHandler(uint8_t serviceId) override { runner_->Dispatcher().Unregister(serviceId); }
    boost::shared_ptr<ServiceHandlerAbs> FindServiceHandler(uint8_t serviceId) override
    {
        try {
            return runner_->Dispatcher().Find(serviceId);
        } catch (const std::exception&) {
            return boost::shared_ptr<ServiceHandlerAbs>();
        }
    }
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

    // Rounds of one hand-over: while senders keep adding frames, the runner
    // thread takes them again this often before it lets its other work in.
    static constexpr unsigned HandOverRounds = 16;

private:
    // The outbox's drain. From a thread other than the runner's, a frame
    // that finds nothing waiting before it may leave at once; otherwise the
    // first frame of a batch posts the hand-over, and the frames that come
    // while the runner thread hands frames over are taken by that same
    // hand-over. On the runner thread (a handler answering a request) the
    // frames go to the writers at once.
    bool SendNow(Outbox::Target target, int connection, const unsigned char* bytes, std::size_t count) override
    {
        return runner_->TrySend(target, connection, bytes, count);
    }
    void Schedule() override { Post(runner_.get(), outbox_); }
    void HandOverHere() override { Flush(runner_.get(), outbox_); }

    static void Post(Runner* runner, const boost::shared_ptr<Outbox>& outbox)
    {
        runner->Post([runner, outbox] { Flush(runner, outbox); });
    }

    // Runner thread: hands every gathered frame to its connections, in order;
    // a run of frames to the same place is one piece. A piece is guarded on
    // its own: a connection id that names no connection is reported once for
    // each of its frames, and the other frames still go.
    static void Flush(Runner* runner, const boost::shared_ptr<Outbox>& outbox)
    {
        FramePtr block;
        const std::vector<Outbox::Entry>* entries = nullptr;
        if (!outbox->Take(block, entries))
            return;
        for (unsigned round = 1;; ++round) {
            for (const Outbox::Entry& entry : *entries) {
                const FrameView piece = {block, block->data() + entry.offset, entry.size};
                if (!Q2Q::detail::Guarded([&] { HandOver(runner, entry, piece); }) &&
                    entry.target == Outbox::ToOne) {
                    // The connection was not found, so nothing was queued: tell
                    // each frame's own failure, as if they had gone one by one.
                    for (std::size_t i = 1; i < entry.frames; ++i)
                        Q2Q::detail::Guarded([&] { HandOver(runner, entry, piece); });
                }
            }
            // Each connection sends the frames of the batch in one go.
            Q2Q::detail::Guarded([runner] { runner->SendQueued(); });
            switch (outbox->HandedOver(round < HandOverRounds, block, entries)) {
            case Outbox::Done:
                return;
            case Outbox::TakeAgain:
                break;
            case Outbox::Waiting:
                Post(runner, outbox);
                return;
            }
        }
    }

    static void HandOver(Runner* runner, const Outbox::Entry& entry, const FrameView& frame)
    {
        switch (entry.target) {
        case Outbox::ToAll:
            runner->Write(frame);
            break;
        case Outbox::ToOne:
            runner->WriteTo(entry.connection, frame);
            break;
        case Outbox::ToAllBut:
            Policy::Write(runner, entry.connection, frame);
            break;
        }
    }

    void PostGuarded(const boost::function<void()>& f)
    {
        // The posted call lives in the runner's own queue, which the runner
        // outlives, so it holds no owning pointer to the runner.
        runner_->Post([f] { Q2Q::detail::CallGuarded(f); });
    }

    boost::shared_ptr<Runner> runner_;
    boost::shared_ptr<Q2Q::detail::ServiceHandlerCompletion> completion_;
    // Shared with the posted hand-overs, which may run after this object is gone.
    boost::shared_ptr<Outbox> outbox_;
    RunnerThread thread_;
};

} // namespace detail
} // namespace BAsio
} // namespace Q2Q
