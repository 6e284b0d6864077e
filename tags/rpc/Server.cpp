/*
 * Sends changed values from the serving side as publish requests. Server::Publish encodes the data
 * objects through the id mapping, and SendPublish splits and frames the records; other code
 * holding ready records can call SendPublish directly.
 */
#include "tags/rpc/Server.h"

#include "rpc/MarshallWriter.h"
#include "rpc/RpcClient.h"
#include "tags/rpc/IDMapper.h"

namespace Tag {
namespace Rpc {

IdMapping MakeIdMapping(const boost::shared_ptr<IDMapper>& mapper) {
  IdMapping mapping;
  // Both lambdas hold the shared pointer by value, so the mapper lives as long as any copy of the
  // mapping.
  mapping.toTagId = [mapper](const DataModel::DataAbs* data) { return mapper->GetTagId(data); };
  mapping.toData = [mapper](std::uint32_t id) { return mapper->GetData(id); };
  return mapping;
}

void SendPublish(Q2Q::RpcClient& rpc, const SerializedValues& values, int exceptConnection) {
  for (const SerializedValues& list : SplitForSending(values)) {
    auto write = [&list](Q2Q::detail::MarshallWriter& writer) {
      writer.Write8(CommandPublish);
      WriteSerializedValues(writer, list.begin(), list.end());
    };
    // The command byte comes on top of the list: one value of 3 bytes gives 1 + 2 + 9 = 12.
    const std::size_t size = 1 + SerializedValuesSize(list.begin(), list.end());
    // Any negative number means no exception; 0 already names a connection to leave out.
    if (exceptConnection < 0)
      rpc.Notify(TagServiceId, size, write);
    else
      rpc.NotifyAllBut(exceptConnection, TagServiceId, size, write);
  }
}

Server::Server(const boost::shared_ptr<Q2Q::RpcClient>& rpc, const boost::shared_ptr<IDMapper>& mapper)
    : Endpoint(rpc, mapper) {}

bool Server::Publish(const std::vector<const DataModel::DataAbs*>& data) {
  SerializedValues values;
  if (!EncodeValues(m_mapping, data, values)) return false;
  SendPublish(*m_rpc, values);
  return true;
}

}  // namespace Rpc
}  // namespace Tag
