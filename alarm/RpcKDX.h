// The runtime side of the alarm RPC over a Q2Q client: pushes entries and
// lists to every web process, answers one web process.
#pragma once

#include "alarm/RpcKDXAbs.h"
#include "rpc/RpcClient.h"

namespace Alarm {

class RpcKDX : public RpcKDXAbs {
 public:
  RpcKDX(const boost::shared_ptr<Q2Q::RpcClient>& client, std::int32_t definitionBase);

  void Register(const boost::shared_ptr<Q2Q::ServiceHandlerAbs>& handler) override;
  void Unregister() override;
  int SendEntry(const Alarm& entry) override;
  int SendContainer(const AlarmContainer& entries) override;
  int SendReply(int connection, Q2Q::Token token, std::uint8_t code, const AlarmContainer& entries) override;
  int SendCompletion(int connection, Q2Q::Token token, std::uint8_t value) override;

 private:
  boost::shared_ptr<Q2Q::RpcClient> m_client;
  // Kept as the web side holds it; the runtime's sends carry alarm numbers.
  [[maybe_unused]] std::int32_t m_definitionBase;
};

}  // namespace Alarm
