/*
 * Converts between FILETIME tick counts, POSIX timespecs and calendar fields. The calendar calls
 * go through timespec and leave the calendar work to gmtime_r and timegm, both in UTC. The
 * local-time calls instead shift the 64-bit tick count by the offset that localtime_r reports for
 * the process's zone. The BOOL calls turn null pointers away with ERROR_INVALID_PARAMETER;
 * CompareFileTime and the wince helpers need valid arguments.
 */
#include "platform/wince/FileTime.h"

#include "platform/wince/LastError.h"

namespace wince {

FILETIME TimespecToFileTime(const struct timespec& ts) {
  // Nanoseconds below one tick are dropped: 1 s and 250 ns give 10000002 ticks.
  const LONGLONG ticks = static_cast<LONGLONG>(ts.tv_sec) * 10000000LL + ts.tv_nsec / 100;
  return U64ToFileTime(static_cast<ULONGLONG>(ticks + static_cast<LONGLONG>(kFileTimeUnixEpoch)));
}

struct timespec FileTimeToTimespec(const FILETIME& ft) {
  const LONGLONG ticks = static_cast<LONGLONG>(FileTimeToU64(ft)) - static_cast<LONGLONG>(kFileTimeUnixEpoch);
  LONGLONG sec = ticks / 10000000LL;
  LONGLONG rest = ticks % 10000000LL;
  // Division truncates towards zero, so a time before 1970 leaves a negative remainder, while
  // tv_nsec has to be non-negative. One tick before 1970 gives sec 0 and rest -1, which become -1
  // and 9999999, that is 999999900 ns.
  if (rest < 0) {
    rest += 10000000LL;
    --sec;
  }
  struct timespec ts;
  ts.tv_sec = static_cast<time_t>(sec);
  ts.tv_nsec = static_cast<long>(rest * 100);
  return ts;
}

}  // namespace wince

namespace {

// Offset of local time from UTC, in seconds, at the given UTC time.
long UtcOffsetAt(time_t utc) {
  struct tm local;
  if (!localtime_r(&utc, &local)) return 0;
  return local.tm_gmtoff;
}

constexpr LONGLONG kTicksPerSecond = 10000000LL;

}  // namespace

BOOL FileTimeToLocalFileTime(const FILETIME* fileTime, LPFILETIME localFileTime) {
  if (!fileTime || !localFileTime) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // West of UTC the offset is negative; added to the unsigned count it wraps modulo 2^64 and so
  // subtracts.
  const time_t utc = wince::FileTimeToTimespec(*fileTime).tv_sec;
  *localFileTime = wince::U64ToFileTime(wince::FileTimeToU64(*fileTime) + UtcOffsetAt(utc) * kTicksPerSecond);
  return TRUE;
}

BOOL LocalFileTimeToFileTime(const FILETIME* localFileTime, LPFILETIME fileTime) {
  if (!fileTime || !localFileTime) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The offset is taken at the local time read as UTC, then once more at the
  // resulting UTC time, which settles the hours around a daylight-saving change.
  const ULONGLONG local = wince::FileTimeToU64(*localFileTime);
  // Take a zone that goes from UTC+1 to UTC+2 at 01:00 UTC, and local 01:30. Read as UTC, 01:30
  // gives two hours; the second look, at 23:30 UTC, gives one hour, so the result is 00:30 UTC.
  const time_t guess = wince::FileTimeToTimespec(*localFileTime).tv_sec;
  long offset = UtcOffsetAt(guess - UtcOffsetAt(guess));
  *fileTime = wince::U64ToFileTime(local - offset * kTicksPerSecond);
  return TRUE;
}

BOOL FileTimeToSystemTime(const FILETIME* fileTime, LPSYSTEMTIME systemTime) {
  // The top bit is refused because such a count would turn negative in the signed arithmetic of
  // FileTimeToTimespec.
  if (!fileTime || !systemTime || (fileTime->dwHighDateTime & 0x80000000u)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const struct timespec ts = wince::FileTimeToTimespec(*fileTime);
  struct tm fields;
  if (!gmtime_r(&ts.tv_sec, &fields)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  systemTime->wYear = static_cast<WORD>(fields.tm_year + 1900);
  systemTime->wMonth = static_cast<WORD>(fields.tm_mon + 1);
  systemTime->wDayOfWeek = static_cast<WORD>(fields.tm_wday);
  systemTime->wDay = static_cast<WORD>(fields.tm_mday);
  systemTime->wHour = static_cast<WORD>(fields.tm_hour);
  systemTime->wMinute = static_cast<WORD>(fields.tm_min);
  systemTime->wSecond = static_cast<WORD>(fields.tm_sec);
  systemTime->wMilliseconds = static_cast<WORD>(ts.tv_nsec / 1000000);
  return TRUE;
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* st, LPFILETIME fileTime) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // wDayOfWeek is neither checked nor used. The upper year keeps the tick count below 2^63.
  if (!st || !fileTime || st->wYear < 1601 || st->wYear > 30827 || st->wMonth < 1 || st->wMonth > 12 ||
      st->wDay < 1 || st->wHour > 23 || st->wMinute > 59 || st->wSecond > 59 || st->wMilliseconds > 999) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const int y = st->wYear;
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  // timegm would carry an excess day into the next month, so 29 February 2100 has to be refused
  // here.
  if (st->wDay > kDays[st->wMonth - 1] + (st->wMonth == 2 && leap ? 1 : 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  struct tm fields = {};
  fields.tm_year = y - 1900;
  fields.tm_mon = st->wMonth - 1;
  fields.tm_mday = st->wDay;
  fields.tm_hour = st->wHour;
  fields.tm_min = st->wMinute;
  fields.tm_sec = st->wSecond;
  struct timespec ts;
  ts.tv_sec = timegm(&fields);
  ts.tv_nsec = static_cast<long>(st->wMilliseconds) * 1000000L;
  *fileTime = wince::TimespecToFileTime(ts);
  return TRUE;
}

LONG CompareFileTime(const FILETIME* a, const FILETIME* b) {
  const ULONGLONG x = wince::FileTimeToU64(*a);
  const ULONGLONG y = wince::FileTimeToU64(*b);
  return x < y ? -1 : (x > y ? 1 : 0);
}
