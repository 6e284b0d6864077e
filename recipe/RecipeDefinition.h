#pragma once
// One recipe as the project file describes it: number, name, data folder,
// entry-name rules, the tags of the current entry, font styles and the
// ranges that decide when entries may be (un)protected.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class Value;

namespace Recipe {

class RecipeDefinition {
 public:
  static constexpr std::size_t RecordSize = 52;
  static constexpr std::size_t RangeRecordSize = 20;

  struct ProtectionRange {
    std::int32_t first = 0;
    std::int32_t last = 0;
    Value* protectTag = nullptr;
    Value* unprotectTag = nullptr;
    bool requiredState = false;
    std::uint32_t displayValue = 0;
  };

  // Resolves a tag id to its value in the process (null = none).
  typedef std::function<Value*(std::int32_t)> TagLookup;
  // Resolves a text reference of the project's text table.
  typedef std::function<std::string(std::uint32_t)> TextLookup;

  // record: the 52 bytes; ranges: the range records that follow it.
  RecipeDefinition(std::uint16_t number, const std::uint8_t* record, const std::vector<std::uint8_t>& ranges,
                   const TextLookup& texts, const TagLookup& tags, std::uint16_t currentEntry);

  // Number of range records announced by a record.
  static std::uint16_t RangeCount(const std::uint8_t* record);

  std::uint16_t GetId() const { return m_id; }
  std::uint16_t GetNumber() const { return m_number; }
  const std::string& GetName() const { return m_name; }
  const std::string& GetDataFolder() const { return m_dataFolder; }
  bool IsNameRequired() const { return m_nameRequired; }
  bool AreNamesUnique() const { return m_uniqueNames; }
  std::uint16_t GetCurrentEntry() const { return m_currentEntry; }
  void SetCurrentEntryIndex(std::uint16_t index) { m_currentEntry = index; }
  std::int32_t GetIndexTagId() const { return m_indexTagId; }
  std::int32_t GetNameTagId() const { return m_nameTagId; }
  bool IsLoaded() const { return m_loaded; }
  void SetLoaded(bool loaded) { m_loaded = loaded; }
  // Style numbers of the recipe control's twelve font slots; out-of-range
  // slots give 0xFFFF.
  std::uint16_t GetFontStyle(unsigned slot) const { return slot < 12 ? m_fontStyles[slot] : 0xFFFF; }
  const std::vector<ProtectionRange>& GetRanges() const { return m_ranges; }

  // The entry-index tag takes the index and goes to the PLC.
  void WriteIndexTag(std::int32_t index) const;
  // Only for the current entry: the entry-name tag takes the name and goes
  // to the PLC.
  void WriteNameTag(std::int32_t index, const std::string& name) const;

  bool IsProtectionAllowed(std::int32_t index, bool protect) const;
  bool GetRangeValue(std::int32_t index, std::uint32_t& out) const;

 private:
  std::vector<ProtectionRange> m_ranges;
  std::uint16_t m_id = 0;
  std::uint16_t m_number = 0;
  std::uint16_t m_currentEntry = 0;
  std::string m_name;
  std::int32_t m_indexTagId = -1;
  std::int32_t m_nameTagId = -1;
  bool m_nameRequired = false;
  bool m_uniqueNames = false;
  bool m_loaded = false;
  [[maybe_unused]] std::uint8_t m_option4 = 0;  // kept as the record gives it; nothing reads it
  std::uint16_t m_fontStyles[12] = {};
  std::uint16_t m_option16 = 0;
  std::string m_dataFolder;
};

}  // namespace Recipe
