// The serving runtime's side of the recipe service: answers the requests of
// its web processes and tells them what changed (notifications carry the
// token of a notification and are never answered).
#pragma once

#include "recipe/rpc/Protocol.h"
#include "rpc/Token.h"

#include <boost/shared_ptr.hpp>

namespace Q2Q {
class RpcClient;
}

namespace Recipe {
namespace Rpc {

class Server {
 public:
  explicit Server(const boost::shared_ptr<Q2Q::RpcClient>& rpc) : m_rpc(rpc) {}

  // 0 when written, 2 when not (no web process, or the link is gone).
  int Notify(const Message& notification);
  int NotifyAllBut(int connection, const Message& notification);
  int Answer(int connection, Q2Q::Token token, std::uint8_t request, const Reply& reply);

 private:
  int Send(const Message& notification, const int* except);

  boost::shared_ptr<Q2Q::RpcClient> m_rpc;
};

// A notification of the recipe and entry (and what the operation adds).
Message Notification(std::uint8_t operation, std::uint16_t recipe, std::uint16_t entry);

}  // namespace Rpc
}  // namespace Recipe
