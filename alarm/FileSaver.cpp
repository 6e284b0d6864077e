#include "alarm/FileSaver.h"

#include "alarm/AlarmTextService.h"
#include "alarm/LinearTime.h"
#include "sysmsg/SystemMessage.h"
#include "utility/FileStream.h"
#include "utility/StringFunctions.h"
#include "utility/SystemInfo.h"

#include <boost/filesystem.hpp>

#include <cstdio>
#include <stdexcept>

namespace Alarm {

namespace {

// Message ids and texts of the file messages the export raises.
const SystemMessage::ID CannotReadFileId = 2;
const SystemMessage::ID CannotWriteFileId = 11;
const SystemMessage::ID NotEnoughDiskSpaceId = 21;

void RaiseFileMessage(SystemMessage::ID id, const char* pattern, const std::string& argument)
{
    std::string text(pattern);
    const std::size_t at = text.find("%1");
    if (at != std::string::npos)
        text.replace(at, 2, argument);
    SystemMessage::Raise(id, text, SystemMessage::LevelError, SystemMessage::ActionContinue);
}

bool CreateDirectoryOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of("/\\");
    if (slash == std::string::npos || slash == 0)
        return true;
    boost::system::error_code error;
    const boost::filesystem::path folder(path.substr(0, slash));
    if (boost::filesystem::is_directory(folder, error))
        return true;
    boost::filesystem::create_directories(folder, error);
    return !error && boost::filesystem::is_directory(folder, error);
}

std::string SystemText(std::uint16_t number)
{
    try {
        return SystemMessage::GetText(static_cast<SystemMessage::ID>(number));
    } catch (const std::out_of_range&) {
        return std::string();
    }
}

} // namespace

FileSaver::FileSaver(const boost::shared_ptr<AlarmTextService>& texts) : texts_(texts) {}

bool FileSaver::FormatLine(const Alarm& entry, char separator, std::uint32_t dateFilter, bool withSeverity,
                           std::string& line) const
{
    const LinearDate date = FromLinearSeconds(entry.GetTime());
    if (dateFilter != 0) {
        const LinearDate filter = FromLinearSeconds(dateFilter);
        if (filter.day != date.day || filter.month != date.month || filter.year != date.year)
            return false;
    }
    char fixed[40];
    std::snprintf(fixed, sizeof fixed, "%c%c%09u%c%02u.%02u.%04u%c%02u:%02u:%02u%c", entry.GetStateCode(), separator,
                  entry.GetDisplayNumber(), separator, date.day, date.month, date.year, separator, date.hour,
                  date.minute, date.second, separator);
    line = fixed;
    if (withSeverity) {
        static const char* const severities[] = {"ERROR\t", "WARN\t", "MSG\t"};
        const std::uint8_t severity = entry.GetSeverity();
        if (severity < 3)
            line += severities[severity];
    }
    const std::string text = entry.IsSystemEntry() ? SystemText(entry.GetNumber())
                                                   : (texts_ ? texts_->GetText(entry) : std::string());
    line += KPN::Utility::ReplaceControlChars(text);
    line += "\r\n";
    return true;
}

void FileSaver::Save(const AlarmContainer& entries, const std::string& path, bool systemOnly, bool withSeverity,
                     char separator, std::uint32_t dateFilter)
{
    static const char CannotRead[] = "Can't find or read from file '%1' !";
    static const char CannotWrite[] = "Can't create or write to file '%1' !";
    if (!CreateDirectoryOf(path)) {
        RaiseFileMessage(CannotReadFileId, CannotRead, path);
        return;
    }
    const std::uint64_t needed = BytesPerEntry * entries.size();
    if (KPN::Utility::GetFreeDiskSpace(path) < needed) {
        RaiseFileMessage(NotEnoughDiskSpaceId, "Not enough Diskspace available (%1 kB)",
                         std::to_string((needed + 1023) / 1024));
        return;
    }
    KPN::Utility::FileStream file;
    if (!file.Open(path, KPN::Utility::FileStream::ModeWrite, KPN::Utility::FileStream::UTF8)) {
        RaiseFileMessage(CannotWriteFileId, CannotWrite, path);
        return;
    }
    for (const Alarm& entry : entries) {
        if (!entry.IsKeptInHistory() || entry.IsSystemEntry() != systemOnly)
            continue;
        std::string line;
        if (!FormatLine(entry, separator, dateFilter, withSeverity, line))
            continue;
        if (!file.WriteString(line)) {
            RaiseFileMessage(CannotWriteFileId, CannotWrite, path);
            break;
        }
    }
    file.Close();
}

} // namespace Alarm
