#pragma once
// Font and style by font-style index, as screens and controls name them.

#include <cstdint>
#include <vector>

namespace KPN {
namespace DeSer {
class SectionReader;
}
}  // namespace KPN

class FontStyleTable {
 public:
  // The project's default text size (header byte 149) and default style
  // flags (header byte 148), used for an index that does not resolve.
  void SetDefaults(std::uint8_t styleByte, std::uint8_t size) {
    m_defaultStyle = styleByte;
    m_defaultSize = size;
  }
  bool Read(KPN::DeSer::SectionReader& reader, std::uint32_t styleOffset, std::uint16_t styleCount,
            std::uint32_t indexOffset, std::uint16_t indexCount);

  std::uint16_t GetFontId(std::uint32_t index) const;
  std::uint8_t GetFontSize(std::uint32_t index) const;
  bool GetStyleBit(unsigned bit, std::uint32_t index) const;
  bool GetStyleBit0(std::uint32_t i) const { return GetStyleBit(0, i); }
  bool GetStyleBit1(std::uint32_t i) const { return GetStyleBit(1, i); }
  bool GetStyleBit2(std::uint32_t i) const { return GetStyleBit(2, i); }
  bool GetStyleBit3(std::uint32_t i) const { return GetStyleBit(3, i); }
  bool GetStyleBit4(std::uint32_t i) const { return GetStyleBit(4, i); }
  bool GetStyleBit5(std::uint32_t i) const { return GetStyleBit(5, i); }
  std::size_t GetIndexCount() const { return m_index.size(); }

 private:
  struct Entry {
    std::uint8_t bytes[4];
  };
  const Entry* Resolve(std::uint32_t index) const;

  std::vector<Entry> m_styles;
  std::vector<Entry> m_index;
  std::uint8_t m_defaultStyle = 0;
  std::uint8_t m_defaultSize = 0;
};
