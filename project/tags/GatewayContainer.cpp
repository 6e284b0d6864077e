/*
 * Records master/slave pairs in an ordered list, a set of masters and a multimap from slave to
 * master, and derives a tag's role from the last two. Adding accepts conflicting pairs; they
 * surface as exceptions when the role of the tag concerned is asked.
 */
#include "project/tags/GatewayContainer.h"

#include "project/tags/Identifiers.h"

namespace Tag {
namespace Gateway {

void Container::Add(std::uint32_t master, std::uint32_t slave) {
  if (master == KPN::DeSer::Tag::InvalidTagIdValue || slave == KPN::DeSer::Tag::InvalidTagIdValue)
    throw KPN::DeSer::Tag::InvalidTagID();
  // The id check comes first, so a refused pair leaves all three containers untouched.
  m_pairs.emplace_back(master, slave);
  m_masters.insert(master);
  m_slaves.emplace(slave, master);
}

std::vector<std::uint32_t> Container::MastersOf(std::uint32_t tagId) const {
  std::vector<std::uint32_t> masters;
  const auto range = m_slaves.equal_range(tagId);
  for (auto it = range.first; it != range.second; ++it) masters.push_back(it->second);
  return masters;
}

}  // namespace Gateway
}  // namespace Tag

void AddGatewayPair(Tag::Gateway::Container& container, std::uint32_t first, std::uint32_t second) {
  container.Add(first, second);
}

Tag::Gateway::RoleOf GetGatewayRole(const Tag::Gateway::Container& container, std::uint32_t tagId) {
  Tag::Gateway::RoleOf result;
  const std::vector<std::uint32_t> masters = container.MastersOf(tagId);
  // After the pairs (1, 5) and (2, 5), tag 5 has the masters 1 and 2 and is refused here.
  if (masters.size() > 1) throw KPN::DeSer::Tag::InvalidGateway("slave tag has multiple masters");
  const bool master = container.IsMaster(tagId);
  if (master && !masters.empty()) throw KPN::DeSer::Tag::InvalidGateway("tag id is listed as master and slave");
  if (master) {
    result.role = Tag::Gateway::Role::Master;
  } else if (!masters.empty()) {
    result.role = Tag::Gateway::Role::Slave;
    result.master = masters.front();
  }
  return result;
}
