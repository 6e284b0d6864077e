#include "project/tags/TagSets.h"

#include "project/tags/GatewayContainer.h"
#include "project/tags/Identifiers.h"
#include "project/values/Value.h"

#include <algorithm>
#include <stdexcept>

namespace KPN {
namespace DeSer {
namespace Tag {

// A project holds one set entry per tag.
static_assert(sizeof(TagEntry) <= 2 * sizeof(void*) + 8,
              "a set entry is its two pointers and eight bytes of small fields");

namespace {

const TagCommRecord& RecordAt(const std::vector<TagCommRecord>& records, std::uint32_t index) {
  if (index >= records.size()) throw std::out_of_range("invalid vector<T> subscript");
  return records[index];
}

TagEntry MakeEntry(const TagDefEntry& definition, const TagCommRecord& record, std::uint8_t systemFunctions) {
  TagEntry e;
  e.definition = &definition;
  e.systemFunctions = systemFunctions;
  e.options = definition.Options();
  e.flags =
      std::uint8_t((record.Options() & 0x01) | TagEntry::FlagOption1 | TagEntry::FlagOption2 | TagEntry::FlagMaster);
  e.record = &record;
  return e;
}

void SetCommIndex(TagEntry& e, const TagCommRecord& record) {
  if (e.definition->value) {
    e.definition->value->SetCommunicationIndex(record.CommIndex());
    e.commIndex = record.CommIndex();
  }
}

bool ByElementIndex(const TagEntry& a, const TagEntry& b) {
  return a.definition->ElementIndex() < b.definition->ElementIndex();
}

}  // namespace

std::uint8_t TagEntry::CommIndex() const {
  // Only the builder gives a value its communication index, and it gives
  // the entry the same; an entry without a value keeps 0xFF. The
  // registration reads it for every tag without visiting the definition.
  return commIndex;
}

TagEntry MakeSimpleEntry(const TagDefEntry& definition, const TagCommRecord& record, std::uint8_t systemFunctions) {
  TagEntry e = MakeEntry(definition, record, systemFunctions);
  if (definition.value) e.commIndex = record.CommIndex();
  TagCreatorModifierSysTags::Modify(e);
  return e;
}

TagSets::TagSets() : arrays(11), structs(11) {
  arrays.max_load_factor(1.0f);
  structs.max_load_factor(1.0f);
}

void TagCreatorModifierSysTags::Modify(TagEntry& e) {
  std::uint8_t& options = e.options;
  if (e.IsF0() || e.IsF1()) {
    e.flags = std::uint8_t((e.flags | TagEntry::FlagOption2 | TagEntry::FlagOption3) & ~TagEntry::FlagOption1);
    options = std::uint8_t((options | 0x04) & ~0x02);
  } else if (e.IsF2()) {
    e.flags = std::uint8_t((e.flags | TagEntry::FlagOption3) & ~(TagEntry::FlagOption1 | TagEntry::FlagOption2));
    options = std::uint8_t(options & ~0x06);
  }
}

TagCreatorModifierGateway::TagCreatorModifierGateway(const ::Tag::Gateway::Container& gateways,
                                                     const std::vector<TagCommRecord>& records,
                                                     const TagDefContainer& container)
    : m_gateways(gateways) {
  // Without gateways no slave asks for its master's communication, and
  // the records need no pass of their own: the builder's pass refuses a
  // record index beyond them the same way (std::out_of_range) before any
  // set is used.
  if (gateways.Size() == 0) return;
  for (const TagDefEntry& e : container.Entries()) {
    const std::uint32_t index = e.CommRecordIndex();
    if (index == 0xFFFFFFFF) continue;
    m_commIndexOfTag.emplace(e.tagId, RecordAt(records, index).CommIndex());
  }
}

void TagCreatorModifierGateway::Modify(TagEntry& e) {
  if (e.definition->tagId == InvalidTagIdValue) throw InvalidTagID();
  if (m_gateways.Size() == 0) return;
  const ::Tag::Gateway::RoleOf role = GetGatewayRole(m_gateways, e.definition->tagId);
  if (role.role == ::Tag::Gateway::Role::Master) {
    e.flags |= TagEntry::FlagGateway | TagEntry::FlagMaster;
  } else if (role.role == ::Tag::Gateway::Role::Slave) {
    if (role.master == InvalidTagIdValue) throw InvalidTagID();
    const auto it = m_commIndexOfTag.find(role.master);
    if (it == m_commIndexOfTag.end()) throw RetrievingCommIndexFromTagIdFailed();
    e.flags = std::uint8_t((e.flags | TagEntry::FlagGateway) & ~TagEntry::FlagMaster);
    e.masterCommIndex = it->second;
  }
}

void TagSetBuilder::Build(const TagDefContainer& container, TagSets& sets) {
  // One pass over the definitions and their records. The simple set gets
  // the room of every definition with a record at once (the container
  // counted them as it read them); arrays' and structures' entries among
  // them leave room that is given back below when it is much.
  std::vector<std::uint32_t>& perCommunication = sets.tagsPerCommunication;
  sets.simple.reserve(sets.simple.size() + container.CommRecordCount());
  for (const TagDefEntry& definition : container.Entries()) {
    const std::uint32_t index = definition.CommRecordIndex();
    if (index == 0xFFFFFFFF) continue;
    const TagCommRecord& record = RecordAt(m_records, index);
    if (record.CommIndex() >= perCommunication.size()) perCommunication.resize(std::size_t(record.CommIndex()) + 1);
    ++perCommunication[record.CommIndex()];
    const std::uint8_t functions = container.SystemFunctionsOf(definition.tagId);
    if (record.hasMembers) {
      const std::uint32_t element = definition.ElementIndex();
      if (element >= record.members.size()) throw std::out_of_range("invalid vector<T> subscript");
      TagEntry e = MakeEntry(definition, record, functions);
      e.memberIndex = std::uint16_t(element);
      for (const auto& m : m_modifiers) m->ModifyStructMember(e);
      auto it = sets.structs.find(&record);
      if (it == sets.structs.end()) {
        StructTagValue s;
        s.record = &record;
        s.members.reserve(record.members.size());
        it = sets.structs.emplace(&record, std::move(s));
      }
      e.flags = std::uint8_t((e.flags & ~0x01) | (record.Options() & 0x01));
      SetCommIndex(e, record);
      it->second.members.push_back(e);
    } else if (record.ElementCount() != 0) {
      TagEntry e = MakeEntry(definition, record, functions);
      for (const auto& m : m_modifiers) m->ModifyArrayElement(e);
      auto it = sets.arrays.find(&record);
      if (it == sets.arrays.end()) {
        ArrayTagValue a;
        a.record = &record;
        a.elements.reserve(record.ElementCount());
        it = sets.arrays.emplace(&record, std::move(a));
      }
      e.flags = std::uint8_t((e.flags & ~0x01) | (record.Options() & 0x01));
      SetCommIndex(e, record);
      e.record = &record;
      it->second.elements.push_back(e);
    } else {
      TagEntry e = MakeEntry(definition, record, functions);
      SetCommIndex(e, record);
      for (const auto& m : m_modifiers) m->ModifySimple(e);
      sets.simple.push_back(e);
    }
  }
  sets.simple.ShrinkIfMostlyUnused();
  // Placeholders for the member descriptions without a tag.
  for (auto& s : sets.structs) {
    StructTagValue& value = s.second;
    const std::size_t n = value.record->members.size();
    std::vector<bool> present(n, false);
    for (const TagEntry& m : value.members) present[m.definition->ElementIndex()] = true;
    for (std::size_t i = 0; i < n; ++i) {
      if (present[i]) continue;
      auto empty = std::make_shared<TagDefEntry>();
      empty->record[12] = std::uint8_t(i);
      empty->record[13] = std::uint8_t(i >> 8);
      empty->record[14] = std::uint8_t(i >> 16);
      empty->record[15] = std::uint8_t(i >> 24);
      value.placeholders.push_back(empty);
      TagEntry e = MakeEntry(*empty, *value.record, 0);
      e.memberIndex = std::uint16_t(i);
      value.members.push_back(e);
    }
  }
  for (auto& a : sets.arrays) std::stable_sort(a.second.elements.begin(), a.second.elements.end(), ByElementIndex);
  for (auto& s : sets.structs) std::stable_sort(s.second.members.begin(), s.second.members.end(), ByElementIndex);
}

}  // namespace Tag
}  // namespace DeSer
}  // namespace KPN
