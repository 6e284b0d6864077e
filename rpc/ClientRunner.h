// The network side of a Q2Q client: one connection to the server on
// 127.0.0.1. It presents the session key first; frames written before the
// connection exists wait and leave in order once it does.
//
// The runner thread waits in an event loop of its own, over the socket and a
// wake-up descriptor for posted work. A synchronous caller whose reply is due
// and who finds nobody reading reads the socket itself, so that its reply
// wakes only the caller: replies to other callers it hands over on the way,
// any other frame (and the end of the connection) it leaves to the runner
// thread, which handles it in order. A caller first watches the socket on
// the processor for a moment, or sleeps at once, whichever answered faster
// lately.
//
// While callers read, the runner's event set leaves the socket to them: the
// runner thread lets go of it the first time bytes come while a caller
// reads, and takes it back once no caller has read for a little while
// (CallersKeepReading), so that calls one after another wake no other
// thread and change no event set. Bytes that come for the runner thread in
// that while wait until it takes the socket back, or until the next caller
// reads and hands them over.
#pragma once

#include "rpc/Outbox.h"
#include "rpc/PolledWriter.h"
#include "rpc/PostedWork.h"
#include "rpc/Reader.h"
#include "rpc/ResponseWaiter.h"
#include "rpc/ServiceHandlerDispatcher.h"
#include "rpc/SessionKey.h"

#include <boost/function.hpp>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace Q2Q {
namespace BAsio {
namespace Client {
namespace detail {

class Runner {
 public:
  // Throws CannotOpenSocket when no socket can be made.
  Runner(uint16_t port, const SessionKey& key);
  ~Runner();

  Q2Q::detail::ServiceHandlerDispatcher& Dispatcher() { return m_dispatcher; }
  // Any thread: the server's port (the one connected to, or asked for).
  uint16_t GetPort() const { return m_port; }
  // Runner thread: closes the connection; the close handlers run once if
  // it was connected.
  void OnClose();
  // Runner thread: closes the connection and ends Run.
  void Stop();

  // The runner thread's loop; returns after Stop.
  void Run();
  // Any thread: f runs on the runner thread, in the order posted.
  void Post(const boost::function<void()>& f);
  bool OnRunnerThread() const { return m_runnerThread.load(std::memory_order_relaxed) == std::this_thread::get_id(); }
  // Waits for the waiter's reply, reading it on this thread when nobody
  // else reads. On the runner thread (a handler calling) it only waits.
  bool WaitForReply(Q2Q::detail::ResponseWaiter& waiter, uint32_t timeoutMs);
  // Any thread, before the request of a call leaves: when nobody reads,
  // the reading is this caller's from now, so that the runner thread
  // leaves the reply to it however soon it comes. ForgetReply gives the
  // reading back if the caller never waited for it.
  void ExpectReply(Q2Q::detail::ResponseWaiter& waiter);
  void ForgetReply(Q2Q::detail::ResponseWaiter& waiter);

  // Both only queue; SendQueued sends what they queued.
  void Write(const BAsio::detail::FrameView& frame) { m_writer.Queue(frame); }
  void WriteTo(int, const BAsio::detail::FrameView& frame) { Write(frame); }
  void SendQueued() { m_writer.Send(); }
  // Any thread: a frame to the server sent at once if nothing waits before
  // it. A write to all but one goes the queued way.
  bool TrySend(BAsio::detail::Outbox::Target target, int, const unsigned char* bytes, std::size_t count) {
    return target != BAsio::detail::Outbox::ToAllBut && m_writer.TrySend(bytes, count);
  }
  void AddConnectHandler(const boost::function<void(int)>& f) { m_onConnect.push_back(f); }
  void AddCloseHandler(const boost::function<void(int)>& f) { m_onClose.push_back(f); }

 private:
  // Who reads the socket now.
  enum ReaderRole { Nobody, RunnerReads, CallerReads };
  // How a caller's reading ended.
  enum CallerEnd { Answered, OtherFrame, TimedOut, ReadFailed };

  void OnConnected(int error);
  // Runner thread: whether the runner's event set watches the socket for
  // room (while connecting, or while frames wait for room).
  void WatchForRoom(bool watch);
  // Runner thread: handles what a caller left buffered and receives and
  // handles whatever has arrived, unless a caller reads.
  void ReadAsRunner(bool handedBack);
  void HandleReadEnd(int error);
  // Runner thread: takes the socket back into the runner's set once no
  // caller has read for CallersKeepReading; how long its wait may be (ms,
  // -1: no limit).
  int WatchSocketAgain();
  // now: the time when the reading starts, and when it ended on return.
  CallerEnd ReadAsCaller(Q2Q::detail::ResponseWaiter& waiter, std::chrono::steady_clock::time_point& now,
                         std::chrono::steady_clock::time_point deadline, int& error);
  // now: when the caller stopped reading.
  void ReleaseAsCaller(CallerEnd end, int error, std::chrono::steady_clock::time_point now);
  bool ReceiveMissed();
  // The reading caller: makes a receive that waits end by about the
  // deadline; false when the socket cannot be told.
  bool SetReceiveTimeout(std::chrono::steady_clock::time_point deadline);
  // Under m_roleLock: callers that wait for their replies while another reads.
  void NudgeWaiting(bool all);

  Q2Q::detail::ServiceHandlerDispatcher m_dispatcher;
  SessionKey m_key;
  const uint16_t m_port;
  // The descriptors live as long as the runner, so a caller waiting on
  // them never sees their numbers reused. m_callerEvents watches the socket
  // for the callers, m_runnerEvents the socket, the wake-up and (through
  // m_roomWatch, a second descriptor of the socket) room to write.
  int m_socket;
  Q2Q::detail::PostedWork m_posted;
  int m_callerEvents;
  int m_runnerEvents;
  int m_roomWatch;
  BAsio::detail::Reader m_reader;
  BAsio::detail::PolledWriter m_writer;
  std::atomic<std::thread::id> m_runnerThread;

  // Runner thread only.
  bool m_connecting;
  bool m_connected;
  bool m_stopping;
  bool m_watchingRoom;
  // The runner's set watches the socket (callers do not read lately).
  bool m_watchingSocket;
  // The connect failed at once (errno); reported on the runner thread.
  int m_connectError;
  std::vector<boost::function<void(int)> > m_onConnect;
  std::vector<boost::function<void(int)> > m_onClose;

  // Who reads, and what the runner thread is to do; the reader, its
  // buffer and its parse state belong to whoever reads.
  std::mutex m_roleLock;
  ReaderRole m_role;
  // The socket is connected and readable: callers may read.
  bool m_open;
  // Bytes arrived for the runner thread while a caller read: the caller
  // hands the reading back when it stops.
  bool m_runnerMissed;
  // A caller handed the reading back (the runner thread reads on).
  bool m_handedBack;
  // A caller's read ended on the end of the connection or an error (errno;
  // 0 for the end): the runner thread handles it.
  bool m_readEnded;
  int m_readError;
  // Set with either of the two above (under the lock), so that the runner
  // thread looks for them only when there is something.
  std::atomic<bool> m_callerLeftWork{false};
  std::vector<Q2Q::detail::ResponseWaiter*> m_waiting;
  // The last caller stopped reading then (steady clock ticks): the
  // runner's set leaves the socket to the callers until a little later.
  std::atomic<std::chrono::steady_clock::rep> m_callersRead{0};
  // The caller that took the reading before its request left and has not
  // begun to wait yet.
  // Changed under m_roleLock; its own caller may look without the lock.
  std::atomic<Q2Q::detail::ResponseWaiter*> m_expecting{nullptr};
  // The socket blocks, so a caller may wait in a receive (set before the
  // reading opens); the receive time-out now (us, 0: none set), which the
  // reading caller keeps, and how far past a deadline it may end.
  bool m_waitingReceive = false;
  long long m_receiveTimeoutUs = 0;
  static constexpr long long ReceiveTimeoutSlackUs = 2000;

  // How long after the last caller stopped reading the runner thread takes
  // the socket back: the longest that bytes for it may wait then.
  static constexpr std::chrono::milliseconds CallersKeepReading{4};
  // How long a caller first watches the socket on the processor.
  static constexpr std::chrono::microseconds SpinTime{30};
  // How long replies took lately (ns, moving averages) for a caller that
  // watched the socket on the processor first and for one that slept at
  // once; every ExploreEvery-th call tries the slower way.
  static constexpr unsigned ExploreEvery = 16;
  const bool m_severalProcessors = std::thread::hardware_concurrency() > 1;
  std::atomic<unsigned> m_calls{0};
  std::atomic<uint32_t> m_spinNs{0};
  std::atomic<uint32_t> m_sleepNs{0};
};

}  // namespace detail
}  // namespace Client
}  // namespace BAsio
}  // namespace Q2Q
