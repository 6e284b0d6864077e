/*
 * Checks the Socket class, the select helpers, address parsing and byte order against real
 * loopback connections. LoopbackPort plays the peer: it binds a free port, and listens when asked
 * to. Tests connect a Socket to that port and use the accepted descriptor to send, read or shut
 * down from the other side. A connection can complete in the listen queue, so Connect succeeds
 * before Accept is called and one thread is enough.
 */
#include "utility/Socket.h"
#include "utility/ByteOrder.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

using namespace KPN::Utility;

namespace {

// A socket bound to an ephemeral loopback port, listening or not.
class LoopbackPort {
 public:
  explicit LoopbackPort(bool listening) {
    m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t size = sizeof address;
    ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &size);
    m_port = ntohs(address.sin_port);
    if (listening) {
      EXPECT_EQ(::listen(m_fd, 128), 0);
    }
  }
  // Accepted peers are closed here, so tests must not close them themselves.
  ~LoopbackPort() {
    for (int peer : m_accepted) ::close(peer);
    ::close(m_fd);
  }
  uint16_t Port() const { return m_port; }
  int Accept() {
    const int peer = ::accept(m_fd, nullptr, nullptr);
    m_accepted.push_back(peer);
    return peer;
  }

 private:
  int m_fd;
  uint16_t m_port;
  std::vector<int> m_accepted;
};

}  // namespace

TEST(Socket, ConnectSendReceiveClose) {
  LoopbackPort server(true);
  Socket s(server.Port(), 1000);
  ASSERT_TRUE(s.Connect("127.0.0.1"));
  EXPECT_EQ(s.GetAddress(), htonl(INADDR_LOOPBACK));
  const SOCKET first = s.GetSocket();
  EXPECT_TRUE(s.Connect("127.0.0.1")) << "a connected object stays connected";
  EXPECT_EQ(s.GetSocket(), first);
  const int peer = server.Accept();

  char buffer[16];
  // Starts at 99 to show that Receive sets the count to 0 when no data is there.
  uint32_t received = 99;
  EXPECT_TRUE(s.Receive(buffer, sizeof buffer, received)) << "nothing to read yet is not an error";
  EXPECT_EQ(received, 0u);

  uint32_t sent = 0;
  EXPECT_TRUE(s.Send("hello", 5, sent));
  EXPECT_EQ(sent, 5u);
  char got[5] = {};
  // TCP may deliver the bytes in pieces, so MSG_WAITALL waits for all five.
  ASSERT_EQ(::recv(peer, got, 5, MSG_WAITALL), 5);
  EXPECT_EQ(std::string(got, 5), "hello");

  ASSERT_EQ(::send(peer, "abc", 3, 0), 3);
  // Receive does not wait, so without this it could return true with 0 bytes before the data
  // arrives.
  ASSERT_TRUE(s.WaitReadable());
  EXPECT_TRUE(s.Receive(buffer, sizeof buffer, received));
  EXPECT_EQ(received, 3u);
  // The string is built without a length and ends at the first zero byte, so it relies on the
  // cleared rest.
  EXPECT_EQ(std::string(buffer), "abc") << "the rest of the buffer is zero";

  ::shutdown(peer, SHUT_RDWR);
  ASSERT_TRUE(s.WaitReadable());
  // A closed connection also wakes WaitReadable; the false from Receive tells it from having no
  // data yet.
  EXPECT_FALSE(s.Receive(buffer, sizeof buffer, received)) << "a closed connection is an error";
  EXPECT_EQ(received, 0u);

  EXPECT_TRUE(s.Close());
  EXPECT_EQ(s.GetSocket(), INVALID_SOCKET);
  EXPECT_EQ(s.GetAddress(), Socket::kNoAddress);
  EXPECT_FALSE(s.Close());
  EXPECT_EQ(s.CloseSocket(), SOCKET_ERROR);
}

TEST(Socket, ConnectsByHostName) {
  LoopbackPort server(true);
  Socket s(server.Port(), 1000);
  EXPECT_TRUE(s.Connect("localhost"));
  EXPECT_EQ(s.CloseSocket(), 0);
}

TEST(Socket, ClosedPortFailsAfterTheTimeOut) {
  LoopbackPort closed(false);  // bound, not listening: every attempt is refused
  Socket s(closed.Port(), 500);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(s.Connect("127.0.0.1"));
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  // Loopback refuses at once, so the elapsed time shows that Connect keeps trying until its 500 ms
  // are nearly used up.
  EXPECT_GE(elapsed.count(), 400);
  EXPECT_LT(elapsed.count(), 2000);
  EXPECT_EQ(WSAGetLastError(), WSAECONNREFUSED);
  EXPECT_EQ(s.GetSocket(), INVALID_SOCKET);
  EXPECT_EQ(s.GetAddress(), htonl(INADDR_LOOPBACK)) << "the last address tried stays";
  EXPECT_FALSE(s.Close());
  EXPECT_FALSE(s.Connect("127.0.0.1")) << "a failed object refuses further attempts";
}

TEST(Socket, UnknownHostFails) {
  Socket s(80, 100);
  // The top-level name .invalid is reserved and never resolves.
  EXPECT_FALSE(s.Connect("no-such-host.invalid"));
  EXPECT_EQ(s.GetAddress(), Socket::kNoAddress);
}

TEST(Socket, PartialSendReportsTheRealCount) {
  LoopbackPort server(true);
  Socket s(server.Port(), 1000);
  ASSERT_TRUE(s.Connect("127.0.0.1"));
  server.Accept();  // the peer never reads
  // 32 MiB is far more than the socket buffers take while the peer reads nothing, so Send gives up
  // part way and sent must hold what went out.
  const std::vector<char> big(32 * 1024 * 1024, 'x');
  uint32_t sent = 0;
  EXPECT_FALSE(s.Send(big.data(), uint32_t(big.size()), sent));
  EXPECT_GT(sent, 0u);
  EXPECT_LT(sent, big.size());
}

TEST(Socket, SendWithoutSocket) {
  Socket s(1, 10);
  uint32_t sent = 7, received = 7;
  char buffer[4];
  EXPECT_FALSE(s.Send("x", 1, sent));
  EXPECT_EQ(sent, 0u);
  EXPECT_FALSE(s.Receive(buffer, sizeof buffer, received));
  EXPECT_FALSE(s.WaitReadable());
  EXPECT_FALSE(s.WaitWritable());
}

TEST(Socket, ReadSetTakesEachSocketOnceUpToSixtyFour) {
  LoopbackPort server(true);
  // Held by pointer, so the addresses in list stay valid while this vector grows.
  std::vector<std::unique_ptr<Socket>> sockets;
  std::vector<const Socket*> list;
  for (int i = 0; i < 70; ++i) {
    sockets.emplace_back(new Socket(server.Port(), 1000));
    ASSERT_TRUE(sockets.back()->Connect("127.0.0.1"));
    list.push_back(sockets.back().get());
    list.push_back(sockets.back().get());  // duplicates are skipped
  }
  fd_set set;
  FillReadSet(set, list);
  int count = 0;
  for (int fd = 0; fd < FD_SETSIZE; ++fd) count += FD_ISSET(fd, &set) ? 1 : 0;
  // The list has 140 entries for 70 sockets. The set takes the first 64 different ones, so index
  // 63 is the last inside and 64 the first left out.
  EXPECT_EQ(count, kMaxSelectSockets);
  EXPECT_TRUE(FD_ISSET(sockets[63]->GetSocket(), &set));
  EXPECT_FALSE(FD_ISSET(sockets[64]->GetSocket(), &set));

  // No peer has sent data, so the wait runs out after 10 ms.
  EXPECT_FALSE(SelectReadable(set, 10));
  int peer = server.Accept();
  for (int i = 1; i < 70; ++i) server.Accept();
  (void)peer;
}

TEST(Socket, SelectReadableSeesData) {
  LoopbackPort server(true);
  Socket s(server.Port(), 1000);
  ASSERT_TRUE(s.Connect("127.0.0.1"));
  const int peer = server.Accept();
  // FillReadSet takes reference wrappers here and plain pointers in the test above.
  std::vector<std::reference_wrapper<Socket>> list = {s};
  fd_set set;
  FillReadSet(set, list);
  ASSERT_EQ(::send(peer, "z", 1, 0), 1);
  EXPECT_TRUE(SelectReadable(set, 1000));
}

TEST(ParseIPv4, Table) {
  struct Case {
    const char* text;
    uint32_t address;
  } cases[] = {
      {"192.168.0.10", 0xC0A8000Au},
      {"0.0.0.0", 0u},
      {"255.255.255.255", 0xFFFFFFFFu},
      {"1.2.3.4.5", 0u},
      {"1.2.3", 0u},
      {"1.2.3.", 0u},
      {"1.2..4", 0u},
      {"1.2.3.4x", 0u},
      {" 1.2.3.4", 0u},
      {"1.2.300.4", 0u},
      {"256.1.1.1", 0u},
      {"1.2.3.99999999999999", 0u},
      {"", 0u},
      {"010.001.000.001", 0x0A010001u},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseIPv4(c.text), c.address) << c.text;
  EXPECT_EQ(ParseIPv4(nullptr), 0u);
}

TEST(ByteOrder, NetworkOrderInMemory) {
  const uint64_t wire = HostToNetwork64(0x0102030405060708ull);
  unsigned char bytes[8];
  // Copying the bytes out checks their order in memory, whatever the byte order of the machine.
  std::memcpy(bytes, &wire, 8);
  const unsigned char expected[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(std::memcmp(bytes, expected, 8), 0);
  EXPECT_EQ(NetworkToHost64(wire), 0x0102030405060708ull);
  EXPECT_EQ(NetworkToHost32(HostToNetwork32(0xA1B2C3D4u)), 0xA1B2C3D4u);
  const uint16_t port = HostToNetwork16(0x1234);
  EXPECT_EQ(reinterpret_cast<const unsigned char*>(&port)[0], 0x12);
  EXPECT_EQ(NetworkToHost16(port), 0x1234);
}
