// The web process's stubs of the recipe service: each request is sent to
// the serving runtime and waited for up to the RPC client's response time.
#pragma once

#include "recipe/rpc/Protocol.h"

#include <boost/shared_ptr.hpp>

namespace Q2Q {
class RpcClient;
}

namespace Recipe {
namespace Rpc {

class Client {
 public:
  explicit Client(const boost::shared_ptr<Q2Q::RpcClient>& rpc) : m_rpc(rpc) {}

  // Sends the request and reads its reply; true when the reply came and
  // its result is not 0. A request that cannot be sent or is not answered
  // in time leaves the reply at its zeros.
  bool Request(const Message& request, Reply& reply);
  // The load: on success every value of the reply is written into this
  // process's tags, also into those whose access is restricted.
  bool LoadRecipe(std::uint8_t client, std::uint16_t recipe, std::uint16_t entry);

 private:
  boost::shared_ptr<Q2Q::RpcClient> m_rpc;
};

// Writes received values into the process's tags by id; ids without a tag
// are skipped. lifted: the access restriction of a tag is lifted for the
// write and set again afterwards. The number of values written.
std::size_t WriteValuesIntoTags(const std::vector<Tag::Rpc::SerializedValue>& values, bool lifted);

}  // namespace Rpc
}  // namespace Recipe
