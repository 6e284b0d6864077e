#include "project/file/SectionReader.h"

#include "sysmsg/SystemMessage.h"
#include "utility/FileStream.h"
#include "utility/Log.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace KPN {
namespace DeSer {

void SectionReader::Fail(const char* section, const std::string& what) {
  throw ProjectFileError(std::string("Project file: section '") + section + "': " + what);
}

bool SectionReader::ReportUnreadable(const char* section, const std::string& what) const {
  KPN_LOG(kq::Logger::Log::Error, "DeSer") << "Project file: section '" << section << "': " << what << "\n";
  SystemMessage::CannotReadFile(m_fileName, SystemMessage::ActionContinue);
  return false;
}

void SectionReader::Require(std::uint64_t offset, std::uint64_t count, std::uint64_t itemSize,
                            const char* section) const {
  if (!Fits(offset, count, itemSize)) Fail(section, DoesNotFit(offset, count, itemSize));
}

std::string SectionReader::DoesNotFit(std::uint64_t offset, std::uint64_t count, std::uint64_t itemSize) const {
  return std::to_string(count) + " records of " + std::to_string(itemSize) + " bytes at offset " +
         std::to_string(offset) + " do not fit into the file of " + std::to_string(m_size) + " bytes";
}

void SectionReader::FailSeek(std::uint64_t offset, const char* section) {
  Fail(section, "offset " + std::to_string(offset) + " lies beyond the end of the file");
}

bool SectionReader::ReadRaw(std::uint64_t offset, void* buffer, std::size_t size) {
  // The reader knows the file's size: the stream need not ask for its end.
  std::uint32_t got = 0;
  return m_stream.ReadAt(offset, buffer, static_cast<std::uint32_t>(size), got) && got == size;
}

bool SectionReader::TryReadBeyond(void* buffer, std::size_t size) {
  static const std::size_t WindowSize = 64 * 1024;
  // A small file is read whole at its first read: its sections are read
  // in an order of their own, and windows over it read most of it twice.
  static const std::size_t WholeFileSize = 256 * 1024;
  if (size == 0) return true;
  if (!Fits(m_position, size, 1)) return false;
  const bool inWindow = m_position >= m_windowStart && m_position + size <= m_windowStart + m_windowSize;
  if (!inWindow) {
    const bool whole = m_size <= WholeFileSize;
    if (size >= WindowSize && !whole) {
      if (!ReadRaw(m_position, buffer, size)) return false;
      m_position += size;
      return true;
    }
    const std::uint64_t start = whole ? 0 : m_position;
    const std::size_t wanted = std::size_t(std::min<std::uint64_t>(whole ? m_size : WindowSize, m_size - start));
    if (wanted > m_windowRoom) {
      m_window.reset(new std::uint8_t[wanted]);
      m_windowRoom = wanted;
    }
    m_windowSize = 0;
    m_windowStart = start;
    if (!ReadRaw(start, m_window.get(), wanted)) return false;
    m_windowSize = wanted;
  }
  std::memcpy(buffer, m_window.get() + (m_position - m_windowStart), size);
  m_position += size;
  return true;
}

void SectionReader::FailShortRead(const char* section, std::size_t size) const {
  Fail(section, "the file ends before " + std::to_string(size) + " bytes at offset " + std::to_string(m_position) +
                    " could be read");
}

void SectionReader::ReadAt(std::uint64_t offset, void* buffer, std::size_t size, const char* section) {
  Seek(offset, section);
  Read(buffer, size, section);
}

std::string SectionReader::ReadToNul(const char* section) {
  std::string text;
  char c = 0;
  for (;;) {
    if (!TryRead(&c, 1)) Fail(section, "text without terminating zero byte");
    if (c == 0) return text;
    text += c;
  }
}

}  // namespace DeSer
}  // namespace KPN
