// Helpers of the Q2Q tests: the peer process, a recording system-message
// observer and a raw loopback socket for hand-made byte streams.
#pragma once

#include "rpc/TransportAbs.h"
#include "sysmsg/Observer.h"
#include "tests/fixtures/ChildProcess.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/shared_ptr.hpp>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include <sys/types.h>

namespace RpcTest {

typedef std::vector<unsigned char> Bytes;

typedef TestSupport::LineLog LineLog;

// Records the system messages of this process.
class MessageLog : public SystemMessage::Observer {
 public:
  void Notify(SystemMessage::ID, const std::string& text, SystemMessage::Level, SystemMessage::Action) override {
    log.Add(text);
  }
  LineLog log;
};

// A transport that records the frames it is asked to send, with the
// connection each was for (-2 for all).
class RecordingIO : public Q2Q::BAsio::detail::IOAbs {
 public:
  void Start() override {}
  void WriteTo(int connection, const unsigned char* b, std::size_t n) override { Record(connection, b, n); }
  void Write(const unsigned char* b, std::size_t n) override { Record(-2, b, n); }
  void WriteToAllBut(int connection, const unsigned char* b, std::size_t n) override { Record(connection, b, n); }
  void AddResponseWaiter(Q2Q::detail::ResponseWaiter&) override {}
  void RemoveResponseWaiter(Q2Q::detail::ResponseWaiter&) override {}
  void RegisterServiceHandler(uint8_t, const boost::shared_ptr<Q2Q::ServiceHandlerAbs>&) override {}
  void UnregisterServiceHandler(uint8_t) override {}
  void AddConnectHandler(const boost::function<void(int)>&) override {}
  void AddCloseHandler(const boost::function<void(int)>&) override {}
  uint32_t GetThreadId() override { return 0; }
  uint16_t GetPort() override { return 0; }

  std::vector<Bytes> Sent();
  std::vector<int> Connections();

 private:
  void Record(int connection, const unsigned char* b, std::size_t n);
  std::mutex m_lock;
  std::vector<std::pair<int, Bytes> > m_sent;
};

// Makes sure this process and the peers it starts share one session key.
void EnsureSessionKey();

// The q2q_peer program: a Q2Q server in a second process.
class PeerProcess {
 public:
  explicit PeerProcess(const std::vector<std::string>& args = std::vector<std::string>());
  uint16_t Port() const { return m_port; }
  LineLog& Output() { return m_child.Output(); }
  // Waits for the process to end; its exit status, or -1 on time-out.
  int WaitExit(int timeoutMs) { return m_child.WaitExit(timeoutMs); }

 private:
  TestSupport::ChildProcess m_child;
  uint16_t m_port;
};

// A blocking loopback socket with receive time-outs.
class RawConnection {
 public:
  explicit RawConnection(uint16_t port, bool sendKey = true);
  void Send(const Bytes& bytes);
  // Exactly count bytes, or fewer when the peer closed or the time-out passed.
  Bytes Receive(std::size_t count, int timeoutMs = 3000);
  // True when the peer closes the connection within the time-out.
  bool WaitClosed(int timeoutMs = 3000);

 private:
  boost::asio::io_context m_io;
  boost::asio::ip::tcp::socket m_socket;
};

}  // namespace RpcTest
