#include "rpc/ClientRunner.h"

#include "rpc/Exception.h"
#include "rpc/FrameHeader.h"
#include "rpc/RelaxProcessor.h"
#include "rpc/Report.h"

#include <boost/bind/bind.hpp>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <fcntl.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace Q2Q {
namespace BAsio {
namespace Client {
namespace detail {

constexpr std::chrono::microseconds Runner::SpinTime;
constexpr std::chrono::milliseconds Runner::CallersKeepReading;

namespace {

boost::system::error_code SystemError(int error) {
  return boost::system::error_code(error, boost::system::system_category());
}

// Whole milliseconds, rounded up, so that a wait never ends before the deadline.
int MillisecondsUntil(std::chrono::steady_clock::time_point deadline) {
  const auto left = deadline - std::chrono::steady_clock::now();
  if (left <= std::chrono::steady_clock::duration::zero()) return 0;
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(left + std::chrono::milliseconds(1) -
                                                                        std::chrono::nanoseconds(1));
  return static_cast<int>(std::min<std::chrono::milliseconds::rep>(ms.count(), 1 << 30));
}

// Tags of the runner's events.
const uint64_t WakeTag = 0, SocketTag = 1, RoomTag = 2;
const uint32_t RunnerSocketEvents = EPOLLIN | EPOLLEXCLUSIVE | EPOLLET;

bool Watch(int events, int descriptor, uint32_t mask, uint64_t tag) {
  epoll_event event = {};
  event.events = mask;
  event.data.u64 = tag;
  return ::epoll_ctl(events, EPOLL_CTL_ADD, descriptor, &event) == 0;
}

// A caller dispatches only replies, and none after its own.
bool ReplyBeforeOwn(void* context, const Q2Q::detail::FrameHeader& header) {
  return header.serviceId == Q2Q::detail::CompletionServiceId &&
         !static_cast<Q2Q::detail::ResponseWaiter*>(context)->Arrived();
}

int OpenSocket() {
  const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (socket < 0) throw BAsio::Server::detail::CannotOpenSocket("Cannot open socket: " + SystemError(errno).message());
  return socket;
}

}  // namespace

Runner::Runner(uint16_t port, const SessionKey& key)
    : m_key(key),
      m_port(port),
      m_socket(OpenSocket()),
      m_callerEvents(::epoll_create1(EPOLL_CLOEXEC)),
      m_runnerEvents(::epoll_create1(EPOLL_CLOEXEC)),
      m_roomWatch(::fcntl(m_socket, F_DUPFD_CLOEXEC, 0)),
      m_reader(-1, BAsio::detail::SocketPtr(), m_dispatcher),
      m_writer(m_socket, [this] { Post([this] { m_writer.Send(); }); }),
      m_connecting(false),
      m_connected(false),
      m_stopping(false),
      m_watchingRoom(false),
      m_watchingSocket(true),
      m_connectError(0),
      m_role(Nobody),
      m_open(false),
      m_runnerMissed(false),
      m_handedBack(false),
      m_readEnded(false),
      m_readError(0) {
  // The callers' set joins the socket's waiters first: of two exclusive
  // waiters the kernel wakes the first that has a thread waiting, so a
  // caller waiting for bytes takes them before the runner thread hears
  // of them. The runner watches edges, so that bytes a caller is about to
  // read do not keep it awake.
  const bool made = m_posted.Descriptor() >= 0 && m_callerEvents >= 0 && m_runnerEvents >= 0 && m_roomWatch >= 0 &&
                    Watch(m_callerEvents, m_socket, EPOLLIN | EPOLLEXCLUSIVE, SocketTag) &&
                    Watch(m_runnerEvents, m_socket, RunnerSocketEvents, SocketTag) &&
                    Watch(m_runnerEvents, m_posted.Descriptor(), EPOLLIN, WakeTag);
  if (!made) {
    const int error = errno;
    for (int descriptor : {m_socket, m_callerEvents, m_runnerEvents, m_roomWatch})
      if (descriptor >= 0) ::close(descriptor);
    throw BAsio::Server::detail::CannotOpenSocket("Cannot open socket: " + SystemError(error).message());
  }
  m_reader.SetOnClose(boost::bind(&Runner::OnClose, this));
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The outcome shows on the runner thread, where the connect handlers run.
  m_connecting = true;
  if (::connect(m_socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 && errno != EINPROGRESS)
    m_connectError = errno;
  else
    WatchForRoom(true);
}

Runner::~Runner() {
  for (int descriptor : {m_roomWatch, m_runnerEvents, m_callerEvents, m_socket}) ::close(descriptor);
}

void Runner::WatchForRoom(bool watch) {
  if (watch == m_watchingRoom) return;
  if (watch) {
    m_watchingRoom = Watch(m_runnerEvents, m_roomWatch, EPOLLOUT, RoomTag);
  } else {
    ::epoll_ctl(m_runnerEvents, EPOLL_CTL_DEL, m_roomWatch, nullptr);
    m_watchingRoom = false;
  }
}

void Runner::Post(const boost::function<void()>& f) { m_posted.Post(f); }

void Runner::Run() {
  m_runnerThread.store(std::this_thread::get_id(), std::memory_order_relaxed);
  // The last wait ended on its time-out alone: nothing can have changed
  // the writer since (whatever does posts, and so wakes this thread).
  bool timedOut = false;
  for (;;) {
    m_posted.Run();
    if (m_stopping) return;
    if (m_connecting && m_connectError != 0) OnConnected(m_connectError);
    bool handedBack = false, ended = false;
    int error = 0;
    // Mostly a caller left nothing: then the callers' lock is not taken.
    if (m_callerLeftWork.exchange(false, std::memory_order_acquire)) {
      std::lock_guard<std::mutex> guard(m_roleLock);
      std::swap(handedBack, m_handedBack);
      std::swap(ended, m_readEnded);
      error = m_readError;
    }
    if (ended)
      HandleReadEnd(error);
    else if (handedBack)
      ReadAsRunner(true);
    if (!m_connecting && !timedOut) WatchForRoom(m_writer.WaitsForRoom());
    const int timeout = WatchSocketAgain();

    epoll_event events[4];
    const int ready = ::epoll_wait(m_runnerEvents, events, 4, timeout);
    timedOut = ready == 0;
    bool readable = false, room = false;
    for (int i = 0; i < ready; ++i) {
      switch (events[i].data.u64) {
        case WakeTag: m_posted.Drain(); break;
        case SocketTag: readable = true; break;
        case RoomTag: room = true; break;
      }
    }
    if (room && m_connecting) {
      int error = 0;
      socklen_t size = sizeof error;
      if (::getsockopt(m_socket, SOL_SOCKET, SO_ERROR, &error, &size) != 0) error = errno;
      WatchForRoom(false);
      OnConnected(error);
    } else if (room) {
      m_writer.Send();
    }
    if (readable) ReadAsRunner(false);
  }
}

void Runner::OnConnected(int error) {
  m_connecting = false;
  m_connectError = 0;
  if (error != 0) {
    Q2Q::detail::ReportError(SystemError(error).message());
    return;
  }
  m_connected = true;
  const int on = 1;
  ::setsockopt(m_socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  // Every other receive and send says it must not wait; a caller's wait
  // for its reply is then a receive that waits, one system call.
  const int flags = ::fcntl(m_socket, F_GETFL);
  m_waitingReceive = flags >= 0 && ::fcntl(m_socket, F_SETFL, flags & ~O_NONBLOCK) == 0;
  if (!m_key.Empty()) m_writer.WriteFirst(boost::asio::buffer(m_key.Bytes()));
  for (std::size_t i = 0; i < m_onConnect.size(); ++i) m_onConnect[i](1);
  if (!m_connected) return;
  m_reader.Start();
  {
    // A caller waiting already reads; bytes that come meanwhile wake this thread.
    std::lock_guard<std::mutex> guard(m_roleLock);
    m_open = true;
    NudgeWaiting(false);
  }
  m_writer.Start();
  // Bytes may have come before the reading was open.
  ReadAsRunner(false);
}

void Runner::ReadAsRunner(bool handedBack) {
  {
    std::lock_guard<std::mutex> guard(m_roleLock);
    if (!handedBack) {
      if (m_role == CallerReads) {
        // The caller reads these bytes, or hands them back. Callers
        // read now: the set leaves the socket to them for a while,
        // so that their replies wake this thread no more.
        m_runnerMissed = true;
        if (m_watchingSocket && ::epoll_ctl(m_runnerEvents, EPOLL_CTL_DEL, m_socket, nullptr) == 0) {
          m_watchingSocket = false;
          m_callersRead.store(std::chrono::steady_clock::now().time_since_epoch().count(), std::memory_order_relaxed);
        }
        return;
      }
      if (m_role != Nobody || !m_open) return;
      m_role = RunnerReads;
    }
  }
  int ended = -1;
  // The event was an edge: everything that has arrived is read now.
  for (;;) {
    if (m_reader.Work() == BAsio::detail::Reader::Ended) break;
    const boost::asio::mutable_buffer room = m_reader.Room();
    const ssize_t received = ::recv(m_socket, room.data(), room.size(), MSG_DONTWAIT);
    if (received > 0) {
      m_reader.Received(static_cast<std::size_t>(received));
      continue;
    }
    if (received == 0)
      ended = 0;
    else if (errno == EINTR)
      continue;
    else if (errno != EAGAIN && errno != EWOULDBLOCK)
      ended = errno;
    break;
  }
  {
    std::lock_guard<std::mutex> guard(m_roleLock);
    if (m_role == RunnerReads) m_role = Nobody;
    // Callers that waited meanwhile read their own replies from now.
    if (m_open) NudgeWaiting(false);
  }
  if (ended >= 0) HandleReadEnd(ended);
}

int Runner::WatchSocketAgain() {
  if (m_watchingSocket) return -1;
  // Only this thread changes its set, so the time alone decides, without
  // the callers' lock, while callers go on.
  const std::chrono::steady_clock::time_point again =
      std::chrono::steady_clock::time_point(
          std::chrono::steady_clock::duration(m_callersRead.load(std::memory_order_relaxed))) +
      CallersKeepReading;
  if (std::chrono::steady_clock::now() < again) return MillisecondsUntil(again);
  // The set takes the socket even while a caller still waits for a slow
  // reply: that reply then wakes this thread too, which lets go of the
  // socket again. Bytes that came meanwhile show at once: the set reports
  // what the socket holds when it takes it.
  m_watchingSocket = Watch(m_runnerEvents, m_socket, RunnerSocketEvents, SocketTag);
  return m_watchingSocket ? -1 : static_cast<int>(CallersKeepReading.count());
}

void Runner::HandleReadEnd(int error) {
  const boost::system::error_code code = SystemError(error);
  if (error == 0 || BAsio::detail::IsClosingError(code)) {
    OnClose();
    return;
  }
  // Nobody reads on after an error the connection does not end on.
  {
    std::lock_guard<std::mutex> guard(m_roleLock);
    m_open = false;
  }
  Q2Q::detail::ReportErrorCode("Error", code);
}

void Runner::OnClose() {
  {
    std::lock_guard<std::mutex> guard(m_roleLock);
    m_open = false;
    if (m_role == RunnerReads) m_role = Nobody;
  }
  m_writer.Deactivate();
  // A caller that polls the socket now sees it end; the descriptor itself
  // stays until the runner goes.
  ::shutdown(m_socket, SHUT_RDWR);
  m_connecting = false;
  if (!m_connected) return;
  m_connected = false;
  for (std::size_t i = 0; i < m_onClose.size(); ++i) m_onClose[i](1);
}

void Runner::Stop() {
  OnClose();
  m_stopping = true;
}

void Runner::NudgeWaiting(bool all) {
  for (Q2Q::detail::ResponseWaiter* waiter : m_waiting) {
    waiter->Nudge();
    if (!all) return;
  }
}

void Runner::ExpectReply(Q2Q::detail::ResponseWaiter& waiter) {
  if (OnRunnerThread()) return;
  {
    std::lock_guard<std::mutex> guard(m_roleLock);
    if (!m_open || m_role != Nobody || m_expecting.load(std::memory_order_relaxed)) return;
    m_role = CallerReads;
    m_expecting.store(&waiter, std::memory_order_relaxed);
  }
}

void Runner::ForgetReply(Q2Q::detail::ResponseWaiter& waiter) {
  // Only this caller files itself there, so a look without the lock tells
  // whether it still holds the reading (mostly it waited and does not).
  if (m_expecting.load(std::memory_order_relaxed) != &waiter) return;
  {
    std::lock_guard<std::mutex> guard(m_roleLock);
    if (m_expecting.load(std::memory_order_relaxed) != &waiter) return;
    m_expecting.store(nullptr, std::memory_order_relaxed);
  }
  ReleaseAsCaller(Answered, 0, std::chrono::steady_clock::now());
}

bool Runner::WaitForReply(Q2Q::detail::ResponseWaiter& waiter, uint32_t timeoutMs) {
  if (OnRunnerThread()) return waiter.Wait(timeoutMs);
  auto now = std::chrono::steady_clock::now();
  const auto deadline = now + std::chrono::milliseconds(timeoutMs);
  for (bool first = true;; first = false) {
    if (waiter.TakeArrival()) return true;
    if (!first) now = std::chrono::steady_clock::now();
    if (now >= deadline) return false;
    bool read = false;
    {
      std::lock_guard<std::mutex> guard(m_roleLock);
      if (m_expecting.load(std::memory_order_relaxed) == &waiter) {
        // The reading is this caller's since before its request left.
        m_expecting.store(nullptr, std::memory_order_relaxed);
        read = true;
      } else if (m_open && m_role == Nobody) {
        m_role = CallerReads;
        read = true;
      } else {
        m_waiting.push_back(&waiter);
      }
    }
    if (read) {
      int error = 0;
      const CallerEnd end = ReadAsCaller(waiter, now, deadline, error);
      ReleaseAsCaller(end, error, now);
      continue;
    }
    waiter.SleepUntil(deadline);
    std::lock_guard<std::mutex> guard(m_roleLock);
    m_waiting.erase(std::find(m_waiting.begin(), m_waiting.end(), &waiter));
  }
}

Runner::CallerEnd Runner::ReadAsCaller(Q2Q::detail::ResponseWaiter& waiter, std::chrono::steady_clock::time_point& now,
                                       std::chrono::steady_clock::time_point deadline, int& error) {
  // Spin or sleep: the way that answered faster lately, and now and then
  // the other, so that its time follows the machine.
  const unsigned call = m_calls.fetch_add(1, std::memory_order_relaxed);
  const bool spinFaster = m_spinNs.load(std::memory_order_relaxed) <= m_sleepNs.load(std::memory_order_relaxed);
  const bool spin = m_severalProcessors && (spinFaster != (call % ExploreEvery == 0));
  const auto start = now;
  bool spun = !spin;
  for (bool first = true;; first = false) {
    const BAsio::detail::Reader::Outcome outcome = m_reader.Work(&ReplyBeforeOwn, &waiter);
    if (!first) now = std::chrono::steady_clock::now();
    if (waiter.Arrived()) {
      const auto took = std::chrono::duration_cast<std::chrono::nanoseconds>(now - start).count();
      std::atomic<uint32_t>& average = spin ? m_spinNs : m_sleepNs;
      const uint32_t old = average.load(std::memory_order_relaxed);
      // A reply held up once (the caller or the server waited for a
      // processor) counts as at most about twice the usual time, so
      // that one such call does not turn the choice for hundreds.
      const long long bound = old == 0 ? (1ll << 30) : 2ll * old + SpinTime.count() * 1000;
      const uint32_t sample = static_cast<uint32_t>(std::min<long long>(took, std::min(bound, 1ll << 30)));
      average.store(old - old / 8 + sample / 8, std::memory_order_relaxed);
      return Answered;
    }
    if (outcome != BAsio::detail::Reader::NeedBytes) return OtherFrame;
    if (now >= deadline) return TimedOut;
    if (!spun) {
      // On a quiet machine the reply usually comes before a sleeping
      // caller would even be woken.
      spun = true;
      const auto until = std::min(deadline, now + SpinTime);
      ssize_t got = -1;
      for (;;) {
        const boost::asio::mutable_buffer room = m_reader.Room();
        got = ::recv(m_socket, room.data(), room.size(), MSG_DONTWAIT);
        if (got >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) break;
        for (int i = 0; i < 16; ++i) Q2Q::detail::RelaxProcessor();
        if (std::chrono::steady_clock::now() >= until) break;
      }
      if (got > 0) {
        m_reader.Received(static_cast<std::size_t>(got));
        continue;
      }
      if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
        error = got == 0 ? 0 : errno;
        return ReadFailed;
      }
    }
    int flags = MSG_DONTWAIT;
    if (m_waitingReceive && SetReceiveTimeout(deadline)) {
      // A receive that waits is woken with every other waiter of the
      // socket: the runner's set has let go of it, unless this is the
      // first call for a while (then the runner thread lets go of it
      // when the reply wakes it).
      flags = 0;
    } else {
      epoll_event event;
      const int ready = ::epoll_wait(m_callerEvents, &event, 1, MillisecondsUntil(deadline));
      if (ready == 0) continue;
      if (ready < 0) {
        if (errno == EINTR) continue;
        error = errno;
        return ReadFailed;
      }
    }
    const boost::asio::mutable_buffer room = m_reader.Room();
    const ssize_t received = ::recv(m_socket, room.data(), room.size(), flags);
    if (received > 0) {
      m_reader.Received(static_cast<std::size_t>(received));
      continue;
    }
    if (received == 0) {
      error = 0;
      return ReadFailed;
    }
    if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
      error = errno;
      return ReadFailed;
    }
  }
}

bool Runner::SetReceiveTimeout(std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - std::chrono::steady_clock::now());
  // Never zero, which would mean no time-out at all.
  const long long wanted = std::max<long long>(left.count(), 1000);
  // The time-out stays while it ends the receive at most a little after
  // the deadline, and not much before it: most calls set nothing.
  if (m_receiveTimeoutUs > 0 && m_receiveTimeoutUs <= wanted + ReceiveTimeoutSlackUs &&
      m_receiveTimeoutUs >= wanted / 2)
    return true;
  timeval timeout = {};
  timeout.tv_sec = static_cast<time_t>(wanted / 1000000);
  timeout.tv_usec = static_cast<suseconds_t>(wanted % 1000000);
  if (::setsockopt(m_socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout) != 0) return false;
  m_receiveTimeoutUs = wanted;
  return true;
}

// Under m_roleLock: whether bytes the runner thread heard of while this
// caller read are still in the socket (they are taken into the buffer) or
// the connection ended there. Mostly they were this
// caller's reply, and the runner thread need not be woken.
bool Runner::ReceiveMissed() {
  const boost::asio::mutable_buffer room = m_reader.Room();
  ssize_t received;
  do received = ::recv(m_socket, room.data(), room.size(), MSG_DONTWAIT);
  while (received < 0 && errno == EINTR);
  if (received > 0) {
    m_reader.Received(static_cast<std::size_t>(received));
    return true;
  }
  if (received == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
    m_readEnded = true;
    m_readError = received == 0 ? 0 : errno;
    return true;
  }
  return false;
}

void Runner::ReleaseAsCaller(CallerEnd end, int error, std::chrono::steady_clock::time_point now) {
  bool wake = false;
  {
    std::lock_guard<std::mutex> guard(m_roleLock);
    // The runner's set leaves the socket to callers a while longer.
    m_callersRead.store(now.time_since_epoch().count(), std::memory_order_relaxed);
    if (end == ReadFailed) {
      // The runner thread reports it (and closes the connection).
      m_readEnded = true;
      m_readError = error;
      m_role = RunnerReads;
      wake = true;
    } else if (end == OtherFrame || m_reader.HasBuffered() || (m_runnerMissed && ReceiveMissed())) {
      // Frames for the runner thread, the start of one, or bytes it
      // heard of: it goes on from where this caller stopped, in order.
      m_role = RunnerReads;
      m_handedBack = true;
      wake = true;
    } else {
      m_role = Nobody;
      NudgeWaiting(false);
    }
    m_runnerMissed = false;
    if (wake) m_callerLeftWork.store(true, std::memory_order_release);
  }
  if (wake) m_posted.Wake();
}

}  // namespace detail
}  // namespace Client
}  // namespace BAsio
}  // namespace Q2Q
