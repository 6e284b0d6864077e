/*
 * Exports entries as text lines, either the system entries or the alarms. Save checks the folder
 * and then the free space, and opens the stream only when both pass. FormatLine then applies the
 * date filter to each entry and builds its line, taking system texts from the message table and
 * the others from the text service. The lines take effect with the final Commit.
 */
#include "alarm/FileSaver.h"

#include "alarm/AlarmTextService.h"
#include "device/DateTime.h"
#include "sysmsg/SystemMessage.h"
#include "utility/FileFunctions.h"
#include "utility/ReplacingFileStream.h"
#include "utility/StringFunctions.h"
#include "utility/SystemInfo.h"

#include <boost/filesystem.hpp>

#include <cstdio>
#include <stdexcept>

namespace Alarm {

namespace {

// A path with no folder part, or with its only slash in front as in "/a.txt", needs no folder and
// counts as success.
bool CreateDirectoryOf(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  if (slash == std::string::npos || slash == 0) return true;
  boost::system::error_code error;
  const boost::filesystem::path folder(path.substr(0, slash));
  if (boost::filesystem::is_directory(folder, error)) return true;
  boost::filesystem::create_directories(folder, error);
  // create_directories also returns false when the folder already exists, so the error and a
  // second look decide instead.
  return !error && boost::filesystem::is_directory(folder, error);
}

// An unknown number gives an empty text, so the entry still gets its line.
std::string SystemText(std::uint16_t number) {
  try {
    return SystemMessage::GetText(static_cast<SystemMessage::ID>(number));
  } catch (const std::out_of_range&) {
    return std::string();
  }
}

}  // namespace

FileSaver::FileSaver(const boost::shared_ptr<AlarmTextService>& texts) : m_texts(texts) {}

bool FileSaver::FormatLine(const Alarm& entry, char separator, std::uint32_t dateFilter, bool withSeverity,
                           std::string& line) const {
  const KPN::Utility::DateTime date(entry.GetTime());
  // Only day, month and year are compared, so a time at any hour selects its whole day; 0 switches
  // the filter off.
  if (dateFilter != 0) {
    const KPN::Utility::DateTime filter(dateFilter);
    if (filter.day != date.day || filter.month != date.month || filter.year != date.year) return false;
  }
  char fixed[40];
  std::snprintf(fixed, sizeof fixed, "%c%c%09u%c%02u.%02u.%04u%c%02u:%02u:%02u%c", entry.GetStateCode(), separator,
                entry.GetDisplayNumber(), separator, unsigned(date.day), unsigned(date.month), unsigned(date.year),
                separator, unsigned(date.hour), unsigned(date.minute), unsigned(date.second), separator);
  line = fixed;
  if (withSeverity) {
    static const char* const severities[] = {"ERROR\t", "WARN\t", "MSG\t"};
    const std::uint8_t severity = entry.GetSeverity();
    if (severity < 3) line += severities[severity];
  }
  const std::string text =
      entry.IsSystemEntry() ? SystemText(entry.GetNumber()) : (m_texts ? m_texts->GetText(entry) : std::string());
  line += KPN::Utility::ReplaceControlChars(text);
  // Added after the replacement so that the line end itself is not subject to it.
  line += "\r\n";
  return true;
}

void FileSaver::Save(const AlarmContainer& entries, const std::string& path, bool systemOnly, bool withSeverity,
                     char separator, std::uint32_t dateFilter) {
  if (!CreateDirectoryOf(path)) {
    SystemMessage::CannotReadFile(path, SystemMessage::ActionContinue);
    return;
  }
  // The estimate also counts entries that are filtered out later: 1000 entries need 800000 bytes,
  // reported as 782 after rounding up to units of 1024.
  const std::uint64_t needed = BytesPerEntry * entries.size();
  if (KPN::Utility::GetFreeDiskSpace(path) < needed) {
    SystemMessage::NotEnoughDiskSpace(static_cast<std::uint32_t>((needed + 1023) / 1024),
                                      SystemMessage::ActionContinue);
    return;
  }
  // An export over an older one replaces it only when complete.
  KPN::Utility::ReplacingFileStream file(KPN::Utility::NativeFileName(path));
  if (!file.IsOpen()) {
    SystemMessage::CannotWriteFile(path, SystemMessage::ActionContinue);
    return;
  }
  file << "\xEF\xBB\xBF";
  for (const Alarm& entry : entries) {
    if (!entry.IsKeptInHistory() || entry.IsSystemEntry() != systemOnly) continue;
    std::string line;
    if (FormatLine(entry, separator, dateFilter, withSeverity, line)) file << line;
  }
  if (!file.Commit()) SystemMessage::CannotWriteFile(path, SystemMessage::ActionContinue);
}

}  // namespace Alarm
