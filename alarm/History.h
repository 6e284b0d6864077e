// The in-memory alarm history of a process: entries in time order over the
// persistent flash history. It numbers the entries, limits their count per
// class (kept in history or not), remembers the open entry of every alarm
// and hands entries to the flash history.
#pragma once

#include "alarm/AlarmContainer.h"
#include "alarm/FlashHistoryAbs.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <vector>

namespace Alarm {

class History {
public:
    // Loads at once; HistoryLoadingFailed when that fails. The alarm tags
    // then take the state of their open alarms.
    History(const boost::shared_ptr<FlashHistoryAbs>& flash, std::uint32_t alarmCount, std::uint32_t capacity);
    virtual ~History() {}

    // 0 stored, 1 not stored, 2 stored and the list was replaced.
    virtual int Add(Alarm entry);
    virtual void ClearProjectEntries(const std::vector<std::uint8_t>& numberMask);
    virtual void ClearSystemEntries();
    virtual bool Load(bool keepUnstored);
    virtual void SetEntries(const AlarmContainer& entries);
    std::uint32_t GetAlarmCount() const { return alarmCount_; }
    std::uint32_t GetCount() const { return static_cast<std::uint32_t>(entries_.size()); }
    bool IsFull() const { return entries_.size() >= capacity_; }
    AlarmContainer& GetEntries() { return entries_; }
    const AlarmContainer& GetEntries() const { return entries_; }
    // The newest project entry of the number, or null.
    const Alarm* FindLatest(std::uint16_t number) const;
    bool GetLastDropped(Alarm& entry) const;
    void GetKeptEntries(AlarmContainer& out) const;
    void SetAlarmCount(std::uint32_t count);
    // See FlashHistoryAbs: entries added in between may reach the flash
    // history as one write.
    void HoldWrites() { flash_->HoldWrites(); }
    bool ReleaseWrites() { return flash_->ReleaseWrites(); }

    AlarmContainer::iterator begin() { return entries_.begin(); }
    AlarmContainer::iterator end() { return entries_.end(); }
    AlarmContainer::const_iterator begin() const { return entries_.begin(); }
    AlarmContainer::const_iterator end() const { return entries_.end(); }
    AlarmContainer::reverse_iterator rbegin() { return entries_.rbegin(); }
    AlarmContainer::reverse_iterator rend() { return entries_.rend(); }
    AlarmContainer::const_reverse_iterator rbegin() const { return entries_.rbegin(); }
    AlarmContainer::const_reverse_iterator rend() const { return entries_.rend(); }

    const std::vector<std::int32_t>& GetOpenIndex() const { return openIndex_; }
    std::uint32_t GetCapacity() const { return capacity_; }
    std::size_t GetReserved() const { return entries_.capacity(); }
    bool IsOpenEntry(const Alarm& entry) const;

private:
    void InsertEntry(Alarm entry, std::int32_t storeId);
    void Append(Alarm entry, std::int32_t storeId);
    void Book(Alarm& entry);
    void Renumber();
    // The entry of a sequence number: entries are in the order of their
    // sequence numbers, so a search finds it; null when there is none.
    const Alarm* EntryOfSequence(std::uint32_t sequence) const;
    // The newest project entry of the number, looked for from the newest.
    const Alarm* SearchLatest(std::uint16_t number) const;

    AlarmContainer entries_;
    boost::shared_ptr<FlashHistoryAbs> flash_;
    std::uint32_t capacity_;
    std::uint32_t alarmCount_;
    std::uint32_t keptCount_;
    std::uint32_t nextSequence_;
    Alarm lastDropped_;
    std::vector<std::int32_t> openIndex_;
    // Per alarm number, the sequence number of its newest project entry:
    // kNoEntry when it has none, kUnknown once that entry was dropped (the
    // next look-up searches and remembers). An alarm's event looks up the
    // alarm's newest entry; a search through a long history for each would
    // cost more than storing the event.
    static constexpr std::int64_t kNoEntry = -1, kUnknown = -2;
    mutable std::vector<std::int64_t> latest_;
};

} // namespace Alarm
