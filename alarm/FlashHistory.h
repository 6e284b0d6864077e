// The alarm history in non-volatile memory: a ring of 8-byte entries laid
// over the blocks of a block store. It appends one entry per alarm event,
// finds its write position again after a restart, reads the history back,
// deletes entries in place and, when the ring wraps, erases the oldest block
// while handing the still-active alarms back to the caller.
#pragma once

#include "alarm/BlockStoreAbs.h"
#include "alarm/FlashHistoryAbs.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <utility>
#include <vector>

class ValueStoreAbs;

namespace Alarm {

class KdxFlash;

class FlashHistory : public FlashHistoryAbs {
 public:
  static constexpr std::uint32_t SegmentCount = 4;
  static constexpr std::uint32_t FlashAreaSize = 65536;
  static constexpr std::uint32_t NvramAreaSize = 32768;
  static constexpr std::uint32_t EntrySize = 8;
  // Entries kept back by a hold are written at the latest when they reach
  // a multiple of this many bytes of block offset.
  static constexpr std::uint32_t HeldWriteChunk = 2048;

  // Opens or creates the history areas; NoMemoryFound when none can be had.
  // Opens, or makes where missing, the area of every segment as a history
  // made on the store first asks for it (flash memory), stopping at the
  // first that can be neither: a history made later on the device finds
  // them as at any later start. The store closes them.
  static void MakeAreas(BlockStoreAbs& store);

  FlashHistory(const boost::shared_ptr<BlockStoreAbs>& store, const boost::shared_ptr<ValueStoreAbs>& definitions,
               std::int32_t definitionBase);
  ~FlashHistory() override;

  bool Load(AlarmContainer& records) override;
  bool Save(const Alarm& record, const AlarmContainer& records, const std::vector<std::int32_t>& openIndex,
            std::int32_t& index, AlarmContainer& merged) override;
  bool EraseAll() override;
  void DeleteEntries(const std::vector<std::int32_t>& openIndex, const std::vector<std::uint8_t>& numberMask) override;
  void DeleteEntry(std::int32_t index) override;
  void DeleteSystemEntries() override;
  void SetAlarmCount(std::uint32_t count) override { m_alarmCount = count; }
  void HoldWrites() override { ++m_holds; }
  bool ReleaseWrites() override;

  std::uint32_t GetCapacity() const { return m_capacity; }
  std::uint32_t GetNextIndex() const { return m_nextIndex; }
  std::uint32_t GetSegmentCount() const { return static_cast<std::uint32_t>(m_segments.size()); }

  // One stored slot.
  struct Entry {
    std::uint16_t number = 0xFFFF;
    std::uint8_t flags = 0xFF;
    std::uint8_t state = 0xFF;
    std::uint32_t time = 0xFFFFFFFFu;
    bool IsEmpty() const { return number == 0xFFFF && flags != 0x80; }
    bool IsValueEntry() const { return flags == 0x80; }
    bool IsSystem() const { return (flags & 0x18) != 0; }
  };
  // The validity rule of stored entries (state and flag bit patterns).
  static bool IsValidEntry(const Entry& entry);
  bool ReadEntry(std::uint32_t index, Entry& entry);

 private:
  std::uint32_t SegmentOf(std::uint32_t index) const;
  std::uint32_t Next(std::uint32_t index) const { return index + 1 >= m_capacity ? 0 : index + 1; }
  std::uint32_t Previous(std::uint32_t index) const { return index == 0 ? m_capacity - 1 : index - 1; }
  std::uint32_t FindWritePosition();
  // Inside a segment, past its first slot, the slot is ready: the common
  // case, decided without a call.
  bool IsSlotReady() const {
    return m_nextIndex < m_capacity && m_nextIndex > m_segments[m_currentSegment].first &&
           m_nextIndex <= m_segments[m_currentSegment].second;
  }
  [[gnu::noinline]] bool SaveEntry(const Alarm& record, const AlarmContainer& records,
                                   const std::vector<std::int32_t>& openIndex, std::int32_t& index,
                                   AlarmContainer& merged);
  inline bool WriteSlot(const Entry& entry);
  inline bool PrepareSlot(const AlarmContainer& records, const std::vector<std::int32_t>& openIndex,
                          AlarmContainer& merged);
  bool PrepareSegment(const AlarmContainer& records, const std::vector<std::int32_t>& openIndex,
                      AlarmContainer& merged);
  bool IsSegmentErased(std::uint32_t segment);
  bool EraseSegment(std::uint32_t segment);
  void FlushOrReport();
  // Writes the entries kept back, as one write; false (reported) when it
  // failed.
  bool WriteHeld();

  boost::shared_ptr<BlockStoreAbs> m_store;
  // The store when it is the device's own, whose common append is made
  // without a call; null for any other store.
  KdxFlash* m_flash;
  boost::shared_ptr<ValueStoreAbs> m_definitions;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> m_segments;
  std::uint8_t m_currentSegment;
  std::uint32_t m_capacity;
  std::uint32_t m_oldestIndex;
  std::uint32_t m_nextIndex;
  std::uint32_t m_alarmCount;
  std::int32_t m_definitionBase;
  // Entries appended while writes are held, not yet written: their bytes,
  // for consecutive slots of one segment from m_heldOffset.
  std::uint32_t m_holds;
  std::vector<std::uint8_t> m_held;
  std::uint32_t m_heldSegment;
  std::uint32_t m_heldOffset;
};

}  // namespace Alarm
