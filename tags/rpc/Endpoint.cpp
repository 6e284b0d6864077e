/*
 * Binds transport and id mapper for both ends of the tag traffic; the mapping is built once, from
 * the mapper given at construction.
 */
#include "tags/rpc/Endpoint.h"

#include "rpc/RpcClient.h"
#include "tags/rpc/Server.h"

namespace Tag {
namespace Rpc {

Endpoint::Endpoint(const boost::shared_ptr<Q2Q::RpcClient>& rpc, const boost::shared_ptr<IDMapper>& mapper)
    : m_rpc(rpc), m_mapper(mapper), m_mapping(MakeIdMapping(mapper)) {}

std::uint32_t Endpoint::GetThreadId() const { return static_cast<std::uint32_t>(m_rpc->GetThreadId()); }

void Endpoint::Start() { m_rpc->Start(); }

}  // namespace Rpc
}  // namespace Tag
