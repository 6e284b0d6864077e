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

}  // namespace

ClientService::ClientService(ApiService& owner, std::uint32_t bufferSize) : m_owner(owner), m_buffer(bufferSize) {}

ClientService::~ClientService() { Stop(); }

boost::shared_ptr<HypClient> ClientService::CreateTcpSession(const ProtocolDescriptor& descriptor,
                                                             const std::string& host, std::uint16_t port,
                                                             std::uint32_t waitMs) {
  std::lock_guard<std::mutex> guard(m_lock);
  // Once the service stops, nothing would connect, service or close a
  // new session: there is none.
  if (m_stopRequested.load()) return boost::shared_ptr<HypClient>();
  boost::shared_ptr<HypClient> session =
      boost::make_shared<HypClient>(m_owner, descriptor, m_buffer.data(), std::uint32_t(m_buffer.size()));
  session->SetConnection(LinkConnection::CreateTcpClient(host, port, waitMs));
  m_pending.push_back(session);
  // An idle service has no thread: it starts with its first session.
  StartLocked();
  return session;
}

void ClientService::Start() {
  std::lock_guard<std::mutex> guard(m_lock);
  StartLocked();
}

void ClientService::StartLocked() {
  if (m_thread || m_stopRequested.load()) return;
  m_running.store(1);
  m_thread.reset(new KPN::Utility::ThreadHandle([this] { Run(); }));
}

void ClientService::Stop() {
  std::unique_ptr<KPN::Utility::ThreadHandle> thread;
  {
    // Under the lock: a session is either made before the request, and
    // closed by the thread, or not at all.
    std::lock_guard<std::mutex> guard(m_lock);
    m_stopRequested.store(1);
    thread.swap(m_thread);
  }
  if (thread && WaitForSingleObject(thread->GetHandle(), INFINITE) != WAIT_OBJECT_0)
    throw KPN::Utility::SystemError(int(GetLastError()));
  // Sessions made just before the stop that the thread did not take.
  std::vector<boost::shared_ptr<HypClient>> left;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    left.swap(m_pending);
  }
  for (const boost::shared_ptr<HypClient>& session : left) session->Close(nullptr);
}

std::size_t ClientService::ActiveCount() const { return m_activeCount.load(); }

void ClientService::Run() {
  while (m_running.load() != 0) {
    {
      std::vector<boost::shared_ptr<HypClient>> pending;
      {
        std::lock_guard<std::mutex> guard(m_lock);
        pending.swap(m_pending);
      }
      for (const boost::shared_ptr<HypClient>& session : pending) {
        TcpTransportHandler* tcp = TcpOf(*session);
        // A session still waiting when the stop came never connects.
        if (!tcp || m_stopRequested.load() != 0 || !tcp->Attach(*session->GetConnection())) {
          session->Close(nullptr);
          continue;
        }
        m_active.push_back(session);
        m_sockets.push_back(&tcp->GetSocket());
        session->OnConnected();
      }
    }
    for (std::size_t i = m_active.size(); i-- > 0;) {
      TcpTransportHandler* tcp = TcpOf(*m_active[i]);
      if (!tcp || tcp->GetState() == TransportHandler::kClosed) {
        m_active.erase(m_active.begin() + std::ptrdiff_t(i));
        m_sockets.erase(m_sockets.begin() + std::ptrdiff_t(i));
      }
    }
    m_activeCount.store(m_active.size());
    if (m_active.empty()) {
      if (m_stopRequested.load() != 0)
        m_running.store(0);
      else
        KPN::Utility::Sleep(kSelectWaitMs);
      continue;
    }
    for (const boost::shared_ptr<HypClient>& session : m_active) {
      TcpTransportHandler* tcp = TcpOf(*session);
      if (m_stopRequested.load() != 0 && tcp && !tcp->IsClosed()) session->Close(nullptr);
      session->Service();
      if (tcp) tcp->Flush();
    }
    fd_set readable;
    KPN::Utility::FillReadSet(readable, m_sockets);
    if (!KPN::Utility::SelectReadable(readable, kSelectWaitMs)) continue;
    for (std::size_t i = 0; i < m_active.size(); ++i) {
      const SOCKET s = m_sockets[i]->GetSocket();
      if (s == INVALID_SOCKET || !FD_ISSET(s, &readable)) continue;
      TcpTransportHandler* tcp = TcpOf(*m_active[i]);
      if (tcp) tcp->BeginReadRound();
      m_active[i]->OnReadable();
      if (tcp) tcp->EndReadRound();
    }
    // Each session has read what its socket held. A broker sends a stream
    // of small packets one by one: waiting again at once would wake the
    // thread for every packet (a wait and a read each, most of a packet's
    // cost); after this short pause the next pass reads what came meanwhile
    // in one go. A packet after a quiet spell is read at once.
    KPN::Utility::Sleep(kReadPauseMs);
  }
  m_active.clear();
  m_sockets.clear();
  m_activeCount.store(0);
}

}  // namespace WebInterface
