/*
 * Reads 16-byte screen records into a hash map by screen id, fetching each name from the offset in
 * its record. Later lookups use only the map.
 */
#include "project/tables/ScreenTable.h"

#include "project/file/ByteFields.h"
#include "project/file/SectionReader.h"

#include <vector>

bool ScreenTable::Read(KPN::DeSer::SectionReader& reader, std::uint32_t offset, std::uint16_t count) {
  using namespace KPN::DeSer;
  if (count == 0) return true;
  // A table that does not fit adds no screens but still returns true, so the caller's chain of
  // reads goes on.
  if (!reader.Fits(offset, count, 16)) return true;
  std::vector<std::uint8_t> records(std::size_t(count) * 16);
  reader.Seek(offset, "screen table");
  if (!reader.TryRead(records.data(), records.size())) return true;
  for (std::uint16_t i = 0; i < count; ++i) {
    const std::uint8_t* r = &records[std::size_t(i) * 16];
    const std::uint16_t lengthField = U16At(r, 8);
    // The stored length is one more than the name: 5 gives four characters, while 0 and 1 give an
    // empty name and no read.
    std::string name(lengthField > 1 ? lengthField - 1u : 0u, '\0');
    if (!name.empty()) {
      reader.Require(U32At(r, 4), name.size(), 1, "screen table");
      reader.ReadAt(U32At(r, 4), &name[0], name.size(), "screen table");
    }
    // For a repeated screen id the first record stays.
    m_screens.emplace(U32At(r, 0), Screen{name, U16At(r, 10), U32At(r, 12)});
  }
  return true;
}

std::string ScreenTable::GetName(std::uint32_t screenId) const {
  const auto it = m_screens.find(screenId);
  return it == m_screens.end() ? std::string() : it->second.name;
}

bool ScreenTable::GetResourceList(std::uint32_t screenId, std::uint16_t& count, std::uint32_t& offset) const {
  const auto it = m_screens.find(screenId);
  // The outputs are left untouched for an unknown id.
  if (it == m_screens.end()) return false;
  count = it->second.resourceCount;
  offset = it->second.resourceOffset;
  return true;
}
