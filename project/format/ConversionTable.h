#pragma once
// The project's unit conversions: entries, and groups of alternative entries
// of which the operator selects one at run time. A formatter names a group by
// its conversion index and always uses the group's current alternative.

#include "project/format/UnitConversion.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class ConversionSettingsAbs;

class ConversionGroup {
 public:
  static constexpr std::uint16_t NotSwitchable = 0xFFFF;

  ConversionGroup(ConversionSettingsAbs* owner, std::uint16_t current, std::uint16_t groupNumber,
                  std::vector<std::uint16_t> alternatives);
  virtual ~ConversionGroup() = default;

  // Steps to the next alternative (wrapping to the first) and stores it.
  void Next();
  // Makes the alternative with this entry index current; unknown: no change.
  void Select(std::uint16_t entryIndex);

  std::uint16_t GetCurrent() const { return m_current; }
  std::uint16_t GetGroupNumber() const { return m_groupNumber; }
  const std::vector<std::uint16_t>& GetAlternatives() const { return m_alternatives; }
  // Entry index of the current alternative, or 0xFFFF when current is out of range.
  std::uint16_t GetCurrentEntryIndex() const;

 private:
  ConversionSettingsAbs* m_owner;
  std::uint16_t m_current;
  std::uint16_t m_groupNumber;
  std::vector<std::uint16_t> m_alternatives;
};

class ConversionTable {
 public:
  static constexpr std::uint16_t NoConversion = 0xFFFF;
  static constexpr std::uint16_t NoEntry = 0xFFFF;

  // Reads exactly the given number of bytes; false when they are not there.
  using ReadBytes = std::function<bool(void* buffer, std::size_t size)>;

  ConversionTable() = default;
  ConversionTable(const ConversionTable&) = delete;
  ConversionTable& operator=(const ConversionTable&) = delete;

  // The current entry of the group, or null when the index leads nowhere.
  const UnitConversion* GetEntry(std::uint16_t conversionIndex) const;
  // The same, with the entry's index (NoEntry with null) from one look-up.
  const UnitConversion* GetEntry(std::uint16_t conversionIndex, std::uint16_t& entryIndex) const;
  // The entry index of the group's current alternative, or NoEntry.
  std::uint16_t GetEntryIndex(std::uint16_t conversionIndex) const;
  ConversionGroup* GetGroup(std::uint16_t conversionIndex) const;

  std::size_t GetGroupCount() const { return m_groups.size(); }
  std::size_t GetEntryCount() const { return m_entries.size(); }

  void AddEntry(const UnitConversion& entry);
  void AddGroup(std::unique_ptr<ConversionGroup> group);

  // Reads count entry records of 28 bytes each.
  bool ReadEntries(std::uint16_t count, const ReadBytes& read);
  // Reads count group records (8-byte head, byte 6 = n, then n 16-bit entry
  // indexes); switchable groups get their stored choice from settings, and
  // the number of switchable groups is handed to settings at the end.
  bool ReadGroups(std::uint16_t count, const ReadBytes& read, ConversionSettingsAbs* settings);

 private:
  std::vector<std::unique_ptr<ConversionGroup>> m_groups;
  std::vector<std::unique_ptr<UnitConversion>> m_entries;
};
