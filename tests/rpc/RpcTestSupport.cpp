#include "RpcTestSupport.h"

#include "rpc/SessionKey.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <chrono>
#include <cstdlib>
#include <poll.h>
#include <stdexcept>
#include <unistd.h>

namespace RpcTest {

void RecordingIO::Record(int connection, const unsigned char* b, std::size_t n) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_sent.emplace_back(connection, Bytes(b, b + n));
}

std::vector<Bytes> RecordingIO::Sent() {
  std::lock_guard<std::mutex> guard(m_lock);
  std::vector<Bytes> frames;
  for (const auto& entry : m_sent) frames.push_back(entry.second);
  return frames;
}

std::vector<int> RecordingIO::Connections() {
  std::lock_guard<std::mutex> guard(m_lock);
  std::vector<int> connections;
  for (const auto& entry : m_sent) connections.push_back(entry.first);
  return connections;
}

void EnsureSessionKey() { Q2Q::SessionKey::ForServer(); }

namespace {

// The peer must find the session key this process uses before it starts.
std::string PeerProgram() {
  EnsureSessionKey();
  return Q2Q_PEER_PATH;
}

}  // namespace

PeerProcess::PeerProcess(const std::vector<std::string>& args) : m_child(PeerProgram(), args), m_port(0) {
  const std::string line = m_child.Output().Next("PORT ", 10000);
  if (line.empty()) throw std::runtime_error("q2q_peer did not report its port");
  m_port = static_cast<uint16_t>(std::atoi(line.c_str() + 5));
}

RawConnection::RawConnection(uint16_t port, bool sendKey) : m_socket(m_io) {
  m_socket.connect(boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), port));
  if (sendKey) Send(Q2Q::SessionKey::ForServer().Bytes());
}

void RawConnection::Send(const Bytes& bytes) { boost::asio::write(m_socket, boost::asio::buffer(bytes)); }

Bytes RawConnection::Receive(std::size_t count, int timeoutMs) {
  Bytes out;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (out.size() < count) {
    const int left = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count());
    if (left <= 0) break;
    pollfd fd = {m_socket.native_handle(), POLLIN, 0};
    if (::poll(&fd, 1, left) <= 0) break;
    unsigned char chunk[4096];
    const std::size_t want = std::min(sizeof(chunk), count - out.size());
    const ssize_t got = ::recv(m_socket.native_handle(), chunk, want, 0);
    if (got <= 0) break;
    out.insert(out.end(), chunk, chunk + got);
  }
  return out;
}

bool RawConnection::WaitClosed(int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    const int left = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count());
    if (left <= 0) return false;
    pollfd fd = {m_socket.native_handle(), POLLIN, 0};
    if (::poll(&fd, 1, left) <= 0) return false;
    unsigned char chunk[256];
    const ssize_t got = ::recv(m_socket.native_handle(), chunk, sizeof(chunk), 0);
    if (got <= 0) return true;
  }
}

}  // namespace RpcTest
