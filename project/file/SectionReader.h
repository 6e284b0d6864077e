#pragma once
// Bounded reading of the sections of a binary project file. Every count and
// offset comes from the file itself, so each one is checked against the
// file size before anything is reserved or read; a section that does not
// fit, or a read that comes back short, is a load error that names the
// section. Reads go through a read-ahead window, so the many small
// records of a section cost no system call each.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace KPN {
namespace Utility {
class FileStream;
}
namespace DeSer {

class ProjectFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class SectionReader {
 public:
  SectionReader(KPN::Utility::FileStream& stream, std::uint64_t fileSize, std::string fileName = std::string())
      : m_stream(stream), m_size(fileSize), m_fileName(std::move(fileName)) {}

  std::uint64_t FileSize() const { return m_size; }
  // The path the operator sees when a table of the file cannot be read.
  const std::string& FileName() const { return m_fileName; }
  std::uint64_t Position() const { return m_position; }
  KPN::Utility::FileStream& Stream() { return m_stream; }

  // Throws ProjectFileError unless count items of itemSize bytes from
  // offset lie inside the file.
  void Require(std::uint64_t offset, std::uint64_t count, std::uint64_t itemSize, const char* section) const;
  // True when they do. Inline, as Seek: a text table checks and seeks
  // once per text.
  bool Fits(std::uint64_t offset, std::uint64_t count, std::uint64_t itemSize) const {
    if (offset > m_size) return false;
    const std::uint64_t room = m_size - offset;
    if (itemSize <= 1) return itemSize == 0 || count <= room;
    return count <= room / itemSize;
  }
  // The text that says they do not.
  std::string DoesNotFit(std::uint64_t offset, std::uint64_t count, std::uint64_t itemSize) const;

  void Seek(std::uint64_t offset, const char* section) {
    if (offset > m_size) FailSeek(offset, section);
    m_position = offset;
  }
  // Exactly size bytes at the current position; throws on a short read.
  void Read(void* buffer, std::size_t size, const char* section) {
    if (!TryRead(buffer, size)) FailShortRead(section, size);
  }
  // Exactly size bytes; false (nothing thrown) when they are not there.
  // Bytes the window holds are copied here; the rest is TryReadBeyond's.
  bool TryRead(void* buffer, std::size_t size) {
    const std::uint64_t at = m_position - m_windowStart;
    if (m_position >= m_windowStart && at <= m_windowSize && size <= m_windowSize - at && size != 0) {
      std::memcpy(buffer, m_window.get() + at, size);
      m_position += size;
      return true;
    }
    return TryReadBeyond(buffer, size);
  }
  void ReadAt(std::uint64_t offset, void* buffer, std::size_t size, const char* section);
  // Bytes up to the next NUL (not included); throws when none follows.
  std::string ReadToNul(const char* section);

  // Gives the read-ahead window back; a later read fills it again. A
  // load ends with it: the few reads after it need no window.
  void ReleaseWindow() {
    m_window.reset();
    m_windowSize = m_windowRoom = 0;
    m_windowStart = 0;
  }

  [[noreturn]] static void Fail(const char* section, const std::string& what);
  // For the tables whose damage the operator is told of as an unreadable
  // file ("Can't find or read from file"), not as a broken structure:
  // logs what is wrong, raises the message (the start goes on) and
  // answers false, which the reader hands on as its failure.
  bool ReportUnreadable(const char* section, const std::string& what) const;

 private:
  // Reads at offset straight from the stream.
  bool ReadRaw(std::uint64_t offset, void* buffer, std::size_t size);
  // TryRead of bytes that are not all in the window.
  bool TryReadBeyond(void* buffer, std::size_t size);
  [[noreturn]] void FailShortRead(const char* section, std::size_t size) const;
  [[noreturn]] static void FailSeek(std::uint64_t offset, const char* section);

  KPN::Utility::FileStream& m_stream;
  std::uint64_t m_size;
  std::string m_fileName;
  std::uint64_t m_position = 0;
  // Read-ahead window: the records of a section are small and many.
  // Its bytes are read into it as they are: not zeroed first.
  std::unique_ptr<std::uint8_t[]> m_window;
  std::size_t m_windowSize = 0, m_windowRoom = 0;
  std::uint64_t m_windowStart = 0;
};

}  // namespace DeSer
}  // namespace KPN
