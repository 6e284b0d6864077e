#pragma once
// The web process's side of the tag RPC service: reads, subscriptions and
// text writes of the runtime process's tags, by tag id.

#include "project/rpc/TagValueTransfer.h"

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace Q2Q {
class RpcClient;
}

namespace Tag {
namespace Rpc {

constexpr std::uint8_t ServiceId = 2;

enum Operation : std::uint8_t {
  OperationRead = 1,
  OperationSubscribe = 2,
  OperationUnsubscribe = 3,
  OperationWriteText = 4,
  OperationReadById = 6,
};

class Client {
 public:
  Client(const boost::weak_ptr<Q2Q::RpcClient>& rpc, const IdMapping& mapping) : m_rpc(rpc), m_mapping(mapping) {}

  // Empty list: true without a request. False unless a successful reply
  // with one value per id sent arrived; the values are then stored.
  bool Read(const kq::Core::DataList& data);
  // The reply's completion byte (0 without reply); empty list: true.
  std::uint8_t Subscribe(const kq::Core::DataList& data);
  std::uint8_t Unsubscribe(const kq::Core::DataList& data);
  // The ids as given; the reply's success byte.
  std::uint8_t ReadById(const std::vector<std::uint32_t>& ids);
  // Sends nothing (0) for a data object without tag id.
  std::uint8_t WriteText(DataModel::DataAbs* data, const std::string& text);

 private:
  int CallList(Operation operation, const std::vector<std::uint32_t>& ids, std::uint8_t& success,
               std::vector<SerializedValue>* values);
  std::uint8_t SubscribeOrNot(Operation operation, const kq::Core::DataList& data);

  boost::weak_ptr<Q2Q::RpcClient> m_rpc;
  IdMapping m_mapping;
};

}  // namespace Rpc
}  // namespace Tag
