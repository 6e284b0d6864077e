#pragma once
// One entry per screen, in file order; the position is the screen index.

#include <cstdint>
#include <vector>

namespace KPN {
namespace DeSer {
class SectionReader;
}
}  // namespace KPN

struct ScreenInfo {
  std::uint16_t screenId = 0xFFFF;
  std::uint16_t wordC = 0;
  std::uint32_t wordA = 0;
  std::uint32_t wordB = 0;
  std::uint32_t wordD = 0;
  std::uint32_t wordE = 0;
  std::int32_t x = 0;  // 16.16
  std::int32_t y = 0;  // 16.16
  std::uint32_t wordF = 0;
  std::uint32_t wordJ = 0;
  std::uint8_t byteG = 0, byteH = 0, byteI = 0;
  std::int32_t value = 0;               // 16.16
  std::int32_t rect[4] = {0, 0, 0, 0};  // 16.16
};

class ScreenInfoTable {
 public:
  // False when the section cannot be read.
  bool Read(KPN::DeSer::SectionReader& reader, std::uint32_t offset, std::uint16_t count);
  const ScreenInfo* At(std::size_t index) const { return index < m_entries.size() ? &m_entries[index] : nullptr; }
  std::size_t Size() const { return m_entries.size(); }

 private:
  std::vector<ScreenInfo> m_entries;
};
