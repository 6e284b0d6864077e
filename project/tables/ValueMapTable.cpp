#include "project/tables/ValueMapTable.h"

#include "project/file/ByteFields.h"
#include "project/file/SectionReader.h"
#include "project/values/Value.h"
#include "project/values/ValueStoreAbs.h"

#include <algorithm>
#include <string>

using KPN::DeSer::U16At;
using KPN::DeSer::U32At;

namespace {

constexpr std::size_t MapHeaderSize = 8;
constexpr std::size_t RuleSize = 12;
const char* const Section = "value maps";

}  // namespace

bool ValueMapRule::Matches(std::int64_t input) const {
  const std::int64_t v = operandTag ? operandTag->AsInt64() : static_cast<std::int64_t>(operand);
  switch (comparison) {
    case Equal: return input == v;
    case LessOrEqual: return input <= v;
    case Less: return input < v;
    case GreaterOrEqual: return input >= v;
    case Greater: return input > v;
    default: return false;
  }
}

std::uint32_t ValueMap::Evaluate(std::int64_t input) const {
  for (const ValueMapRule& rule : rules)
    if (rule.Matches(input)) return rule.result;
  return defaultResult;
}

void ValueMap::AddRule(const ValueMapRule& rule) {
  rules.push_back(rule);
  if (rule.operandTag) operandTags.push_back(rule.operandTag);
}

bool ValueMapTable::Read(KPN::DeSer::SectionReader& reader, const std::uint8_t* header, const ValueStoreAbs& store) {
  m_maps.clear();
  const std::uint32_t offset = U32At(header, SectionOffsetField);
  const std::uint32_t count = U32At(header, MapCountField);
  if (count == 0) return true;
  // Every map takes at least its header: a count the file cannot hold is
  // refused before anything is reserved for it.
  if (!reader.Fits(offset, count, MapHeaderSize))
    return reader.ReportUnreadable(Section, reader.DoesNotFit(offset, count, MapHeaderSize));
  reader.Seek(offset, Section);
  // A damaged section leaves the table empty.
  std::vector<ValueMap> maps;
  maps.reserve(count);
  std::vector<std::uint8_t> rules;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint8_t mapHeader[MapHeaderSize];
    if (!reader.TryRead(mapHeader, sizeof mapHeader))
      return reader.ReportUnreadable(Section, "map " + std::to_string(i) + " is cut off by the end of the file");
    ValueMap map;
    map.defaultResult = U32At(mapHeader, 0);
    const std::uint16_t ruleCount = U16At(mapHeader, 4);
    rules.resize(std::size_t(ruleCount) * RuleSize);
    if (!reader.TryRead(rules.data(), rules.size()))
      return reader.ReportUnreadable(Section, "the rules of map " + std::to_string(i) + ": " +
                                                  reader.DoesNotFit(reader.Position(), ruleCount, RuleSize));
    map.rules.reserve(ruleCount);
    for (std::size_t r = 0; r < ruleCount; ++r) {
      const std::uint8_t* at = rules.data() + r * RuleSize;
      ValueMapRule rule;
      rule.operandKind = at[0];
      rule.comparison = at[1];
      rule.operand = U32At(at, 4);
      rule.result = U32At(at, 8);
      if (rule.operandKind == ValueMapRule::OperandIsTag) rule.operandTag = store.GetValue(rule.operand);
      map.AddRule(rule);
    }
    maps.push_back(std::move(map));
  }
  m_maps.swap(maps);
  return true;
}

bool ValueMapTable::Evaluate(std::size_t index, const DataModel::DataAbs* changed, const Value* owner, bool force,
                             std::uint32_t& result) const {
  const ValueMap* map = GetMap(index);
  if (!map) return false;
  bool concerns = force;
  if (!concerns && changed) {
    concerns = (owner && owner->GetData() == changed) ||
               std::any_of(map->operandTags.begin(), map->operandTags.end(),
                           [changed](const Value* tag) { return tag->GetData() == changed; });
  }
  if (concerns && owner) result = map->Evaluate(owner->AsInt64());
  return concerns;
}
