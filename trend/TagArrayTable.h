// The project's tag array table as the graphs over array tags see it: the
// 8-byte records the project loader keeps, indexed by the array tag's id,
// each the id of the first element (elements have consecutive ids) and
// the element count.
#pragma once

#include "trend/GraphData.h"

#include <cstdint>
#include <vector>

namespace Trend {

class TagArrayTable {
 public:
  TagArrayTable() = default;
  // Records as loaded: bytes 0-3 the first element (signed), 4-5 the
  // count, 6-7 unused, in the low-to-high order of the 64-bit word.
  explicit TagArrayTable(const std::vector<std::uint64_t>& records);

  // 0 for an index beyond the table.
  std::uint16_t GetElementCount(std::uint32_t index) const;
  // -1 for an index beyond the table.
  std::int32_t GetFirstElement(std::uint32_t index) const;
  std::size_t Size() const { return m_entries.size(); }
  const std::vector<TagArrayEntry>& Entries() const { return m_entries; }

 private:
  std::vector<TagArrayEntry> m_entries;
};

}  // namespace Trend
