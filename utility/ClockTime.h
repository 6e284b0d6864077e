// The panel's local clock: reading and setting it, the tick counter,
// sleeping, and one text of a date and a time made from Windows picture
// strings ("dd.MM.yyyy", "HH.mm.ss").
#pragma once

#include "platform/wince/Time.h"
#include "platform/wince/WinTypes.h"

#include <cstdint>
#include <string>

namespace KPN {
namespace Utility {

// Local date and time, milliseconds first and year last.
struct ClockTime {
  uint16_t milliseconds;
  uint16_t second;
  uint16_t minute;
  uint16_t hour;
  uint16_t day;
  uint16_t dayOfWeek;  // 0 = Sunday
  uint16_t month;
  uint16_t year;
};

void ClearClockTime(ClockTime& time);
// Milliseconds and day of week 0.
ClockTime MakeClockTime(uint16_t second, uint16_t minute, uint16_t hour, uint16_t day, uint16_t month, uint16_t year);
SYSTEMTIME ToSystemTime(const ClockTime& time);
ClockTime FromSystemTime(const SYSTEMTIME& time);

// Always true.
bool GetLocalClockTime(ClockTime& time);
// False when the clock cannot be set (an invalid date, for example).
bool SetLocalClockTime(const ClockTime& time);
void Sleep(uint32_t milliseconds);
// Milliseconds since the system started; wraps after about 49.7 days.
uint32_t GetTickCount();

// The date part, the separator (only when both parts are not empty) and the
// time part. A part whose picture the locale rejects, or whose text needs
// 100 units or more, is empty. A null time means now.
std::u16string FormatDateTimeWide(const SYSTEMTIME* time, const std::u16string& datePicture,
                                  const std::u16string& timePicture, const std::u16string& separator);
std::u16string FormatNowWide(const std::u16string& datePicture, const std::u16string& timePicture,
                             const std::u16string& separator);
std::u16string FormatClockTimeWide(const ClockTime& time, const std::u16string& datePicture,
                                   const std::u16string& timePicture, const std::u16string& separator);
std::string FormatNow(const std::string& datePicture, const std::string& timePicture, const std::string& separator);
std::string FormatClockTime(const ClockTime& time, const std::string& datePicture, const std::string& timePicture,
                            const std::string& separator);

}  // namespace Utility
}  // namespace KPN
