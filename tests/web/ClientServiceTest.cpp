// The client service's thread with TCP sessions against loopback peers:
// connecting, the outbox in enqueue order, failed connects, stopping.
#include "web/links/ClientService.h"

#include "web/api/ApiService.h"
#include "web/links/HypClient.h"
#include "web/links/LinkConnection.h"
#include "web/links/TransportHandler.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

namespace {

using namespace WebInterface;

bool WaitUntil(int timeoutMs, const std::function<bool()>& condition) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

struct Listener {
  int fd = -1, peer = -1;
  std::uint16_t port = 0;
  Listener() {
    fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a;
    std::memset(&a, 0, sizeof a);
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    bind(fd, reinterpret_cast<sockaddr*>(&a), n);
    listen(fd, 4);
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
    port = ntohs(a.sin_port);
  }
  bool Accept(int timeoutMs) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) != 1) return false;
    peer = accept(fd, nullptr, nullptr);
    return peer >= 0;
  }
  // Reads until count bytes came or the peer closed; what came.
  std::string Read(std::size_t count, int timeoutMs = 5000) {
    std::string got;
    while (got.size() < count) {
      pollfd p{peer, POLLIN, 0};
      if (poll(&p, 1, timeoutMs) != 1) break;
      char buffer[256];
      const ssize_t n = read(peer, buffer, sizeof buffer);
      if (n <= 0) break;
      got.append(buffer, std::size_t(n));
    }
    return got;
  }
  ~Listener() {
    if (peer >= 0) close(peer);
    close(fd);
  }
};

class ClientServiceTest : public ::testing::Test {
 protected:
  ApiService api;
  ProtocolDescriptor plain{99, nullptr};  // a kind that makes no handler
};

TEST_F(ClientServiceTest, SessionsConnectOnTheThreadAndSendTheirOutboxInOrder) {
  Listener peer;
  ClientService service(api, 4096);
  EXPECT_FALSE(service.IsRunning());
  boost::shared_ptr<HypClient> session = service.CreateTcpSession(plain, "127.0.0.1", peer.port, 30);
  EXPECT_TRUE(service.IsRunning());
  ASSERT_TRUE(peer.Accept(5000));
  ASSERT_TRUE(WaitUntil(5000, [&] { return service.ActiveCount() == 1; }));
  session->Enqueue(WsMessage::Copy(3, "abc"));
  session->Enqueue(WsMessage::Copy(2, "de"));
  session->Enqueue(WsMessage::Copy(1, "f"));
  EXPECT_EQ("abcdef", peer.Read(6));
  service.Stop();
  // Stopping closed the session's link.
  EXPECT_EQ("", peer.Read(1, 2000));
  EXPECT_EQ(TransportHandler::kClosed, session->GetConnection()->GetHandler()->GetState());
  EXPECT_FALSE(service.IsRunning());
}

TEST_F(ClientServiceTest, ASessionWhoseConnectFailsNeverBecomesActive) {
  std::uint16_t port;
  {
    Listener gone;
    port = gone.port;
  }
  ClientService service(api, 4096);
  boost::shared_ptr<HypClient> session = service.CreateTcpSession(plain, "127.0.0.1", port, 30);
  ASSERT_TRUE(WaitUntil(5000, [&] { return session->GetConnection()->GetHandler()->IsClosed(); }));
  EXPECT_EQ(0u, service.ActiveCount());
  service.Stop();
}

TEST_F(ClientServiceTest, APeerThatLeavesIsDropped) {
  Listener peer;
  ClientService service(api, 4096);
  boost::shared_ptr<HypClient> session = service.CreateTcpSession(plain, "127.0.0.1", peer.port, 30);
  ASSERT_TRUE(peer.Accept(5000));
  ASSERT_TRUE(WaitUntil(5000, [&] { return service.ActiveCount() == 1; }));
  close(peer.peer);
  peer.peer = -1;
  // Its socket turns readable; the handler's read finds the end and closes.
  session->GetConnection()->SetOnMessage(LinkConnection::MessageFunction());
  EXPECT_TRUE(WaitUntil(5000, [&] {
    session->Enqueue(WsMessage::Copy(1, "x"));
    return service.ActiveCount() == 0;
  }));
}

// A stopped service makes no session: nothing would connect, service or
// close it, and its broker connection would wait on it for ever.
TEST_F(ClientServiceTest, AStoppedServiceMakesNoSession) {
  Listener peer;
  ClientService service(api, 4096);
  boost::shared_ptr<HypClient> before = service.CreateTcpSession(plain, "127.0.0.1", peer.port, 30);
  ASSERT_TRUE(peer.Accept(5000));
  service.Stop();
  EXPECT_TRUE(before->GetConnection()->GetHandler()->IsClosed());
  EXPECT_FALSE(service.CreateTcpSession(plain, "127.0.0.1", peer.port, 30));
  service.Start();
  EXPECT_FALSE(service.IsRunning());
  // No second connection reached the peer.
  pollfd p{peer.fd, POLLIN, 0};
  EXPECT_EQ(0, poll(&p, 1, 200));
}

}  // namespace
