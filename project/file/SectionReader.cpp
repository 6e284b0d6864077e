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

bool SectionReader::ReadRaw(void* buffer, std::size_t size) {
  std::uint32_t got = 0;
  return m_stream.Seek(m_position) && m_stream.Read(buffer, static_cast<std::uint32_t>(size), &got) && got == size;
}

bool SectionReader::TryReadBeyond(void* buffer, std::size_t size) {
  static const std::size_t WindowSize = 64 * 1024;
  if (size == 0) return true;
  if (!Fits(m_position, size, 1)) return false;
  const bool inWindow = m_position >= m_windowStart && m_position + size <= m_windowStart + m_window.size();
  if (!inWindow) {
    if (size >= WindowSize) {
      if (!ReadRaw(buffer, size)) return false;
      m_position += size;
      return true;
    }
    m_window.resize(std::size_t(std::min<std::uint64_t>(WindowSize, m_size - m_position)));
    m_windowStart = m_position;
    if (!ReadRaw(m_window.data(), m_window.size())) {
      m_window.clear();
      return false;
    }
  }
  std::memcpy(buffer, m_window.data() + (m_position - m_windowStart), size);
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
