#pragma once
// The number format and unit conversion the project gives each tag, for those
// that show tag values outside screens (alarm texts).

#include <cstdint>
#include <map>

class Value;

struct TagDisplayFormat {
  std::uint16_t conversionIndex = 0xFFFF;
  std::uint8_t numberFormat = 0;
};

class TagDisplayFormatMap {
 public:
  // An existing key keeps its format.
  void Insert(const Value* value, std::uint16_t conversionIndex, std::uint8_t numberFormat) {
    m_formats.emplace(value, TagDisplayFormat{conversionIndex, numberFormat});
  }
  // True and both fields when the value has a format; else false and the
  // outputs unchanged.
  bool Find(const Value* value, std::uint16_t& conversionIndex, std::uint8_t& numberFormat) const {
    const auto it = m_formats.find(value);
    if (it == m_formats.end()) return false;
    conversionIndex = it->second.conversionIndex;
    numberFormat = it->second.numberFormat;
    return true;
  }
  std::size_t Size() const { return m_formats.size(); }

 private:
  std::map<const Value*, TagDisplayFormat> m_formats;
};
