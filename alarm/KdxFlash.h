// The block store of the alarm history: memory blocks mirrored by RAM caches,
// with every change first written to a journal in battery-backed memory, so
// that a write cut off by a power loss is completed at the next start. Blocks
// are written back whole, and only when enough of them changed.
#pragma once

#include "alarm/BlockStoreAbs.h"

#include <boost/function.hpp>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace Alarm {

class KdxFlash : public BlockStoreAbs {
 public:
  static constexpr std::uint32_t JournalAreaCount = 5;
  static constexpr std::uint32_t JournalAreaSize = 500;
  static constexpr std::uint32_t JournalSize = JournalAreaCount * JournalAreaSize;
  static constexpr std::uint32_t RecordHeaderSize = 9;
  // The size of one entry of the history, the most common append.
  static constexpr std::uint32_t EntryLength = 8;
  // Where the first record's length lies in the journal.
  static constexpr std::size_t RecordLengthAt = 2 + 5;
  static constexpr std::uint32_t WriteBackThreshold = 20;
  static constexpr std::uint32_t AppendChunk = 2048;
  static constexpr std::uint32_t SequentialBlockLimit = 0x10000;

  // Steps of a journal change, for tests that cut the power between them.
  enum JournalStep { JournalDataWritten, JournalCountWritten };
  typedef boost::function<void(JournalStep)> JournalHook;
  static void SetJournalHook(const JournalHook& hook);

  KdxFlash();
  ~KdxFlash() override;

  // Whether the device holds any area of the journal (none: a fresh
  // device, or one whose history was never made).
  static bool AnyJournalAreaPresent();

  void SetBlockCount(std::uint32_t count) override;
  HWAPI_Result Create(const HWAPI_Guid& guid, std::uint32_t memoryType, std::uint32_t size, const std::u16string& name,
                      std::uint32_t index) override;
  HWAPI_Result Open(const HWAPI_Guid& guid, std::uint32_t memoryType, std::uint32_t index) override;
  HWAPI_Result GetSize(std::uint32_t index, std::uint32_t& size) override;
  HWAPI_Result Read(std::uint32_t index, std::uint32_t offset, void* destination, std::uint32_t length) override;
  HWAPI_Result Write(std::uint32_t index, std::uint32_t offset, const void* source, std::uint32_t length) override;
  HWAPI_Result Erase(std::uint32_t index) override;
  HWAPI_Result Close(std::uint32_t index) override;
  HWAPI_Result ResetJournal() override;
  HWAPI_Result SetAppendPosition(std::uint32_t index, std::uint32_t offset) override;
  HWAPI_Result Flush() override;

  // The history's common append, without a call: true when it went the
  // short way (the write Write would have made, the same bytes in the same
  // order); false, with nothing written, when Write must take it.
  bool Append(std::uint32_t index, std::uint32_t offset, const std::uint8_t* data, std::uint32_t length) {
    return AppendAtCursor(index, offset, data, length);
  }

  // Inspection for tests.
  std::size_t GetJournalSize() const { return m_journal.size(); }
  std::uint16_t GetJournalRecordCount() const { return static_cast<std::uint16_t>(m_journal[0] | m_journal[1] << 8); }
  bool IsSequentialMode() const { return m_sequentialMode != 0; }

  KdxFlash(const KdxFlash&) = delete;
  KdxFlash& operator=(const KdxFlash&) = delete;

 private:
  struct Cache {
    std::vector<std::uint8_t> bytes;
    std::uint32_t dirty = 0;
    // The bytes that differ from the block, from dirtyFrom to dirtyTo: a
    // write back writes them, the rest of the block holds the cache's
    // bytes already.
    std::uint32_t dirtyFrom = 0;
    std::uint32_t dirtyTo = 0;
    std::uint8_t index = 0;
    std::uint8_t loaded = 0;
  };
  // A part of the bytes of one write, in the caller's buffer.
  struct Piece {
    std::uint32_t offset;
    const std::uint8_t* data;
    std::uint32_t length;
    std::uint32_t End() const { return offset + length; }
    Piece From(std::uint32_t at) const { return Piece{at, data + (at - offset), End() - at}; }
    Piece Before(std::uint32_t at) const { return Piece{offset, data, at - offset}; }
  };
  struct RecordView {
    std::size_t position;
    std::uint8_t index;
    std::uint32_t offset;
    std::uint32_t length;
    std::uint32_t End() const { return offset + length; }
  };

  // Where the history's next append goes while nothing else touches the
  // journal: the block and offset it must have, how many bytes it may have
  // without leaving its journal area, its chunk or its block (0: no append
  // takes the short way), where its bytes and the record's new length go in
  // the mapped areas, and the record's length so far.
  struct AppendCursor {
    std::uint32_t index = 0;
    std::uint32_t offset = 0;
    std::uint32_t room = 0;
    std::uint32_t recordLength = 0;
    std::uint8_t* data = nullptr;
    std::uint8_t* lengthField = nullptr;
    const std::atomic<bool>* dataStale = nullptr;
    const std::atomic<bool>* lengthStale = nullptr;
  };

  bool IsOpen(std::uint32_t index) const { return index < m_blocks.size() && m_blocks[index]; }
  void PlaceCursor();
  [[gnu::noinline]] HWAPI_Result WriteAnyWay(std::uint32_t index, std::uint32_t offset, const std::uint8_t* bytes,
                                             std::uint32_t length);
  // The appends that follow one another in sequential mode, each within
  // the journal area and the chunk the last one ended in: the bytes and
  // then the record's new length go into the mapped areas, as
  // AppendInPlace copies them, with every check but the areas' freshness
  // made once when the cursor was placed. False, with nothing written, for
  // any other write, and while a test watches the journal's steps.
  bool AppendAtCursor(std::uint32_t index, std::uint32_t offset, const std::uint8_t* data, std::uint32_t length) {
    AppendCursor& cursor = m_cursor;
    // No bytes take the whole way: an unplaced cursor (room 0) may still
    // hold the offset of an old journal.
    if (length == 0 || length > cursor.room || offset != cursor.offset || index != cursor.index || s_journalWatched ||
        cursor.dataStale->load(std::memory_order_acquire) || cursor.lengthStale->load(std::memory_order_acquire))
      return false;
    // The cursor moves on first: the copies below may, for all the
    // compiler knows, change it.
    std::uint8_t* const journal = m_journal.data();
    std::uint8_t* const tail = m_journal.AppendInRoom(length);
    std::uint8_t* const mapped = cursor.data;
    std::uint8_t* const lengthField = cursor.lengthField;
    const std::uint32_t recordLength = cursor.recordLength + length;
    cursor.recordLength = recordLength;
    cursor.offset += length;
    cursor.room -= length;
    cursor.data = mapped + length;
    if (length == EntryLength) {
      std::memcpy(tail, data, EntryLength);
      std::memcpy(mapped, data, EntryLength);
    } else {
      std::memcpy(tail, data, length);
      std::memcpy(mapped, data, length);
    }
    // The bytes before the length that counts them: a kill between the
    // two keeps the bytes alone, uncounted.
    std::atomic_signal_fence(std::memory_order_seq_cst);
    // Least significant byte first.
    for (int i = 0; i < 4; ++i) journal[RecordLengthAt + i] = static_cast<std::uint8_t>(recordLength >> (8 * i));
    std::memcpy(lengthField, journal + RecordLengthAt, 4);
    return true;
  }
  void LoadJournal(bool clear);
  void EnsureJournal();
  inline void WriteJournalBytes(std::size_t position, std::size_t length);
  void WriteJournalBytesByCalls(std::size_t position, std::size_t length);
  void SetRecordCount(std::uint16_t count);
  inline RecordView RecordAt(std::size_t position) const;
  void AppendRecord(std::uint32_t index, std::uint32_t offset, const std::uint8_t* data, std::uint32_t length);
  inline bool AppendInPlace(const RecordView& record, const std::uint8_t* data, std::uint32_t length);
  inline void ExtendLastRecord(const RecordView& record, const std::uint8_t* data, std::uint32_t length);
  void ExtendSequential(RecordView record, const Piece& piece);
  void ClearJournal();
  bool FitsItsBlock(const RecordView& record);
  void Replay();
  void EnterSequentialMode(std::uint32_t index, std::uint32_t offset);
  void LoadCache(std::uint32_t index);
  void EnsureCache(std::uint32_t index);
  void CopyToCache(std::uint32_t index, std::uint32_t offset, const std::uint8_t* data, std::uint32_t length);
  void WriteBack(std::uint32_t index);
  void WriteBackDirty();
  HWAPI_Result WriteInternal(std::uint32_t index, std::uint32_t offset, const std::uint8_t* source,
                             std::uint32_t length);

  // The journal's bytes in memory and how many of them are in use. Its
  // room is kept when it shrinks, so that an append only copies its bytes.
  class JournalImage {
   public:
    std::size_t size() const { return m_used; }
    std::uint8_t* data() { return m_bytes.data(); }
    const std::uint8_t* data() const { return m_bytes.data(); }
    std::uint8_t& operator[](std::size_t at) { return m_bytes[at]; }
    const std::uint8_t& operator[](std::size_t at) const { return m_bytes[at]; }
    // The first `count` bytes set to `value`, the rest out of use.
    void assign(std::size_t count, std::uint8_t value) {
      Reserve(count);
      std::fill(m_bytes.begin(), m_bytes.begin() + std::ptrdiff_t(count), value);
      m_used = count;
    }
    // Bytes taken into use read zero.
    void resize(std::size_t count) {
      Reserve(count);
      if (count > m_used)
        std::fill(m_bytes.begin() + std::ptrdiff_t(m_used), m_bytes.begin() + std::ptrdiff_t(count), 0);
      m_used = count;
    }
    // The bytes added behind the ones in use; where they go.
    std::uint8_t* Append(std::size_t length) {
      Reserve(m_used + length);
      std::uint8_t* at = &m_bytes[m_used];
      m_used += length;
      return at;
    }

    // The same for bytes the room already holds.
    std::uint8_t* AppendInRoom(std::size_t length) {
      std::uint8_t* at = m_bytes.data() + m_used;
      m_used += length;
      return at;
    }

   private:
    void Reserve(std::size_t count) {
      if (count > m_bytes.size()) m_bytes.resize(count, 0);
    }
    std::vector<std::uint8_t> m_bytes = std::vector<std::uint8_t>(JournalSize, 0);
    std::size_t m_used = 0;
  };

  // Whether a test watches the journal's steps (every change then takes
  // the way that reports them).
  static inline bool s_journalWatched = false;

  std::vector<HwapiMemoryArea*> m_blocks;
  HwapiMemoryArea* m_journalAreas[JournalAreaCount];
  // The journal areas' mapped bytes: an append copies its few bytes there
  // itself, in place of two calls down to the area's file each.
  HwapiMemoryBytes m_journalBytes[JournalAreaCount];
  JournalImage m_journal;
  AppendCursor m_cursor;
  std::vector<std::unique_ptr<Cache>> m_caches;
  std::uint8_t m_journalLoaded;
  std::uint8_t m_sequentialMode;
};

}  // namespace Alarm
