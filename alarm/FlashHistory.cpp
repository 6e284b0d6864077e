/*
 * Appends alarm records to a ring of slots and reads them back. The constructor opens the segments
 * and lays their slot ranges end to end; Load then finds the write position and rebuilds the
 * records, for which the alarm count must already be set. Save puts a record at m_nextIndex, and
 * when that enters a segment with old entries, PrepareSegment erases it and returns the open
 * alarms lost with it through merged. Under a hold, slots gather in m_held, and reading, erasing
 * or deleting writes them out first.
 */
#include "alarm/FlashHistory.h"

#include "alarm/Exception.h"
#include "alarm/KdxFlash.h"
#include "alarm/MemoryGuids.h"
#include "project/values/BoolValue.h"
#include "project/values/ValueStoreAbs.h"
#include "sysmsg/SystemMessage.h"
#include "utility/ByteOrder.h"
#include "utility/Log.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace Alarm {

namespace {

const char16_t HistoryAreaName[] = u"KDX_History";
const char ReadFailed[] = "Failed to read from the history memory.";
const char WriteFailed[] = "Failed to write to the history memory.";
const char EraseFailed[] = "Failed to erase the history memory.";

// Least significant byte first. On such a machine the entry is put
// together as one word and stored at once: the store reads the eight
// bytes back as one load, which a store of each field apart would stall.
void Encode(const FlashHistory::Entry& entry, std::uint8_t* bytes) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  // A number of 0x0102 with flags 0x10 and state 0x05 gives the bytes 02 01 10 05, followed by the
  // time; Decode expects this order.
  const std::uint64_t word = std::uint64_t(entry.number) | std::uint64_t(entry.flags) << 16 |
                             std::uint64_t(entry.state) << 24 | std::uint64_t(entry.time) << 32;
  std::memcpy(bytes, &word, sizeof word);
#else
  KPN::Utility::WriteLe16(bytes, entry.number);
  bytes[2] = entry.flags;
  bytes[3] = entry.state;
  KPN::Utility::WriteLe32(bytes + 4, entry.time);
#endif
}

FlashHistory::Entry Decode(const std::uint8_t* bytes) {
  FlashHistory::Entry entry;
  entry.number = static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
  entry.flags = bytes[2];
  entry.state = bytes[3];
  entry.time = static_cast<std::uint32_t>(bytes[4]) | static_cast<std::uint32_t>(bytes[5]) << 8 |
               static_cast<std::uint32_t>(bytes[6]) << 16 | static_cast<std::uint32_t>(bytes[7]) << 24;
  return entry;
}

}  // namespace

void FlashHistory::MakeAreas(BlockStoreAbs& store) {
  store.SetBlockCount(SegmentCount);
  for (std::uint32_t s = 0; s < SegmentCount; ++s) {
    const HWAPI_Guid guid = ParseGuid(HistoryAreaGuids[s]);
    if (store.Open(guid, 0, s) != HWAPI_Success &&
        store.Create(guid, 0, FlashAreaSize, HistoryAreaName, s) != HWAPI_Success)
      return;
  }
}

// Each area is opened before a Create is tried, so that stored entries survive a restart. If
// memory type 0 gives neither, type 2 is tried and the ring is limited to fewer segments; when
// that fails too, NoMemoryFound is thrown.
FlashHistory::FlashHistory(const boost::shared_ptr<BlockStoreAbs>& store,
                           const boost::shared_ptr<ValueStoreAbs>& definitions, std::int32_t definitionBase)
    : m_store(store),
      m_flash(dynamic_cast<KdxFlash*>(store.get())),
      m_definitions(definitions),
      m_currentSegment(0),
      m_capacity(0),
      m_oldestIndex(0),
      m_nextIndex(0),
      m_alarmCount(0),
      m_definitionBase(definitionBase),
      m_holds(0),
      m_heldSegment(0),
      m_heldOffset(0) {
  m_store->SetBlockCount(SegmentCount);
  std::uint32_t segmentCount = SegmentCount;
  for (std::uint32_t s = 0; s < segmentCount; ++s) {
    const HWAPI_Guid guid = ParseGuid(HistoryAreaGuids[s]);
    if (m_store->Open(guid, 0, s) != HWAPI_Success &&
        m_store->Create(guid, 0, FlashAreaSize, HistoryAreaName, s) != HWAPI_Success) {
      if (m_store->Open(guid, 2, s) != HWAPI_Success &&
          m_store->Create(guid, 2, NvramAreaSize, HistoryAreaName, s) != HWAPI_Success)
        throw NoMemoryFound();
      segmentCount = 2;
      if (s >= segmentCount) {
        m_store->Close(s);
        break;
      }
    }
    std::uint32_t size = 0;
    if (m_store->GetSize(s, size) != HWAPI_Success) size = 0;
    // An area of 65536 bytes gives 8192 slots, so the first segment covers indices 0 to 8191 and
    // the second starts at 8192.
    const std::uint32_t slots = size / EntrySize;
    m_segments.push_back(std::make_pair(m_capacity, m_capacity + slots - 1));
    m_capacity += slots;
  }
  if (m_capacity == 0) throw NoMemoryFound();
}

// Entries still held would be lost with the object, so they are written even if ReleaseWrites was
// not called.
FlashHistory::~FlashHistory() { WriteHeld(); }

// Rejects a deleted entry, whose state DeleteEntry has set to 0, and a value entry, whose flag
// 0x80 lies in the forbidden mask 0xC0. A system entry must have flag bits 0 and 1 clear and a
// number below the count of system texts.
bool FlashHistory::IsValidEntry(const Entry& entry) {
  if (entry.state == 0 || entry.state > 0x3F) return false;
  // Bits 0 and 1 exclude each other, as do bits 2 and 3: state 0x05 passes, while 0x03 and 0x0D
  // fail.
  if ((entry.state & 0x03) == 0x03 || (entry.state & 0x0C) == 0x0C) return false;
  if (entry.flags & 0xC0) return false;
  if (entry.flags & 0x18) {
    if (entry.flags & 0x03) return false;
    if (entry.number >= SystemMessage::GetTextCount()) return false;
  }
  return true;
}

std::uint32_t FlashHistory::SegmentOf(std::uint32_t index) const {
  for (std::uint32_t s = 0; s < m_segments.size(); ++s)
    if (index >= m_segments[s].first && index <= m_segments[s].second) return s;
  return 0;
}

bool FlashHistory::ReadEntry(std::uint32_t index, Entry& entry) {
  if (!WriteHeld()) return false;
  const std::uint32_t s = SegmentOf(index);
  std::uint8_t bytes[EntrySize];
  if (m_store->Read(s, EntrySize * (index - m_segments[s].first), bytes, EntrySize) != HWAPI_Success) {
    SystemMessage::Error(ReadFailed, SystemMessage::ActionExit);
    return false;
  }
  entry = Decode(bytes);
  return true;
}

// Finds the last used slot of each segment, picks the segment with the newest time and returns the
// slot after it. An empty history gives 0, as does a last used slot at the end of the ring.
std::uint32_t FlashHistory::FindWritePosition() {
  bool found = false;
  std::uint32_t bestTime = 0;
  std::uint32_t bestSlot = 0;
  for (std::uint32_t s = 0; s < m_segments.size(); ++s) {
    const std::uint32_t first = m_segments[s].first;
    const std::uint32_t last = m_segments[s].second;
    Entry entry;
    if (!(first < last) || !ReadEntry(first, entry) || entry.IsEmpty()) continue;
    std::uint32_t newestTime = 0;
    std::uint32_t slot = first;
    bool slotIsValue = false;
    Entry lastEntry;
    if (ReadEntry(last, lastEntry) && !lastEntry.IsEmpty()) {
      slot = last;
      Entry timed = lastEntry;
      // A value entry keeps its value in the time field, so the time has to come from the entry
      // before it.
      if (lastEntry.IsValueEntry()) ReadEntry(last - 1, timed);
      newestTime = timed.time;
    } else {
      // Slots fill upwards, so the empty ones form the tail and halving finds the border. With
      // slots 0 to 4 used out of 0 to 7, the probes are 3, 5 and 4; slot 5 is empty, so 4 is the
      // last used.
      std::uint32_t lo = first;
      std::uint32_t hi = last;
      while (lo <= hi) {
        const std::uint32_t mid = lo + (hi - lo) / 2;
        Entry probe;
        if (!ReadEntry(mid, probe)) break;
        if (!probe.IsEmpty()) {
          if (!probe.IsValueEntry() && probe.time > newestTime) newestTime = probe.time;
          Entry after;
          if (!ReadEntry(mid + 1, after) || after.IsEmpty()) {
            slot = mid;
            slotIsValue = probe.IsValueEntry();
            break;
          }
          lo = mid + 1;
        } else {
          // hi is unsigned, and mid - 1 would wrap round to the largest index.
          if (mid == 0) break;
          hi = mid - 1;
        }
      }
    }
    // A value entry alone in a segment has no time to compare. Its main entry fills the last slot
    // of the segment before, so this later segment wins.
    if (!found || newestTime > bestTime || (slotIsValue && slot == first)) {
      found = true;
      bestTime = newestTime;
      bestSlot = slot;
    }
  }
  if (!found) return 0;
  const std::uint32_t position = bestSlot + 1;
  return position >= m_capacity ? 0 : position;
}

bool FlashHistory::Load(AlarmContainer& records) {
  if (!WriteHeld()) return false;
  m_nextIndex = FindWritePosition();
  m_currentSegment = static_cast<std::uint8_t>(SegmentOf(m_nextIndex));
  // The segment after the current one is the next to be erased and so holds the oldest entries;
  // after segment 3 of four comes (3 + 1) % 4 = 0.
  m_oldestIndex = m_segments[(m_currentSegment + 1) % m_segments.size()].first;

  const std::size_t none = std::numeric_limits<std::size_t>::max();
  std::vector<std::size_t> latest(m_alarmCount, none);
  std::uint32_t i = m_oldestIndex;
  for (std::uint32_t steps = 0; steps < m_capacity && i != m_nextIndex; ++steps, i = Next(i)) {
    Entry entry;
    if (!ReadEntry(i, entry)) return false;
    if (entry.IsEmpty() || !IsValidEntry(entry)) continue;
    Alarm record;
    BitValue* definition = nullptr;
    if (entry.IsSystem()) {
      record = Alarm(entry.number, entry.time, entry.flags, entry.state);
    } else {
      const std::uint32_t tagId = static_cast<std::uint32_t>(m_definitionBase) + entry.number;
      definition = m_definitions ? dynamic_cast<BitValue*>(m_definitions->GetValue(tagId)) : nullptr;
      if (!definition) {
        KPN_LOG(kq::Logger::Log::Debug, "alarm") << "Corrupt flash entry: tag id " << tagId << " not found";
        continue;
      }
      record = Alarm(definition, entry.time, entry.flags, entry.state);
    }
    // The store id must name the main entry, but i moves on to the value slot below.
    const std::uint32_t entryIndex = i;
    if (record.GetWatchedValue()) {
      const std::uint32_t valueSlot = Next(i);
      // The value was not written yet, after a power loss between the two writes or when
      // PrepareSegment reloads between them, so the half record is left out.
      if (valueSlot == m_nextIndex) break;
      Entry value;
      if (!ReadEntry(valueSlot, value)) return false;
      if (value.IsValueEntry()) record.SetValue(value.time);
      i = valueSlot;
    }
    if (!record.IsValid()) continue;
    record.SetStoreId(static_cast<std::int32_t>(entryIndex));
    if (record.IsSystemEntry()) {
      records.push_back(record);
    } else if (record.GetNumber() < m_alarmCount) {
      if (latest[record.GetNumber()] != none) record.LinkToPrevious(records[latest[record.GetNumber()]]);
      latest[record.GetNumber()] = records.size();
      records.push_back(record);
    }
  }
  return m_store->SetAppendPosition(m_currentSegment, EntrySize * (m_nextIndex - m_segments[m_currentSegment].first)) ==
         HWAPI_Success;
}

inline bool FlashHistory::WriteSlot(const Entry& entry) {
  std::uint8_t bytes[EntrySize];
  Encode(entry, bytes);
  const std::uint32_t offset = EntrySize * (m_nextIndex - m_segments[m_currentSegment].first);
  if (m_holds > 0) {
    if (!m_held.empty() && (m_heldSegment != m_currentSegment || m_heldOffset + m_held.size() != offset) &&
        !WriteHeld())
      return false;
    if (m_held.empty()) {
      m_heldSegment = m_currentSegment;
      m_heldOffset = offset;
    }
    m_held.insert(m_held.end(), bytes, bytes + EntrySize);
    // m_nextIndex counts held slots as well, so the next entry gets the offset right behind this
    // one. A run begun at offset 2032 is written after two entries, at 2048.
    ++m_nextIndex;
    // A write never reaches past a chunk boundary: it stays small enough
    // for the store's journal (a larger one would go straight to the
    // block, where a power loss can tear it), and the store writes the
    // block back at those boundaries anyway.
    if ((m_heldOffset + m_held.size()) % HeldWriteChunk == 0) return WriteHeld();
    return true;
  }
  if (m_store->Write(m_currentSegment, offset, bytes, EntrySize) != HWAPI_Success) {
    SystemMessage::Error(WriteFailed, SystemMessage::ActionExit);
    return false;
  }
  ++m_nextIndex;
  return true;
}

bool FlashHistory::WriteHeld() {
  if (m_held.empty()) return true;
  const HWAPI_Result result =
      m_store->Write(m_heldSegment, m_heldOffset, m_held.data(), static_cast<std::uint32_t>(m_held.size()));
  // The buffer is emptied on failure too, so a failed run is reported once and not tried again.
  m_held.clear();
  if (result != HWAPI_Success) {
    SystemMessage::Error(WriteFailed, SystemMessage::ActionExit);
    return false;
  }
  return true;
}

bool FlashHistory::ReleaseWrites() {
  // Holds nest: with two of them, the first release only lowers the count and the second writes. A
  // release without a hold changes nothing.
  if (m_holds == 0 || --m_holds > 0) return true;
  return WriteHeld();
}

// Two slots are enough to look at, since a segment fills from its first slot on. The comparison
// takes in all fields, so a slot whose state was zeroed does not count as blank.
bool FlashHistory::IsSegmentErased(std::uint32_t segment) {
  Entry first, last;
  if (!ReadEntry(m_segments[segment].first, first) || !ReadEntry(m_segments[segment].second, last)) return false;
  auto blank = [](const Entry& e) {
    return e.number == 0xFFFF && e.flags == 0xFF && e.state == 0xFF && e.time == 0xFFFFFFFFu;
  };
  return blank(first) && blank(last);
}

bool FlashHistory::EraseSegment(std::uint32_t segment) {
  // A held run written after the erase would put old entries back into the blank segment.
  if (!WriteHeld()) return false;
  if (IsSegmentErased(segment)) return true;
  if (m_store->Erase(segment) != HWAPI_Success) {
    SystemMessage::Error(EraseFailed, SystemMessage::ActionExit);
    return false;
  }
  return true;
}

inline bool FlashHistory::PrepareSlot(const AlarmContainer& records, const std::vector<std::int32_t>& openIndex,
                                      AlarmContainer& merged) {
  if (IsSlotReady()) return true;
  return PrepareSegment(records, openIndex, merged);
}

// Returns at once if m_nextIndex lies inside the current segment or at the start of a blank one.
// Past the last slot the next segment becomes the target: with four segments of 8192 slots, index
// 8192 leads to segment 1 and 32768 back to segment 0.
bool FlashHistory::PrepareSegment(const AlarmContainer& records, const std::vector<std::int32_t>& openIndex,
                                  AlarmContainer& merged) {
  std::uint32_t target = m_currentSegment;
  if (m_nextIndex >= m_capacity || m_nextIndex > m_segments[m_currentSegment].second)
    target = (m_currentSegment + 1) % static_cast<std::uint32_t>(m_segments.size());
  else if (m_nextIndex != m_segments[m_currentSegment].first || IsSegmentErased(m_currentSegment))
    return true;
  // Moving into a segment (or starting one that still holds old entries):
  // it is erased first, and the active alarms whose only record lies there
  // are handed back.
  if (!EraseSegment(target)) return false;
  const std::uint32_t first = m_segments[target].first;
  const std::uint32_t last = m_segments[target].second;
  m_currentSegment = static_cast<std::uint8_t>(target);
  m_nextIndex = first;
  m_store->SetAppendPosition(target, 0);

  AlarmContainer carried;
  AlarmContainer unstored;
  std::vector<bool> seen(openIndex.size(), false);
  for (auto it = records.rbegin(); it != records.rend(); ++it) {
    // Walking from the newest record, the first hit for a number is its latest state; seen is set
    // before the open check so that an older record cannot stand in for it.
    if (it->IsSystemEntry() || it->GetNumber() >= openIndex.size() || seen[it->GetNumber()]) continue;
    seen[it->GetNumber()] = true;
    if (openIndex[it->GetNumber()] == -1) continue;
    if (it->IsKeptInHistory()) {
      const std::int32_t id = it->GetStoreId();
      if (id >= 0 && static_cast<std::uint32_t>(id) >= first && static_cast<std::uint32_t>(id) <= last) {
        Alarm copy = *it;
        copy.SetStoreId(-1);
        carried.insert(carried.begin(), copy);
      }
    } else {
      // These alarms live in memory only and Load cannot bring them back, so they have to be
      // merged in.
      unstored.insert(unstored.begin(), *it);
    }
  }
  if (carried.empty()) return true;
  std::sort(carried.begin(), carried.end(), [](const Alarm& a, const Alarm& b) { return a.GetTime() < b.GetTime(); });
  std::sort(unstored.begin(), unstored.end(), [](const Alarm& a, const Alarm& b) { return a.GetTime() < b.GetTime(); });
  const AlarmContainer memoryOnly = MergeByTime(carried, unstored);
  AlarmContainer reloaded;
  if (!Load(reloaded)) return false;
  // Save clears merged first, and the two neighbouring slots of one record cross at most one
  // segment border, so a second merge points to a broken layout.
  if (!merged.empty()) throw std::runtime_error("FlashHistory: block structure invalid");
  merged = MergeByTime(reloaded, memoryOnly);
  return true;
}

bool FlashHistory::Save(const Alarm& record, const AlarmContainer& records, const std::vector<std::int32_t>& openIndex,
                        std::int32_t& index, AlarmContainer& merged) {
  merged.clear();
  index = -1;
  if (!record.IsKeptInHistory()) return true;
  // The common append: an entry without a value into a ready slot of the
  // current segment, no writes held, taken by the device's store the short
  // way. Everything else, or a store that did not take it (nothing
  // written then), goes the whole way; the short one needs no register
  // saved and no frame.
  const std::uint32_t slot = m_nextIndex;
  if (m_flash && !record.HasValue() && m_holds == 0 && IsSlotReady()) {
    Entry entry;
    entry.number = record.GetNumber();
    entry.flags = record.GetFlags();
    entry.state = record.GetState();
    entry.time = record.GetTime();
    std::uint8_t bytes[EntrySize];
    Encode(entry, bytes);
    if (m_flash->Append(m_currentSegment, EntrySize * (slot - m_segments[m_currentSegment].first), bytes, EntrySize)) {
      m_nextIndex = slot + 1;
      index = static_cast<std::int32_t>(slot);
      return true;
    }
  }
  return SaveEntry(record, records, openIndex, index, merged);
}

// Writes the entry and, if the record has a value, a second slot behind it. That slot may be the
// first of the next segment, so a slot is prepared for each; index names the entry's slot, not the
// value's.
bool FlashHistory::SaveEntry(const Alarm& record, const AlarmContainer& records,
                             const std::vector<std::int32_t>& openIndex, std::int32_t& index, AlarmContainer& merged) {
  Entry entry;
  entry.number = record.GetNumber();
  entry.flags = record.GetFlags();
  entry.state = record.GetState();
  entry.time = record.GetTime();
  if (!PrepareSlot(records, openIndex, merged)) return false;
  const std::uint32_t slot = m_nextIndex;
  if (!WriteSlot(entry)) return false;
  if (record.HasValue()) {
    Entry value;
    value.number = 0xFFFF;
    value.flags = 0x80;
    value.state = 0xFF;
    value.time = record.GetValue();
    if (!PrepareSlot(records, openIndex, merged) || !WriteSlot(value)) return false;
  }
  index = static_cast<std::int32_t>(slot);
  return true;
}

bool FlashHistory::EraseAll() {
  // Entries kept back go first, as they would have without the hold; the
  // erase then takes them with the rest.
  WriteHeld();
  for (std::uint32_t s = 0; s < m_segments.size(); ++s) {
    if (m_store->Erase(s) != HWAPI_Success) {
      SystemMessage::Error(EraseFailed, SystemMessage::ActionExit);
      return false;
    }
  }
  m_nextIndex = 0;
  m_oldestIndex = 0;
  m_currentSegment = 0;
  return true;
}

// Clears only the state byte, at offset 3 of the slot, which IsValidEntry then rejects. The number
// stays, so the slot does not look empty and the search for the write position still works. Index
// 8195 in a segment starting at 8192 gives the offset 8 * 3 + 3 = 27.
void FlashHistory::DeleteEntry(std::int32_t index) {
  if (index < 0 || static_cast<std::uint32_t>(index) >= m_capacity) return;
  if (!WriteHeld()) return;
  const std::uint32_t s = SegmentOf(static_cast<std::uint32_t>(index));
  const std::uint8_t zero = 0;
  if (m_store->Write(s, EntrySize * (static_cast<std::uint32_t>(index) - m_segments[s].first) + 3, &zero, 1) !=
      HWAPI_Success)
    SystemMessage::Error(WriteFailed, SystemMessage::ActionExit);
}

void FlashHistory::FlushOrReport() {
  if (!WriteHeld()) return;
  if (m_store->Flush() != HWAPI_Success) SystemMessage::Error(WriteFailed, SystemMessage::ActionExit);
}

// Goes back from the last written slot and spares the newest entry of each open alarm, which a
// later Load needs to show it. An empty mask selects all numbers.
void FlashHistory::DeleteEntries(const std::vector<std::int32_t>& openIndex,
                                 const std::vector<std::uint8_t>& numberMask) {
  std::vector<bool> seen(m_alarmCount, false);
  std::uint32_t i = Previous(m_nextIndex);
  for (std::uint32_t steps = 0; steps < m_capacity; ++steps, i = Previous(i)) {
    Entry entry;
    if (!ReadEntry(i, entry) || entry.IsEmpty()) break;
    if (!entry.IsValueEntry() && !entry.IsSystem() && IsValidEntry(entry) && entry.number < m_alarmCount) {
      const bool newest = !seen[entry.number];
      seen[entry.number] = true;
      const bool open = entry.number < openIndex.size() && openIndex[entry.number] != -1;
      if (!(newest && open)) {
        // Number 19 is bit 3 of byte 2; a number beyond the mask is not selected.
        const bool selected = numberMask.empty() || (entry.number < 8u * numberMask.size() &&
                                                     (numberMask[entry.number / 8] >> (entry.number % 8)) & 1);
        if (selected) DeleteEntry(static_cast<std::int32_t>(i));
      }
    }
    if (i == m_oldestIndex) break;
  }
  FlushOrReport();
}

// Takes the same backward walk as DeleteEntries but spares no open entry; it ends at the oldest
// slot or at the first one that is empty or unreadable.
void FlashHistory::DeleteSystemEntries() {
  std::uint32_t i = Previous(m_nextIndex);
  for (std::uint32_t steps = 0; steps < m_capacity; ++steps, i = Previous(i)) {
    Entry entry;
    if (!ReadEntry(i, entry) || entry.IsEmpty()) break;
    if (!entry.IsValueEntry() && entry.IsSystem() && IsValidEntry(entry)) DeleteEntry(static_cast<std::int32_t>(i));
    if (i == m_oldestIndex) break;
  }
  FlushOrReport();
}

}  // namespace Alarm
