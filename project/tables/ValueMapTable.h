#pragma once
// The project's value maps: ordered comparison rules that turn a tag's value
// into a property value of a screen object (a colour, for one), with a
// default when no rule matches. A rule compares with a constant or with
// another tag's value, so a map also lists the tags it reads. Read once at
// start-up, read-only afterwards; screen objects name a map by its index.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace DataModel {
class DataAbs;
}
namespace KPN {
namespace DeSer {
class SectionReader;
}
}  // namespace KPN

class Value;
class ValueStoreAbs;

struct ValueMapRule {
  // The comparison codes of the file: the input compared with the operand.
  enum Comparison : std::uint8_t { Equal = 0, LessOrEqual = 1, Less = 2, GreaterOrEqual = 3, Greater = 4 };
  static constexpr std::uint8_t OperandIsTag = 1;

  std::uint8_t operandKind = 0;  // OperandIsTag, or any other value: a constant
  std::uint8_t comparison = Equal;
  std::uint32_t operand = 0;  // tag id or constant
  std::uint32_t result = 0;
  // The operand's tag (not owned); null for a constant or a tag id that the
  // project does not have, whose operand then counts as a constant.
  Value* operandTag = nullptr;

  // Signed 64-bit comparison of the input with the operand tag's value, or
  // with the operand widened without sign. Unknown codes never match.
  bool Matches(std::int64_t input) const;
};

struct ValueMap {
  std::uint32_t defaultResult = 0;
  std::vector<ValueMapRule> rules;  // file order
  // The rules' operand tags that exist, in rule order (repeats kept).
  std::vector<Value*> operandTags;

  // The first matching rule's result, else the default.
  std::uint32_t Evaluate(std::int64_t input) const;
  // Appends the rule, and its operand tag to the operand tags.
  void AddRule(const ValueMapRule& rule);
};

class ValueMapTable {
 public:
  // Where the project header locates the section: u32 file offset, u32
  // number of maps.
  static constexpr std::size_t SectionOffsetField = 0x288;
  static constexpr std::size_t MapCountField = 0x28C;

  // Replaces the table with the section the header locates; operand tags
  // are looked up in the store. A section that does not lie inside the
  // file is reported as an unreadable project file and answers false.
  bool Read(KPN::DeSer::SectionReader& reader, const std::uint8_t* header, const ValueStoreAbs& store);

  // Whether a tag change concerns map index: force, or the changed data
  // object is one of the map's operand tags' or the owner tag's. When it
  // does and an owner tag is given, result is the map's result for the
  // owner tag's value (as signed 64-bit). An index beyond the table
  // answers false and leaves result alone.
  bool Evaluate(std::size_t index, const DataModel::DataAbs* changed, const Value* owner, bool force,
                std::uint32_t& result) const;

  // Subscribes the control to every operand tag of map index (its
  // SubscribeTag(Value*)), or removes those subscriptions; an index beyond
  // the table does nothing. The control owns the subscriptions and removes
  // them when it goes.
  template <class Control>
  void Subscribe(std::size_t index, Control& control) const {
    if (const ValueMap* map = GetMap(index))
      for (Value* tag : map->operandTags) control.SubscribeTag(tag);
  }
  template <class Control>
  void Unsubscribe(std::size_t index, Control& control) const {
    if (const ValueMap* map = GetMap(index))
      for (Value* tag : map->operandTags) control.UnsubscribeTag(tag);
  }

  std::size_t Size() const { return m_maps.size(); }
  // Null beyond the table.
  const ValueMap* GetMap(std::size_t index) const { return index < m_maps.size() ? &m_maps[index] : nullptr; }
  void Add(ValueMap map) { m_maps.push_back(std::move(map)); }
  void Clear() { m_maps.clear(); }

 private:
  std::vector<ValueMap> m_maps;
};
