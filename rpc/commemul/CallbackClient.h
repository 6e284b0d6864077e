// Sends the runtime's callback messages (service 5, token 0xFFFFFFFF) to
// the web process whose request they answer.
#pragma once

#include "rpc/RpcClient.h"

namespace CommEmulQ2Q {
namespace Rpc {

class CallbackClient {
 public:
  explicit CallbackClient(const boost::shared_ptr<Q2Q::RpcClient>& client) : m_client(client) {}
  // 0 when handed to the transport, 2 when the transport is gone.
  int Send(int connection, uint8_t comm, uint16_t id, bool value);

 private:
  boost::shared_ptr<Q2Q::RpcClient> m_client;
};

}  // namespace Rpc
}  // namespace CommEmulQ2Q
