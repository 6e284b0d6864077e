/*
 * Keeps the alarm history in memory in step with the flash store and answers look-ups by alarm
 * number. An added record goes to the flash store first and enters the list only when that
 * succeeded; a full class of entries then gives up its oldest closed one. Two tables by alarm
 * number, for the open entry and the newest entry, hold sequence numbers and not positions, so
 * dropping an entry does not shift them. Whenever the whole list is replaced, the numbering and
 * both tables are rebuilt from it.
 */
#include "alarm/History.h"

#include "alarm/Exception.h"

#include <algorithm>

namespace Alarm {

History::History(const boost::shared_ptr<FlashHistoryAbs>& flash, std::uint32_t alarmCount, std::uint32_t capacity)
    : m_flash(flash), m_capacity(capacity), m_alarmCount(0), m_keptCount(0), m_nextSequence(0) {
  // The tables must have their size before the load, because Renumber fills them but does not
  // resize them.
  SetAlarmCount(alarmCount);
  m_entries.reserve(m_capacity);
  if (!Load(false)) throw HistoryLoadingFailed();
  for (const Alarm& entry : m_entries)
    if (IsOpenEntry(entry)) entry.RestoreDefinitionState();
}

void History::SetAlarmCount(std::uint32_t count) {
  m_alarmCount = count;
  m_openIndex.resize(count, -1);
  m_latest.assign(count, kUnknown);
  m_flash->SetAlarmCount(count);
}

int History::Add(Alarm entry) {
  if (!entry.IsStorable()) return 1;
  // Decided before saving, so that the stored record carries the closed state and Book later frees
  // the alarm's open slot.
  if (entry.IsInactive() && (!entry.NeedsAcknowledge() || entry.IsAcknowledgement())) entry.SetClosed();
  std::int32_t storeId = -1;
  AlarmContainer merged;
  if (!m_flash->Save(entry, m_entries, m_openIndex, storeId, merged)) return 1;
  int result = 0;
  if (!merged.empty()) {
    // The replacement list goes in before the new entry, since renumbering starts again at 0 and
    // the new entry must get the highest number.
    SetEntries(merged);
    result = 2;
  }
  InsertEntry(entry, storeId);
  return result;
}

void History::InsertEntry(Alarm entry, std::int32_t storeId) {
  m_lastDropped = Alarm();
  const bool kept = entry.IsKeptInHistory();
  // Each class has the full capacity to itself, so the list as a whole can hold more than
  // m_capacity entries.
  const bool full = kept ? m_keptCount >= m_capacity : (m_entries.size() - m_keptCount) >= m_capacity;
  if (full) {
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
      // Open entries are passed over; when the class holds nothing else, no entry is dropped and
      // the list grows beyond the limit.
      if (it->IsKeptInHistory() != kept || IsOpenEntry(*it)) continue;
      m_lastDropped = *it;
      // Unknown rather than no entry: an older entry of the same number may remain in the other
      // class.
      if (!it->IsSystemEntry() && it->GetNumber() < m_latest.size() &&
          m_latest[it->GetNumber()] == static_cast<std::int64_t>(it->GetSequence()))
        m_latest[it->GetNumber()] = kUnknown;
      m_flash->DeleteEntry(it->GetStoreId());
      if (it->IsKeptInHistory()) --m_keptCount;
      m_entries.erase(it);
      break;
    }
  }
  Append(entry, storeId);
}

void History::Append(Alarm entry, std::int32_t storeId) {
  const std::size_t count = m_entries.size() + 1;
  // Growth goes in steps of 256 to keep reallocations rare. With a capacity of 1000, the 1000th
  // entry reserves 1256 places and the 1256th reserves 1512.
  if (count >= m_entries.capacity()) {
    if (count < m_capacity)
      m_entries.reserve(m_capacity);
    else
      m_entries.reserve(m_capacity + 256 * (((count - m_capacity) / 256) + 1));
  }
  entry.SetStoreId(storeId);
  Book(entry);
  m_entries.push_back(entry);
}

// Must see entries from oldest to newest: a later entry of a number overwrites the slots of an
// earlier one, and a closed one resets the open slot to -1.
void History::Book(Alarm& entry) {
  if (entry.IsKeptInHistory()) ++m_keptCount;
  entry.SetSequence(m_nextSequence++);
  if (!entry.IsSystemEntry() && entry.GetNumber() < m_openIndex.size())
    m_openIndex[entry.GetNumber()] = entry.IsClosed() ? -1 : static_cast<std::int32_t>(entry.GetSequence());
  if (!entry.IsSystemEntry() && entry.GetNumber() < m_latest.size()) m_latest[entry.GetNumber()] = entry.GetSequence();
}

void History::Renumber() {
  m_keptCount = 0;
  m_nextSequence = 0;
  std::fill(m_openIndex.begin(), m_openIndex.end(), -1);
  std::fill(m_latest.begin(), m_latest.end(), kNoEntry);
  for (Alarm& entry : m_entries) Book(entry);
}

void History::SetEntries(const AlarmContainer& entries) {
  m_entries = entries;
  Renumber();
}

bool History::IsOpenEntry(const Alarm& entry) const {
  if (entry.IsSystemEntry() || entry.GetNumber() >= m_openIndex.size()) return false;
  const std::int32_t slot = m_openIndex[entry.GetNumber()];
  return slot != -1 && static_cast<std::uint32_t>(slot) == entry.GetSequence();
}

// Only the store is changed here; the entries in memory stay until a later Load or SetEntries.
void History::ClearProjectEntries(const std::vector<std::uint8_t>& numberMask) {
  m_flash->DeleteEntries(m_openIndex, numberMask);
}

void History::ClearSystemEntries() { m_flash->DeleteSystemEntries(); }

bool History::Load(bool keepUnstored) {
  if (m_entries.capacity() < m_capacity) m_entries.reserve(m_capacity);
  if (m_entries.empty()) {
    if (!m_flash->Load(m_entries)) return false;
    Renumber();
    return true;
  }
  // A reload after erasing: the newest entries of open alarms that live
  // only in memory survive it.
  AlarmContainer memoryOnly;
  AlarmContainer unstoredKept;
  std::vector<bool> seenA(m_alarmCount, false);
  std::vector<bool> seenB(m_alarmCount, false);
  // Walking from the newest, the first hit of a number in each class settles it, and inserting at
  // the front restores oldest first.
  for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
    const std::uint16_t number = it->GetNumber();
    if (it->IsSystemEntry() || number >= m_alarmCount || m_openIndex[number] == -1) continue;
    if (!it->IsKeptInHistory() && !seenA[number]) {
      seenA[number] = true;
      memoryOnly.insert(memoryOnly.begin(), *it);
    } else if (keepUnstored && it->IsKeptInHistory() && !seenB[number]) {
      seenB[number] = true;
      if (it->GetStoreId() == -1) unstoredKept.insert(unstoredKept.begin(), *it);
    }
  }
  auto byTime = [](const Alarm& a, const Alarm& b) { return a.GetTime() < b.GetTime(); };
  std::stable_sort(memoryOnly.begin(), memoryOnly.end(), byTime);
  std::stable_sort(unstoredKept.begin(), unstoredKept.end(), byTime);
  const AlarmContainer kept = MergeByTime(memoryOnly, unstoredKept);
  // Loaded into a separate list, so a failure leaves the present entries and tables untouched.
  AlarmContainer loaded;
  loaded.reserve(m_capacity);
  if (!m_flash->Load(loaded)) return false;
  m_entries = MergeByTime(loaded, kept);
  Renumber();
  return true;
}

const Alarm* History::FindLatest(std::uint16_t number) const {
  if (number >= m_latest.size()) return SearchLatest(number);
  const std::int64_t sequence = m_latest[number];
  if (sequence == kNoEntry) return nullptr;
  if (sequence != kUnknown) {
    const Alarm* entry = EntryOfSequence(static_cast<std::uint32_t>(sequence));
    if (entry && !entry->IsSystemEntry() && entry->GetNumber() == number) return entry;
  }
  const Alarm* entry = SearchLatest(number);
  // The search result is remembered even when nothing was found, which spares the next look-up the
  // walk.
  m_latest[number] = entry ? static_cast<std::int64_t>(entry->GetSequence()) : kNoEntry;
  return entry;
}

const Alarm* History::SearchLatest(std::uint16_t number) const {
  for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it)
    if (!it->IsSystemEntry() && it->GetNumber() == number) return &*it;
  return nullptr;
}

const Alarm* History::EntryOfSequence(std::uint32_t sequence) const {
  if (m_entries.empty()) return nullptr;
  // Nothing dropped since the numbering: the place follows from the number.
  const std::uint32_t first = m_entries.front().GetSequence();
  // With the numbers 5, 6 and 8, 6 is found directly at place 1, while 8 would be place 3, past
  // the end, and needs the binary search.
  if (sequence >= first && sequence - first < m_entries.size() && m_entries[sequence - first].GetSequence() == sequence)
    return &m_entries[sequence - first];
  auto it = std::lower_bound(m_entries.begin(), m_entries.end(), sequence,
                             [](const Alarm& e, std::uint32_t s) { return e.GetSequence() < s; });
  return it != m_entries.end() && it->GetSequence() == sequence ? &*it : nullptr;
}

bool History::GetLastDropped(Alarm& entry) const {
  if (!m_lastDropped.IsValid()) return false;
  if (!m_lastDropped.IsSystemEntry() && m_lastDropped.GetNumber() >= m_alarmCount) return false;
  entry = m_lastDropped;
  return true;
}

void History::GetKeptEntries(AlarmContainer& out) const {
  out.reserve(out.size() + m_keptCount);
  for (const Alarm& entry : m_entries)
    if (entry.IsKeptInHistory()) out.push_back(entry);
}

}  // namespace Alarm
