/*
 * Looks up files by name in a package held in caller-owned memory, which must outlive this object
 * and the ranges it returns. Find parses the directory when the map is empty, then checks the
 * entry's bounds.
 */
#include "render/ResourcePackage.h"

#include "utility/ByteOrder.h"

namespace {
using KPN::Utility::ReadBe32;

}  // namespace

ResourcePackage::ResourcePackage(const uint8_t* blockStart, uint32_t blockSize)
    : m_start(blockStart), m_size(blockSize) {}

bool ResourcePackage::Parse() {
  if (!m_start || m_size < 16) return false;
  const uint32_t version = ReadBe32(m_start);
  const uint32_t dataStart = ReadBe32(m_start + 4);
  const uint32_t count = ReadBe32(m_start + 8);
  const uint32_t totalSize = ReadBe32(m_start + 12);
  if (version != 1 || totalSize != m_size) return false;
  uint32_t pos = 16;
  for (uint32_t i = 0; i < count; ++i) {
    // The name runs group by group up to the first group with a zero byte.
    std::string name;
    // A name whose length is a multiple of four needs one more group of zeros: 8 characters take
    // 12 bytes, as do 9.
    for (;;) {
      // Every read is checked before pos advances, so pos never passes m_size and this unsigned
      // difference cannot wrap.
      if (m_size - pos < 4) return false;
      const uint8_t* group = m_start + pos;
      pos += 4;
      bool ended = false;
      for (int k = 0; k < 4; ++k) {
        if (group[k] == 0) ended = true;
        if (!ended) name += static_cast<char>(group[k]);
      }
      if (ended) break;
    }
    if (m_size - pos < 8) return false;
    const uint32_t size = ReadBe32(m_start + pos);
    const uint32_t offset = ReadBe32(m_start + pos + 4);
    pos += 8;
    m_entries[name] = Entry{offset, size};
  }
  return pos <= m_size && pos == dataStart;
}

ResourcePackage::Range ResourcePackage::Find(const std::string& name) {
  if (m_entries.empty() && !Parse()) {
    // Entries read before the failure must go, or the next lookup would find the map filled and
    // skip parsing.
    m_entries.clear();
    return Range(nullptr, nullptr);
  }
  auto it = m_entries.find(name);
  if (it == m_entries.end()) return Range(nullptr, nullptr);
  // An entry reaching outside the block counts as missing.
  const uint64_t end = static_cast<uint64_t>(it->second.offset) + it->second.size;
  if (end > m_size) return Range(nullptr, nullptr);
  return Range(m_start + it->second.offset, m_start + end);
}
