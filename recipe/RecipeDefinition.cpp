/*
 * Decodes a recipe's fixed record and its range records into a definition, and answers from the
 * result what an entry may do. Texts and tags are resolved once, through the lookups given to the
 * constructor, so the later calls work on ready strings and value pointers. The values belong to
 * the process and must outlive the definition. The current entry decides whether a name reaches
 * its tag.
 */
#include "recipe/RecipeDefinition.h"

#include "project/file/ByteFields.h"
#include "project/values/Value.h"
#include "recipe/RecipeFile.h"
#include "utility/FileFunctions.h"

namespace Recipe {

using KPN::DeSer::U16At;
using KPN::DeSer::U32At;

std::uint16_t RecipeDefinition::RangeCount(const std::uint8_t* record) { return U16At(record, 44); }

RecipeDefinition::RecipeDefinition(std::uint16_t number, const std::uint8_t* r, const std::vector<std::uint8_t>& ranges,
                                   const TextLookup& texts, const TagLookup& tags, std::uint16_t currentEntry)
    : m_id(U16At(r, 0)),
      m_number(number),
      m_currentEntry(currentEntry),
      m_name(texts(U32At(r, 4))),
      m_indexTagId(static_cast<std::int32_t>(U32At(r, 8))),
      m_nameTagId(static_cast<std::int32_t>(U32At(r, 12))),
      m_nameRequired((r[2] & 1) != 0),
      m_uniqueNames((r[2] & 2) != 0),
      m_option4(r[2] >> 4),
      m_option16(U16At(r, 46)),
      m_dataFolder(KPN::Utility::EnsureTrailingSlash(texts(U32At(r, 48)))) {
  for (unsigned i = 0; i < 12; ++i) m_fontStyles[i] = U16At(r, 18 + 2 * i);
  const auto lookup = [&tags](std::uint32_t id) -> Value* {
    return static_cast<std::int32_t>(id) == -1 ? nullptr : tags(static_cast<std::int32_t>(id));
  };
  // Only whole range records are taken: 50 bytes give two ranges, and the last 10 are ignored.
  for (std::size_t at = 0; at + RangeRecordSize <= ranges.size(); at += RangeRecordSize) {
    const std::uint8_t* g = ranges.data() + at;
    ProtectionRange range;
    // The bounds are signed 16-bit numbers, so 0xFFFF becomes -1, not 65535.
    range.first = static_cast<std::int16_t>(U16At(g, 0));
    range.last = static_cast<std::int16_t>(U16At(g, 2));
    range.protectTag = lookup(U32At(g, 4));
    range.requiredState = (g[8] & 1) != 0;
    range.displayValue = U32At(g, 12);
    range.unprotectTag = lookup(U32At(g, 16));
    m_ranges.push_back(range);
  }
}

void RecipeDefinition::WriteIndexTag(std::int32_t index) const {
  if (m_indexTagId != -1) WriteTagText(m_indexTagId, std::to_string(index));
}

void RecipeDefinition::WriteNameTag(std::int32_t index, const std::string& name) const {
  if (m_nameTagId != -1 && index == m_currentEntry) WriteTagText(m_nameTagId, name);
}

// One containing range that agrees is enough, even if others refuse. A range agrees if it has no
// tag for the wanted direction or if that tag has the required state. An index outside all ranges
// is allowed.
bool RecipeDefinition::IsProtectionAllowed(std::int32_t index, bool protect) const {
  bool contained = false;
  for (const ProtectionRange& range : m_ranges) {
    if (index < range.first || index > range.last) continue;
    contained = true;
    const Value* condition = protect ? range.protectTag : range.unprotectTag;
    if (condition == nullptr || condition->GetBool() == range.requiredState) return true;
  }
  return !contained;
}

// Where ranges overlap, the first in record order wins. Without a match, out keeps its old value.
bool RecipeDefinition::GetRangeValue(std::int32_t index, std::uint32_t& out) const {
  for (const ProtectionRange& range : m_ranges)
    if (index >= range.first && index <= range.last) {
      out = range.displayValue;
      return true;
    }
  return false;
}

}  // namespace Recipe
