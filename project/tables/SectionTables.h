#pragma once
// The small project tables read by one function each: id lists, the tag
// display formats, the id-to-byte assignments and the unit conversions.

#include <cstdint>
#include <map>
#include <vector>

class ConversionTable;
class ConversionSettingsAbs;
class TagDisplayFormatMap;
class ValueStoreAbs;

namespace KPN {
namespace DeSer {

class SectionReader;

struct IdList {
  std::vector<std::uint32_t> key;
  std::vector<std::uint32_t> list;
};

// Records {u32 key, u32 n, n u32 values}.
bool ReadIdListSection(std::vector<IdList>& lists, SectionReader& reader, std::uint32_t offset, std::uint16_t count);
// 8-byte records {u32 tag id, u16 conversion index, number format, unused}
// for the tags that have a value.
bool ReadTagDisplayFormats(TagDisplayFormatMap& formats, const ValueStoreAbs& store, SectionReader& reader,
                           std::uint32_t offset, std::uint32_t count);
// 4-byte records {u16 id, byte, unused}; the first value of an id stays.
void ReadIdByteAssignments(std::map<std::uint16_t, std::uint8_t>& map, SectionReader& reader, std::uint32_t offset,
                           std::uint16_t count);
// The 8-byte records of the trend section (the tag array table), each as a
// little-endian 64-bit word; the trend subsystem reads them by position. A
// section outside the file is message 2 and false.
bool ReadTrendRecords(std::vector<std::uint64_t>& records, SectionReader& reader, std::uint32_t offset,
                      std::uint16_t count);
// The unit conversions of the header (entries 494/496, groups 502/504).
bool ReadConversionTable(ConversionTable& table, SectionReader& reader, const std::uint8_t* header,
                         ConversionSettingsAbs* settings);

}  // namespace DeSer
}  // namespace KPN
