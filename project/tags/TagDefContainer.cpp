/*
 * Reads the tag section front to back and makes a value and an entry for each record. A record is
 * 20 bytes plus a trailer whose length depends on the type code in byte 4, so each branch must
 * consume exactly its trailer or the next record is read from the wrong place. The position of a
 * record is its tag id, under which the store takes the value. Limits wait in a pending list until
 * the last tag exists. An optional registrar is told of finished entries while reading goes on,
 * which relies on the entries staying where they are.
 */
#include "project/tags/TagDefContainer.h"

#include "project/ProjectAbs.h"
#include "project/file/SectionReader.h"
#include "project/file/StringMap.h"
#include "project/tags/AheadRegistrar.h"
#include "project/tags/Identifiers.h"
#include "project/tags/SystemValueFactoryAbs.h"
#include "project/tags/TagDef.h"
#include "project/tags/TagRecordType.h"
#include "project/values/BoolValue.h"
#include "project/values/DurationValue.h"
#include "project/values/NumericValue.h"
#include "project/values/StringValue.h"
#include "project/values/ValueArena.h"
#include "project/values/ValueStoreAbs.h"

#include <algorithm>
#include <stdexcept>

namespace KPN {
namespace DeSer {
namespace Tag {

using KPN::Utility::OptionalOwner;

namespace {

const char* const TagSection = "tag";

// With 0xFF bytes the communication record index reads as 0xFFFFFFFF, which stands for none. Byte
// 5 holds the option bits and is cleared, or every option would read as set.
TagRecord EmptyRecord() {
  TagRecord r;
  r.fill(0xFF);
  r[5] = 0;
  return r;
}

// Internal values start at T() and have no trailer, so nothing is read for them here.
template <class T>
OptionalOwner<Value> Internal(ValueArena* arena) {
  OptionalOwner<Value> v(MakeValue<NumericValue<T>>(arena, T()));
  v->SetInternal(true);
  return v;
}

}  // namespace

// With 8-byte pointers this is 20 + 4 + 16 = 40 bytes. The check stops the build if a new field or
// padding makes the entry larger, which would cost memory for every tag.
static_assert(sizeof(TagDefEntry) <= sizeof(TagRecord) + 4 + 2 * sizeof(void*),
              "a definition is its record, its tag id and two pointers");

TagDefEntry::TagDefEntry() : record(EmptyRecord()), tagId(InvalidTagIdValue), value(nullptr), data(nullptr) {}

// The data pointer is fetched once, here; an entry without a value has no data either.
TagDefEntry::TagDefEntry(const TagRecord& r, std::uint32_t id, Value* v)
    : record(r), tagId(id), value(v), data(v ? v->GetData() : nullptr) {}

// For data that belongs to no tag value: the entry carries the invalid tag id.
TagDefEntry::TagDefEntry(const TagRecord& r, DataModel::DataAbs* d)
    : record(r), tagId(InvalidTagIdValue), value(nullptr), data(d) {}

void TagDefContainer::Clear() {
  m_entries.clear();
  m_commRecordCount = 0;
  m_systemFunctions.clear();
}

// Binary search for the first pair whose id is not below tagId, or the end. With ids 5 and 9, a
// search for 7 gives the pair of 9, so callers must compare the id; the same position is where 7
// would be inserted.
std::vector<TagDefContainer::SystemFunctions>::const_iterator TagDefContainer::FindSystemFunctions(
    std::uint32_t tagId) const {
  return std::lower_bound(m_systemFunctions.begin(), m_systemFunctions.end(), tagId,
                          [](const SystemFunctions& f, std::uint32_t id) { return f.first < id; });
}

std::uint8_t TagDefContainer::SystemFunctionsOf(std::uint32_t tagId) const {
  const auto it = FindSystemFunctions(tagId);
  return it != m_systemFunctions.end() && it->first == tagId ? it->second : 0;
}

void TagDefContainer::AddSystemFunctions(std::uint32_t tagId, std::uint8_t functions) {
  // Nothing to add: the tag keeps what it has (almost every tag, none).
  if (functions == 0) return;
  const auto it = FindSystemFunctions(tagId);
  // Bits are merged: 0x01 followed by 0x04 leaves 0x05. The search returns a const iterator, so
  // the element is reached again by index to change it. A new pair goes in at the found position,
  // which keeps the vector sorted for the next search.
  if (it != m_systemFunctions.end() && it->first == tagId)
    m_systemFunctions[std::size_t(it - m_systemFunctions.cbegin())].second |= functions;
  else
    m_systemFunctions.insert(it, {tagId, functions});
}

// The reader, maps, project, store and factory are held by reference and must outlive this object.
TagDefContainerDeserializer::TagDefContainerDeserializer(std::uint32_t tagCount, SectionReader& reader,
                                                         std::uint32_t offset,
                                                         std::map<Value*, std::uint32_t>& bitReferences,
                                                         const StringMap& texts, ProjectAbs& project,
                                                         ValueStoreAbs& store, SystemValueFactoryAbs& systemValues,
                                                         std::uint32_t extraEntries)
    : m_tagCount(tagCount),
      m_extraEntries(extraEntries),
      m_reader(reader),
      m_offset(offset),
      m_bitReferences(bitReferences),
      m_texts(texts),
      m_project(project),
      m_store(store),
      m_systemValues(systemValues),
      m_arena(store.GetArena()) {}

void TagDefContainerDeserializer::Deserialize(TagDefContainer& container) {
  if (m_tagCount == 0) return;
  // Every record is at least MinRecordSize bytes: a count the file cannot hold is
  // refused before anything is reserved.
  m_reader.Require(m_offset, m_tagCount, MinRecordSize, TagSection);
  m_reader.Seek(m_offset, TagSection);
  // The system and internal entries that follow the tags get their room
  // too: the entries are never moved once made.
  container.Entries().reserve(container.Entries().size() + m_tagCount + m_extraEntries);
  m_store.InsertBucket(0, 0, m_tagCount);
  // The definitions with limits; the list is gone after the load.
  PendingTagDefs pending;
  // CreateValue reaches the list through this member. The guard is declared after the list and so
  // is destroyed before it, which leaves no pointer to a dead list, even when reading throws.
  m_pending = &pending;
  struct Reset {
    PendingTagDefs*& p;
    ~Reset() { p = nullptr; }
  } reset{m_pending};
  // The address at which the first new entry will be made. It stays valid because the room was
  // reserved above.
  if (m_ahead) m_ahead->Begin(container.Entries().data() + container.Entries().size());
  // The definitions go to the registration ahead some thousands at a time.
  constexpr std::uint32_t PublishEvery = 2048;
  for (std::uint32_t id = 0; id < m_tagCount; ++id) {
    DeserializeTagDef(id, container);
    // Publish passes the number of finished tags. With 5000 tags it is called with 2048 and 4096,
    // and the last 904 are followed by Finish alone.
    if (m_ahead && (id + 1) % PublishEvery == 0) m_ahead->Publish(id + 1);
  }
  if (m_ahead) m_ahead->Finish();
  // Runs last so that a limit of tag 3 can refer to tag 900.
  pending.ApplyAll(m_store);
}

void TagDefContainerDeserializer::DeserializeTagDef(std::uint32_t tagId, TagDefContainer& container) {
  TagRecord record;
  m_reader.Read(record.data(), record.size(), TagSection);
  const std::uint8_t code = record[4];
  // Must come before CreateValue, which asks the project for the first id of the bit type when it
  // numbers a bit tag.
  m_project.SetFirstTagIdOfType(code, tagId);
  m_project.CountTagOfType(code);
  std::uint8_t systemFunctions = 0;
  Value* value = CreateValue(tagId, record, systemFunctions);
  container.Entries().emplace_back(record, tagId, value);
  if (U32At(record.data(), 8) != 0xFFFFFFFF) container.CountCommRecord();
  container.AddSystemFunctions(tagId, systemFunctions);
  // Done before the Publish call that covers this tag, so its functions are known by then.
  if (m_ahead && systemFunctions != 0) m_ahead->SetSystemFunctions(tagId, systemFunctions);
}

// The store ends up owning the value; the returned pointer does not own it. systemFunctions is
// written for system values other than strings and otherwise keeps what the caller set.
Value* TagDefContainerDeserializer::CreateValue(std::uint32_t tagId, const TagRecord& record,
                                                std::uint8_t& systemFunctions) {
  const std::uint8_t code = record[4];
  // The project's values lie side by side in the store's arena, where it
  // has one: one allocation per few hundred tags, not one per tag.
  OptionalOwner<Value> value;
  // Large enough for the longest trailer, the limit record of a 64-bit type.
  std::uint8_t trailer[44];
  if (code == RecordBool) {
    m_reader.Read(trailer, 4, TagSection);
    value = MakeValue<NumericValue<bool>>(m_arena, (trailer[0] & 0x01) != 0);
  } else if (code >= RecordUInt8 && code <= RecordDouble) {
    const std::size_t size = LimitRecordSize(code);
    m_reader.Read(trailer, size, TagSection);
    value = CreateLimitedValue(code, tagId, trailer, *m_pending, m_arena);
  } else if (code == RecordBit) {
    const std::uint32_t first = m_project.GetFirstTagIdOfType(RecordBit);
    m_reader.Read(trailer, 20, TagSection);
    OptionalOwner<BitValue> bit = MakeValue<BitValue>(m_arena, false);
    // Numbers the bit relative to the first bit tag: if that is tag 120, tag 123 gets 3. The
    // result is kept in 16 bits.
    bit->alarmNumber = static_cast<std::uint16_t>(tagId - first);
    bit->textId = U32At(trailer, 0);
    bit->definitionWord2 = U32At(trailer, 4);
    bit->definitionWord3 = U32At(trailer, 8);
    // The low four bits become separate flags: 0x05 sets flags 0 and 2.
    for (int i = 0; i < 4; ++i) bit->definitionFlags[i] = (trailer[16] >> i) & 0x01;
    bit->severity = trailer[17];
    const std::uint32_t reference = U32At(trailer, 12);
    // The referenced tag may not have been read yet, so its id is noted for the caller and not
    // looked up here; 0xFFFFFFFF means no reference.
    if (reference != 0xFFFFFFFF) m_bitReferences.emplace(bit.Get(), reference);
    value = std::move(bit);
  } else if (code == RecordString || code == RecordInternalString) {
    value = DeserializeString(record);
  } else if (code == RecordDuration) {
    value = DeserializeDuration(record);
  } else if (code >= RecordSystemBool && code <= RecordSystemUInt16) {
    // The trailer is read in full to stay in step, though its first byte, the id, is all that is
    // used.
    m_reader.Read(trailer, 4, TagSection);
    const std::uint8_t id = trailer[0];
    switch (code) {
      case RecordSystemBool: value = OptionalOwner<Value>::Own(m_systemValues.CreateBool(id).release()); break;
      case RecordSystemUInt32: value = OptionalOwner<Value>::Own(m_systemValues.CreateUInt32(id).release()); break;
      case RecordSystemString: value = OptionalOwner<Value>::Own(m_systemValues.CreateString(id).release()); break;
      default: value = OptionalOwner<Value>::Own(m_systemValues.CreateUInt16(id).release()); break;
    }
    m_project.AddSystemValue(id, value.Get());
    if (code != RecordSystemString) {
      systemFunctions =
          std::uint8_t((id == 0xF0 ? SystemF0 : 0) | (id == 0xF1 ? SystemF1 : 0) | (id == 0xF2 ? SystemF2 : 0));
    }
  } else {
    switch (code) {
      case RecordInternalBool: value = Internal<bool>(m_arena); break;
      case RecordInternalUInt8: value = Internal<unsigned char>(m_arena); break;
      case RecordInternalInt8: value = Internal<signed char>(m_arena); break;
      case RecordInternalUInt16: value = Internal<unsigned short>(m_arena); break;
      case RecordInternalInt16: value = Internal<short>(m_arena); break;
      case RecordInternalUInt32: value = Internal<unsigned int>(m_arena); break;
      case RecordInternalInt32: value = Internal<int>(m_arena); break;
      case RecordInternalFloat: value = Internal<float>(m_arena); break;
      case RecordInternalInt64:
      case RecordInternalInt64Too: value = Internal<std::int64_t>(m_arena); break;
      case RecordInternalUInt64: value = Internal<std::uint64_t>(m_arena); break;
      case RecordInternalDouble: value = Internal<double>(m_arena); break;
      default:
        // Without its trailer length the next record cannot be found.
        throw UnknownDataType(code, tagId);
    }
  }
  // The pointer is taken before the move hands the value to the store; Init and the caller still
  // need it.
  Value* raw = value.Get();
  m_store.SetValue(tagId, std::move(value));
  raw->Init(U16At(record.data(), 6), std::int32_t(U32At(record.data(), 16)), (record[5] & 0x01) != 0,
            (record[5] & 0x02) != 0, (record[5] & 0x04) != 0);
  return raw;
}

// Byte 0 packs two fields: bits 0 and 1 choose the mode, bits 2 to 5 the encoding. For 0x09 the
// encoding is 2 and the mode index 1, which gives mode 4; 0x3C gives encoding 15 and is refused.
OptionalOwner<Value> TagDefContainerDeserializer::DeserializeString(const TagRecord& record) {
  std::uint8_t definition[8];
  m_reader.Read(definition, sizeof definition, TagSection);
  const std::string& initial = m_texts.Get(U32At(definition, 4));
  const unsigned encoding = (definition[0] >> 2) & 0x0F;
  if (encoding == 15) throw std::runtime_error("TagDefContainerDeserializer::DeserializeString() internal error!");
  // The index is masked to two bits, so it cannot leave the table.
  static const int modes[4] = {1, 4, 5, 0};
  OptionalOwner<Value> value(MakeValue<StringValue>(m_arena, initial, DataModel::StrEncoding::Type(encoding),
                                                    modes[definition[0] & 0x03], U16At(definition, 2)));
  // Unlike the other internal types, an internal string has a trailer, so it is read here and
  // marked afterwards.
  if (record[4] == RecordInternalString) value->SetInternal(true);
  return value;
}

OptionalOwner<Value> TagDefContainerDeserializer::DeserializeDuration(const TagRecord&) {
  std::uint8_t trailer[4];
  m_reader.Read(trailer, sizeof trailer, TagSection);
  // The first trailer byte must be 0; the other three are read but not checked.
  if (trailer[0] != 0)
    throw std::runtime_error("TagDefinitionContainerDeserializer::DeserializeDuration() invalid format");
  return OptionalOwner<Value>(MakeValue<DurationValue>(m_arena, 0, 0));
}

}  // namespace Tag
}  // namespace DeSer
}  // namespace KPN
