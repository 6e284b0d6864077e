/*
 * Resolves a conversion index to a unit conversion in two steps: the index picks a group, and the
 * group's current position in its list of alternatives picks an entry. Loading appends entries and
 * groups through a read function supplied by the caller. Entry indexes are checked at look-up and
 * not while loading, so the two reads may run in either order. A change made by Next or Select
 * goes to the settings object under the group's number, and ReadGroups fetches it again under that
 * same number.
 */
#include "project/format/ConversionTable.h"

#include "project/format/ConversionSettingsAbs.h"

ConversionGroup::ConversionGroup(ConversionSettingsAbs* owner, std::uint16_t current, std::uint16_t groupNumber,
                                 std::vector<std::uint16_t> alternatives)
    : m_owner(owner), m_current(current), m_groupNumber(groupNumber), m_alternatives(std::move(alternatives)) {}

void ConversionGroup::Next() {
  // With three alternatives the position runs 0, 1, 2, 0. An empty list or a position already past
  // the end also lands on 0.
  if (std::size_t(m_current) + 1 < m_alternatives.size())
    ++m_current;
  else
    m_current = 0;
  if (m_owner) m_owner->SetCurrentConversion(m_groupNumber, m_current);
}

void ConversionGroup::Select(std::uint16_t entryIndex) {
  for (std::size_t i = 0; i < m_alternatives.size(); ++i) {
    if (m_alternatives[i] == entryIndex) {
      m_current = std::uint16_t(i);
      if (m_owner) m_owner->SetCurrentConversion(m_groupNumber, m_current);
      return;
    }
  }
}

std::uint16_t ConversionGroup::GetCurrentEntryIndex() const {
  return m_current < m_alternatives.size() ? m_alternatives[m_current] : ConversionTable::NoEntry;
}

ConversionGroup* ConversionTable::GetGroup(std::uint16_t conversionIndex) const {
  if (conversionIndex == NoConversion || conversionIndex >= m_groups.size()) return nullptr;
  return m_groups[conversionIndex].get();
}

std::uint16_t ConversionTable::GetEntryIndex(std::uint16_t conversionIndex) const {
  const ConversionGroup* group = GetGroup(conversionIndex);
  if (!group) return NoEntry;
  const std::uint16_t entry = group->GetCurrentEntryIndex();
  // The index comes unchecked from the project data, so it is compared with the table here;
  // GetEntry relies on this before it subscripts m_entries.
  return entry < m_entries.size() ? entry : NoEntry;
}

const UnitConversion* ConversionTable::GetEntry(std::uint16_t conversionIndex) const {
  std::uint16_t entry = NoEntry;
  return GetEntry(conversionIndex, entry);
}

const UnitConversion* ConversionTable::GetEntry(std::uint16_t conversionIndex, std::uint16_t& entryIndex) const {
  entryIndex = GetEntryIndex(conversionIndex);
  return entryIndex == NoEntry ? nullptr : m_entries[entryIndex].get();
}

void ConversionTable::AddEntry(const UnitConversion& entry) {
  m_entries.push_back(std::make_unique<UnitConversion>(entry));
}

void ConversionTable::AddGroup(std::unique_ptr<ConversionGroup> group) { m_groups.push_back(std::move(group)); }

bool ConversionTable::ReadEntries(std::uint16_t count, const ReadBytes& read) {
  if (count == 0) return true;
  // All records are fetched in one read, so a short read leaves the table as it was.
  std::vector<std::uint8_t> records(std::size_t(count) * UnitConversion::RecordSize);
  if (!read(records.data(), records.size())) return false;
  m_entries.reserve(m_entries.size() + count);
  for (std::size_t i = 0; i < count; ++i)
    AddEntry(UnitConversion::FromRecord(records.data() + i * UnitConversion::RecordSize));
  return true;
}

bool ConversionTable::ReadGroups(std::uint16_t count, const ReadBytes& read, ConversionSettingsAbs* settings) {
  if (count == 0) return true;
  std::uint16_t switchable = 0;
  bool complete = true;
  for (std::uint16_t g = 0; g < count; ++g) {
    std::uint8_t head[8];
    if (!read(head, sizeof head)) {
      complete = false;
      break;
    }
    const std::uint8_t n = head[6];
    std::vector<std::uint8_t> raw(std::size_t(n) * 2);
    if (n != 0 && !read(raw.data(), raw.size())) {
      complete = false;
      break;
    }
    std::vector<std::uint16_t> alternatives(n);
    // Low byte first: the bytes 0x34, 0x12 give 0x1234.
    for (std::size_t i = 0; i < n; ++i) alternatives[i] = std::uint16_t(raw[2 * i] | raw[2 * i + 1] << 8);
    std::uint16_t number = ConversionGroup::NotSwitchable;
    std::uint16_t current = 0;
    if (n > 1) {
      // Numbers run over switchable groups only: groups of 1, 3 and 2 alternatives get
      // NotSwitchable, 0 and 1. Stored choices are keyed by these numbers, so the order of the
      // group records matters.
      number = switchable++;
      current = settings ? settings->GetCurrentConversion(number) : 0;
    }
    AddGroup(std::make_unique<ConversionGroup>(settings, current, number, std::move(alternatives)));
  }
  // Also reached after a short read; the count then covers the groups that were added before it.
  if (settings) settings->SetCurrentConversionCount(switchable);
  return complete;
}
