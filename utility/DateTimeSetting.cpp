/*
 * Reads and sets the local clock through SYSTEMTIME, and converts millisecond times through
 * FILETIME. The setters check ranges first and then fill a SYSTEMTIME, either from separate fields
 * or from the clock's current date; the readers narrow its 16-bit members to 8-bit fields. The
 * variants that take a calendar record forward to those with separate fields, so the rules stand
 * in one place. No state is kept between calls.
 */
#include "utility/DateTimeSetting.h"

namespace KPN {
namespace Utility {
namespace {

// FILETIME counts steps of 100 nanoseconds, so 10000 of them make one millisecond.
constexpr uint64_t kTicksPerMs = 10000;

bool TimeOfDayValid(uint8_t second, uint8_t minute, uint8_t hour) { return second < 60 && minute < 60 && hour < 24; }

SYSTEMTIME MakeSystemTime(uint16_t year, uint8_t month, uint8_t day, uint8_t hour, uint8_t minute, uint8_t second,
                          uint16_t milliseconds) {
  SYSTEMTIME time{};
  time.wYear = year;
  time.wMonth = month;
  time.wDay = day;
  time.wHour = hour;
  time.wMinute = minute;
  time.wSecond = second;
  time.wMilliseconds = milliseconds;
  return time;
}

// True from 23:59:56 through 00:00:04, both ends included; 23:59:55 and 00:00:05 are outside.
bool NearMidnight(const SYSTEMTIME& now) {
  return (now.wHour == 23 && now.wMinute == 59 && now.wSecond >= 56) ||
         (now.wHour == 0 && now.wMinute == 0 && now.wSecond <= 4);
}

}  // namespace

bool SetDateTime(uint8_t second, uint8_t minute, uint8_t hour, uint8_t day, uint8_t month, uint16_t year) {
  // Day 31 passes for every month here; a date such as 31 April is left for SetLocalTime to
  // refuse, and its result is returned.
  if (!TimeOfDayValid(second, minute, hour) || day < 1 || day > 31 || month < 1 || month > 12) return false;
  const SYSTEMTIME time = MakeSystemTime(year, month, day, hour, minute, second, 500);
  return SetLocalTime(&time) != FALSE;
}

bool SetDateTimeFields(const CalendarFields& fields) {
  return SetDateTime(fields.second, fields.minute, fields.hour, fields.day, fields.month, fields.year);
}

bool SetTime(uint8_t second, uint8_t minute, uint8_t hour) {
  if (!TimeOfDayValid(second, minute, hour)) return false;
  SYSTEMTIME now{};
  GetLocalTime(&now);
  // The date in now is written back below, so a rollover after the read would set the clock back a
  // day.
  if (NearMidnight(now)) return false;
  now.wHour = hour;
  now.wMinute = minute;
  now.wSecond = second;
  now.wMilliseconds = 0;
  return SetLocalTime(&now) != FALSE;
}

void GetDateTime(uint8_t& second, uint8_t& minute, uint8_t& hour, uint8_t& day, uint8_t& month, uint16_t& year) {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  second = uint8_t(now.wSecond);
  minute = uint8_t(now.wMinute);
  hour = uint8_t(now.wHour);
  day = uint8_t(now.wDay);
  month = uint8_t(now.wMonth);
  year = now.wYear;
}

void GetDateTimeFields(CalendarFields& fields) {
  GetDateTime(fields.second, fields.minute, fields.hour, fields.day, fields.month, fields.year);
}

void GetTime(uint8_t& second, uint8_t& minute, uint8_t& hour) {
  uint8_t day = 0, month = 0;
  uint16_t year = 0;
  GetDateTime(second, minute, hour, day, month, year);
}

uint64_t GetSystemTimeMs() {
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  return wince::FileTimeToU64(now) / kTicksPerMs;
}

void GetSystemTimeMs(uint64_t& milliseconds) { milliseconds = GetSystemTimeMs(); }

bool FileTimeToFields(uint64_t milliseconds, TimeFields& fields, bool toLocal) {
  // Cleared first, so that each early return leaves zeros.
  fields = TimeFields{};
  // The product below must fit 64 bits: 1844674407370955 ms is the largest value let through.
  if (milliseconds > UINT64_MAX / kTicksPerMs) return false;
  const FILETIME file = wince::U64ToFileTime(milliseconds * kTicksPerMs);
  SYSTEMTIME time{};
  if (!FileTimeToSystemTime(&file, &time)) return false;
  if (toLocal) UtcToLocal(time);
  fields.milliseconds = time.wMilliseconds;
  fields.second = uint8_t(time.wSecond);
  fields.minute = uint8_t(time.wMinute);
  fields.hour = uint8_t(time.wHour);
  fields.day = uint8_t(time.wDay);
  fields.month = uint8_t(time.wMonth);
  fields.year = time.wYear;
  return true;
}

bool FieldsToFileTime(uint64_t& milliseconds, const TimeFields& fields) {
  const SYSTEMTIME time = MakeSystemTime(fields.year, fields.month, fields.day, fields.hour, fields.minute,
                                         fields.second, fields.milliseconds);
  FILETIME file{};
  if (!SystemTimeToFileTime(&time, &file)) {
    milliseconds = 0;
    return false;
  }
  milliseconds = wince::FileTimeToU64(file) / kTicksPerMs;
  return true;
}

// Goes through FILETIME, because the shift to local time works on that type. When either of the
// first two conversions fails, time keeps its UTC value.
void UtcToLocal(SYSTEMTIME& time) {
  FILETIME utc{}, local{};
  if (!SystemTimeToFileTime(&time, &utc) || !FileTimeToLocalFileTime(&utc, &local)) return;
  FileTimeToSystemTime(&local, &time);
}

}  // namespace Utility
}  // namespace KPN
