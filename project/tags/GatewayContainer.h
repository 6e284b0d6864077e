#pragma once
// The gateway pairs of the project (master tag id, slave tag id) in file
// order, and the role a tag plays in them. A pair listed twice is kept twice:
// its slave then has two masters, which the role query refuses.

#include <cstdint>
#include <utility>
#include <vector>
#include <map>
#include <set>

namespace Tag {
namespace Gateway {

class Container {
 public:
  using Pair = std::pair<std::uint32_t, std::uint32_t>;

  // Throws InvalidTagID for an id 0xFFFFFFFF.
  void Add(std::uint32_t master, std::uint32_t slave);
  const std::vector<Pair>& Pairs() const { return m_pairs; }
  std::size_t Size() const { return m_pairs.size(); }
  bool IsMaster(std::uint32_t tagId) const { return m_masters.count(tagId) != 0; }
  // The masters recorded for a slave tag.
  std::vector<std::uint32_t> MastersOf(std::uint32_t tagId) const;

 private:
  std::vector<Pair> m_pairs;
  std::set<std::uint32_t> m_masters;
  std::multimap<std::uint32_t, std::uint32_t> m_slaves;
};

enum class Role { None, Master, Slave };

struct RoleOf {
  Role role = Role::None;
  std::uint32_t master = 0xFFFFFFFF;  // for a slave
};

}  // namespace Gateway
}  // namespace Tag

void AddGatewayPair(Tag::Gateway::Container& container, std::uint32_t first, std::uint32_t second);
// Throws InvalidGateway when the pairs give the tag several masters or both
// roles.
Tag::Gateway::RoleOf GetGatewayRole(const Tag::Gateway::Container& container, std::uint32_t tagId);
