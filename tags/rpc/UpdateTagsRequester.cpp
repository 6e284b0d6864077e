/*
 * Forwards the id list to the web client and returns its result unchanged.
 */
#include "tags/rpc/UpdateTagsRequester.h"

#include "tags/rpc/WebClient.h"

namespace Tag {
namespace Rpc {

bool UpdateTagsRequester::Update(const std::vector<std::uint32_t>& ids) { return m_client->UpdateTags(ids); }

}  // namespace Rpc
}  // namespace Tag
