#pragma once
// The project's tag definitions as read from the tag section: one entry per
// tag record in file order, with the value created for it.

#include "project/file/ByteFields.h"
#include "project/values/OptionalOwner.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class Value;
class ValueArena;
class ValueStoreAbs;
class ProjectAbs;

namespace DataModel {
class DataAbs;
}

namespace KPN {
namespace DeSer {

class SectionReader;
class StringMap;

namespace Tag {

class SystemValueFactoryAbs;
class PendingTagDefs;
class AheadRegistrar;

using TagRecord = std::array<std::uint8_t, 20>;

// The system functions whose tags the sets and the registration treat
// apart (tags of the system values F0, F1 and F2), as bits.
enum SystemFunctionBits : std::uint8_t {
  SystemF0 = 0x01,
  SystemF1 = 0x02,
  SystemF2 = 0x04,
};

// One per tag, 40 bytes: the system functions of the few tags that have
// one are kept by the container, not in every entry.
struct TagDefEntry {
  TagRecord record;
  std::uint32_t tagId;
  Value* value;
  DataModel::DataAbs* data;

  // Every byte 0xFF except byte 5 = 0; no tag id, value or data.
  TagDefEntry();
  TagDefEntry(const TagRecord& record, std::uint32_t tagId, Value* value);
  TagDefEntry(const TagRecord& record, DataModel::DataAbs* data);

  std::uint8_t DataTypeCode() const { return record[4]; }
  std::uint8_t Options() const { return record[5]; }
  std::uint32_t CommRecordIndex() const { return U32At(record.data(), 8); }
  std::uint32_t ElementIndex() const { return U32At(record.data(), 12); }
  // Bit 2 of the option byte.
  bool HasOption2() const { return (record[5] & 0x04) != 0; }
};

class TagDefContainer {
 public:
  std::vector<TagDefEntry>& Entries() { return m_entries; }
  const std::vector<TagDefEntry>& Entries() const { return m_entries; }
  std::size_t Size() const { return m_entries.size(); }
  // The entries and the system functions.
  void Clear();
  // How many of the entries the reader made name a record of the tag
  // communication section (an upper bound of the simple tags).
  std::size_t CommRecordCount() const { return m_commRecordCount; }
  void CountCommRecord() { ++m_commRecordCount; }

  // The SystemFunctionBits of a tag of the tag section; 0 for a tag of
  // none and for InvalidTagIdValue.
  std::uint8_t SystemFunctionsOf(std::uint32_t tagId) const;
  // Adds to the system functions a tag has.
  void AddSystemFunctions(std::uint32_t tagId, std::uint8_t functions);

 private:
  std::vector<TagDefEntry> m_entries;
  std::size_t m_commRecordCount = 0;
  // Tag id and SystemFunctionBits, sorted by tag id: a few per project.
  using SystemFunctions = std::pair<std::uint32_t, std::uint8_t>;
  std::vector<SystemFunctions>::const_iterator FindSystemFunctions(std::uint32_t tagId) const;
  std::vector<SystemFunctions> m_systemFunctions;
};

// Reads the tag section (header 236 count, 240 offset) once. `extraEntries`
// is the room the container keeps beyond the tags for entries the caller
// adds afterwards.
class TagDefContainerDeserializer {
 public:
  TagDefContainerDeserializer(std::uint32_t tagCount, SectionReader& reader, std::uint32_t offset,
                              std::map<Value*, std::uint32_t>& bitReferences, const StringMap& texts,
                              ProjectAbs& project, ValueStoreAbs& store, SystemValueFactoryAbs& systemValues,
                              std::uint32_t extraEntries = 0);

  // The fewest bytes a tag's definition takes in the tag section.
  static constexpr std::uint32_t MinRecordSize = 20;

  // Throws ProjectFileError (section too short or beyond the file),
  // UnknownDataType, std::runtime_error (string encoding 15, duration
  // format) and the store's std::logic_error.
  void Deserialize(TagDefContainer& container);
  // Hands every definition to `ahead` as soon as it is complete; null
  // hands them to nobody.
  void SetAheadRegistrar(AheadRegistrar* ahead) { m_ahead = ahead; }

 private:
  void DeserializeTagDef(std::uint32_t tagId, TagDefContainer& container);
  Value* CreateValue(std::uint32_t tagId, const TagRecord& record, std::uint8_t& systemFunctions);
  KPN::Utility::OptionalOwner<Value> DeserializeString(const TagRecord& record);
  KPN::Utility::OptionalOwner<Value> DeserializeDuration(const TagRecord& record);

  std::uint32_t m_tagCount;
  // Entries the caller adds after the tags', reserved with them.
  std::uint32_t m_extraEntries;
  SectionReader& m_reader;
  std::uint32_t m_offset;
  std::map<Value*, std::uint32_t>& m_bitReferences;
  const StringMap& m_texts;
  ProjectAbs& m_project;
  ValueStoreAbs& m_store;
  SystemValueFactoryAbs& m_systemValues;
  PendingTagDefs* m_pending = nullptr;
  AheadRegistrar* m_ahead = nullptr;
  // The store's memory for its values, or null.
  ValueArena* m_arena;
};

}  // namespace Tag
}  // namespace DeSer
}  // namespace KPN
