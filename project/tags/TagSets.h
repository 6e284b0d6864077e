#pragma once
// The communication tags of a project sorted into three sets: simple tags,
// arrays (element tags grouped by their common record) and structures
// (member tags grouped by their record, with the member descriptions).

#include "project/tags/TagCommRecord.h"
#include "project/tags/TagDefContainer.h"

#include <boost/unordered_map.hpp>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace Tag {
namespace Gateway {
class Container;
}
}  // namespace Tag

namespace KPN {
namespace DeSer {
namespace Tag {

struct TagEntry {
  enum Flags : std::uint8_t {
    FlagRecordOption0 = 0x01,
    FlagOption1 = 0x02,
    FlagOption2 = 0x04,
    FlagOption3 = 0x08,
    FlagGateway = 0x10,
    FlagMaster = 0x20,
    FlagRegistered = 0x40,
  };

  static constexpr std::uint16_t NoMember = 0xFFFF;

  // The tag's definition: an entry of the project's tag-definition
  // container, or a structure's placeholder, never a copy; a project
  // holds one set entry per tag (24 bytes).
  const TagDefEntry* definition = nullptr;
  std::uint8_t flags = 0;
  std::uint8_t masterCommIndex = 0xFF;
  // The definition's option byte as the entry's modifiers leave it.
  std::uint8_t options = 0;
  // The SystemFunctionBits of the definition's tag.
  std::uint8_t systemFunctions = 0;
  // Structure members only: the position of the member's description in
  // the members of `record`, its structure's record. A record describes
  // at most 65,535 members (its count is 16 bits), so a position fits
  // below NoMember.
  std::uint16_t memberIndex = NoMember;
  // The communication index the builder gave the definition's value,
  // kept here too: the registration reads it for every tag and need not
  // visit the value for it. 0xFF for an entry whose definition has no
  // value (the builder sets it only together with the value's).
  std::uint8_t commIndex = 0xFF;
  const TagCommRecord* record = nullptr;

  // The member's description; null for a tag that is no structure member.
  const MemberDescription* Member() const {
    return memberIndex != NoMember && record ? &record->members[memberIndex] : nullptr;
  }
  bool IsMaster() const { return (flags & FlagMaster) != 0; }
  bool IsF0() const { return (systemFunctions & SystemF0) != 0; }
  bool IsF1() const { return (systemFunctions & SystemF1) != 0; }
  bool IsF2() const { return (systemFunctions & SystemF2) != 0; }
  bool IsRegistered() const { return (flags & FlagRegistered) != 0; }
  std::uint8_t CommIndex() const;
};

struct ArrayTagValue {
  const TagCommRecord* record = nullptr;
  std::vector<TagEntry> elements;
  std::uint8_t flags = 0;  // bit 0: registered
};

struct StructTagValue {
  const TagCommRecord* record = nullptr;
  std::vector<TagEntry> members;
  // The definitions of the member descriptions without a tag, which the
  // placeholder members point to; shared by copies of the value.
  std::vector<std::shared_ptr<const TagDefEntry>> placeholders;
  std::uint8_t flags = 0;  // bit 0: registered
};

struct RecordHash {
  std::size_t operator()(const TagCommRecord* r) const {
    const std::size_t a = reinterpret_cast<std::size_t>(r);
    return a + (a >> 3);
  }
};

// The simple tags in container order (a record may occur more than once;
// each entry holds its record). Nothing looks a simple tag up by its
// record: a flat sequence serves every reader.
class SimpleTagSet {
 public:
  using value_type = TagEntry;
  using iterator = std::vector<value_type>::iterator;
  using const_iterator = std::vector<value_type>::const_iterator;

  void push_back(const TagEntry& entry) { m_entries.push_back(entry); }
  void reserve(std::size_t count) { m_entries.reserve(count); }
  // Gives the room back when more than an eighth of it is unused.
  void ShrinkIfMostlyUnused() {
    if (m_entries.capacity() - m_entries.size() > m_entries.capacity() / 8) m_entries.shrink_to_fit();
  }
  std::size_t size() const { return m_entries.size(); }
  bool empty() const { return m_entries.empty(); }
  iterator begin() { return m_entries.begin(); }
  iterator end() { return m_entries.end(); }
  const_iterator begin() const { return m_entries.begin(); }
  const_iterator end() const { return m_entries.end(); }
  // Removes, in one pass, the entries for which `take` is true.
  template <class Take>
  void RemoveIf(Take take) {
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(), take), m_entries.end());
  }

 private:
  std::vector<value_type> m_entries;
};

struct TagSets {
  using SimpleSet = SimpleTagSet;
  using ArraySet = boost::unordered_multimap<const TagCommRecord*, ArrayTagValue, RecordHash>;
  using StructSet = boost::unordered_multimap<const TagCommRecord*, StructTagValue, RecordHash>;

  TagSets();
  SimpleSet simple;
  ArraySet arrays;
  StructSet structs;
  // The tags of the sets by the communication index of their records, as
  // far as the builder counted them: how many each communication is
  // about to be offered (a hint for its room, not a check).
  std::vector<std::uint32_t> tagsPerCommunication;
};

// Adjusts an entry's options while the sets are built.
class TagCreatorModifierAbs {
 public:
  virtual ~TagCreatorModifierAbs() = default;
  virtual void ModifyStructMember(TagEntry& entry) = 0;
  virtual void ModifyArrayElement(TagEntry& entry) = 0;
  virtual void ModifySimple(TagEntry& entry) = 0;
};

// The options of the system-function tags F0, F1 and F2.
class TagCreatorModifierSysTags : public TagCreatorModifierAbs {
 public:
  void ModifyStructMember(TagEntry& entry) override { Modify(entry); }
  void ModifyArrayElement(TagEntry& entry) override { Modify(entry); }
  void ModifySimple(TagEntry& entry) override { Modify(entry); }

  // What the modifier makes of an entry.
  static void Modify(TagEntry& entry);
};

// Marks gateway masters and slaves.
class TagCreatorModifierGateway : public TagCreatorModifierAbs {
 public:
  TagCreatorModifierGateway(const ::Tag::Gateway::Container& gateways, const std::vector<TagCommRecord>& records,
                            const TagDefContainer& container);
  void ModifyStructMember(TagEntry& entry) override { Modify(entry); }
  void ModifyArrayElement(TagEntry& entry) override { Modify(entry); }
  void ModifySimple(TagEntry& entry) override { Modify(entry); }

 private:
  void Modify(TagEntry& entry);

  const ::Tag::Gateway::Container& m_gateways;
  std::map<std::uint32_t, std::uint8_t> m_commIndexOfTag;
};

// The set entry the builder makes of a simple tag's definition (the
// system functions being the container's for its tag) in a project
// without gateways, without giving the value its communication index.
TagEntry MakeSimpleEntry(const TagDefEntry& definition, const TagCommRecord& record, std::uint8_t systemFunctions);

class TagSetBuilder {
 public:
  explicit TagSetBuilder(const std::vector<TagCommRecord>& records) : m_records(records) {}
  void AddModifier(const std::shared_ptr<TagCreatorModifierAbs>& modifier) { m_modifiers.push_back(modifier); }
  // Throws std::out_of_range for a record index or element index that the
  // records do not have, and the modifiers' exceptions.
  void Build(const TagDefContainer& container, TagSets& sets);

 private:
  const std::vector<TagCommRecord>& m_records;
  std::vector<std::shared_ptr<TagCreatorModifierAbs>> m_modifiers;
};

}  // namespace Tag
}  // namespace DeSer
}  // namespace KPN
