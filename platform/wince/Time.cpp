#include "platform/wince/Time.h"

#include "platform/wince/LastError.h"

#include <atomic>
#include <cerrno>
#include <ctime>

namespace {

constexpr ULONGLONG kUnixEpochIn1601 = 116444736000000000ULL;  // 100 ns units
constexpr ULONGLONG kTicksPerSecond = 10000000ULL;
constexpr ULONGLONG kTicksPerMs = 10000ULL;

std::atomic<DWORD> g_tickBias{0};
std::atomic<LONGLONG> g_clockOffsetMs{0};

ULONGLONG MonotonicNs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<ULONGLONG>(ts.tv_sec) * 1000000000ULL + static_cast<ULONGLONG>(ts.tv_nsec);
}

bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeap(year) ? 29 : days[month - 1];
}

// Days since 1970-01-01 of a proleptic Gregorian date.
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

void CivilFromDays(long long z, int& y, unsigned& m, unsigned& d) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long yy = static_cast<long long>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y = static_cast<int>(yy + (m <= 2));
}

bool ValidSystemTime(const SYSTEMTIME& st) {
  return st.wYear >= 1601 && st.wYear <= 30827 && st.wMonth >= 1 && st.wMonth <= 12 && st.wDay >= 1 &&
         st.wDay <= DaysInMonth(st.wYear, st.wMonth) && st.wHour < 24 && st.wMinute < 60 && st.wSecond < 60 &&
         st.wMilliseconds < 1000;
}

ULONGLONG RealNowFileTime() {
  timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  return wince::UnixToFileTime(ts.tv_sec, ts.tv_nsec);
}

// Setting the clock moves the process's offset over the real clock.
void MoveClockTo(const FILETIME& utc) {
  const LONGLONG target = static_cast<LONGLONG>(wince::FileTimeToU64(utc) / kTicksPerMs);
  const LONGLONG real = static_cast<LONGLONG>(RealNowFileTime() / kTicksPerMs);
  wince::SetClockOffsetMs(target - real);
}

}  // namespace

DWORD GetTickCount() {
  return static_cast<DWORD>(MonotonicNs() / 1000000ULL) + g_tickBias.load(std::memory_order_relaxed);
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* count) {
  if (!count) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  count->QuadPart = static_cast<LONGLONG>(MonotonicNs());
  return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
  if (!frequency) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  frequency->QuadPart = 1000000000LL;
  return TRUE;
}

void Sleep(DWORD milliseconds) {
  timespec ts;
  ts.tv_sec = milliseconds / 1000;
  ts.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000L;
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

void GetSystemTimeAsFileTime(FILETIME* time) {
  if (time) *time = wince::U64ToFileTime(wince::NowFileTime());
}

void GetSystemTime(SYSTEMTIME* time) {
  if (!time) return;
  FILETIME ft = wince::U64ToFileTime(wince::NowFileTime());
  FileTimeToSystemTime(&ft, time);
}

void GetLocalTime(SYSTEMTIME* time) {
  if (!time) return;
  FILETIME utc = wince::U64ToFileTime(wince::NowFileTime());
  FILETIME local;
  FileTimeToLocalFileTime(&utc, &local);
  FileTimeToSystemTime(&local, time);
}

BOOL SetSystemTime(const SYSTEMTIME* time) {
  FILETIME utc;
  if (!time || !SystemTimeToFileTime(time, &utc)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  MoveClockTo(utc);
  return TRUE;
}

BOOL SetLocalTime(const SYSTEMTIME* time) {
  FILETIME local, utc;
  if (!time || !SystemTimeToFileTime(time, &local) || !LocalFileTimeToFileTime(&local, &utc)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  MoveClockTo(utc);
  return TRUE;
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* system, FILETIME* file) {
  if (!system || !file || !ValidSystemTime(*system)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const long long days = DaysFromCivil(system->wYear, system->wMonth, system->wDay) - DaysFromCivil(1601, 1, 1);
  const ULONGLONG ms = static_cast<ULONGLONG>(days) * 86400000ULL + system->wHour * 3600000ULL +
                       system->wMinute * 60000ULL + system->wSecond * 1000ULL + system->wMilliseconds;
  *file = wince::U64ToFileTime(ms * kTicksPerMs);
  return TRUE;
}

BOOL FileTimeToSystemTime(const FILETIME* file, SYSTEMTIME* system) {
  if (!file || !system) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const ULONGLONG value = wince::FileTimeToU64(*file);
  if (value >= 0x8000000000000000ULL) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const ULONGLONG ms = value / kTicksPerMs;
  const long long days = static_cast<long long>(ms / 86400000ULL);
  const ULONGLONG rest = ms % 86400000ULL;
  int y;
  unsigned m, d;
  const long long unixDays = days + DaysFromCivil(1601, 1, 1);
  CivilFromDays(unixDays, y, m, d);
  system->wYear = static_cast<WORD>(y);
  system->wMonth = static_cast<WORD>(m);
  system->wDay = static_cast<WORD>(d);
  // 1970-01-01 was a Thursday.
  system->wDayOfWeek = static_cast<WORD>(((unixDays % 7) + 11) % 7);
  system->wHour = static_cast<WORD>(rest / 3600000ULL);
  system->wMinute = static_cast<WORD>(rest / 60000ULL % 60);
  system->wSecond = static_cast<WORD>(rest / 1000ULL % 60);
  system->wMilliseconds = static_cast<WORD>(rest % 1000);
  return TRUE;
}

BOOL FileTimeToLocalFileTime(const FILETIME* utc, FILETIME* local) {
  if (!utc || !local) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const ULONGLONG value = wince::FileTimeToU64(*utc);
  const long offset = wince::LocalOffsetSeconds(wince::FileTimeToUnix(value));
  *local = wince::U64ToFileTime(value + static_cast<ULONGLONG>(static_cast<LONGLONG>(offset) * 10000000LL));
  return TRUE;
}

BOOL LocalFileTimeToFileTime(const FILETIME* local, FILETIME* utc) {
  if (!local || !utc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const ULONGLONG value = wince::FileTimeToU64(*local);
  // The offset belongs to the UTC moment; two rounds settle it across a
  // change of daylight saving time.
  long offset = wince::LocalOffsetSeconds(wince::FileTimeToUnix(value));
  offset = wince::LocalOffsetSeconds(wince::FileTimeToUnix(value) - offset);
  *utc = wince::U64ToFileTime(value - static_cast<ULONGLONG>(static_cast<LONGLONG>(offset) * 10000000LL));
  return TRUE;
}

LONG CompareFileTime(const FILETIME* a, const FILETIME* b) {
  const ULONGLONG x = wince::FileTimeToU64(*a), y = wince::FileTimeToU64(*b);
  return x < y ? -1 : (x > y ? 1 : 0);
}

namespace wince {

void SetTickCountBias(DWORD bias) { g_tickBias.store(bias); }

LONGLONG GetClockOffsetMs() { return g_clockOffsetMs.load(); }

void SetClockOffsetMs(LONGLONG offset) { g_clockOffsetMs.store(offset); }

ULONGLONG NowFileTime() {
  return RealNowFileTime() + static_cast<ULONGLONG>(g_clockOffsetMs.load() * static_cast<LONGLONG>(kTicksPerMs));
}

ULONGLONG FileTimeToU64(const FILETIME& time) {
  return (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

FILETIME U64ToFileTime(ULONGLONG value) {
  FILETIME ft;
  ft.dwLowDateTime = static_cast<DWORD>(value);
  ft.dwHighDateTime = static_cast<DWORD>(value >> 32);
  return ft;
}

ULONGLONG UnixToFileTime(time_t seconds, long nanoseconds) {
  return static_cast<ULONGLONG>(static_cast<LONGLONG>(seconds) * static_cast<LONGLONG>(kTicksPerSecond) +
                                nanoseconds / 100) +
         kUnixEpochIn1601;
}

time_t FileTimeToUnix(ULONGLONG value) {
  return static_cast<time_t>((static_cast<LONGLONG>(value) - static_cast<LONGLONG>(kUnixEpochIn1601)) /
                             static_cast<LONGLONG>(kTicksPerSecond));
}

long LocalOffsetSeconds(time_t utc) {
  tm local;
  if (!localtime_r(&utc, &local)) return 0;
  return local.tm_gmtoff;
}

}  // namespace wince
