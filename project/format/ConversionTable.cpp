#include "project/format/ConversionTable.h"

#include "project/format/ConversionSettingsAbs.h"

ConversionGroup::ConversionGroup(ConversionSettingsAbs* owner, std::uint16_t current, std::uint16_t groupNumber,
                                 std::vector<std::uint16_t> alternatives)
    : owner_(owner), current_(current), groupNumber_(groupNumber), alternatives_(std::move(alternatives))
{
}

void ConversionGroup::Next()
{
    if (std::size_t(current_) + 1 < alternatives_.size())
        ++current_;
    else
        current_ = 0;
    if (owner_)
        owner_->SetCurrentConversion(groupNumber_, current_);
}

void ConversionGroup::Select(std::uint16_t entryIndex)
{
    for (std::size_t i = 0; i < alternatives_.size(); ++i) {
        if (alternatives_[i] == entryIndex) {
            current_ = std::uint16_t(i);
            if (owner_)
                owner_->SetCurrentConversion(groupNumber_, current_);
            return;
        }
    }
}

std::uint16_t ConversionGroup::GetCurrentEntryIndex() const
{
    return current_ < alternatives_.size() ? alternatives_[current_] : ConversionTable::NoEntry;
}

ConversionGroup* ConversionTable::GetGroup(std::uint16_t conversionIndex) const
{
    if (conversionIndex == NoConversion || conversionIndex >= groups_.size())
        return nullptr;
    return groups_[conversionIndex].get();
}

std::uint16_t ConversionTable::GetEntryIndex(std::uint16_t conversionIndex) const
{
    const ConversionGroup* group = GetGroup(conversionIndex);
    if (!group)
        return NoEntry;
    const std::uint16_t entry = group->GetCurrentEntryIndex();
    return entry < entries_.size() ? entry : NoEntry;
}

const UnitConversion* ConversionTable::GetEntry(std::uint16_t conversionIndex) const
{
    std::uint16_t entry = NoEntry;
    return GetEntry(conversionIndex, entry);
}

const UnitConversion* ConversionTable::GetEntry(std::uint16_t conversionIndex, std::uint16_t& entryIndex) const
{
    entryIndex = GetEntryIndex(conversionIndex);
    return entryIndex == NoEntry ? nullptr : entries_[entryIndex].get();
}

void ConversionTable::AddEntry(const UnitConversion& entry)
{
    entries_.push_back(std::make_unique<UnitConversion>(entry));
}

void ConversionTable::AddGroup(std::unique_ptr<ConversionGroup> group) { groups_.push_back(std::move(group)); }

bool ConversionTable::ReadEntries(std::uint16_t count, const ReadBytes& read)
{
    if (count == 0)
        return true;
    std::vector<std::uint8_t> records(std::size_t(count) * UnitConversion::RecordSize);
    if (!read(records.data(), records.size()))
        return false;
    entries_.reserve(entries_.size() + count);
    for (std::size_t i = 0; i < count; ++i)
        AddEntry(UnitConversion::FromRecord(records.data() + i * UnitConversion::RecordSize));
    return true;
}

bool ConversionTable::ReadGroups(std::uint16_t count, const ReadBytes& read, ConversionSettingsAbs* settings)
{
    if (count == 0)
        return true;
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
        for (std::size_t i = 0; i < n; ++i)
            alternatives[i] = std::uint16_t(raw[2 * i] | raw[2 * i + 1] << 8);
        std::uint16_t number = ConversionGroup::NotSwitchable;
        std::uint16_t current = 0;
        if (n > 1) {
            number = switchable++;
            current = settings ? settings->GetCurrentConversion(number) : 0;
        }
        AddGroup(std::make_unique<ConversionGroup>(settings, current, number, std::move(alternatives)));
    }
    if (settings)
        settings->SetCurrentConversionCount(switchable);
    return complete;
}
