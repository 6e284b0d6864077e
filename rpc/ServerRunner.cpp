#include "rpc/ServerRunner.h"

#include "rpc/Exception.h"
#include "rpc/Report.h"

#include <boost/asio/error.hpp>
#include <boost/make_shared.hpp>
#include <boost/weak_ptr.hpp>
#include <algorithm>
#include <cerrno>
#include <string>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Q2Q {
namespace BAsio {
namespace Server {
namespace detail {

namespace {

boost::system::error_code SystemError(int error) {
  return boost::system::error_code(error, boost::system::system_category());
}

bool Watch(int events, int descriptor, uint32_t mask, void* tag) {
  epoll_event event = {};
  event.events = mask;
  event.data.ptr = tag;
  return ::epoll_ctl(events, EPOLL_CTL_ADD, descriptor, &event) == 0;
}

// A connection's events come on edges: its reads go on until the socket
// has nothing more, and room to write shows as it comes.
const uint32_t ConnectionEvents = EPOLLIN | EPOLLOUT | EPOLLRDHUP | EPOLLET;

}  // namespace

Runner::Runner(uint16_t port, const SessionKey& key)
    : m_registry(),
      m_sender(&m_registry),
      m_key(key),
      m_listener(-1),
      m_events(-1),
      m_port(0),
      m_stopped(false),
      m_refused(0),
      m_refusalReportWaits(false) {
  m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (m_listener < 0) throw CannotOpenSocket("Cannot open socket: " + SystemError(errno).message());
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(m_listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    const int error = errno;
    CloseDescriptors();
    throw BindingToAddressFailed("Binding to address failed: " + SystemError(error).message() + " (" +
                                 std::to_string(error) + ")");
  }
  if (::listen(m_listener, SOMAXCONN) != 0) {
    const int error = errno;
    CloseDescriptors();
    throw ListenFailed("Listen to address failed: " + SystemError(error).message());
  }
  socklen_t size = sizeof address;
  if (::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size) == 0) m_port = ntohs(address.sin_port);
  m_events = ::epoll_create1(EPOLL_CLOEXEC);
  if (m_posted.Descriptor() < 0 || m_events < 0 || !Watch(m_events, m_listener, EPOLLIN, &m_listener) ||
      !Watch(m_events, m_posted.Descriptor(), EPOLLIN, &m_posted)) {
    const int error = errno;
    CloseDescriptors();
    throw CannotOpenSocket("Cannot open socket: " + SystemError(error).message());
  }
}

Runner::~Runner() {
  for (const ConnectionPtr& connection : m_registry.Connections())
    if (connection) connection->Close();
  for (const ConnectionPtr& connection : m_watched) connection->Close();
  CloseDescriptors();
}

void Runner::CloseDescriptors() {
  for (int* descriptor : {&m_listener, &m_events}) {
    if (*descriptor >= 0) ::close(*descriptor);
    *descriptor = -1;
  }
}

uint16_t Runner::GetPort() const { return m_port; }

void Runner::Post(const boost::function<void()>& f) { m_posted.Post(f); }

void Runner::Run() {
  m_runnerThread.store(std::this_thread::get_id(), std::memory_order_relaxed);
  for (;;) {
    m_posted.Run();
    if (m_stopped) return;
    RunTimers();
    // The connections closed since the last wait have no events left.
    m_watched.erase(std::remove_if(m_watched.begin(), m_watched.end(),
                                   [](const ConnectionPtr& connection) { return connection->Closed(); }),
                    m_watched.end());
    epoll_event events[16];
    const int ready = ::epoll_wait(m_events, events, 16, WaitMilliseconds());
    for (int i = 0; i < ready; ++i) {
      void* const tag = events[i].data.ptr;
      if (tag == &m_posted) {
        m_posted.Drain();
      } else if (tag == &m_listener) {
        if (!m_stopped) Accept();
      } else {
        // Still in m_watched, so alive.
        OnEvents(static_cast<BAsio::detail::Connection*>(tag)->shared_from_this(), events[i].events);
      }
    }
  }
}

void Runner::Accept() {
  for (;;) {
    const int socket = ::accept4(m_listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (socket < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return;
    }
    const int on = 1;
    ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    const ConnectionPtr connection = boost::make_shared<BAsio::detail::Connection>(socket, m_dispatcher);
    connection->keyDeadline = Clock::now() + std::chrono::milliseconds(KeyTimeoutMs);
    const boost::weak_ptr<BAsio::detail::Connection> weak = connection;
    connection->SetOnResume([this, weak] {
      Post([weak] {
        const ConnectionPtr locked = weak.lock();
        if (locked) locked->SendQueued();
      });
    });
    // Bytes that came before the watch starts show as its first event.
    if (!Watch(m_events, socket, ConnectionEvents, connection.get())) {
      connection->Close();
      continue;
    }
    m_watched.push_back(connection);
  }
}

void Runner::OnEvents(const ConnectionPtr& connection, uint32_t events) {
  if (connection->Closed()) return;
  if (!connection->admitted) {
    ReceiveKey(connection);
    return;
  }
  if ((events & EPOLLOUT) && connection->GetWriter().WaitsForRoom()) connection->SendQueued();
  if (events & (EPOLLIN | EPOLLRDHUP | EPOLLHUP | EPOLLERR)) Receive(connection);
}

void Runner::ReceiveKey(const ConnectionPtr& connection) {
  while (connection->keyReceived < SessionKey::Size) {
    const ssize_t received = ::recv(connection->Descriptor(), connection->key + connection->keyReceived,
                                    SessionKey::Size - connection->keyReceived, MSG_DONTWAIT);
    if (received > 0) {
      connection->keyReceived += static_cast<std::size_t>(received);
      continue;
    }
    if (received < 0 && errno == EINTR) continue;
    if (received < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    // The peer went, or the socket failed, before the whole key came.
    Refuse(connection);
    return;
  }
  if (!m_key.Matches(connection->key, SessionKey::Size)) {
    Refuse(connection);
    return;
  }
  connection->admitted = true;
  m_registry.Attach(connection);
  // The frames behind the key may have come with it: no edge tells of them.
  Receive(connection);
}

void Runner::Refuse(const ConnectionPtr& connection) {
  connection->Close();
  CountRefusal();
}

// Receives and handles whatever has arrived, until the socket has nothing
// more: a receive that does not fill the room has taken everything, and
// bytes that come later raise a new event.
void Runner::Receive(const ConnectionPtr& connection) {
  BAsio::detail::Reader& reader = connection->GetReader();
  while (!connection->Closed() && !connection->readFailed) {
    const boost::asio::mutable_buffer room = reader.Room();
    const ssize_t received = ::recv(connection->Descriptor(), room.data(), room.size(), MSG_DONTWAIT);
    if (received > 0) {
      reader.Received(static_cast<std::size_t>(received));
      if (reader.Work() == BAsio::detail::Reader::Ended || static_cast<std::size_t>(received) < room.size()) return;
      continue;
    }
    if (received < 0 && errno == EINTR) continue;
    if (received < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    const boost::system::error_code error =
        received == 0 ? boost::system::error_code(boost::asio::error::eof) : SystemError(errno);
    if (BAsio::detail::IsClosingError(error)) {
      connection->Ended();
      return;
    }
    // Nobody reads on after an error the connection does not end on.
    connection->readFailed = true;
    Q2Q::detail::ReportErrorCode("Error", error);
    return;
  }
}

void Runner::RunTimers() {
  // Nothing is due before the earliest deadline of the last wait; a peer
  // accepted since has its whole key time-out ahead of it.
  if (!m_timersWait) return;
  const Clock::time_point now = Clock::now();
  if (now < m_nextTimer) return;
  for (std::size_t i = 0; i < m_watched.size(); ++i) {
    // Refuse may report, and a report may post; m_watched stays as it is.
    const ConnectionPtr connection = m_watched[i];
    if (!connection->admitted && !connection->Closed() && connection->keyDeadline <= now) Refuse(connection);
  }
  if (m_refusalReportWaits && m_refusalReportAt <= now) ReportRefusals();
}

int Runner::WaitMilliseconds() {
  bool any = m_refusalReportWaits;
  Clock::time_point next = m_refusalReportAt;
  for (const ConnectionPtr& connection : m_watched) {
    if (connection->admitted || connection->Closed()) continue;
    if (!any || connection->keyDeadline < next) next = connection->keyDeadline;
    any = true;
  }
  m_timersWait = any;
  m_nextTimer = next;
  if (!any) return -1;
  const auto left = next - Clock::now();
  if (left <= Clock::duration::zero()) return 0;
  // Rounded up, so that the wait never ends before the deadline.
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(left + std::chrono::milliseconds(1) -
                                                                        std::chrono::nanoseconds(1));
  return static_cast<int>(std::min<std::chrono::milliseconds::rep>(ms.count(), 1 << 30));
}

void Runner::CountRefusal() {
  ++m_refused;
  if (!m_refusalReportWaits) ReportRefusals();
}

void Runner::ReportRefusals() {
  m_refusalReportWaits = false;
  if (m_refused == 0 || m_stopped) return;
  const std::string text = "Connection refused: no valid session key";
  Q2Q::detail::ReportError(m_refused == 1 ? text : text + " (" + std::to_string(m_refused) + " connections)");
  m_refused = 0;
  m_refusalReportWaits = true;
  m_refusalReportAt = Clock::now() + std::chrono::milliseconds(RefusalReportIntervalMs);
}

void Runner::Stop() {
  m_stopped = true;
  m_refusalReportWaits = false;
  if (m_listener >= 0) {
    ::close(m_listener);
    m_listener = -1;
  }
  for (const ConnectionPtr& connection : m_watched)
    if (!connection->admitted) connection->Close();
  m_registry.CloseAll();
}

}  // namespace detail
}  // namespace Server
}  // namespace BAsio
}  // namespace Q2Q
