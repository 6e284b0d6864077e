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

    std::uint16_t GetId() const { return id_; }
    std::uint16_t GetNumber() const { return number_; }
    const std::string& GetName() const { return name_; }
    const std::string& GetDataFolder() const { return dataFolder_; }
    bool IsNameRequired() const { return nameRequired_; }
    bool AreNamesUnique() const { return uniqueNames_; }
    std::uint16_t GetCurrentEntry() const { return currentEntry_; }
    void SetCurrentEntryIndex(std::uint16_t index) { currentEntry_ = index; }
    std::int32_t GetIndexTagId() const { return indexTagId_; }
    std::int32_t GetNameTagId() const { return nameTagId_; }
    bool IsLoaded() const { return loaded_; }
    void SetLoaded(bool loaded) { loaded_ = loaded; }
    // Style numbers of the recipe control's twelve font slots; out-of-range
    // slots give 0xFFFF.
    std::uint16_t GetFontStyle(unsigned slot) const { return slot < 12 ? fontStyles_[slot] : 0xFFFF; }
    const std::vector<ProtectionRange>& GetRanges() const { return ranges_; }

    // The entry-index tag takes the index and goes to the PLC.
    void WriteIndexTag(std::int32_t index) const;
    // Only for the current entry: the entry-name tag takes the name and goes
    // to the PLC.
    void WriteNameTag(std::int32_t index, const std::string& name) const;

    bool IsProtectionAllowed(std::int32_t index, bool protect) const;
    bool GetRangeValue(std::int32_t index, std::uint32_t& out) const;

private:
    std::vector<ProtectionRange> ranges_;
    std::uint16_t id_ = 0;
    std::uint16_t number_ = 0;
    std::uint16_t currentEntry_ = 0;
    std::string name_;
    std::int32_t indexTagId_ = -1;
    std::int32_t nameTagId_ = -1;
    bool nameRequired_ = false;
    bool uniqueNames_ = false;
    bool loaded_ = false;
    [[maybe_unused]] std::uint8_t option4_ = 0;  // kept as the record gives it; nothing reads it
    std::uint16_t fontStyles_[12] = {};
    std::uint16_t option16_ = 0;
    std::string dataFolder_;
};

}  // namespace Recipe
