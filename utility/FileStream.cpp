/*
 * Reads and writes pass through one buffer that holds either a window of file data or bytes
 * waiting to be written. Open settles the encoding from the mark and leaves the file at the first
 * content byte. Reading goes through FillReadBuffer, which loads a window when m_windowIndex is
 * -1; the readers advance that index and set it back to -1 once the window is used up. Writing
 * collects bytes in Buffer, and FlushWriteBuffer sends them to the file when the buffer is full,
 * before a write-mode seek, and on Close. While a window is held, the file's own position is
 * already at the window's end.
 */
#include "utility/FileStream.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "utility/Charset.h"
#include "utility/Log.h"
#include "utility/StorageFolders.h"

namespace KPN {
namespace Utility {

namespace {

// A UTF-16 window can fill all kBufferBytes, so these extra bytes are what ends the scan for a NUL
// unit in ReadUntil. They also keep its look at the unit after a delimiter inside the allocation
// when the delimiter ends the window. Nothing may write to them after Open.
constexpr uint32_t kZeroTail = 4;

// The two overloads let ReadUntil finish the same way for both unit types; 8-bit text passes
// through unconverted.
std::string UnitsToUtf8(const std::string& bytes) { return bytes; }
std::string UnitsToUtf8(const std::u16string& units) { return ToUtf8(units); }

}  // namespace

FileStream::FileStream()
    : m_bomScratch(),
      m_bomWritten(0),
      m_encoding(UTF8),
      m_mode(ModeRead),
      m_file(),
      m_buffer(),
      m_filled(0),
      m_pending(0),
      m_windowStart(0),
      m_windowIndex(-1),
      m_windowLength(0),
      m_position(0) {}

FileStream::~FileStream() { Close(); }

// The buffer outlives Close, so the file handle has to be tested as well.
bool FileStream::IsOpen() const { return m_buffer && !m_file.IsInvalid(); }
bool FileStream::CanRead() const { return IsOpen() && (m_mode & ModeRead); }
bool FileStream::CanWrite() const { return IsOpen() && (m_mode & (ModeModify | ModeWrite)); }
uint32_t FileStream::UnitSize() const { return (m_encoding == UTF16LE || m_encoding == UTF16BE) ? 2 : 1; }
uint32_t FileStream::WindowBytes() const { return UnitSize() == 2 ? 16384 : 8192; }

uint32_t FileStream::GetBomLength() const {
  // NONE is the number 1 and would otherwise be counted as a mark of one byte.
  if (m_encoding == NONE) return 0;
  uint32_t n = 0;
  // Counts the bytes of the mark: 0xBFBBEF gives 3, 0xFEFF gives 2.
  for (uint32_t v = m_encoding; v; v >>= 8)
    if (v & 0xFF) ++n;
  return n;
}

bool FileStream::Open(const std::string& path, uint32_t mode, uint32_t encoding) {
  if (!m_file.IsInvalid()) Close();
  if (!IsStorageAvailable(path)) return false;
  m_position = 0;
  m_mode = mode;
  m_pending = 0;
  m_windowIndex = -1;
  m_windowLength = 0;

  bool ok = true;
  if (mode & ModeRead) {
    if (!m_file.Open(path, File::kRead | File::kOpenExisting | File::kShareRead)) return false;
    ok = ReadBom();
  } else if (mode & ModeModify) {
    if (!m_file.Open(path, File::kRead | File::kWrite | File::kOpenExisting)) return false;
    uint64_t size = 0;
    ok = m_file.GetSize(size) && ReadBom() && (!(mode & ModeAtEnd) || m_file.SeekToEnd());
  } else if (mode & ModeWrite) {
    // Only the encodings whose text this stream can write.
    if (encoding != UTF8 && encoding != UTF16LE && encoding != NONE) return false;
    // The encoding is tested before this call because opening empties an existing file; a refused
    // encoding must leave the old content alone.
    if (!m_file.Open(path, File::kRead | File::kWrite | File::kCreateAlways)) return false;
    m_encoding = encoding;
    ok = WriteBom();
  } else {
    return false;
  }
  if (ok) {
    // Allocated without throwing, so that lack of memory ends in the common failure path below,
    // which closes the file and returns false.
    m_buffer.reset(new (std::nothrow) char[kBufferBytes + kZeroTail]);
    ok = m_buffer != nullptr;
    if (ok) std::memset(m_buffer.get(), 0, kBufferBytes + kZeroTail);
  }
  if (!ok) {
    Close();
    return false;
  }
  return true;
}

bool FileStream::Close() {
  bool flushed = true;
  if (m_buffer && m_pending > 0) {
    const uint32_t lost = m_pending;
    flushed = FlushWriteBuffer();
    if (!flushed) {
      KPN_LOG(kq::Logger::Log::Error, "System")
          << "FileStream: " << lost << " bytes could not be written to '" << m_file.GetPath() << "'\n";
      // With the count cleared, a second Close, such as the destructor's, does not try to write
      // the lost bytes again.
      m_pending = 0;
      std::memset(m_buffer.get(), 0, kBufferBytes);
    }
  }
  m_windowIndex = -1;
  m_file.Close();
  return flushed;
}

bool FileStream::ReadBom() {
  // A file shorter than the scratch array fills only part of it; zeroing first keeps bytes of an
  // earlier mark from being taken for this file's.
  std::memset(m_bomScratch, 0, sizeof(m_bomScratch));
  uint32_t read = 0;
  if (!m_file.Read(m_bomScratch, sizeof(m_bomScratch), read)) return false;
  const uint8_t* b = m_bomScratch;
  if (b[0] == 0xFF && b[1] == 0xFE) {
    m_encoding = UTF16LE;
    return m_file.Seek(2);
  }
  if (b[0] == 0xFE && b[1] == 0xFF) {
    m_encoding = UTF16BE;
    // The false makes Open close the file and fail.
    return false;
  }
  if (b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) {
    m_encoding = UTF8;
    return m_file.Seek(3);
  }
  // Without a mark the bytes just examined are content, so the file goes back to offset 0.
  m_encoding = NONE;
  return m_file.Seek(0);
}

bool FileStream::WriteBom() {
  m_bomWritten = 0;
  if (m_encoding == NONE) return true;
  // Takes the lowest byte first, so 0xBFBBEF is written as EF BB BF. The mark goes straight to the
  // file, since Open creates the buffer only afterwards.
  for (uint32_t v = m_encoding; v; v >>= 8)
    if (v & 0xFF) m_bomScratch[m_bomWritten++] = static_cast<uint8_t>(v & 0xFF);
  return m_file.Write(m_bomScratch, m_bomWritten);
}

// Makes sure a window is available. Success does not mean there is data: at the end of the file it
// returns true with m_windowIndex still -1, and callers must test for that.
bool FileStream::FillReadBuffer() {
  if (m_pending > 0 && !FlushWriteBuffer()) return false;
  if (m_windowIndex != -1) return true;
  uint64_t filePosition = 0;
  if (!m_file.Tell(filePosition)) return false;
  // The file position counts the mark, content offsets do not: position 3 in a marked UTF-8 file
  // is content offset 0.
  m_windowStart = filePosition - GetBomLength();
  // The text readers stop at the first NUL unit, so every byte past the data
  // read must be zero; only the part the previous window filled can be not.
  uint32_t read = 0;
  if (!m_file.Read(m_buffer.get(), WindowBytes(), read)) {
    std::memset(m_buffer.get(), 0, kBufferBytes);
    m_filled = 0;
    return false;
  }
  // If the last window had 8192 bytes and this one has 100, bytes 100 to 8191 are cleared.
  if (m_filled > read) std::memset(m_buffer.get() + read, 0, m_filled - read);
  m_filled = read;
  m_windowLength = read;
  if (read > 0) m_windowIndex = 0;
  return true;
}

bool FileStream::FlushWriteBuffer() {
  // Window and pending bytes share the buffer, so the window is given up before writing can reuse
  // the space.
  m_windowIndex = -1;
  if (m_pending == 0) return true;
  // On failure m_pending keeps its value, so Close can try once more and report how much was lost.
  if (!m_file.Write(m_buffer.get(), m_pending)) return false;
  std::memset(m_buffer.get(), 0, kBufferBytes);
  m_pending = 0;
  return true;
}

bool FileStream::Read(void* destination, uint32_t count, uint32_t* readCount) {
  if (readCount) *readCount = 0;
  if (!CanRead()) return false;
  uint32_t copied = 0;
  // The end of the file is asked for (three system calls) only when the
  // window holds nothing and the read is small: a large read at the end
  // simply gets nothing.
  const bool straight = m_windowIndex == -1 && m_pending == 0 && count >= WindowBytes();
  if (straight || !(m_windowIndex == -1 && m_file.IsEof())) {
    char* out = static_cast<char*>(destination);
    while (copied < count) {
      // What the window does not hold, and would take more than one window
      // to hold, comes straight from the file: a large read costs one
      // system call instead of one per window.
      if (m_windowIndex == -1 && m_pending == 0 && count - copied >= WindowBytes()) {
        uint32_t got = 0;
        if (!m_file.Read(out + copied, count - copied, got)) return false;
        copied += got;
        // A short count here means the end of the file, so there is no further round.
        break;
      }
      if (!FillReadBuffer()) return false;
      if (m_windowIndex == -1) break;  // end of the data
      const uint32_t index = static_cast<uint32_t>(m_windowIndex);
      const uint32_t take = std::min(count - copied, m_windowLength - index);
      std::memcpy(out + copied, m_buffer.get() + index, take);
      copied += take;
      // Reaching the window's end gives -1, not the window length, because the other methods take
      // -1 as the sign to load more. The file already stands at the next unread byte.
      m_windowIndex = index + take >= m_windowLength ? int64_t(-1) : int64_t(index + take);
    }
  }
  if (readCount) *readCount = copied;
  m_position += copied;
  return true;
}

bool FileStream::ReadAt(uint64_t offset, void* destination, uint32_t count, uint32_t& read) {
  read = 0;
  if (!CanRead()) return false;
  // Data still to be written goes first: the ordinary way takes care.
  if (m_pending != 0) return Seek(offset) && Read(destination, count, &read);
  // The direct read below moves the file, after which the window would no longer join up with the
  // file position.
  m_windowIndex = -1;
  if (!m_file.Seek(offset + GetBomLength())) return false;
  m_position = offset;
  if (count == 0) return true;
  if (!m_file.Read(destination, count, read)) return false;
  m_position += read;
  return true;
}

bool FileStream::Seek(uint64_t offset) {
  if (!IsOpen()) return false;
  if (m_mode & ModeRead) {
    // A target inside the loaded window only moves the index, without touching the file. The
    // second bound matters for a short last window, whose space past m_windowLength holds no data.
    if (m_windowIndex != -1 && m_windowStart <= offset && offset < m_windowStart + WindowBytes() &&
        offset - m_windowStart < m_windowLength) {
      m_windowIndex = static_cast<int64_t>(offset - m_windowStart);
      m_position = offset;
      return true;
    }
    m_windowIndex = -1;
    if (!m_file.Seek(offset + GetBomLength()) || m_file.IsEof()) return false;
    m_position = offset;
    return true;
  }
  // Pending bytes belong at the old position and must be written before the file moves. There is
  // no end test here, so a writer may seek to the end to append.
  if (!FlushWriteBuffer() || !m_file.Seek(offset + GetBomLength())) return false;
  m_position = offset;
  return true;
}

bool FileStream::SeekRelative(int64_t delta) {
  if (delta < 0 && static_cast<uint64_t>(-delta) > m_position) return false;
  // A negative delta wraps in the unsigned sum and gives the right offset; the check above has
  // ruled out going below 0.
  return Seek(m_position + delta);
}

// The file is cut at its own position, which is right only after the pending bytes have been
// written.
bool FileStream::Truncate() { return CanWrite() && !(m_mode & ModeRead) && FlushWriteBuffer() && m_file.SetEnd(); }

// Collects text across windows until the delimiter is found, working in whole units so that UTF-16
// is converted once, at the end. With line set, text left at the end of the data counts as a last
// line; without it, such text is dropped and the result is false.
template <typename Unit>
bool FileStream::ReadUntil(std::string& out, const std::basic_string<Unit>& delimiter, bool line) {
  std::basic_string<Unit> collected;
  bool endsWithCr = false;
  for (;;) {
    if (m_file.IsEof() && m_windowIndex == -1) {
      if (line && !collected.empty()) break;
      return false;
    }
    if (!FillReadBuffer()) return false;
    if (m_windowIndex == -1) {
      if (line && !collected.empty()) break;
      return false;
    }
    // The window text from the index to its first NUL unit; the zero tail
    // of the buffer guarantees one.
    const Unit* p = reinterpret_cast<const Unit*>(m_buffer.get() + m_windowIndex);
    size_t length = 0;
    while (p[length] != 0) ++length;
    const std::basic_string<Unit> piece(p, length);

    // A CR LF pair split across two windows.
    if (line && endsWithCr && length > 0 && piece[0] == Unit('\n')) {
      // If one window ends in "ab\r" and the next starts with "\ncd", the search finds the pair in
      // neither. The CR already collected is removed and the LF skipped, which leaves "ab" and
      // puts the index on "c". One-unit token delimiters cannot be split this way.
      collected.pop_back();
      m_windowIndex += sizeof(Unit);
      if (m_windowIndex >= static_cast<int64_t>(m_windowLength) ||
          *reinterpret_cast<const Unit*>(m_buffer.get() + m_windowIndex) == 0)
        m_windowIndex = -1;
      break;
    }
    const size_t found = piece.find(delimiter);
    if (found == std::basic_string<Unit>::npos) {
      collected += piece;
      endsWithCr = length > 0 && piece[length - 1] == Unit('\r');
      m_windowIndex = -1;
      continue;
    }
    collected.append(piece, 0, found);
    // The index counts bytes: for UTF-16 "ab\r\ncd" the delimiter is found at unit 2 and the index
    // moves (2 + 2) * 2 = 8 bytes, to "c".
    m_windowIndex += static_cast<int64_t>((found + delimiter.size()) * sizeof(Unit));
    const Unit* next = reinterpret_cast<const Unit*>(m_buffer.get() + m_windowIndex);
    if (*next == 0 || m_windowIndex >= static_cast<int64_t>(m_windowLength)) m_windowIndex = -1;
    break;
  }
  out = UnitsToUtf8(collected);
  return true;
}

bool FileStream::ReadLine(std::string& line) {
  line.clear();
  if (!CanRead()) return false;
  if (UnitSize() == 2) return ReadUntil<char16_t>(line, u"\r\n", true);
  return ReadUntil<char>(line, "\r\n", true);
}

bool FileStream::ReadToken(std::string& token, char delimiter) {
  token.clear();
  if (!CanRead()) return false;
  if (UnitSize() == 2) {
    const std::u16string unit = ToUtf16(std::string(1, delimiter));
    // A delimiter that does not convert to exactly one unit is refused. NUL is refused too, since
    // pieces end before the first NUL and could never contain it.
    if (unit.size() != 1 || unit[0] == 0) return false;
    return ReadUntil<char16_t>(token, unit, false);
  }
  if (delimiter == '\0') return false;
  return ReadUntil<char>(token, std::string(1, delimiter), false);
}

bool FileStream::ReadText(std::string& text, uint32_t count) {
  if (!CanRead()) return false;
  const uint32_t unit = UnitSize();
  std::string bytes;
  uint32_t wanted = count * unit;
  while (wanted > 0) {
    if (m_file.IsEof() && m_windowIndex == -1) break;
    if (!FillReadBuffer()) return false;
    if (m_windowIndex == -1) break;
    const uint32_t index = static_cast<uint32_t>(m_windowIndex);
    const uint32_t take = std::min(wanted, m_windowLength - index);
    bytes.append(m_buffer.get() + index, take);
    wanted -= take;
    m_windowIndex = index + take >= m_windowLength ? int64_t(-1) : int64_t(index + take);
  }
  // Conversion waits until all bytes are together, so a surrogate pair split between two windows
  // is converted whole. An odd last byte is dropped by the division.
  if (unit == 2) {
    std::u16string units(bytes.size() / 2, u'\0');
    if (!units.empty()) std::memcpy(&units[0], bytes.data(), units.size() * 2);
    text += ToUtf8(units);
  } else {
    text += bytes;
  }
  return true;
}

// Returns with m_pending below kBufferBytes, as a buffer that becomes exactly full is flushed at
// once. With 16000 bytes pending and 1000 new ones, 384 fill the buffer, it is flushed, and 616
// stay pending.
bool FileStream::Buffer(const char* data, uint32_t bytes) {
  while (m_pending + bytes >= kBufferBytes) {
    const uint32_t room = kBufferBytes - m_pending;
    std::memcpy(m_buffer.get() + m_pending, data, room);
    m_pending = kBufferBytes;
    if (!FlushWriteBuffer()) return false;
    data += room;
    bytes -= room;
  }
  if (bytes > 0) {
    std::memcpy(m_buffer.get() + m_pending, data, bytes);
    m_pending += bytes;
  }
  return true;
}

bool FileStream::Write(const void* bytes, uint32_t count) {
  if (!CanWrite() || count == 0) return false;
  m_windowIndex = -1;
  return Buffer(static_cast<const char*>(bytes), count);
}

bool FileStream::WriteText(const std::string& text, uint32_t count) {
  if (!CanWrite() || count == 0) return false;
  m_windowIndex = -1;
  if (UnitSize() == 2) {
    const std::u16string units = ToUtf16(text);
    // The cap keeps a count larger than the converted text from reading past its end.
    const uint32_t n = std::min<uint32_t>(count, static_cast<uint32_t>(units.size()));
    if (n == 0) return false;
    return Buffer(reinterpret_cast<const char*>(units.data()), n * 2);
  }
  const uint32_t n = std::min<uint32_t>(count, static_cast<uint32_t>(text.size()));
  if (n == 0) return false;
  return Buffer(text.data(), n);
}

bool FileStream::WriteString(const std::string& text) {
  if (UnitSize() == 2) return WriteText(text, static_cast<uint32_t>(ToUtf16(text).size()));
  return WriteText(text, static_cast<uint32_t>(text.size()));
}

bool FileStream::GetFileSize(uint64_t& size) {
  if (!IsOpen() || !FlushWriteBuffer()) return false;
  return m_file.GetSize(size);
}

bool FileStream::GetContentSize(uint64_t& size) {
  if (!GetFileSize(size)) return false;
  // The subtraction is capped so that a size smaller than the mark gives 0 and does not wrap.
  size -= std::min<uint64_t>(size, GetBomLength());
  return true;
}

// The file reaches its end as soon as the last window is loaded, so unread bytes in that window
// must be ruled out too.
bool FileStream::IsEof() { return IsOpen() && m_file.IsEof() && m_windowIndex == -1; }

}  // namespace Utility
}  // namespace KPN
