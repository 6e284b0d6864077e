/*
 * Loads two tables of four-byte records and answers font queries through them. An index record
 * gives the font id and a style number, and the style record of that number gives the size and
 * style bits. When the lookup fails, size and bits come from the defaults.
 */
#include "project/tables/FontStyleTable.h"

#include "project/file/ByteFields.h"
#include "project/file/SectionReader.h"

bool FontStyleTable::Read(KPN::DeSer::SectionReader& reader, std::uint32_t styleOffset, std::uint16_t styleCount,
                          std::uint32_t indexOffset, std::uint16_t indexCount) {
  if (styleCount != 0) {
    reader.Require(styleOffset, styleCount, 4, "font styles");
    m_styles.resize(styleCount);
    reader.ReadAt(styleOffset, m_styles.data(), m_styles.size() * 4, "font styles");
  }
  if (indexCount != 0) {
    reader.Require(indexOffset, indexCount, 4, "font style index");
    m_index.resize(indexCount);
    reader.ReadAt(indexOffset, m_index.data(), m_index.size() * 4, "font style index");
  }
  return true;
}

// Null when either the index or the style number it leads to is out of range.
const FontStyleTable::Entry* FontStyleTable::Resolve(std::uint32_t index) const {
  if (index >= m_index.size()) return nullptr;
  const std::uint16_t style = KPN::DeSer::U16At(m_index[index].bytes, 2);
  return style < m_styles.size() ? &m_styles[style] : nullptr;
}

std::uint16_t FontStyleTable::GetFontId(std::uint32_t index) const {
  // 0xFFFF stands for no font; this needs only the index record, not a valid style.
  return index < m_index.size() ? KPN::DeSer::U16At(m_index[index].bytes, 0) : 0xFFFF;
}

std::uint8_t FontStyleTable::GetFontSize(std::uint32_t index) const {
  const Entry* e = Resolve(index);
  return e ? e->bytes[1] : m_defaultSize;
}

bool FontStyleTable::GetStyleBit(unsigned bit, std::uint32_t index) const {
  if (const Entry* e = Resolve(index)) return bit < 6 && ((e->bytes[0] >> bit) & 0x01) != 0;
  // Unresolved: bits 1, 2 and 4 of the default style byte give style
  // bits 0, 1 and 2; the others are clear.
  static const int defaults[3] = {1, 2, 4};
  // With a default byte of 0x12, bits 1 and 4 are set, so style bits 0 and 2 are true and 1 is
  // false. Testing bit first keeps the array access in range.
  return bit < 3 && ((m_defaultStyle >> defaults[bit]) & 0x01) != 0;
}
