// The runtime's buffered file reading and writing: binary reads by content
// offset, line and token reads of text files, and text writes in UTF-8 or
// UTF-16LE. A byte-order mark is detected when a file is opened, written
// when one is created, and hidden from every offset the caller sees
// (content offsets count from the first byte after it). UTF-16 text is
// converted to and from the UTF-8 std::string of the runtime.
//
// One 16 KB buffer serves both directions: reads go to the file in windows
// of 8 KB (16 KB for UTF-16), writes in loads of 16 KB. A stream belongs to
// one thread at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "utility/File.h"

namespace KPN {
namespace Utility {

class FileStream {
 public:
  // The byte-order mark's bytes read as a little-endian number.
  enum Encoding : uint32_t {
    UTF8 = 0xBFBBEF,
    UTF16LE = 0xFEFF,
    UTF16BE = 0xFFFE,  // recognised only to refuse such files
    NONE = 1,
  };
  // Flags of Open. Of read, modify and write, read wins over modify and
  // modify over write. Reads need Read; writes need Modify or Write.
  enum Mode : uint32_t {
    ModeRead = 1,    // existing file, others may read too
    ModeModify = 2,  // existing file, exclusive, writes from the content start
    ModeWrite = 4,   // create or truncate, exclusive, a mark for the encoding
    ModeAtEnd = 8,   // with ModeModify: writes go to the end
  };

  FileStream();
  ~FileStream();
  FileStream(const FileStream&) = delete;
  FileStream& operator=(const FileStream&) = delete;

  // The encoding is used only when a file is created; reading and modifying
  // take it from the file. Fails on missing storage, a file that cannot be
  // opened, a UTF-16BE file, or a failing mark. An open stream is closed
  // first.
  bool Open(const std::string& path, uint32_t mode, uint32_t encoding = UTF8);
  // Flushes pending data and closes the file; the buffer stays for a later
  // Open. False (and an error in the log) when pending data could not be
  // written: that data is lost.
  bool Close();

  // Up to count bytes; a read that reaches the end is a success with a short
  // count, and at the end the count is 0. Read and Write move bytes on every
  // stream, UTF-16 ones included.
  bool Read(void* destination, uint32_t count, uint32_t* read = nullptr);
  // Up to count bytes at a content offset, straight from the file: one seek
  // and one read, where Seek and Read ask for the file's end as well (for
  // a reader that knows the size). Nothing read beyond the end. The
  // position follows the bytes read.
  bool ReadAt(uint64_t offset, void* destination, uint32_t count, uint32_t& read);
  // Content offsets. In read mode an offset at or beyond the end fails.
  bool Seek(uint64_t offset);
  bool SeekRelative(int64_t delta);
  // Writing streams: cuts the file at the position, dropping what follows.
  bool Truncate();
  // A line ends at CR LF (lone CR or LF are text); the last line may lack it.
  // False when nothing is left.
  bool ReadLine(std::string& line);
  // A token ends before the delimiter; false at the end of the data, also
  // when part of a token was collected.
  bool ReadToken(std::string& token, char delimiter);
  // Appends the next count characters (bytes, or UTF-16 units converted),
  // fewer at the end of the data.
  bool ReadText(std::string& text, uint32_t count);

  bool Write(const void* bytes, uint32_t count);
  // count is in the stream's units: UTF-16 units of the converted text for
  // UTF-16 streams, bytes otherwise; it is capped at the text's length.
  // False when nothing was written (an empty text).
  bool WriteText(const std::string& text, uint32_t count);
  bool WriteString(const std::string& text);

  bool GetFileSize(uint64_t& size);
  bool GetContentSize(uint64_t& size);
  bool IsEof();

  uint32_t GetEncoding() const { return m_encoding; }
  uint64_t GetPosition() const { return m_position; }

 private:
  static constexpr uint32_t kBufferBytes = 16384;

  bool IsOpen() const;
  bool CanRead() const;
  bool CanWrite() const;
  uint32_t UnitSize() const;
  uint32_t WindowBytes() const;
  bool ReadBom();
  bool WriteBom();
  uint32_t GetBomLength() const;
  bool FillReadBuffer();
  // True when nothing was pending or everything was written.
  bool FlushWriteBuffer();
  bool Buffer(const char* data, uint32_t bytes);
  template <typename Unit>
  bool ReadUntil(std::string& out, const std::basic_string<Unit>& delimiter, bool line);

  uint8_t m_bomScratch[4];
  uint32_t m_bomWritten;
  uint32_t m_encoding;
  uint32_t m_mode;
  File m_file;
  std::unique_ptr<char[]> m_buffer;  // kBufferBytes of data plus 4 zero bytes
  uint32_t m_filled;                 // bytes of the last read window; all past them are zero
  uint32_t m_pending;                // bytes written but not yet flushed
  uint64_t m_windowStart;            // content offset of the window's first byte
  int64_t m_windowIndex;             // byte offset of the read position in the window, -1: none
  uint32_t m_windowLength;
  uint64_t m_position;
};

}  // namespace Utility
}  // namespace KPN
