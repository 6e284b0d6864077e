#include "alarm/FlashHistory.h"

#include "alarm/Exception.h"
#include "alarm/MemoryGuids.h"
#include "project/values/BoolValue.h"
#include "project/values/ValueStoreAbs.h"
#include "sysmsg/SystemMessage.h"
#include "utility/Log.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace Alarm {

namespace {

const char16_t HistoryAreaName[] = u"KDX_History";
const char ReadFailed[] = "Failed to read from the history memory.";
const char WriteFailed[] = "Failed to write to the history memory.";
const char EraseFailed[] = "Failed to erase the history memory.";

void Encode(const FlashHistory::Entry& entry, std::uint8_t* bytes)
{
    bytes[0] = static_cast<std::uint8_t>(entry.number);
    bytes[1] = static_cast<std::uint8_t>(entry.number >> 8);
    bytes[2] = entry.flags;
    bytes[3] = entry.state;
    for (int i = 0; i < 4; ++i)
        bytes[4 + i] = static_cast<std::uint8_t>(entry.time >> (8 * i));
}

FlashHistory::Entry Decode(const std::uint8_t* bytes)
{
    FlashHistory::Entry entry;
    entry.number = static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
    entry.flags = bytes[2];
    entry.state = bytes[3];
    entry.time = static_cast<std::uint32_t>(bytes[4]) | static_cast<std::uint32_t>(bytes[5]) << 8 |
                 static_cast<std::uint32_t>(bytes[6]) << 16 | static_cast<std::uint32_t>(bytes[7]) << 24;
    return entry;
}

} // namespace

FlashHistory::FlashHistory(const boost::shared_ptr<BlockStoreAbs>& store,
                           const boost::shared_ptr<ValueStoreAbs>& definitions, std::int32_t definitionBase)
    : store_(store), definitions_(definitions), currentSegment_(0), capacity_(0), oldestIndex_(0), nextIndex_(0),
      alarmCount_(0), definitionBase_(definitionBase), holds_(0), heldSegment_(0), heldOffset_(0)
{
    store_->SetBlockCount(SegmentCount);
    std::uint32_t segmentCount = SegmentCount;
    for (std::uint32_t s = 0; s < segmentCount; ++s) {
        const HWAPI_Guid guid = ParseGuid(HistoryAreaGuids[s]);
        if (store_->Open(guid, 0, s) != HWAPI_Success &&
            store_->Create(guid, 0, FlashAreaSize, HistoryAreaName, s) != HWAPI_Success) {
            if (store_->Open(guid, 2, s) != HWAPI_Success &&
                store_->Create(guid, 2, NvramAreaSize, HistoryAreaName, s) != HWAPI_Success)
                throw NoMemoryFound();
            segmentCount = 2;
            if (s >= segmentCount) {
                store_->Close(s);
                break;
            }
        }
        std::uint32_t size = 0;
        if (store_->GetSize(s, size) != HWAPI_Success)
            size = 0;
        const std::uint32_t slots = size / EntrySize;
        segments_.push_back(std::make_pair(capacity_, capacity_ + slots - 1));
        capacity_ += slots;
    }
    if (capacity_ == 0)
        throw NoMemoryFound();
}

FlashHistory::~FlashHistory() { WriteHeld(); }

bool FlashHistory::IsValidEntry(const Entry& entry)
{
    if (entry.state == 0 || entry.state > 0x3F)
        return false;
    if ((entry.state & 0x03) == 0x03 || (entry.state & 0x0C) == 0x0C)
        return false;
    if (entry.flags & 0xC0)
        return false;
    if (entry.flags & 0x18) {
        if (entry.flags & 0x03)
            return false;
        if (entry.number >= SystemMessage::GetTextCount())
            return false;
    }
    return true;
}

std::uint32_t FlashHistory::SegmentOf(std::uint32_t index) const
{
    for (std::uint32_t s = 0; s < segments_.size(); ++s)
        if (index >= segments_[s].first && index <= segments_[s].second)
            return s;
    return 0;
}

bool FlashHistory::ReadEntry(std::uint32_t index, Entry& entry)
{
    if (!WriteHeld())
        return false;
    const std::uint32_t s = SegmentOf(index);
    std::uint8_t bytes[EntrySize];
    if (store_->Read(s, EntrySize * (index - segments_[s].first), bytes, EntrySize) != HWAPI_Success) {
        SystemMessage::Error(ReadFailed, SystemMessage::ActionExit);
        return false;
    }
    entry = Decode(bytes);
    return true;
}

std::uint32_t FlashHistory::FindWritePosition()
{
    bool found = false;
    std::uint32_t bestTime = 0;
    std::uint32_t bestSlot = 0;
    for (std::uint32_t s = 0; s < segments_.size(); ++s) {
        const std::uint32_t first = segments_[s].first;
        const std::uint32_t last = segments_[s].second;
        Entry entry;
        if (!(first < last) || !ReadEntry(first, entry) || entry.IsEmpty())
            continue;
        std::uint32_t newestTime = 0;
        std::uint32_t slot = first;
        bool slotIsValue = false;
        Entry lastEntry;
        if (ReadEntry(last, lastEntry) && !lastEntry.IsEmpty()) {
            slot = last;
            Entry timed = lastEntry;
            if (lastEntry.IsValueEntry())
                ReadEntry(last - 1, timed);
            newestTime = timed.time;
        } else {
            std::uint32_t lo = first;
            std::uint32_t hi = last;
            while (lo <= hi) {
                const std::uint32_t mid = lo + (hi - lo) / 2;
                Entry probe;
                if (!ReadEntry(mid, probe))
                    break;
                if (!probe.IsEmpty()) {
                    if (!probe.IsValueEntry() && probe.time > newestTime)
                        newestTime = probe.time;
                    Entry after;
                    if (!ReadEntry(mid + 1, after) || after.IsEmpty()) {
                        slot = mid;
                        slotIsValue = probe.IsValueEntry();
                        break;
                    }
                    lo = mid + 1;
                } else {
                    if (mid == 0)
                        break;
                    hi = mid - 1;
                }
            }
        }
        if (!found || newestTime > bestTime || (slotIsValue && slot == first)) {
            found = true;
            bestTime = newestTime;
            bestSlot = slot;
        }
    }
    if (!found)
        return 0;
    const std::uint32_t position = bestSlot + 1;
    return position >= capacity_ ? 0 : position;
}

bool FlashHistory::Load(AlarmContainer& records)
{
    if (!WriteHeld())
        return false;
    nextIndex_ = FindWritePosition();
    currentSegment_ = static_cast<std::uint8_t>(SegmentOf(nextIndex_));
    oldestIndex_ = segments_[(currentSegment_ + 1) % segments_.size()].first;

    const std::size_t none = std::numeric_limits<std::size_t>::max();
    std::vector<std::size_t> latest(alarmCount_, none);
    std::uint32_t i = oldestIndex_;
    for (std::uint32_t steps = 0; steps < capacity_ && i != nextIndex_; ++steps, i = Next(i)) {
        Entry entry;
        if (!ReadEntry(i, entry))
            return false;
        if (entry.IsEmpty() || !IsValidEntry(entry))
            continue;
        Alarm record;
        BitValue* definition = nullptr;
        if (entry.IsSystem()) {
            record = Alarm(entry.number, entry.time, entry.flags, entry.state);
        } else {
            const std::uint32_t tagId = static_cast<std::uint32_t>(definitionBase_) + entry.number;
            definition = definitions_ ? dynamic_cast<BitValue*>(definitions_->GetValue(tagId)) : nullptr;
            if (!definition) {
                KPN_LOG(kq::Logger::Log::Debug, "alarm") << "Corrupt flash entry: tag id " << tagId << " not found";
                continue;
            }
            record = Alarm(definition, entry.time, entry.flags, entry.state);
        }
        const std::uint32_t entryIndex = i;
        if (record.GetWatchedValue()) {
            const std::uint32_t valueSlot = Next(i);
            if (valueSlot == nextIndex_)
                break;
            Entry value;
            if (!ReadEntry(valueSlot, value))
                return false;
            if (value.IsValueEntry())
                record.SetValue(value.time);
            i = valueSlot;
        }
        if (!record.IsValid())
            continue;
        record.SetStoreId(static_cast<std::int32_t>(entryIndex));
        if (record.IsSystemEntry()) {
            records.push_back(record);
        } else if (record.GetNumber() < alarmCount_) {
            if (latest[record.GetNumber()] != none)
                record.LinkToPrevious(records[latest[record.GetNumber()]]);
            latest[record.GetNumber()] = records.size();
            records.push_back(record);
        }
    }
    return store_->SetAppendPosition(currentSegment_, EntrySize * (nextIndex_ - segments_[currentSegment_].first)) ==
           HWAPI_Success;
}

bool FlashHistory::WriteSlot(const Entry& entry)
{
    std::uint8_t bytes[EntrySize];
    Encode(entry, bytes);
    const std::uint32_t offset = EntrySize * (nextIndex_ - segments_[currentSegment_].first);
    if (holds_ > 0) {
        if (!held_.empty() && (heldSegment_ != currentSegment_ || heldOffset_ + held_.size() != offset) && !WriteHeld())
            return false;
        if (held_.empty()) {
            heldSegment_ = currentSegment_;
            heldOffset_ = offset;
        }
        held_.insert(held_.end(), bytes, bytes + EntrySize);
        ++nextIndex_;
        // A write never reaches past a chunk boundary: it stays small enough
        // for the store's journal (a larger one would go straight to the
        // block, where a power loss can tear it), and the store writes the
        // block back at those boundaries anyway.
        if ((heldOffset_ + held_.size()) % HeldWriteChunk == 0)
            return WriteHeld();
        return true;
    }
    if (store_->Write(currentSegment_, offset, bytes, EntrySize) != HWAPI_Success) {
        SystemMessage::Error(WriteFailed, SystemMessage::ActionExit);
        return false;
    }
    ++nextIndex_;
    return true;
}

bool FlashHistory::WriteHeld()
{
    if (held_.empty())
        return true;
    const HWAPI_Result result =
        store_->Write(heldSegment_, heldOffset_, held_.data(), static_cast<std::uint32_t>(held_.size()));
    held_.clear();
    if (result != HWAPI_Success) {
        SystemMessage::Error(WriteFailed, SystemMessage::ActionExit);
        return false;
    }
    return true;
}

bool FlashHistory::ReleaseWrites()
{
    if (holds_ == 0 || --holds_ > 0)
        return true;
    return WriteHeld();
}

bool FlashHistory::IsSegmentErased(std::uint32_t segment)
{
    Entry first, last;
    if (!ReadEntry(segments_[segment].first, first) || !ReadEntry(segments_[segment].second, last))
        return false;
    auto blank = [](const Entry& e) { return e.number == 0xFFFF && e.flags == 0xFF && e.state == 0xFF && e.time == 0xFFFFFFFFu; };
    return blank(first) && blank(last);
}

bool FlashHistory::EraseSegment(std::uint32_t segment)
{
    if (!WriteHeld())
        return false;
    if (IsSegmentErased(segment))
        return true;
    if (store_->Erase(segment) != HWAPI_Success) {
        SystemMessage::Error(EraseFailed, SystemMessage::ActionExit);
        return false;
    }
    return true;
}

bool FlashHistory::PrepareSlot(const AlarmContainer& records, const std::vector<std::int32_t>& openIndex,
                               AlarmContainer& merged)
{
    std::uint32_t target = currentSegment_;
    if (nextIndex_ >= capacity_ || nextIndex_ > segments_[currentSegment_].second)
        target = (currentSegment_ + 1) % static_cast<std::uint32_t>(segments_.size());
    else if (nextIndex_ != segments_[currentSegment_].first || IsSegmentErased(currentSegment_))
        return true;
    // Moving into a segment (or starting one that still holds old entries):
    // it is erased first, and the active alarms whose only record lies there
    // are handed back.
    if (!EraseSegment(target))
        return false;
    const std::uint32_t first = segments_[target].first;
    const std::uint32_t last = segments_[target].second;
    currentSegment_ = static_cast<std::uint8_t>(target);
    nextIndex_ = first;
    store_->SetAppendPosition(target, 0);

    AlarmContainer carried;
    AlarmContainer unstored;
    std::vector<bool> seen(openIndex.size(), false);
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
        if (it->IsSystemEntry() || it->GetNumber() >= openIndex.size() || seen[it->GetNumber()])
            continue;
        seen[it->GetNumber()] = true;
        if (openIndex[it->GetNumber()] == -1)
            continue;
        if (it->IsKeptInHistory()) {
            const std::int32_t id = it->GetStoreId();
            if (id >= 0 && static_cast<std::uint32_t>(id) >= first && static_cast<std::uint32_t>(id) <= last) {
                Alarm copy = *it;
                copy.SetStoreId(-1);
                carried.insert(carried.begin(), copy);
            }
        } else {
            unstored.insert(unstored.begin(), *it);
        }
    }
    if (carried.empty())
        return true;
    std::sort(carried.begin(), carried.end(), [](const Alarm& a, const Alarm& b) { return a.GetTime() < b.GetTime(); });
    std::sort(unstored.begin(), unstored.end(), [](const Alarm& a, const Alarm& b) { return a.GetTime() < b.GetTime(); });
    const AlarmContainer memoryOnly = MergeByTime(carried, unstored);
    AlarmContainer reloaded;
    if (!Load(reloaded))
        return false;
    if (!merged.empty())
        throw std::runtime_error("FlashHistory: block structure invalid");
    merged = MergeByTime(reloaded, memoryOnly);
    return true;
}

bool FlashHistory::Save(const Alarm& record, const AlarmContainer& records, const std::vector<std::int32_t>& openIndex,
                        std::int32_t& index, AlarmContainer& merged)
{
    merged.clear();
    index = -1;
    if (!record.IsKeptInHistory())
        return true;
    Entry entry;
    entry.number = record.GetNumber();
    entry.flags = record.GetFlags();
    entry.state = record.GetState();
    entry.time = record.GetTime();
    if (!PrepareSlot(records, openIndex, merged))
        return false;
    const std::uint32_t slot = nextIndex_;
    if (!WriteSlot(entry))
        return false;
    if (record.HasValue()) {
        Entry value;
        value.number = 0xFFFF;
        value.flags = 0x80;
        value.state = 0xFF;
        value.time = record.GetValue();
        if (!PrepareSlot(records, openIndex, merged) || !WriteSlot(value))
            return false;
    }
    index = static_cast<std::int32_t>(slot);
    return true;
}

bool FlashHistory::EraseAll()
{
    // Entries kept back go first, as they would have without the hold; the
    // erase then takes them with the rest.
    WriteHeld();
    for (std::uint32_t s = 0; s < segments_.size(); ++s) {
        if (store_->Erase(s) != HWAPI_Success) {
            SystemMessage::Error(EraseFailed, SystemMessage::ActionExit);
            return false;
        }
    }
    nextIndex_ = 0;
    oldestIndex_ = 0;
    currentSegment_ = 0;
    return true;
}

void FlashHistory::DeleteEntry(std::int32_t index)
{
    if (index < 0 || static_cast<std::uint32_t>(index) >= capacity_)
        return;
    if (!WriteHeld())
        return;
    const std::uint32_t s = SegmentOf(static_cast<std::uint32_t>(index));
    const std::uint8_t zero = 0;
    if (store_->Write(s, EntrySize * (static_cast<std::uint32_t>(index) - segments_[s].first) + 3, &zero, 1) !=
        HWAPI_Success)
        SystemMessage::Error(WriteFailed, SystemMessage::ActionExit);
}

void FlashHistory::FlushOrReport()
{
    if (!WriteHeld())
        return;
    if (store_->Flush() != HWAPI_Success)
        SystemMessage::Error(WriteFailed, SystemMessage::ActionExit);
}

void FlashHistory::DeleteEntries(const std::vector<std::int32_t>& openIndex,
                                 const std::vector<std::uint8_t>& numberMask)
{
    std::vector<bool> seen(alarmCount_, false);
    std::uint32_t i = Previous(nextIndex_);
    for (std::uint32_t steps = 0; steps < capacity_; ++steps, i = Previous(i)) {
        Entry entry;
        if (!ReadEntry(i, entry) || entry.IsEmpty())
            break;
        if (!entry.IsValueEntry() && !entry.IsSystem() && IsValidEntry(entry) && entry.number < alarmCount_) {
            const bool newest = !seen[entry.number];
            seen[entry.number] = true;
            const bool open = entry.number < openIndex.size() && openIndex[entry.number] != -1;
            if (!(newest && open)) {
                const bool selected =
                    numberMask.empty() || (entry.number < 8u * numberMask.size() &&
                                           (numberMask[entry.number / 8] >> (entry.number % 8)) & 1);
                if (selected)
                    DeleteEntry(static_cast<std::int32_t>(i));
            }
        }
        if (i == oldestIndex_)
            break;
    }
    FlushOrReport();
}

void FlashHistory::DeleteSystemEntries()
{
    std::uint32_t i = Previous(nextIndex_);
    for (std::uint32_t steps = 0; steps < capacity_; ++steps, i = Previous(i)) {
        Entry entry;
        if (!ReadEntry(i, entry) || entry.IsEmpty())
            break;
        if (!entry.IsValueEntry() && entry.IsSystem() && IsValidEntry(entry))
            DeleteEntry(static_cast<std::int32_t>(i));
        if (i == oldestIndex_)
            break;
    }
    FlushOrReport();
}

} // namespace Alarm
