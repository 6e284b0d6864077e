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

boost::system::error_code SystemError(int error)
{
    return boost::system::error_code(error, boost::system::system_category());
}

bool Watch(int events, int descriptor, uint32_t mask, void* tag)
{
    epoll_event event = {};
    event.events = mask;
    event.data.ptr = tag;
    return ::epoll_ctl(events, EPOLL_CTL_ADD, descriptor, &event) == 0;
}

// A connection's events come on edges: its reads go on until the socket
// has nothing more, and room to write shows as it comes.
const uint32_t ConnectionEvents = EPOLLIN | EPOLLOUT | EPOLLRDHUP | EPOLLET;

} // namespace

Runner::Runner(uint16_t port, const SessionKey& key)
    : registry_(), sender_(&registry_), key_(key), listener_(-1), events_(-1), port_(0), stopped_(false),
      refused_(0), refusalReportWaits_(false)
{
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (listener_ < 0)
        throw CannotOpenSocket("Cannot open socket: " + SystemError(errno).message());
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        const int error = errno;
        CloseDescriptors();
        throw BindingToAddressFailed("Binding to address failed: " + SystemError(error).message() + " (" +
                                     std::to_string(error) + ")");
    }
    if (::listen(listener_, SOMAXCONN) != 0) {
        const int error = errno;
        CloseDescriptors();
        throw ListenFailed("Listen to address failed: " + SystemError(error).message());
    }
    socklen_t size = sizeof address;
    if (::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port_ = ntohs(address.sin_port);
    events_ = ::epoll_create1(EPOLL_CLOEXEC);
    if (posted_.Descriptor() < 0 || events_ < 0 || !Watch(events_, listener_, EPOLLIN, &listener_) ||
        !Watch(events_, posted_.Descriptor(), EPOLLIN, &posted_)) {
        const int error = errno;
        CloseDescriptors();
        throw CannotOpenSocket("Cannot open socket: " + SystemError(error).message());
    }
}

Runner::~Runner()
{
    for (const ConnectionPtr& connection : registry_.Connections())
        if (connection)
            connection->Close();
    for (const ConnectionPtr& connection : watched_)
        connection->Close();
    CloseDescriptors();
}

void Runner::CloseDescriptors()
{
    for (int* descriptor : {&listener_, &events_}) {
        if (*descriptor >= 0)
            ::close(*descriptor);
        *descriptor = -1;
    }
}

uint16_t Runner::GetPort() const { return port_; }

void Runner::Post(const boost::function<void()>& f) { posted_.Post(f); }

void Runner::Run()
{
    runnerThread_.store(std::this_thread::get_id(), std::memory_order_relaxed);
    for (;;) {
        posted_.Run();
        if (stopped_)
            return;
        RunTimers();
        // The connections closed since the last wait have no events left.
        watched_.erase(std::remove_if(watched_.begin(), watched_.end(),
                                      [](const ConnectionPtr& connection) { return connection->Closed(); }),
                       watched_.end());
        epoll_event events[16];
        const int ready = ::epoll_wait(events_, events, 16, WaitMilliseconds());
        for (int i = 0; i < ready; ++i) {
            void* const tag = events[i].data.ptr;
            if (tag == &posted_) {
                posted_.Drain();
            } else if (tag == &listener_) {
                if (!stopped_)
                    Accept();
            } else {
                // Still in watched_, so alive.
                OnEvents(static_cast<BAsio::detail::Connection*>(tag)->shared_from_this(), events[i].events);
            }
        }
    }
}

void Runner::Accept()
{
    for (;;) {
        const int socket = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (socket < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return;
        }
        const int on = 1;
        ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        const ConnectionPtr connection = boost::make_shared<BAsio::detail::Connection>(socket, dispatcher_);
        connection->keyDeadline = Clock::now() + std::chrono::milliseconds(KeyTimeoutMs);
        const boost::weak_ptr<BAsio::detail::Connection> weak = connection;
        connection->SetOnResume([this, weak] {
            Post([weak] {
                const ConnectionPtr locked = weak.lock();
                if (locked)
                    locked->SendQueued();
            });
        });
        // Bytes that came before the watch starts show as its first event.
        if (!Watch(events_, socket, ConnectionEvents, connection.get())) {
            connection->Close();
            continue;
        }
        watched_.push_back(connection);
    }
}

void Runner::OnEvents(const ConnectionPtr& connection, uint32_t events)
{
    if (connection->Closed())
        return;
    if (!connection->admitted) {
        ReceiveKey(connection);
        return;
    }
    if ((events & EPOLLOUT) && connection->GetWriter().WaitsForRoom())
        connection->SendQueued();
    if (events & (EPOLLIN | EPOLLRDHUP | EPOLLHUP | EPOLLERR))
        Receive(connection);
}

void Runner::ReceiveKey(const ConnectionPtr& connection)
{
    while (connection->keyReceived < SessionKey::Size) {
        const ssize_t received = ::recv(connection->Descriptor(), connection->key + connection->keyReceived,
                                        SessionKey::Size - connection->keyReceived, MSG_DONTWAIT);
        if (received > 0) {
            connection->keyReceived += static_cast<std::size_t>(received);
            continue;
        }
        if (received < 0 && errno == EINTR)
            continue;
        if (received < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        // The peer went, or the socket failed, before the whole key came.
        Refuse(connection);
        return;
    }
    if (!key_.Matches(connection->key, SessionKey::Size)) {
        Refuse(connection);
        return;
    }
    connection->admitted = true;
    registry_.Attach(connection);
    // The frames behind the key may have come with it: no edge tells of them.
    Receive(connection);
}

void Runner::Refuse(const ConnectionPtr& connection)
{
    connection->Close();
    CountRefusal();
}

// Receives and handles whatever has arrived, until the socket has nothing
// more: a receive that does not fill the room has taken everything, and
// bytes that come later raise a new event.
void Runner::Receive(const ConnectionPtr& connection)
{
    BAsio::detail::Reader& reader = connection->GetReader();
    while (!connection->Closed() && !connection->readFailed) {
        const boost::asio::mutable_buffer room = reader.Room();
        const ssize_t received = ::recv(connection->Descriptor(), room.data(), room.size(), MSG_DONTWAIT);
        if (received > 0) {
            reader.Received(static_cast<std::size_t>(received));
            if (reader.Work() == BAsio::detail::Reader::Ended || static_cast<std::size_t>(received) < room.size())
                return;
            continue;
        }
        if (received < 0 && errno == EINTR)
            continue;
        if (received < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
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

void Runner::RunTimers()
{
    // Nothing is due before the earliest deadline of the last wait; a peer
    // accepted since has its whole key time-out ahead of it.
    if (!timersWait_)
        return;
    const Clock::time_point now = Clock::now();
    if (now < nextTimer_)
        return;
    for (std::size_t i = 0; i < watched_.size(); ++i) {
        // Refuse may report, and a report may post; watched_ stays as it is.
        const ConnectionPtr connection = watched_[i];
        if (!connection->admitted && !connection->Closed() && connection->keyDeadline <= now)
            Refuse(connection);
    }
    if (refusalReportWaits_ && refusalReportAt_ <= now)
        ReportRefusals();
}

int Runner::WaitMilliseconds()
{
    bool any = refusalReportWaits_;
    Clock::time_point next = refusalReportAt_;
    for (const ConnectionPtr& connection : watched_) {
        if (connection->admitted || connection->Closed())
            continue;
        if (!any || connection->keyDeadline < next)
            next = connection->keyDeadline;
        any = true;
    }
    timersWait_ = any;
    nextTimer_ = next;
    if (!any)
        return -1;
    const auto left = next - Clock::now();
    if (left <= Clock::duration::zero())
        return 0;
    // Rounded up, so that the wait never ends before the deadline.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(left + std::chrono::milliseconds(1) -
                                                                          std::chrono::nanoseconds(1));
    return static_cast<int>(std::min<std::chrono::milliseconds::rep>(ms.count(), 1 << 30));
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
    refusalReportAt_ = Clock::now() + std::chrono::milliseconds(RefusalReportIntervalMs);
}

void Runner::Stop()
{
    stopped_ = true;
    refusalReportWaits_ = false;
    if (listener_ >= 0) {
        ::close(listener_);
        listener_ = -1;
    }
    for (const ConnectionPtr& connection : watched_)
        if (!connection->admitted)
            connection->Close();
    registry_.CloseAll();
}

} // namespace detail
} // namespace Server
} // namespace BAsio
} // namespace Q2Q
