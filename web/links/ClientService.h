// The thread that drives the protocol sessions over plain TCP (MQTT over
// TCP): it connects new sessions, services them, writes what they queued
// and waits for their sockets to become readable (select over at most 64
// sockets, 50 ms). It starts with its first session.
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
} // namespace Utility
} // namespace KPN

namespace WebInterface {

class ApiService;
class HypClient;

class ClientService {
public:
    static constexpr std::uint32_t kSelectWaitMs = 50;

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
    bool IsRunning() const { return thread_ != nullptr && running_.load() != 0; }
    // Sessions the thread drives now (for the thread's own checks and tests).
    std::size_t ActiveCount() const;

private:
    // Under lock_.
    void StartLocked();
    void Run();

    ApiService& owner_;
    std::vector<boost::shared_ptr<HypClient>> active_;
    std::vector<boost::shared_ptr<HypClient>> pending_;
    std::vector<KPN::Utility::Socket*> sockets_;
    std::vector<unsigned char> buffer_;
    std::unique_ptr<KPN::Utility::ThreadHandle> thread_;
    std::atomic<int> running_{1};
    std::atomic<int> stopRequested_{0};
    std::atomic<std::size_t> activeCount_{0};
    mutable std::mutex lock_;
};

} // namespace WebInterface
