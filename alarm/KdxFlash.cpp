#include "alarm/KdxFlash.h"

#include "alarm/MemoryGuids.h"
#include "utility/ByteOrder.h"
#include "utility/ClockTime.h"
#include "utility/Log.h"

#include <boost/container/small_vector.hpp>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace Alarm {

namespace {

const char16_t JournalAreaName[] = u"KDX_History_Buffer";

// Set by tests only; every journal change asks for it twice.
KdxFlash::JournalHook hook;

inline void RunHook(KdxFlash::JournalStep step) {
  // The steps' bytes reach the areas in their order: a copy into an area's
  // mapping is a plain store, which the compiler must not move past the
  // next step's (a kill between them keeps the first alone).
  std::atomic_signal_fence(std::memory_order_seq_cst);
  if (hook) hook(step);
}

// Least significant byte first; one store where the machine is so too, as
// the record's length is read back as one load at the next append.
template <typename Bytes>
void PutU32(Bytes& bytes, std::size_t at, std::uint32_t value) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  std::memcpy(&bytes[at], &value, sizeof value);
#else
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
#endif
}

// A copy of a few bytes, as an append's mostly are (one entry of the
// history, a record's length): inline moves in place of a call.
inline void CopyBytes(std::uint8_t* to, const std::uint8_t* from, std::size_t length) {
  if (length == 8)
    std::memcpy(to, from, 8);
  else if (length == 4)
    std::memcpy(to, from, 4);
  else
    std::memcpy(to, from, length);
}

void Check(HWAPI_Result result) {
  if (result != HWAPI_Success) throw HwapiError(result);
}

// What an area of the journal holds when it holds no record.
const std::uint8_t JournalAreaZeros[KdxFlash::JournalAreaSize] = {};

}  // namespace

void KdxFlash::SetJournalHook(const JournalHook& h) {
  hook = h;
  s_journalWatched = !hook.empty();
}

KdxFlash::KdxFlash() : m_journalLoaded(0), m_sequentialMode(0) {
  m_journal.assign(2, 0);
  std::fill(std::begin(m_journalAreas), std::end(m_journalAreas), nullptr);
}

KdxFlash::~KdxFlash() {
  m_cursor.room = 0;
  Flush();
  m_caches.clear();
  for (HwapiMemoryArea*& area : m_blocks)
    if (area) HWAPI_MemoryClose(&area);
  for (HwapiMemoryArea*& area : m_journalAreas)
    if (area) HWAPI_MemoryClose(&area);
}

bool KdxFlash::AnyJournalAreaPresent() {
  for (std::uint32_t a = 0; a < JournalAreaCount; ++a) {
    const HWAPI_Guid guid = ParseGuid(JournalAreaGuids[a]);
    HwapiMemoryArea* area = nullptr;
    if (HWAPI_MemoryOpen(&guid, 2, &area) == HWAPI_Success) {
      HWAPI_MemoryClose(&area);
      return true;
    }
  }
  return false;
}

void KdxFlash::SetBlockCount(std::uint32_t count) {
  m_cursor.room = 0;
  m_blocks.resize(count, nullptr);
  m_caches.resize(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    if (!m_caches[i]) {
      m_caches[i].reset(new Cache);
      m_caches[i]->index = static_cast<std::uint8_t>(i);
    }
  }
}

HWAPI_Result KdxFlash::Create(const HWAPI_Guid& guid, std::uint32_t memoryType, std::uint32_t size,
                              const std::u16string& name, std::uint32_t index) {
  m_cursor.room = 0;
  if (index >= m_blocks.size() || m_blocks[index]) return HWAPI_InvalidArgument;
  try {
    EnsureJournal();
    Check(HWAPI_MemoryCreate(&guid, memoryType, size, name.c_str(), &m_blocks[index]));
  } catch (const HwapiError& e) {
    return e.GetCode();
  }
  return HWAPI_Success;
}

HWAPI_Result KdxFlash::Open(const HWAPI_Guid& guid, std::uint32_t memoryType, std::uint32_t index) {
  m_cursor.room = 0;
  if (index >= m_blocks.size() || m_blocks[index]) return HWAPI_InvalidArgument;
  try {
    EnsureJournal();
    Check(HWAPI_MemoryOpen(&guid, memoryType, &m_blocks[index]));
  } catch (const HwapiError& e) {
    return e.GetCode();
  }
  return HWAPI_Success;
}

HWAPI_Result KdxFlash::GetSize(std::uint32_t index, std::uint32_t& size) {
  if (!IsOpen(index)) return HWAPI_InvalidArgument;
  return HWAPI_MemoryGetSize(m_blocks[index], &size);
}

HWAPI_Result KdxFlash::Read(std::uint32_t index, std::uint32_t offset, void* destination, std::uint32_t length) {
  m_cursor.room = 0;
  if (!IsOpen(index)) return HWAPI_InvalidArgument;
  try {
    EnsureCache(index);
    Replay();
    const Cache& cache = *m_caches[index];
    if (static_cast<std::uint64_t>(offset) + length > cache.bytes.size()) return HWAPI_InvalidArgument;
    std::memcpy(destination, cache.bytes.data() + offset, length);
  } catch (const HwapiError& e) {
    return e.GetCode();
  }
  return HWAPI_Success;
}

HWAPI_Result KdxFlash::Write(std::uint32_t index, std::uint32_t offset, const void* source, std::uint32_t length) {
  const std::uint8_t* bytes = static_cast<const std::uint8_t*>(source);
  if (AppendAtCursor(index, offset, bytes, length)) return HWAPI_Success;
  return WriteAnyWay(index, offset, bytes, length);
}

// Every write the cursor does not take; kept out of line, so that the
// short way pays for none of its registers.
HWAPI_Result KdxFlash::WriteAnyWay(std::uint32_t index, std::uint32_t offset, const std::uint8_t* bytes,
                                   std::uint32_t length) {
  m_cursor.room = 0;
  try {
    // The history's append: in sequential mode, right where the one record
    // ends, in the block's loaded cache and small enough for the journal.
    // The walk of WriteInternal would come to the same extension.
    if (m_sequentialMode && GetJournalRecordCount() == 1 && length > 0 && length + RecordHeaderSize <= JournalSize) {
      const RecordView record = RecordAt(2);
      if (record.index == index && offset == record.End() && IsOpen(index) && m_caches[index]->loaded &&
          std::uint64_t(offset) + length <= m_caches[index]->bytes.size()) {
        // Short of the chunk's end, the append only extends the record.
        if (offset % AppendChunk + length < AppendChunk) {
          if (!AppendInPlace(record, bytes, length)) ExtendLastRecord(record, bytes, length);
        } else
          ExtendSequential(record, Piece{offset, bytes, length});
        PlaceCursor();
        return HWAPI_Success;
      }
    }
    if (!IsOpen(index)) return HWAPI_InvalidArgument;
    const HWAPI_Result result = WriteInternal(index, offset, bytes, length);
    if (result == HWAPI_Success) PlaceCursor();
    return result;
  } catch (const HwapiError& e) {
    return e.GetCode();
  }
}

// After a write that left the journal one sequential record (the history's
// appends): where the next append may go the short way, if anywhere.
void KdxFlash::PlaceCursor() {
  m_cursor.room = 0;
  if (s_journalWatched || !m_sequentialMode || GetJournalRecordCount() != 1 || m_journal.size() < 2 + RecordHeaderSize)
    return;
  const RecordView record = RecordAt(2);
  const std::size_t position = m_journal.size();
  if (position != 2 + RecordHeaderSize + std::size_t(record.length) || !IsOpen(record.index) ||
      !m_caches[record.index]->loaded)
    return;
  const std::size_t area = position / JournalAreaSize;
  const std::size_t at = position % JournalAreaSize;
  if (area >= JournalAreaCount) return;
  const HwapiMemoryBytes& dataArea = m_journalBytes[area];
  const HwapiMemoryBytes& lengthArea = m_journalBytes[0];
  if (!dataArea.IsFresh() || !lengthArea.IsFresh() || at >= dataArea.size || RecordLengthAt + 4 > lengthArea.size)
    return;
  const std::uint64_t end = std::uint64_t(record.offset) + record.length;
  const std::uint64_t blockSize = m_caches[record.index]->bytes.size();
  if (end >= blockSize) return;
  std::uint64_t room = AppendChunk - 1 - end % AppendChunk;
  room = std::min<std::uint64_t>(room, dataArea.size - at);
  room = std::min<std::uint64_t>(room, blockSize - end);
  room = std::min<std::uint64_t>(room, JournalSize - RecordHeaderSize - record.length);
  m_cursor.index = record.index;
  m_cursor.offset = static_cast<std::uint32_t>(end);
  m_cursor.recordLength = record.length;
  m_cursor.data = dataArea.bytes + at;
  m_cursor.lengthField = lengthArea.bytes + RecordLengthAt;
  m_cursor.dataStale = dataArea.stale;
  m_cursor.lengthStale = lengthArea.stale;
  m_cursor.room = static_cast<std::uint32_t>(room);
}

HWAPI_Result KdxFlash::WriteInternal(std::uint32_t index, std::uint32_t offset, const std::uint8_t* source,
                                     std::uint32_t length) {
  EnsureCache(index);
  if (static_cast<std::uint64_t>(offset) + length > m_caches[index]->bytes.size()) return HWAPI_InvalidArgument;
  if (length == 0) return HWAPI_Success;

  // Too large for the journal: straight to the block.
  if (length + RecordHeaderSize > JournalSize) {
    Replay();
    CopyToCache(index, offset, source, length);
    WriteBack(index);
    if (m_sequentialMode) EnterSequentialMode(index, offset + length);
    return HWAPI_Success;
  }
  if (GetJournalRecordCount() == 0) {
    AppendRecord(index, offset, source, length);
    return HWAPI_Success;
  }

  // The pieces of the write that no record took yet; a write mostly stays
  // one piece, so they live on the stack.
  typedef boost::container::small_vector<Piece, 4> Pieces;
  Pieces pending(1, Piece{offset, source, length});
  Pieces next;
  const std::uint16_t count = GetJournalRecordCount();
  std::size_t position = 2;
  for (std::uint16_t r = 0; r < count && !pending.empty(); ++r) {
    const RecordView record = RecordAt(position);
    const bool last = r + 1 == count;
    next.clear();
    for (std::size_t p = 0; p < pending.size(); ++p) {
      const Piece& piece = pending[p];
      if (!m_sequentialMode && m_journal.size() + piece.length + RecordHeaderSize > JournalSize) {
        Replay();
        next.insert(next.end(), pending.begin() + std::ptrdiff_t(p), pending.end());
        for (const Piece& rest : next) AppendRecord(index, rest.offset, rest.data, rest.length);
        return HWAPI_Success;
      }
      if (record.index != index || piece.End() <= record.offset || piece.offset > record.End() ||
          (record.length > 0 && piece.End() == record.offset)) {
        next.push_back(piece);
        continue;
      }
      // Bytes inside the record replace its data in place.
      const std::uint32_t from = std::max(piece.offset, record.offset);
      const std::uint32_t to = std::min(piece.End(), record.End());
      if (to > from) {
        const std::size_t at = record.position + RecordHeaderSize + (from - record.offset);
        std::memcpy(&m_journal[at], piece.data + (from - piece.offset), to - from);
        WriteJournalBytes(at, to - from);
      }
      if (piece.offset < record.offset) next.push_back(piece.Before(record.offset));
      if (piece.End() > record.End()) {
        const Piece tail = piece.From(record.End());
        if (!last)
          next.push_back(tail);
        else if (m_sequentialMode)
          ExtendSequential(record, tail);
        else
          ExtendLastRecord(record, tail.data, tail.length);
      }
    }
    pending.swap(next);
    if (last) break;
    position = record.position + RecordHeaderSize + record.length;
  }
  for (const Piece& piece : pending) {
    if (!m_sequentialMode && m_journal.size() + piece.length + RecordHeaderSize > JournalSize) Replay();
    AppendRecord(index, piece.offset, piece.data, piece.length);
  }
  return HWAPI_Success;
}

HWAPI_Result KdxFlash::Erase(std::uint32_t index) {
  m_cursor.room = 0;
  if (!IsOpen(index)) return HWAPI_InvalidArgument;
  try {
    Replay();
    Check(HWAPI_MemoryErase(m_blocks[index]));
    std::uint32_t size = 0;
    Check(HWAPI_MemoryGetSize(m_blocks[index], &size));
    Cache& cache = *m_caches[index];
    cache.bytes.assign(size, 0xFF);
    cache.dirty = cache.dirtyFrom = cache.dirtyTo = 0;
    cache.loaded = 1;
  } catch (const HwapiError& e) {
    return e.GetCode();
  }
  return HWAPI_Success;
}

HWAPI_Result KdxFlash::Close(std::uint32_t index) {
  m_cursor.room = 0;
  if (!IsOpen(index)) return HWAPI_InvalidArgument;
  HWAPI_Result result = HWAPI_Success;
  try {
    Replay();
    if (m_caches[index]->dirty > 0) WriteBack(index);
  } catch (const HwapiError& e) {
    result = e.GetCode();
  }
  HWAPI_MemoryClose(&m_blocks[index]);
  m_blocks[index] = nullptr;
  Cache& cache = *m_caches[index];
  cache.bytes.clear();
  cache.loaded = 0;
  cache.dirty = cache.dirtyFrom = cache.dirtyTo = 0;
  return result;
}

HWAPI_Result KdxFlash::ResetJournal() {
  m_cursor.room = 0;
  if (m_journalLoaded) return HWAPI_Failure;
  try {
    LoadJournal(true);
  } catch (const HwapiError& e) {
    return e.GetCode();
  }
  return HWAPI_Success;
}

HWAPI_Result KdxFlash::SetAppendPosition(std::uint32_t index, std::uint32_t offset) {
  m_cursor.room = 0;
  if (index >= m_blocks.size()) return HWAPI_InvalidArgument;
  try {
    EnsureJournal();
    m_sequentialMode = 0;
    if (GetJournalRecordCount() > 0) {
      Replay();
      ClearJournal();
    }
    EnterSequentialMode(index, offset);
  } catch (const HwapiError& e) {
    return e.GetCode();
  }
  return HWAPI_Success;
}

HWAPI_Result KdxFlash::Flush() {
  m_cursor.room = 0;
  try {
    Replay();
    WriteBackDirty();
  } catch (const HwapiError& e) {
    return e.GetCode();
  }
  return HWAPI_Success;
}

void KdxFlash::EnsureJournal() {
  if (!m_journalLoaded) LoadJournal(false);
}

void KdxFlash::LoadJournal(bool clear) {
  for (std::uint32_t a = 0; a < JournalAreaCount; ++a) {
    if (m_journalAreas[a]) continue;
    const HWAPI_Guid guid = ParseGuid(JournalAreaGuids[a]);
    if (HWAPI_MemoryOpen(&guid, 2, &m_journalAreas[a]) != HWAPI_Success) {
      Check(HWAPI_MemoryCreate(&guid, 2, JournalAreaSize, JournalAreaName, &m_journalAreas[a]));
      // A new area reads erased (0xFF), which is no journal at all.
      clear = true;
    }
  }
  for (std::uint32_t a = 0; a < JournalAreaCount; ++a)
    if (HWAPI_MemoryGetBytes(m_journalAreas[a], &m_journalBytes[a]) != HWAPI_Success)
      m_journalBytes[a] = HwapiMemoryBytes();
  m_journal.assign(JournalSize, 0);
  if (clear) {
    for (std::uint32_t a = 0; a < JournalAreaCount; ++a)
      Check(HWAPI_MemoryWrite(m_journalAreas[a], 0, JournalAreaZeros, JournalAreaSize));
  } else {
    for (std::uint32_t a = 0; a < JournalAreaCount; ++a)
      Check(HWAPI_MemoryRead(m_journalAreas[a], 0, &m_journal[a * JournalAreaSize], JournalAreaSize));
  }
  const std::uint16_t count = GetJournalRecordCount();
  std::size_t position = 2;
  for (std::uint16_t r = 0; r < count; ++r) {
    const bool headerFits = position + RecordHeaderSize <= m_journal.size();
    if (!headerFits ||
        KPN::Utility::U32At(m_journal.data(), position + 5) > m_journal.size() - position - RecordHeaderSize) {
      // A journal that does not hold its count of records is left as it
      // is in its areas and not loaded: the image goes back to an empty
      // count, so no later replay walks the records it claims.
      m_journal.assign(2, 0);
      throw HwapiError(HWAPI_Failure);
    }
    position += RecordHeaderSize + KPN::Utility::U32At(m_journal.data(), position + 5);
  }
  m_journal.resize(count == 0 ? 2 : position);
  m_journalLoaded = 1;
}

// An append's bytes mostly lie within one area whose mapping is still the
// area's: they are copied there as the area's write would copy them.
inline void KdxFlash::WriteJournalBytes(std::size_t position, std::size_t length) {
  const std::size_t area = position / JournalAreaSize;
  const std::size_t at = position % JournalAreaSize;
  if (area < JournalAreaCount && at + length <= JournalAreaSize) {
    const HwapiMemoryBytes& bytes = m_journalBytes[area];
    if (at + length <= bytes.size && bytes.IsFresh()) {
      CopyBytes(bytes.bytes + at, &m_journal[position], length);
      return;
    }
  }
  WriteJournalBytesByCalls(position, length);
}

void KdxFlash::WriteJournalBytesByCalls(std::size_t position, std::size_t length) {
  if (length == 0) return;
  // Mostly within one area.
  const std::size_t at = position % JournalAreaSize;
  if (at + length <= JournalAreaSize && position / JournalAreaSize < JournalAreaCount) {
    HwapiMemoryArea* area = m_journalAreas[position / JournalAreaSize];
    if (!area) throw HwapiError(HWAPI_Failure);
    Check(HWAPI_MemoryWrite(area, std::uint32_t(at), &m_journal[position], std::uint32_t(length)));
    return;
  }
  while (length > 0) {
    const std::uint32_t area = static_cast<std::uint32_t>(position / JournalAreaSize);
    const std::uint32_t at = static_cast<std::uint32_t>(position % JournalAreaSize);
    const std::uint32_t run = static_cast<std::uint32_t>(std::min<std::size_t>(length, JournalAreaSize - at));
    if (area >= JournalAreaCount || !m_journalAreas[area]) throw HwapiError(HWAPI_Failure);
    Check(HWAPI_MemoryWrite(m_journalAreas[area], at, &m_journal[position], run));
    position += run;
    length -= run;
  }
}

void KdxFlash::SetRecordCount(std::uint16_t count) {
  m_journal[0] = static_cast<std::uint8_t>(count);
  m_journal[1] = static_cast<std::uint8_t>(count >> 8);
  WriteJournalBytes(0, 2);
}

inline KdxFlash::RecordView KdxFlash::RecordAt(std::size_t position) const {
  RecordView view;
  view.position = position;
  view.index = m_journal[position];
  view.offset = KPN::Utility::U32At(m_journal.data(), position + 1);
  view.length = KPN::Utility::U32At(m_journal.data(), position + 5);
  return view;
}

void KdxFlash::AppendRecord(std::uint32_t index, std::uint32_t offset, const std::uint8_t* data, std::uint32_t length) {
  if (m_sequentialMode) {
    CopyToCache(index, offset, data, length);
    return;
  }
  // The record counts only once its bytes are stored: data first, then the
  // count, each write on storage before the call returns.
  const std::size_t position = m_journal.size();
  m_journal.resize(position + RecordHeaderSize + length);
  m_journal[position] = static_cast<std::uint8_t>(index);
  PutU32(m_journal, position + 1, offset);
  PutU32(m_journal, position + 5, length);
  if (length) std::memcpy(&m_journal[position + RecordHeaderSize], data, length);
  try {
    WriteJournalBytes(position, RecordHeaderSize + length);
  } catch (...) {
    m_journal.resize(position);
    throw;
  }
  RunHook(JournalDataWritten);
  SetRecordCount(static_cast<std::uint16_t>(GetJournalRecordCount() + 1));
  RunHook(JournalCountWritten);
}

// The common append, one entry or a few: its bytes and then the record's
// new length go straight into the journal's mapped areas, in the order and
// with the bytes ExtendLastRecord writes. False, with nothing written, when
// the bytes would cross an area, an area is not mapped or no longer the
// area's, or a test watches the journal's steps.
inline bool KdxFlash::AppendInPlace(const RecordView& record, const std::uint8_t* data, std::uint32_t length) {
  const std::size_t position = m_journal.size();
  const std::size_t area = position / JournalAreaSize;
  const std::size_t at = position % JournalAreaSize;
  const std::size_t lengthAt = record.position + 5;
  if (hook || area >= JournalAreaCount || lengthAt + 4 > JournalAreaSize) return false;
  const HwapiMemoryBytes& dataArea = m_journalBytes[area];
  const HwapiMemoryBytes& lengthArea = m_journalBytes[0];
  if (at + length > dataArea.size || lengthAt + 4 > lengthArea.size || !dataArea.IsFresh() || !lengthArea.IsFresh())
    return false;
  CopyBytes(m_journal.Append(length), data, length);
  CopyBytes(dataArea.bytes + at, data, length);
  // The bytes before the length that counts them, as RunHook orders them.
  std::atomic_signal_fence(std::memory_order_seq_cst);
  const std::uint32_t recordLength = record.length + length;
  PutU32(m_journal, lengthAt, recordLength);
  CopyBytes(lengthArea.bytes + lengthAt, &m_journal[lengthAt], 4);
  return true;
}

inline void KdxFlash::ExtendLastRecord(const RecordView& record, const std::uint8_t* data, std::uint32_t length) {
  const std::size_t position = m_journal.size();
  CopyBytes(m_journal.Append(length), data, length);
  try {
    WriteJournalBytes(position, length);
  } catch (...) {
    m_journal.resize(position);
    throw;
  }
  RunHook(JournalDataWritten);
  PutU32(m_journal, record.position + 5, record.length + length);
  WriteJournalBytes(record.position + 5, 4);
  RunHook(JournalCountWritten);
}

void KdxFlash::ExtendSequential(RecordView record, const Piece& piece) {
  const std::uint32_t block = record.index;
  std::uint32_t offset = piece.offset;
  const std::uint8_t* data = piece.data;
  std::uint32_t left = piece.length;
  while (left > 0) {
    const std::uint32_t boundary = (offset / AppendChunk + 1) * AppendChunk;
    const std::uint32_t run = std::min(left, boundary - offset);
    ExtendLastRecord(record, data, run);
    record.length += run;
    offset += run;
    data += run;
    left -= run;
    if (offset == boundary) {
      // Each chunk of appended entries goes to the block in one write;
      // the replay starts a new append record where this one ended.
      Replay();
      if (left == 0) break;
      record = RecordAt(2);
      if (record.End() != offset) {
        CopyToCache(block, offset, data, left);
        break;
      }
    }
  }
}

void KdxFlash::ClearJournal() {
  if (m_journalAreas[0]) Check(HWAPI_MemoryWrite(m_journalAreas[0], 2, JournalAreaZeros, JournalAreaSize - 2));
  for (std::uint32_t a = 1; a < JournalAreaCount; ++a)
    if (m_journalAreas[a]) Check(HWAPI_MemoryWrite(m_journalAreas[a], 0, JournalAreaZeros, JournalAreaSize));
  m_journal.assign(2, 0);
  SetRecordCount(0);
}

// Only a damaged journal holds a record that reaches past its block (every
// write is checked before it is journalled): it is skipped, so that the
// rest is replayed and the history stays readable, where failing every read
// would end each start.
bool KdxFlash::FitsItsBlock(const RecordView& record) {
  if (record.length == 0 || record.index >= m_caches.size() || !IsOpen(record.index)) return false;
  EnsureCache(record.index);
  return static_cast<std::uint64_t>(record.offset) + record.length <= m_caches[record.index]->bytes.size();
}

void KdxFlash::Replay() {
  if (m_journal.size() <= 2) return;
  if (m_journal.size() == 2 + RecordHeaderSize && GetJournalRecordCount() == 1 && RecordAt(2).length == 0) return;
  const std::uint16_t count = GetJournalRecordCount();
  if (!m_sequentialMode) {
    std::size_t position = 2;
    for (std::uint16_t r = 0; r < count; ++r) {
      const RecordView record = RecordAt(position);
      if (FitsItsBlock(record))
        CopyToCache(record.index, record.offset, &m_journal[position + RecordHeaderSize], record.length);
      position += RecordHeaderSize + record.length;
    }
    WriteBackDirty();
    ClearJournal();
    return;
  }
  if (count != 1) throw HwapiError(HWAPI_Failure);
  const RecordView record = RecordAt(2);
  if (record.length == 0) return;
  if (FitsItsBlock(record)) {
    CopyToCache(record.index, record.offset, &m_journal[2 + RecordHeaderSize], record.length);
    WriteBack(record.index);
  }
  std::uint32_t index = record.index;
  std::uint32_t offset = record.End();
  if (offset >= SequentialBlockLimit) {
    index = m_blocks.empty() ? 0 : (index + 1) % static_cast<std::uint32_t>(m_blocks.size());
    offset = 0;
  }
  m_sequentialMode = 0;
  ClearJournal();
  EnterSequentialMode(index, offset);
}

void KdxFlash::EnterSequentialMode(std::uint32_t index, std::uint32_t offset) {
  m_sequentialMode = 0;
  if (GetJournalRecordCount() > 0) ClearJournal();
  AppendRecord(index, offset, nullptr, 0);
  m_sequentialMode = 1;
}

void KdxFlash::EnsureCache(std::uint32_t index) {
  if (!m_caches[index]->loaded) LoadCache(index);
}

void KdxFlash::LoadCache(std::uint32_t index) {
  Cache& cache = *m_caches[index];
  std::uint32_t size = 0;
  Check(HWAPI_MemoryGetSize(m_blocks[index], &size));
  cache.bytes.assign(size, 0xFF);
  Check(HWAPI_MemoryRead(m_blocks[index], 0, cache.bytes.data(), size));
  cache.dirty = cache.dirtyFrom = cache.dirtyTo = 0;
  cache.loaded = 1;
  KPN_LOG(kq::Logger::Log::Debug, "KdxFlash") << "Read: " << index << ":0 Size: " << size << "\n";
}

void KdxFlash::CopyToCache(std::uint32_t index, std::uint32_t offset, const std::uint8_t* data, std::uint32_t length) {
  if (length == 0) return;
  EnsureCache(index);
  Cache& cache = *m_caches[index];
  if (static_cast<std::uint64_t>(offset) + length > cache.bytes.size()) throw HwapiError(HWAPI_InvalidArgument);
  std::memcpy(cache.bytes.data() + offset, data, length);
  if (cache.dirtyFrom == cache.dirtyTo) {
    cache.dirtyFrom = offset;
    cache.dirtyTo = offset + length;
  } else {
    cache.dirtyFrom = std::min(cache.dirtyFrom, offset);
    cache.dirtyTo = std::max(cache.dirtyTo, offset + length);
  }
  cache.dirty += length;
  if (cache.dirty > WriteBackThreshold) WriteBack(index);
}

// The block takes the cache's changed bytes: the rest of it holds the
// cache's bytes already, so the block reads as the whole cache afterwards.
void KdxFlash::WriteBack(std::uint32_t index) {
  Cache& cache = *m_caches[index];
  if (!cache.loaded || !m_blocks[index]) return;
  const std::uint32_t from = cache.dirtyFrom;
  const std::uint32_t length = cache.dirtyTo - from;
  if (length > 0) {
    const std::uint32_t start = KPN::Utility::GetTickCount();
    Check(HWAPI_MemoryWrite(m_blocks[index], from, cache.bytes.data() + from, length));
    KPN_LOG(kq::Logger::Log::Debug, "KdxFlash") << "Write: " << index << ":" << from << " Size: " << length << " in "
                                                << (KPN::Utility::GetTickCount() - start) << " ticks\n";
  }
  cache.dirty = cache.dirtyFrom = cache.dirtyTo = 0;
}

void KdxFlash::WriteBackDirty() {
  for (std::uint32_t i = 0; i < m_caches.size(); ++i)
    if (m_caches[i]->dirty > 0) WriteBack(i);
}

}  // namespace Alarm
