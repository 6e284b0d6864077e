// A Q2Q server process for the two-process tests. It listens on an ephemeral
// loopback port, prints "PORT <n>", prints every system message as
// "SYSMSG <text>", and serves a few test services until its stdin closes.
#include "EmulatedRuntime.h"

#include "rpc/MarshallReader.h"
#include "rpc/Module.h"
#include "rpc/ServiceRegistration.h"
#include "sysmsg/Observer.h"
#include "sysmsg/SystemMessage.h"

#include <boost/make_shared.hpp>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

enum : uint8_t {
  EchoService = 10,       // reply: the first payload byte
  SlowEchoService = 11,   // u32 delay ms, u8 value: reply after the delay (kAfterAClose: once a
                          // connection has closed since the request came)
  DieService = 12,        // the process ends at once
  WhoAmIService = 13,     // reply: the requester's connection id
  BroadcastService = 14,  // u8 mode (0 to one, 1 all, 2 all but), i32 connection, u8 value
  NotifiedService = 20,   // the service id of the notifications sent by BroadcastService
};

const uint32_t kAfterAClose = 0xFFFFFFFFu;
// Connections closed so far, counted when the server has let them go.
std::atomic<unsigned> closes{0};

class PrintingObserver : public SystemMessage::Observer {
 public:
  void Notify(SystemMessage::ID, const std::string& text, SystemMessage::Level, SystemMessage::Action) override {
    std::printf("SYSMSG %s\n", text.c_str());
    std::fflush(stdout);
  }
};

class TestService : public Q2Q::ServiceHandlerAbs {
 public:
  TestService(uint8_t id, const boost::shared_ptr<Q2Q::RpcClient>& client) : m_id(id), m_client(client) {}

  bool Handle(int connection, Q2Q::Token token, boost::asio::const_buffer payload) override {
    Q2Q::detail::MarshallReader reader(payload);
    switch (m_id) {
      case EchoService: {
        uint8_t value = 0;
        reader.Read8(value);
        m_client->SendCompletionByte(connection, token, value);
        break;
      }
      case SlowEchoService: {
        uint32_t delay = 0;
        uint8_t value = 0;
        reader.Read32(delay);
        reader.Read8(value);
        boost::shared_ptr<Q2Q::RpcClient> client = m_client;
        const unsigned closedBefore = closes.load();
        std::thread([client, connection, token, delay, value, closedBefore] {
          if (delay == kAfterAClose) {
            // Bounded, so that a close that never comes still ends in
            // a reply the test can see fail.
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (closes.load() == closedBefore && std::chrono::steady_clock::now() < end)
              std::this_thread::sleep_for(std::chrono::milliseconds(1));
          } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(delay));
          }
          client->SendCompletionByte(connection, token, value);
        }).detach();
        break;
      }
      case DieService: ::_exit(3);
      case WhoAmIService: m_client->SendCompletionByte(connection, token, static_cast<uint8_t>(connection)); break;
      case BroadcastService: {
        uint8_t mode = 0, value = 0;
        uint32_t target = 0;
        reader.Read8(mode);
        reader.Read32(target);
        reader.Read8(value);
        auto write = [value](Q2Q::detail::MarshallWriter& w) { w.Write8(value); };
        if (mode == 0)
          m_client->SendTo(static_cast<int>(target), NotifiedService, 0xFFFFFFFFu, 1, write);
        else if (mode == 1)
          m_client->Notify(NotifiedService, 1, write);
        else
          m_client->NotifyAllBut(static_cast<int>(target), NotifiedService, 1, write);
        m_client->SendCompletionByte(connection, token, 1);
        break;
      }
    }
    return true;
  }

 private:
  uint8_t m_id;
  boost::shared_ptr<Q2Q::RpcClient> m_client;
};

}  // namespace

int main(int argc, char** argv) {
  SystemMessage::RegisterObserver(boost::make_shared<PrintingObserver>());
  Q2Q::ModuleKDXDaemon module(0);
  boost::shared_ptr<Q2Q::RpcClient> client = module.GetRpcClient();
  Q2Q::ServiceRegistration registrations[5];
  const uint8_t ids[5] = {EchoService, SlowEchoService, DieService, WhoAmIService, BroadcastService};
  for (int i = 0; i < 5; ++i) registrations[i].Bind(client, ids[i], boost::make_shared<TestService>(ids[i], client));
  boost::shared_ptr<PeerTest::EmulatedRuntime> runtime;
  if (argc > 1 && std::string(argv[1]) == "emul") runtime = PeerTest::StartEmulatedRuntime(client);
  module.GetIO()->AddConnectHandler([](int count) {
    std::printf("CONNECTED %d\n", count);
    std::fflush(stdout);
  });
  module.GetIO()->AddCloseHandler([](int count) {
    ++closes;
    std::printf("CLOSED %d\n", count);
    std::fflush(stdout);
  });
  client->Start();
  std::printf("PORT %u\n", static_cast<unsigned>(module.GetPort()));
  std::fflush(stdout);
  std::string line;
  while (std::getline(std::cin, line)) {
  }
  return 0;
}
