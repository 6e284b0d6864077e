#pragma once
// The serving runtime's end of the tag traffic with its web-visualisation
// processes: publishes shared-tag changes to all of them and answers them.
#include "tags/rpc/Endpoint.h"
#include "tags/rpc/SerializedValues.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <vector>

namespace Q2Q {
class RpcClient;
}

namespace Tag {
namespace Rpc {

class IDMapper;

constexpr std::uint8_t TagServiceId = 2;

enum Command : std::uint8_t {
  CommandPublish = 0,
  CommandSyncTags = 1,
  CommandSubscribe = 2,
  CommandUnsubscribe = 3,
  CommandAssignAndSyncWrite = 4,
  CommandAssignAndSyncWriteResult = 5,
  CommandUpdateTags = 6,
};

// The id mapper's lookups in the form the value transfer takes.
IdMapping MakeIdMapping(const boost::shared_ptr<IDMapper>& mapper);

// One-way publish requests (token 0xFFFFFFFF) to every peer, or to every
// peer but one; a list too long for one request is split.
void SendPublish(Q2Q::RpcClient& rpc, const SerializedValues& values, int exceptConnection = -1);

class Server : public Endpoint {
 public:
  Server(const boost::shared_ptr<Q2Q::RpcClient>& rpc, const boost::shared_ptr<IDMapper>& mapper);

  // False (nothing sent) when a data object has no tag id; otherwise the
  // values go to every connected web process, unacknowledged.
  bool Publish(const std::vector<const DataModel::DataAbs*>& data);
};

}  // namespace Rpc
}  // namespace Tag
