#include "alarm/History.h"

#include "alarm/Exception.h"

#include <algorithm>

namespace Alarm {

History::History(const boost::shared_ptr<FlashHistoryAbs>& flash, std::uint32_t alarmCount, std::uint32_t capacity)
    : flash_(flash), capacity_(capacity), alarmCount_(0), keptCount_(0), nextSequence_(0)
{
    SetAlarmCount(alarmCount);
    entries_.reserve(capacity_);
    if (!Load(false))
        throw HistoryLoadingFailed();
    for (const Alarm& entry : entries_)
        if (IsOpenEntry(entry))
            entry.RestoreDefinitionState();
}

void History::SetAlarmCount(std::uint32_t count)
{
    alarmCount_ = count;
    openIndex_.resize(count, -1);
    latest_.assign(count, kUnknown);
    flash_->SetAlarmCount(count);
}

int History::Add(Alarm entry)
{
    if (!entry.IsStorable())
        return 1;
    if (entry.IsInactive() && (!entry.NeedsAcknowledge() || entry.IsAcknowledgement()))
        entry.SetClosed();
    std::int32_t storeId = -1;
    AlarmContainer merged;
    if (!flash_->Save(entry, entries_, openIndex_, storeId, merged))
        return 1;
    int result = 0;
    if (!merged.empty()) {
        SetEntries(merged);
        result = 2;
    }
    InsertEntry(entry, storeId);
    return result;
}

void History::InsertEntry(Alarm entry, std::int32_t storeId)
{
    lastDropped_ = Alarm();
    const bool kept = entry.IsKeptInHistory();
    const bool full = kept ? keptCount_ >= capacity_ : (entries_.size() - keptCount_) >= capacity_;
    if (full) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (it->IsKeptInHistory() != kept || IsOpenEntry(*it))
                continue;
            lastDropped_ = *it;
            if (!it->IsSystemEntry() && it->GetNumber() < latest_.size() &&
                latest_[it->GetNumber()] == static_cast<std::int64_t>(it->GetSequence()))
                latest_[it->GetNumber()] = kUnknown;
            flash_->DeleteEntry(it->GetStoreId());
            if (it->IsKeptInHistory())
                --keptCount_;
            entries_.erase(it);
            break;
        }
    }
    Append(entry, storeId);
}

void History::Append(Alarm entry, std::int32_t storeId)
{
    const std::size_t count = entries_.size() + 1;
    if (count >= entries_.capacity()) {
        if (count < capacity_)
            entries_.reserve(capacity_);
        else
            entries_.reserve(capacity_ + 256 * (((count - capacity_) / 256) + 1));
    }
    entry.SetStoreId(storeId);
    Book(entry);
    entries_.push_back(entry);
}

void History::Book(Alarm& entry)
{
    if (entry.IsKeptInHistory())
        ++keptCount_;
    entry.SetSequence(nextSequence_++);
    if (!entry.IsSystemEntry() && entry.GetNumber() < openIndex_.size())
        openIndex_[entry.GetNumber()] = entry.IsClosed() ? -1 : static_cast<std::int32_t>(entry.GetSequence());
    if (!entry.IsSystemEntry() && entry.GetNumber() < latest_.size())
        latest_[entry.GetNumber()] = entry.GetSequence();
}

void History::Renumber()
{
    keptCount_ = 0;
    nextSequence_ = 0;
    std::fill(openIndex_.begin(), openIndex_.end(), -1);
    std::fill(latest_.begin(), latest_.end(), kNoEntry);
    for (Alarm& entry : entries_)
        Book(entry);
}

void History::SetEntries(const AlarmContainer& entries)
{
    entries_ = entries;
    Renumber();
}

bool History::IsOpenEntry(const Alarm& entry) const
{
    if (entry.IsSystemEntry() || entry.GetNumber() >= openIndex_.size())
        return false;
    const std::int32_t slot = openIndex_[entry.GetNumber()];
    return slot != -1 && static_cast<std::uint32_t>(slot) == entry.GetSequence();
}

void History::ClearProjectEntries(const std::vector<std::uint8_t>& numberMask)
{
    flash_->DeleteEntries(openIndex_, numberMask);
}

void History::ClearSystemEntries() { flash_->DeleteSystemEntries(); }

bool History::Load(bool keepUnstored)
{
    if (entries_.capacity() < capacity_)
        entries_.reserve(capacity_);
    if (entries_.empty()) {
        if (!flash_->Load(entries_))
            return false;
        Renumber();
        return true;
    }
    // A reload after erasing: the newest entries of open alarms that live
    // only in memory survive it.
    AlarmContainer memoryOnly;
    AlarmContainer unstoredKept;
    std::vector<bool> seenA(alarmCount_, false);
    std::vector<bool> seenB(alarmCount_, false);
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        const std::uint16_t number = it->GetNumber();
        if (it->IsSystemEntry() || number >= alarmCount_ || openIndex_[number] == -1)
            continue;
        if (!it->IsKeptInHistory() && !seenA[number]) {
            seenA[number] = true;
            memoryOnly.insert(memoryOnly.begin(), *it);
        } else if (keepUnstored && it->IsKeptInHistory() && !seenB[number]) {
            seenB[number] = true;
            if (it->GetStoreId() == -1)
                unstoredKept.insert(unstoredKept.begin(), *it);
        }
    }
    auto byTime = [](const Alarm& a, const Alarm& b) { return a.GetTime() < b.GetTime(); };
    std::stable_sort(memoryOnly.begin(), memoryOnly.end(), byTime);
    std::stable_sort(unstoredKept.begin(), unstoredKept.end(), byTime);
    const AlarmContainer kept = MergeByTime(memoryOnly, unstoredKept);
    AlarmContainer loaded;
    loaded.reserve(capacity_);
    if (!flash_->Load(loaded))
        return false;
    entries_ = MergeByTime(loaded, kept);
    Renumber();
    return true;
}

const Alarm* History::FindLatest(std::uint16_t number) const
{
    if (number >= latest_.size())
        return SearchLatest(number);
    const std::int64_t sequence = latest_[number];
    if (sequence == kNoEntry)
        return nullptr;
    if (sequence != kUnknown) {
        const Alarm* entry = EntryOfSequence(static_cast<std::uint32_t>(sequence));
        if (entry && !entry->IsSystemEntry() && entry->GetNumber() == number)
            return entry;
    }
    const Alarm* entry = SearchLatest(number);
    latest_[number] = entry ? static_cast<std::int64_t>(entry->GetSequence()) : kNoEntry;
    return entry;
}

const Alarm* History::SearchLatest(std::uint16_t number) const
{
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
        if (!it->IsSystemEntry() && it->GetNumber() == number)
            return &*it;
    return nullptr;
}

const Alarm* History::EntryOfSequence(std::uint32_t sequence) const
{
    if (entries_.empty())
        return nullptr;
    // Nothing dropped since the numbering: the place follows from the number.
    const std::uint32_t first = entries_.front().GetSequence();
    if (sequence >= first && sequence - first < entries_.size() && entries_[sequence - first].GetSequence() == sequence)
        return &entries_[sequence - first];
    auto it = std::lower_bound(entries_.begin(), entries_.end(), sequence,
                               [](const Alarm& e, std::uint32_t s) { return e.GetSequence() < s; });
    return it != entries_.end() && it->GetSequence() == sequence ? &*it : nullptr;
}

bool History::GetLastDropped(Alarm& entry) const
{
    if (!lastDropped_.IsValid())
        return false;
    if (!lastDropped_.IsSystemEntry() && lastDropped_.GetNumber() >= alarmCount_)
        return false;
    entry = lastDropped_;
    return true;
}

void History::GetKeptEntries(AlarmContainer& out) const
{
    out.reserve(out.size() + keptCount_);
    for (const Alarm& entry : entries_)
        if (entry.IsKeptInHistory())
            out.push_back(entry);
}

} // namespace Alarm
