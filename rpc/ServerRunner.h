// The network side of a Q2Q server: listens on the loopback interface,
// admits each peer that presents the session key, and keeps one connection
// per admitted peer. Everything here runs on the runner thread, which waits
// in an event loop of its own over the listening socket, the connections and
// a wake-up descriptor for posted work, and reads and writes the sockets
// itself: a request is read, handled and answered on that one thread, with
// no more system calls than the socket needs.
#pragma once

#include "rpc/ConnectionRegistry.h"
#include "rpc/Outbox.h"
#include "rpc/PostedWork.h"
#include "rpc/Sender.h"
#include "rpc/ServiceHandlerDispatcher.h"
#include "rpc/SessionKey.h"

#include "rpc/ResponseWaiter.h"

#include <boost/enable_shared_from_this.hpp>
#include <boost/function.hpp>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace Q2Q {
namespace BAsio {
namespace Server {
namespace detail {

class Runner : public boost::enable_shared_from_this<Runner> {
 public:
  // Opens the listening socket on 127.0.0.1:port (0: the system chooses);
  // throws CannotOpenSocket, BindingToAddressFailed or ListenFailed.
  Runner(uint16_t port, const SessionKey& key);
  ~Runner();
  Runner(const Runner&) = delete;
  Runner& operator=(const Runner&) = delete;

  // The runner thread's loop; returns after Stop.
  void Run();
  // Any thread: f runs on the runner thread, in the order posted.
  void Post(const boost::function<void()>& f);
  bool OnRunnerThread() const { return m_runnerThread.load(std::memory_order_relaxed) == std::this_thread::get_id(); }
  // A caller's wait for its reply: the runner thread reads every reply.
  bool WaitForReply(Q2Q::detail::ResponseWaiter& waiter, uint32_t timeoutMs) { return waiter.Wait(timeoutMs); }
  void ExpectReply(Q2Q::detail::ResponseWaiter&) {}
  void ForgetReply(Q2Q::detail::ResponseWaiter&) {}
  Q2Q::detail::ServiceHandlerDispatcher& Dispatcher() { return m_dispatcher; }
  uint16_t GetPort() const;
  // Runner thread: closes every connection and ends Run.
  void Stop();

  void Write(const BAsio::detail::FrameView& frame) { m_sender.Write(frame); }
  void WriteTo(int connection, const BAsio::detail::FrameView& frame) { m_sender.WriteTo(connection, frame); }
  void WriteToAllBut(int connection, const BAsio::detail::FrameView& frame) {
    m_sender.WriteToAllBut(connection, frame);
  }
  // The writes above only queue; this sends what they queued.
  void SendQueued() { m_sender.SendQueued(); }
  // Any thread: a frame to one connection sent at once if nothing waits
  // before it (PolledWriter::TrySend). Frames to several connections, and
  // to an id that names none, go the queued way.
  bool TrySend(BAsio::detail::Outbox::Target target, int connection, const unsigned char* bytes, std::size_t count) {
    if (target != BAsio::detail::Outbox::ToOne) return false;
    const ConnectionPtr found = m_registry.Find(connection);
    return found && found->GetWriter().TrySend(bytes, count);
  }
  void AddConnectHandler(const boost::function<void(int)>& f) { m_registry.AddConnectHandler(f); }
  void AddCloseHandler(const boost::function<void(int)>& f) { m_registry.AddCloseHandler(f); }

  // How long a new peer has to present the session key.
  static constexpr unsigned KeyTimeoutMs = 5000;
  // Refused peers are reported at most this often, with their count, so
  // that a flood of them cannot keep the reports' observers busy.
  static constexpr unsigned RefusalReportIntervalMs = 1000;

 private:
  typedef std::chrono::steady_clock Clock;

  void Accept();
  void OnEvents(const ConnectionPtr& connection, uint32_t events);
  void ReceiveKey(const ConnectionPtr& connection);
  void Refuse(const ConnectionPtr& connection);
  void Receive(const ConnectionPtr& connection);
  void RunTimers();
  // The wait until the earliest deadline (ms, -1: none), which RunTimers
  // then waits for.
  int WaitMilliseconds();
  void CountRefusal();
  void ReportRefusals();
  void CloseDescriptors();

  Q2Q::detail::ServiceHandlerDispatcher m_dispatcher;
  ConnectionRegistry m_registry;
  Sender m_sender;
  SessionKey m_key;
  int m_listener;
  Q2Q::detail::PostedWork m_posted;
  int m_events;
  uint16_t m_port;
  std::atomic<std::thread::id> m_runnerThread;

  // Runner thread only. Every connection the event set watches, admitted
  // or not: events name them by address, so a connection closed while the
  // events of one wait are handled stays until the next wait.
  std::vector<ConnectionPtr> m_watched;
  bool m_stopped;
  // Refusals not yet reported; while the report interval runs, reports wait for it.
  unsigned m_refused;
  bool m_refusalReportWaits;
  Clock::time_point m_refusalReportAt;
  // The earliest deadline when the loop last waited, if there was one.
  bool m_timersWait = false;
  Clock::time_point m_nextTimer;
};

}  // namespace detail
}  // namespace Server
}  // namespace BAsio
}  // namespace Q2Q
