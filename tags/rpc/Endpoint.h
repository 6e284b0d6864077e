#pragma once
// What both ends of the tag traffic hold: the transport, the id mapper and
// the mapper's lookups in the form the value transfer takes them.
#include "tags/rpc/SerializedValues.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>

namespace Q2Q {
class RpcClient;
}

namespace Tag {
namespace Rpc {

class IDMapper;

class Endpoint {
 public:
  Endpoint(const boost::shared_ptr<Q2Q::RpcClient>& rpc, const boost::shared_ptr<IDMapper>& mapper);

  // The transport's runner thread, 0 when the transport is gone.
  std::uint32_t GetThreadId() const;
  void Start();

  const boost::shared_ptr<Q2Q::RpcClient>& GetRpcClient() const { return m_rpc; }
  const boost::shared_ptr<IDMapper>& GetMapper() const { return m_mapper; }

 protected:
  boost::shared_ptr<Q2Q::RpcClient> m_rpc;
  boost::shared_ptr<IDMapper> m_mapper;
  IdMapping m_mapping;
};

}  // namespace Rpc
}  // namespace Tag
