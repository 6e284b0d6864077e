#include "utility/ClockTime.h"

#include "platform/wince/DateFormat.h"
#include "utility/Charset.h"

namespace KPN {
namespace Utility {

namespace {
constexpr int kPartUnits = 100;
}

void ClearClockTime(ClockTime& time) { time = ClockTime{0, 0, 0, 0, 0, 0, 0, 0}; }

ClockTime MakeClockTime(uint16_t second, uint16_t minute, uint16_t hour, uint16_t day, uint16_t month, uint16_t year) {
  return ClockTime{0, second, minute, hour, day, 0, month, year};
}

SYSTEMTIME ToSystemTime(const ClockTime& t) {
  SYSTEMTIME st;
  st.wYear = t.year;
  st.wMonth = t.month;
  st.wDayOfWeek = t.dayOfWeek;
  st.wDay = t.day;
  st.wHour = t.hour;
  st.wMinute = t.minute;
  st.wSecond = t.second;
  st.wMilliseconds = t.milliseconds;
  return st;
}

ClockTime FromSystemTime(const SYSTEMTIME& st) {
  return ClockTime{st.wMilliseconds, st.wSecond, st.wMinute, st.wHour, st.wDay, st.wDayOfWeek, st.wMonth, st.wYear};
}

bool GetLocalClockTime(ClockTime& time) {
  SYSTEMTIME st;
  ::GetLocalTime(&st);
  time = FromSystemTime(st);
  return true;
}

bool SetLocalClockTime(const ClockTime& time) {
  const SYSTEMTIME st = ToSystemTime(time);
  return ::SetLocalTime(&st) != FALSE;
}

void Sleep(uint32_t milliseconds) { ::Sleep(milliseconds); }

uint32_t GetTickCount() { return ::GetTickCount(); }

std::u16string FormatDateTimeWide(const SYSTEMTIME* time, const std::u16string& datePicture,
                                  const std::u16string& timePicture, const std::u16string& separator) {
  WCHAR date[kPartUnits];
  WCHAR clock[kPartUnits];
  std::u16string result;
  if (GetDateFormatW(LOCALE_USER_DEFAULT, 0, time, datePicture.c_str(), date, kPartUnits) > 0) result = date;
  std::u16string timePart;
  if (GetTimeFormatW(LOCALE_USER_DEFAULT, 0, time, timePicture.c_str(), clock, kPartUnits) > 0) timePart = clock;
  if (!result.empty() && !timePart.empty()) result += separator;
  result += timePart;
  return result;
}

std::u16string FormatNowWide(const std::u16string& datePicture, const std::u16string& timePicture,
                             const std::u16string& separator) {
  SYSTEMTIME now;
  ::GetLocalTime(&now);
  return FormatDateTimeWide(&now, datePicture, timePicture, separator);
}

std::u16string FormatClockTimeWide(const ClockTime& time, const std::u16string& datePicture,
                                   const std::u16string& timePicture, const std::u16string& separator) {
  const SYSTEMTIME st = ToSystemTime(time);
  return FormatDateTimeWide(&st, datePicture, timePicture, separator);
}

std::string FormatNow(const std::string& datePicture, const std::string& timePicture, const std::string& separator) {
  return ToUtf8(FormatNowWide(ToUtf16(datePicture), ToUtf16(timePicture), ToUtf16(separator)));
}

std::string FormatClockTime(const ClockTime& time, const std::string& datePicture, const std::string& timePicture,
                            const std::string& separator) {
  return ToUtf8(FormatClockTimeWide(time, ToUtf16(datePicture), ToUtf16(timePicture), ToUtf16(separator)));
}

}  // namespace Utility
}  // namespace KPN
