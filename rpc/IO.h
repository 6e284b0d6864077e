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
      : m_runner(boost::make_shared<Runner>(port, key)),
        m_completion(boost::make_shared<Q2Q::detail::ServiceHandlerCompletion>()),
        m_outbox(new Outbox(*this)) {
    SetFrames(m_outbox.get());
    RegisterServiceHandler(Q2Q::detail::CompletionServiceId, m_completion);
  }

  ~IO() override {
    PostGuarded(boost::bind(&Runner::Stop, m_runner.get()));
    UnregisterServiceHandler(Q2Q::detail::CompletionServiceId);
    m_thread.Join();
  }

  void Start() override {
    Runner* runner = m_runner.get();
    Outbox* outbox = m_outbox.get();
    // The outbox lives as long as the runner's thread: this object joins
    // it before its members go.
    m_thread.Start(
        [runner, outbox] {
          outbox->RunsHere();
          runner->Run();
        },
        m_runner);
  }

  // The bytes are copied before these return (see Outbox::Add).
  void WriteTo(int connection, const unsigned char* bytes, std::size_t count) override {
    m_outbox->AddBytes(Outbox::ToOne, connection, bytes, count);
  }
  void Write(const unsigned char* bytes, std::size_t count) override {
    m_outbox->AddBytes(Outbox::ToAll, -1, bytes, count);
  }
  void WriteToAllBut(int connection, const unsigned char* bytes, std::size_t count) override {
    m_outbox->AddBytes(Outbox::ToAllBut, connection, bytes, count);
  }
  void AddResponseWaiter(Q2Q::detail::ResponseWaiter& waiter) override { m_completion->Add(waiter); }
  void RemoveResponseWaiter(Q2Q::detail::ResponseWaiter& waiter) override {
    m_runner->ForgetReply(waiter);
    m_completion->Remove(waiter);
  }
  void ExpectResponse(Q2Q::detail::ResponseWaiter& waiter) override { m_runner->ExpectReply(waiter); }
  bool WaitForResponse(Q2Q::detail::ResponseWaiter& waiter, uint32_t timeoutMs) override {
    return m_runner->WaitForReply(waiter, timeoutMs);
  }
  // The dispatcher is safe to change from any thread. Both act at once,
  // so that once Unregister returns no frame reaches the handler any more
  // and its owner may destroy what the handler works on.
  void RegisterServiceHandler(uint8_t serviceId, const boost::shared_ptr<ServiceHandlerAbs>& handler) override {
    m_runner->Dispatcher().Register(serviceId, handler);
  }
  void UnregisterServiceHandler(uint8_t serviceId) override { m_runner->Dispatcher().Unregister(serviceId); }
  boost::shared_ptr<ServiceHandlerAbs> FindServiceHandler(uint8_t serviceId) override {
    try {
      return m_runner->Dispatcher().Find(serviceId);
    } catch (const std::exception&) {
      return boost::shared_ptr<ServiceHandlerAbs>();
    }
  }
  void AddConnectHandler(const boost::function<void(int)>& handler) override {
    PostGuarded(boost::bind(&Runner::AddConnectHandler, m_runner.get(), handler));
  }
  void AddCloseHandler(const boost::function<void(int)>& handler) override {
    PostGuarded(boost::bind(&Runner::AddCloseHandler, m_runner.get(), handler));
  }
  uint32_t GetThreadId() override { return m_thread.GetThreadId(); }
  uint16_t GetPort() override { return m_runner->GetPort(); }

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
  bool SendNow(Outbox::Target target, int connection, const unsigned char* bytes, std::size_t count) override {
    return m_runner->TrySend(target, connection, bytes, count);
  }
  void Schedule() override { Post(m_runner.get(), m_outbox); }
  void HandOverHere() override { Flush(m_runner.get(), m_outbox); }

  static void Post(Runner* runner, const boost::shared_ptr<Outbox>& outbox) {
    runner->Post([runner, outbox] { Flush(runner, outbox); });
  }

  // Runner thread: hands every gathered frame to its connections, in order;
  // a run of frames to the same place is one piece. A piece is guarded on
  // its own: a connection id that names no connection is reported once for
  // each of its frames, and the other frames still go.
  static void Flush(Runner* runner, const boost::shared_ptr<Outbox>& outbox) {
    FramePtr block;
    const std::vector<Outbox::Entry>* entries = nullptr;
    if (!outbox->Take(block, entries)) return;
    for (unsigned round = 1;; ++round) {
      for (const Outbox::Entry& entry : *entries) {
        const FrameView piece = {block, block->data() + entry.offset, entry.size};
        if (!Q2Q::detail::Guarded([&] { HandOver(runner, entry, piece); }) && entry.target == Outbox::ToOne) {
          // The connection was not found, so nothing was queued: tell
          // each frame's own failure, as if they had gone one by one.
          for (std::size_t i = 1; i < entry.frames; ++i) Q2Q::detail::Guarded([&] { HandOver(runner, entry, piece); });
        }
      }
      // Each connection sends the frames of the batch in one go.
      Q2Q::detail::Guarded([runner] { runner->SendQueued(); });
      switch (outbox->HandedOver(round < HandOverRounds, block, entries)) {
        case Outbox::Done: return;
        case Outbox::TakeAgain: break;
        case Outbox::Waiting: Post(runner, outbox); return;
      }
    }
  }

  static void HandOver(Runner* runner, const Outbox::Entry& entry, const FrameView& frame) {
    switch (entry.target) {
      case Outbox::ToAll: runner->Write(frame); break;
      case Outbox::ToOne: runner->WriteTo(entry.connection, frame); break;
      case Outbox::ToAllBut: Policy::Write(runner, entry.connection, frame); break;
    }
  }

  void PostGuarded(const boost::function<void()>& f) {
    // The posted call lives in the runner's own queue, which the runner
    // outlives, so it holds no owning pointer to the runner.
    m_runner->Post([f] { Q2Q::detail::CallGuarded(f); });
  }

  boost::shared_ptr<Runner> m_runner;
  boost::shared_ptr<Q2Q::detail::ServiceHandlerCompletion> m_completion;
  // Shared with the posted hand-overs, which may run after this object is gone.
  boost::shared_ptr<Outbox> m_outbox;
  RunnerThread m_thread;
};

}  // namespace detail
}  // namespace BAsio
}  // namespace Q2Q
