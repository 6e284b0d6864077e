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
  std::uint32_t GetAlarmCount() const { return m_alarmCount; }
  std::uint32_t GetCount() const { return static_cast<std::uint32_t>(m_entries.size()); }
  bool IsFull() const { return m_entries.size() >= m_capacity; }
  AlarmContainer& GetEntries() { return m_entries; }
  const AlarmContainer& GetEntries() const { return m_entries; }
  // The newest project entry of the number, or null.
  const Alarm* FindLatest(std::uint16_t number) const;
  bool GetLastDropped(Alarm& entry) const;
  void GetKeptEntries(AlarmContainer& out) const;
  void SetAlarmCount(std::uint32_t count);
  // See FlashHistoryAbs: entries added in between may reach the flash
  // history as one write.
  void HoldWrites() { m_flash->HoldWrites(); }
  bool ReleaseWrites() { return m_flash->ReleaseWrites(); }

  AlarmContainer::iterator begin() { return m_entries.begin(); }
  AlarmContainer::iterator end() { return m_entries.end(); }
  AlarmContainer::const_iterator begin() const { return m_entries.begin(); }
  AlarmContainer::const_iterator end() const { return m_entries.end(); }
  AlarmContainer::reverse_iterator rbegin() { return m_entries.rbegin(); }
  AlarmContainer::reverse_iterator rend() { return m_entries.rend(); }
  AlarmContainer::const_reverse_iterator rbegin() const { return m_entries.rbegin(); }
  AlarmContainer::const_reverse_iterator rend() const { return m_entries.rend(); }

  const std::vector<std::int32_t>& GetOpenIndex() const { return m_openIndex; }
  std::uint32_t GetCapacity() const { return m_capacity; }
  std::size_t GetReserved() const { return m_entries.capacity(); }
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

  AlarmContainer m_entries;
  boost::shared_ptr<FlashHistoryAbs> m_flash;
  std::uint32_t m_capacity;
  std::uint32_t m_alarmCount;
  std::uint32_t m_keptCount;
  std::uint32_t m_nextSequence;
  Alarm m_lastDropped;
  std::vector<std::int32_t> m_openIndex;
  // Per alarm number, the sequence number of its newest project entry:
  // kNoEntry when it has none, kUnknown once that entry was dropped (the
  // next look-up searches and remembers). An alarm's event looks up the
  // alarm's newest entry; a search through a long history for each would
  // cost more than storing the event.
  static constexpr std::int64_t kNoEntry = -1, kUnknown = -2;
  mutable std::vector<std::int64_t> m_latest;
};

}  // namespace Alarm
