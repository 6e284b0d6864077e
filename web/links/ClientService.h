// The thread that drives the protocol sessions over plain TCP (MQTT over
// TCP): it connects new sessions, services them, writes what they queued
// and waits for their sockets to become readable (select over at most 64
// sockets, 50 ms), reading what they hold after a short pause that lets a
// stream of packets gather. It starts with its first session.
#pragma once

#include "web/links/ProtocolHandlerAbs.h"

#include <boost/shared_ptr.hpp>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace KPN {
namespace Utility {
class Socket;
class ThreadHandle;
}  // namespace Utility
}  // namespace KPN

namespace WebInterface {

class ApiService;
class HypClient;

class ClientService {
 public:
  static constexpr std::uint32_t kSelectWaitMs = 50;
  // The pause after a pass that found a socket readable.
  static constexpr std::uint32_t kReadPauseMs = 2;

  ClientService(ApiService& owner, std::uint32_t bufferSize);
  // Stops the thread (which first closes every session).
  ~ClientService();
  ClientService(const ClientService&) = delete;
  ClientService& operator=(const ClientService&) = delete;

  // A session over a TCP link to host and port, whose socket waits at
  // most waitMs; it connects on the service's thread. None once Stop was
  // called.
  boost::shared_ptr<HypClient> CreateTcpSession(const ProtocolDescriptor& descriptor, const std::string& host,
                                                std::uint16_t port, std::uint32_t waitMs);
  void Start();
  // Closes and drops every session (one that has not connected yet never
  // connects), then ends the thread; waits without limit. For good: the
  // service makes no session afterwards.
  void Stop();
  bool IsRunning() const { return m_thread != nullptr && m_running.load() != 0; }
  // Sessions the thread drives now (for the thread's own checks and tests).
  std::size_t ActiveCount() const;

 private:
  // Under m_lock.
  void StartLocked();
  void Run();

  ApiService& m_owner;
  std::vector<boost::shared_ptr<HypClient>> m_active;
  std::vector<boost::shared_ptr<HypClient>> m_pending;
  std::vector<KPN::Utility::Socket*> m_sockets;
  std::vector<unsigned char> m_buffer;
  std::unique_ptr<KPN::Utility::ThreadHandle> m_thread;
  std::atomic<int> m_running{1};
  std::atomic<int> m_stopRequested{0};
  std::atomic<std::size_t> m_activeCount{0};
  mutable std::mutex m_lock;
};

}  // namespace WebInterface
