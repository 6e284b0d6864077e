// The file names that the alarm history export and the screenshot
// functions write to, and the checks a screenshot makes first.
#pragma once

#include <cstdint>
#include <string>

namespace SF {

struct CalendarDate {
  int year, month, day;
};

// The day before, on the calendar (month and year ends, leap days).
CalendarDate DayBefore(const CalendarDate& date);

// The export's name for the function id: the CSV exports lose the
// extension of the last path part and end in ".csv"; the exports from
// yesterday on also get "_" and yesterday's date (DDMMYYYY, or YYYYMMDD
// when the date is written year first).
std::string HistoryExportName(std::uint16_t id, const std::string& name, const CalendarDate& today, bool yearFirst);

// "Screenshot_dd.MM.yyyy_HH.mm.ss.bmp".
std::string ScreenshotName(const CalendarDate& date, int hour, int minute, int second);
// The name for a screenshot taken now, by the local clock.
std::string ScreenshotNameNow();
// A name from a tag: lower case, ending in ".bmp".
std::string ScreenshotNameFromText(const std::string& text);

// A name that is neither absolute nor a network path goes into the data
// directory (which ends with its separator).
std::string InDataDirectory(const std::string& name, const std::string& dataDirectory);

// Room for a screenshot of that size: the disk check reports itself; too
// little memory is reported here. False when it may not be taken.
bool HasRoomForScreenshot(const std::string& path, std::uint32_t width, std::uint32_t height,
                          std::uint64_t availableMemory);

}  // namespace SF
