#include "web/links/ClientService.h"

#include "platform/wince/Wait.h"
#include "utility/ClockTime.h"
#include "utility/Socket.h"
#include "utility/SystemError.h"
#include "utility/ThreadHandle.h"
#include "web/links/HypClient.h"
#include "web/links/LinkConnection.h"
#include "web/links/TcpTransportHandler.h"

#include <boost/make_shared.hpp>

namespace WebInterface {

namespace {

TcpTransportHandler* TcpOf(const HypClient& session) {
    LinkConnection* connection = session.GetConnection();
    return connection ? dynamic_cast<TcpTransportHandler*>(connection->GetHandler()) : nullptr;
}

} // namespace

ClientService::ClientService(ApiService& owner, std::uint32_t bufferSize) : owner_(owner), buffer_(bufferSize) {}

ClientService::~ClientService() { Stop(); }

boost::shared_ptr<HypClient> ClientService::CreateTcpSession(const ProtocolDescriptor& descriptor,
                                                             const std::string& host, std::uint16_t port,
                                                             std::uint32_t waitMs) {
    std::lock_guard<std::mutex> guard(lock_);
    // Once the service stops, nothing would connect, service or close a
    // new session: there is none.
    if (stopRequested_.load()) return boost::shared_ptr<HypClient>();
    boost::shared_ptr<HypClient> session =
        boost::make_shared<HypClient>(owner_, descriptor, buffer_.data(), std::uint32_t(buffer_.size()));
    session->SetConnection(LinkConnection::CreateTcpClient(host, port, waitMs));
    pending_.push_back(session);
    // An idle service has no thread: it starts with its first session.
    StartLocked();
    return session;
}

void ClientService::Start() {
    std::lock_guard<std::mutex> guard(lock_);
    StartLocked();
}

void ClientService::StartLocked() {
    if (thread_ || stopRequested_.load()) return;
    running_.store(1);
    thread_.reset(new KPN::Utility::ThreadHandle([this] { Run(); }));
}

void ClientService::Stop() {
    std::unique_ptr<KPN::Utility::ThreadHandle> thread;
    {
        // Under the lock: a session is either made before the request, and
        // closed by the thread, or not at all.
        std::lock_guard<std::mutex> guard(lock_);
        stopRequested_.store(1);
        thread.swap(thread_);
    }
    if (thread && WaitForSingleObject(thread->GetHandle(), INFINITE) != WAIT_OBJECT_0)
        throw KPN::Utility::SystemError(int(GetLastError()));
    // Sessions made just before the stop that the thread did not take.
    std::vector<boost::shared_ptr<HypClient>> left;
    {
        std::lock_guard<std::mutex> guard(lock_);
        left.swap(pending_);
    }
    for (const boost::shared_ptr<HypClient>& session : left) session->Close(nullptr);
}

std::size_t ClientService::ActiveCount() const { return activeCount_.load(); }

void ClientService::Run() {
    while (running_.load() != 0) {
        {
            std::vector<boost::shared_ptr<HypClient>> pending;
            {
                std::lock_guard<std::mutex> guard(lock_);
                pending.swap(pending_);
            }
            for (const boost::shared_ptr<HypClient>& session : pending) {
                TcpTransportHandler* tcp = TcpOf(*session);
                // A session still waiting when the stop came never connects.
                if (!tcp || stopRequested_.load() != 0 || !tcp->Attach(*session->GetConnection())) {
                    session->Close(nullptr);
                    continue;
                }
                active_.push_back(session);
                sockets_.push_back(&tcp->GetSocket());
                session->OnConnected();
            }
        }
        for (std::size_t i = active_.size(); i-- > 0;) {
            TcpTransportHandler* tcp = TcpOf(*active_[i]);
            if (!tcp || tcp->GetState() == TransportHandler::kClosed) {
                active_.erase(active_.begin() + std::ptrdiff_t(i));
                sockets_.erase(sockets_.begin() + std::ptrdiff_t(i));
            }
        }
        activeCount_.store(active_.size());
        if (active_.empty()) {
            if (stopRequested_.load() != 0) running_.store(0);
            else KPN::Utility::Sleep(kSelectWaitMs);
            continue;
        }
        for (const boost::shared_ptr<HypClient>& session : active_) {
            TcpTransportHandler* tcp = TcpOf(*session);
            if (stopRequested_.load() != 0 && tcp && !tcp->IsClosed()) session->Close(nullptr);
            session->Service();
            if (tcp) tcp->Flush();
        }
        fd_set readable;
        KPN::Utility::FillReadSet(readable, sockets_);
        if (!KPN::Utility::SelectReadable(readable, kSelectWaitMs)) continue;
        for (std::size_t i = 0; i < active_.size(); ++i) {
            const SOCKET s = sockets_[i]->GetSocket();
            if (s != INVALID_SOCKET && FD_ISSET(s, &readable)) active_[i]->OnReadable();
        }
    }
    active_.clear();
    sockets_.clear();
    activeCount_.store(0);
}

} // namespace WebInterface
