// The connection limit per peer address on real loopback sockets: an
// address is turned away once it holds its share, another address is not,
// and closed connections no longer count (also when the system hands their
// descriptor out again).
#include "web/server/PeerLimit.h"

#include "RawSocket.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using WebInterface::PeerConnectionLimit;
using WebTest::RawSocket;

class PeerLimit : public ::testing::Test {
 protected:
  void SetUp() override {
    listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    ::inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    socklen_t length = sizeof address;
    ASSERT_EQ(0, ::bind(listener, reinterpret_cast<sockaddr*>(&address), length));
    ASSERT_EQ(0, ::listen(listener, 64));
    ASSERT_EQ(0, ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length));
    port = ntohs(address.sin_port);
  }
  void TearDown() override {
    for (int fd : accepted) ::close(fd);
    ::close(listener);
  }
  // A connection from the address; the server's side of it.
  int Connect(const std::string& from) {
    clients.emplace_back(new RawSocket(port, from));
    const int fd = ::accept(listener, nullptr, nullptr);
    accepted.push_back(fd);
    return fd;
  }
  void CloseServerSide(int fd) {
    ::close(fd);
    accepted.erase(std::find(accepted.begin(), accepted.end(), fd));
  }

  int listener = -1;
  std::uint16_t port = 0;
  std::vector<std::unique_ptr<RawSocket>> clients;
  std::vector<int> accepted;
};

TEST_F(PeerLimit, AnAddressIsLimitedAndTheOthersAreNot) {
  PeerConnectionLimit limit(3);
  std::vector<int> first;
  for (int i = 0; i < 3; ++i) {
    first.push_back(Connect("127.0.0.2"));
    EXPECT_TRUE(limit.Admit(first.back())) << i;
  }
  EXPECT_FALSE(limit.Admit(Connect("127.0.0.2")));
  EXPECT_TRUE(limit.Admit(Connect("127.0.0.3")));
  EXPECT_EQ(3u, limit.Held("127.0.0.2"));
  EXPECT_EQ(1u, limit.Held("127.0.0.3"));
  // One closes: room for one more, also on the descriptor it had.
  CloseServerSide(first[0]);
  EXPECT_EQ(2u, limit.Held("127.0.0.2"));
  const int again = Connect("127.0.0.2");
  EXPECT_TRUE(limit.Admit(again));
  EXPECT_FALSE(limit.Admit(Connect("127.0.0.2")));
  // A descriptor closed and taken by a connection of another address
  // counts for the new address only.
  CloseServerSide(first[1]);
  const int other = Connect("127.0.0.4");
  EXPECT_TRUE(limit.Admit(other));
  EXPECT_EQ(2u, limit.Held("127.0.0.2"));
  EXPECT_EQ(1u, limit.Held("127.0.0.4"));
  EXPECT_FALSE(limit.Admit(-1));
}

}  // namespace
