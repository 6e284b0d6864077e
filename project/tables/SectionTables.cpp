/*
 * Reads the small record tables of the project file into containers the caller owns. A count of
 * zero is an empty table, not an error. The id lists go through the reader's Require and Read,
 * while the other functions test with Fits and TryRead and end early themselves when a section is
 * unreadable. For the unit conversions the code only positions the reader and leaves the parsing
 * to ConversionTable.
 */
#include "project/tables/SectionTables.h"

#include "project/file/ByteFields.h"
#include "project/file/SectionReader.h"
#include "project/format/ConversionTable.h"
#include "project/format/TagDisplayFormatMap.h"
#include "project/values/ValueStoreAbs.h"

namespace KPN {
namespace DeSer {

bool ReadIdListSection(std::vector<IdList>& lists, SectionReader& reader, std::uint32_t offset, std::uint16_t count) {
  if (count == 0) return true;
  static const char* const section = "id lists";
  reader.Require(offset, count, 8, section);
  lists.resize(count);
  reader.Seek(offset, section);
  std::uint8_t word[4];
  // Records vary in length, so each one starts where the previous one ended and they must be read
  // in order.
  for (IdList& entry : lists) {
    reader.Read(word, 4, section);
    // The key is stored as a list with a single element.
    entry.key.assign(1, U32At(word, 0));
    reader.Read(word, 4, section);
    const std::uint32_t n = U32At(word, 0);
    // The length n comes from the file, so it is checked before it sizes the buffers: n = 3 asks
    // for 12 more bytes.
    reader.Require(reader.Position(), n, 4, section);
    std::vector<std::uint8_t> bytes(std::size_t(n) * 4);
    reader.Read(bytes.data(), bytes.size(), section);
    entry.list.resize(n);
    for (std::uint32_t i = 0; i < n; ++i) entry.list[i] = U32At(bytes.data(), i * 4u);
  }
  return true;
}

bool ReadTagDisplayFormats(TagDisplayFormatMap& formats, const ValueStoreAbs& store, SectionReader& reader,
                           std::uint32_t offset, std::uint32_t count) {
  if (count == 0) return true;
  if (!reader.Fits(offset, count, 8)) return false;
  std::vector<std::uint8_t> records(std::size_t(count) * 8);
  reader.Seek(offset, "tag display formats");
  if (!reader.TryRead(records.data(), records.size())) return false;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint8_t* r = &records[std::size_t(i) * 8];
    // A tag without a value in the store is skipped, and the load still succeeds.
    if (const Value* value = store.GetValue(U32At(r, 0))) formats.Insert(value, U16At(r, 4), r[6]);
  }
  return true;
}

void ReadIdByteAssignments(std::map<std::uint16_t, std::uint8_t>& map, SectionReader& reader, std::uint32_t offset,
                           std::uint16_t count) {
  // There is no result to return: a section that does not fit or cannot be read leaves the map
  // unchanged.
  if (count == 0 || !reader.Fits(offset, count, 4)) return;
  std::vector<std::uint8_t> records(std::size_t(count) * 4);
  reader.Seek(offset, "id-to-byte assignments");
  if (!reader.TryRead(records.data(), records.size())) return;
  for (std::uint16_t i = 0; i < count; ++i)
    map.emplace(U16At(&records[std::size_t(i) * 4], 0), records[std::size_t(i) * 4 + 2]);
}

bool ReadTrendRecords(std::vector<std::uint64_t>& records, SectionReader& reader, std::uint32_t offset,
                      std::uint16_t count) {
  // Cleared before any check, so a failed load leaves no records from an earlier one.
  records.clear();
  if (count == 0) return true;
  // The section is the tag array table of the graphs over array tags; a
  // table outside the file is reported, not left as a silent failed load.
  static const char* const section = "tag array table";
  if (!reader.Fits(offset, count, 8)) return reader.ReportUnreadable(section, reader.DoesNotFit(offset, count, 8));
  std::vector<std::uint8_t> bytes(std::size_t(count) * 8);
  reader.Seek(offset, section);
  if (!reader.TryRead(bytes.data(), bytes.size()))
    return reader.ReportUnreadable(section, "the records at offset " + std::to_string(offset) + " cannot be read");
  records.reserve(count);
  // Record i lands at position i. Its first word is the low half: the words 1 and 2 give
  // 0x0000000200000001.
  for (std::size_t i = 0; i < count; ++i)
    records.push_back(std::uint64_t(U32At(&bytes[i * 8], 0)) | (std::uint64_t(U32At(&bytes[i * 8], 4)) << 32));
  return true;
}

bool ReadConversionTable(ConversionTable& table, SectionReader& reader, const std::uint8_t* header,
                         ConversionSettingsAbs* settings) {
  // Reads from wherever the reader stands, so a Seek has to come before ReadEntries and again
  // before ReadGroups.
  auto read = [&reader](void* buffer, std::size_t size) { return reader.TryRead(buffer, size); };
  const std::uint16_t entries = U16At(header, 494);
  if (entries != 0) {
    if (!reader.Fits(U32At(header, 496), entries, 28)) return false;
    reader.Seek(U32At(header, 496), "unit conversions");
    if (!table.ReadEntries(entries, read)) return false;
  }
  // Groups name conversion entries: without entries there is nothing to group.
  const std::uint16_t groups = U16At(header, 502);
  if (entries != 0 && groups != 0) {
    if (!reader.Fits(U32At(header, 504), groups, 8)) return false;
    reader.Seek(U32At(header, 504), "unit conversion groups");
    if (!table.ReadGroups(groups, read, settings)) return false;
  }
  return true;
}

}  // namespace DeSer
}  // namespace KPN
