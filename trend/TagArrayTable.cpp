/*
 * Unpacks the loader's 64-bit array records into entries and answers lookups by index, with 0 or
 * -1 beyond the end.
 */
#include "trend/TagArrayTable.h"

namespace Trend {

TagArrayTable::TagArrayTable(const std::vector<std::uint64_t>& records) {
  m_entries.reserve(records.size());
  for (std::uint64_t record : records) {
    TagArrayEntry entry;
    // A record 0x0000000300000064 gives first element 100 and, from bits 32 to 47, count 3.
    entry.firstElementId = static_cast<std::int32_t>(static_cast<std::uint32_t>(record));
    entry.count = static_cast<std::uint16_t>(record >> 32);
    m_entries.push_back(entry);
  }
}

std::uint16_t TagArrayTable::GetElementCount(std::uint32_t index) const {
  return index < m_entries.size() ? m_entries[index].count : 0;
}

std::int32_t TagArrayTable::GetFirstElement(std::uint32_t index) const {
  return index < m_entries.size() ? m_entries[index].firstElementId : -1;
}

}  // namespace Trend
