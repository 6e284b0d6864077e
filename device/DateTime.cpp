#include "device/DateTime.h"

#include <cstdlib>

#include "platform/wince/Time.h"
#include "sysmsg/SystemMessage.h"
#include "userlog/UserLogger.h"
#include "utility/ClockTime.h"
#include "utility/StringFunctions.h"

namespace KPN {
namespace Utility {

namespace {

bool g_defaultUsFormat = false;

bool IsLeap(uint32_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

const uint16_t kCumulativeDays[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

uint8_t IsoDayOfWeekOf(uint32_t year, uint32_t month, uint32_t day) {
  static const int kCentury[4] = {0, 5, 3, 1};
  static const int kMonth[12] = {0, 3, 3, 6, 1, 4, 6, 2, 5, 0, 3, 5};
  if (month < 1 || month > 12) month = 1;
  const int yy = static_cast<int>(year % 100);
  const bool leap = (year % 4 == 0 && yy != 0) || year % 400 == 0;
  const int t = (kMonth[month - 1] + static_cast<int>(day)) % 7 + yy / 4 + yy % 28 - ((month <= 2 && leap) ? 1 : 0) +
                kCentury[(year / 100) % 4];
  const int w = ((t % 7) + 7) % 7;
  return static_cast<uint8_t>(w <= 1 ? w + 6 : w - 1);
}

bool IsSeparator(char c) {
  switch (c) {
    case '.':
    case ':':
    case ' ':
    case ',':
    case ';':
    case '/':
    case '-':
    case '_':
    case '\\': return true;
    default: return false;
  }
}

void WriteNumber(std::string& out, unsigned value, int width, bool invalid) {
  if (invalid) {
    out.append(static_cast<size_t>(width), '?');
    return;
  }
  std::string digits = std::to_string(value);
  if (static_cast<int>(digits.size()) < width) digits.insert(0, static_cast<size_t>(width) - digits.size(), '0');
  out += digits.substr(digits.size() - static_cast<size_t>(width));
}

}  // namespace

DateTime::DateTime() {
  SetUsFormat(g_defaultUsFormat);
  TakeNow();
}

DateTime::DateTime(uint32_t s) {
  SetUsFormat(g_defaultUsFormat);
  year = static_cast<uint16_t>(1997 + s / kSecondsPerYear);
  uint32_t r = s % kSecondsPerYear;
  month = static_cast<uint8_t>(r / kSecondsPerMonth + 1);
  r %= kSecondsPerMonth;
  day = static_cast<uint8_t>(r / kSecondsPerDay + 1);
  r %= kSecondsPerDay;
  hour = static_cast<uint8_t>(r / 3600);
  minute = static_cast<uint8_t>((r % 3600) / 60);
  second = static_cast<uint8_t>(r % 60);
  SetDayOfWeek(IsoDayOfWeek());
}

DateTime::DateTime(uint8_t s, uint8_t mi, uint8_t h, uint8_t d, uint8_t mo, uint16_t y)
    : second(s), minute(mi), hour(h), day(d), month(mo), year(y) {
  SetUsFormat(g_defaultUsFormat);
  SetDayOfWeek(IsoDayOfWeek());
}

DateTime::DateTime(const TimeFields& f)
    : second(f.second), minute(f.minute), hour(f.hour), day(f.day), month(f.month), year(f.year) {
  SetUsFormat(g_defaultUsFormat);
  SetDayOfWeek(IsoDayOfWeek());
}

DateTime::~DateTime() = default;

void DateTime::SetUsFormat(bool on) { m_flags = static_cast<uint8_t>(on ? (m_flags | 0x08) : (m_flags & ~0x08)); }
bool DateTime::GetDefaultUsFormat() { return g_defaultUsFormat; }
void DateTime::SetDefaultUsFormat(bool on) { g_defaultUsFormat = on; }

void DateTime::TakeNow() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  milliseconds = now.wMilliseconds;
  second = static_cast<uint8_t>(now.wSecond);
  minute = static_cast<uint8_t>(now.wMinute);
  hour = static_cast<uint8_t>(now.wHour);
  day = static_cast<uint8_t>(now.wDay);
  month = static_cast<uint8_t>(now.wMonth);
  year = now.wYear;
  SetDayOfWeek(static_cast<uint8_t>(now.wDayOfWeek));
}

uint32_t DateTime::ToLinearSeconds() const {
  const uint32_t y = year < 1997 ? 1997 : year;
  const uint32_t mo = month == 0 ? 1 : month;
  const uint32_t d = day == 0 ? 1 : day;
  return (((((y - 1997) * 12 + mo - 1) * 31 + d - 1) * 24 + hour) * 60 + minute) * 60 + second;
}

void DateTime::SetFromFileTime(uint64_t ms, bool toLocal) {
  TimeFields f;
  if (!FileTimeToFields(ms, f, toLocal)) return;
  milliseconds = f.milliseconds;
  second = f.second;
  minute = f.minute;
  hour = f.hour;
  day = f.day;
  month = f.month;
  year = f.year;
}

void DateTime::ToMillisecondTime(uint64_t& ms) const {
  TimeFields f;
  f.milliseconds = milliseconds;
  f.second = second;
  f.minute = minute;
  f.hour = hour;
  f.day = day;
  f.month = month;
  f.year = year;
  FieldsToFileTime(ms, f);
}

void DateTime::SetToNow() {
  TakeNow();
  NotifyObservers();
}

uint8_t DateTime::IsoDayOfWeek() const { return IsoDayOfWeekOf(year, month, day); }

uint32_t DateTime::DayOfYear() const {
  const uint32_t mo = (month >= 1 && month <= 12) ? month : 1;
  return kCumulativeDays[mo - 1] + ((IsLeap(year) && mo > 2) ? 1 : 0) + day;
}

uint32_t DateTime::DayNumber() const {
  uint32_t days = 0;
  for (uint32_t y = 1997; y < year; ++y) days += IsLeap(y) ? 366 : 365;
  return days + DayOfYear();
}

uint32_t DateTime::IsoWeeksInYear(uint16_t y) {
  const uint8_t d = IsoDayOfWeekOf(y, 1, 1);
  return (d == 4 || (d == 3 && IsLeap(y))) ? 53 : 52;
}

uint32_t DateTime::IsoWeek() const {
  const int w = (static_cast<int>(DayOfYear()) - IsoDayOfWeek() + 10) / 7;
  if (w == 0) return IsoWeeksInYear(static_cast<uint16_t>(year - 1));
  if (w == 53 && IsoWeeksInYear(year) == 52) return 1;
  return static_cast<uint32_t>(w);
}

std::string& DateTime::Format(std::string& out, const std::string& pattern, bool noUsFormat) const {
  out.clear();
  const bool invalid = year < 1997 || month == 0 || month > 12 || day == 0 || day > 31 || minute > 59 || second > 59;
  const bool twelveHour = IsUsFormat() && !noUsFormat;
  bool hasTime = false;
  std::string rest = pattern;
  while (!rest.empty()) {
    size_t sep = 0;
    while (sep < rest.size() && !IsSeparator(rest[sep])) ++sep;
    const std::string token = rest.substr(0, sep);
    if (token == "ss") {
      WriteNumber(out, second, 2, invalid), hasTime = true;
    } else if (token == "mm") {
      WriteNumber(out, minute, 2, invalid), hasTime = true;
    } else if (token == "hh") {
      unsigned h = hour;
      if (twelveHour) h = h == 0 ? 12 : (h > 12 ? h - 12 : h);
      WriteNumber(out, h, 2, invalid), hasTime = true;
    } else if (token == "DD") {
      WriteNumber(out, twelveHour ? month : day, 2, invalid);
    } else if (token == "MM") {
      WriteNumber(out, twelveHour ? day : month, 2, invalid);
    } else if (token == "YY") {
      WriteNumber(out, year % 100, 2, invalid);
    } else if (token == "YYYY") {
      WriteNumber(out, year, 4, invalid);
    }
    if (sep < rest.size()) {
      out += rest[sep];
      rest.erase(0, sep + 1);
    } else {
      rest.clear();
    }
  }
  // The text ends where the last token or separator ended: unknown tokens
  // leave no zero characters behind.
  if (hasTime && twelveHour) out += hour < 12 ? " am" : " pm";
  return out;
}

bool DateTime::ExtractField(const char* token, size_t width, const std::string& pattern, const std::string& text,
                            int& value) {
  const size_t pos = pattern.find(token);
  if (pos == std::string::npos) return false;
  value = std::atoi(text.substr(pos, width).c_str());
  return true;
}

namespace {

// The year a pattern gives: "YYYY" as it stands, "YY" as 1997..2096; false
// when the pattern names no year.
bool ParseYear(const std::string& text, const std::string& pattern, uint16_t& year) {
  int v = 0;
  if (DateTime::ExtractField("YYYY", 4, pattern, text, v)) {
    year = static_cast<uint16_t>(v);
    return true;
  }
  if (DateTime::ExtractField("YY", 2, pattern, text, v)) {
    int y = 1900 + v;
    if (y < 1997) y += 100;
    year = static_cast<uint16_t>(y);
    return true;
  }
  return false;
}

// Stores the field the token names; false (field unchanged) when the
// pattern lacks the token.
bool ParseField(const char* token, const std::string& text, const std::string& pattern, uint8_t& field) {
  int v = 0;
  if (!DateTime::ExtractField(token, 2, pattern, text, v)) return false;
  field = static_cast<uint8_t>(v);
  return true;
}

}  // namespace

uint32_t DateTime::Parse(const std::string& text, const std::string& pattern) {
  if (text.empty() || pattern.empty() || text.size() != pattern.size()) return 0;
  if (!ParseYear(text, pattern, year)) year = 1997;
  if (!ParseField("MM", text, pattern, month)) month = 1;
  if (!ParseField("DD", text, pattern, day)) day = 1;
  if (!ParseField("hh", text, pattern, hour)) hour = 0;
  if (!ParseField("mm", text, pattern, minute)) minute = 0;
  if (!ParseField("ss", text, pattern, second)) second = 0;
  milliseconds = 0;
  return ToLinearSeconds();
}

uint32_t DateTime::ParseUpdate(const std::string& text, const std::string& pattern) {
  if (text.empty() || pattern.empty() || text.size() != pattern.size()) return 0;
  ParseYear(text, pattern, year);
  ParseField("MM", text, pattern, month);
  ParseField("DD", text, pattern, day);
  ParseField("hh", text, pattern, hour);
  ParseField("mm", text, pattern, minute);
  ParseField("ss", text, pattern, second);
  return ToLinearSeconds();
}

namespace {
ClockTime ToClockTime(const DateTime& d) {
  ClockTime t{};
  t.milliseconds = d.milliseconds;
  t.second = d.second;
  t.minute = d.minute;
  t.hour = d.hour;
  t.day = d.day;
  t.dayOfWeek = d.DayOfWeek();
  t.month = d.month;
  t.year = d.year;
  return t;
}
}  // namespace

void DateTime::SetSystemClock() {
  const DateTime before;
  SYSTEMTIME t{};
  t.wYear = year;
  t.wMonth = month;
  t.wDayOfWeek = DayOfWeek();
  t.wDay = day;
  t.wHour = hour;
  t.wMinute = minute;
  t.wSecond = second;
  t.wMilliseconds = milliseconds;
  if (!SetLocalTime(&t)) {
    SystemMessage::Error("Setting time failed: " + GetLastErrorText(), SystemMessage::ActionContinue);
    return;
  }
  // The user log records the change (it ignores equal times).
  if (UL::UserLogger* log = UL::UserLogger::Instance())
    log->LogChangeSystemTime(ToClockTime(before), ToClockTime(*this));
}

void DateTime::ShiftHours(int hours) {
  // Full time arithmetic: 23:30 plus an hour is the next day's 00:30.
  uint64_t ms = 0;
  ToMillisecondTime(ms);
  const int64_t shifted = static_cast<int64_t>(ms) + static_cast<int64_t>(hours) * 3600000;
  if (shifted < 0) return;
  SetFromFileTime(static_cast<uint64_t>(shifted), false);
}

void DateTime::SetComponent(uint16_t n, int32_t value) {
  if (n >= kComponentCount || !m_setters[n]) return;
  m_setters[n](*this, value);
  if (n != 8) SetSystemClock();
  NotifyObservers();
}

void DateTime::NotifyObservers() {
  for (DateTimeDisplayObserver* o : m_displayObservers) o->Redraw();
  for (DateTimeListener* l : m_listeners) l->OnClockChanged(1);
}

void DateTime::InitComponents() {
  struct Row {
    Setter set;
    Getter get;
    uint16_t min, max;
  };
  static const Row kRows[9] = {
      {[](DateTime& d, int32_t v) { d.milliseconds = static_cast<uint16_t>(v); },
       [](const DateTime& d) -> uint16_t { return d.milliseconds; }, 0, 999},
      {[](DateTime& d, int32_t v) { d.second = static_cast<uint8_t>(v); },
       [](const DateTime& d) -> uint16_t { return d.second; }, 0, 59},
      {[](DateTime& d, int32_t v) { d.minute = static_cast<uint8_t>(v); },
       [](const DateTime& d) -> uint16_t { return d.minute; }, 0, 59},
      {[](DateTime& d, int32_t v) { d.hour = static_cast<uint8_t>(v); },
       [](const DateTime& d) -> uint16_t { return d.hour; }, 0, 23},
      {[](DateTime& d, int32_t v) { d.day = static_cast<uint8_t>(v); },
       [](const DateTime& d) -> uint16_t { return d.day; }, 1, 31},
      {[](DateTime& d, int32_t v) { d.month = static_cast<uint8_t>(v); },
       [](const DateTime& d) -> uint16_t { return d.month; }, 1, 12},
      {[](DateTime& d, int32_t v) { d.year = static_cast<uint16_t>(v); },
       [](const DateTime& d) -> uint16_t { return d.year; }, 1997, 2100},
      {[](DateTime& d, int32_t v) { d.ShiftHours((v & 1) ? 1 : -1); }, nullptr, 0, 0},
      {[](DateTime& d, int32_t v) {
         d.SetUsFormat((v & 1) != 0);
         SetDefaultUsFormat((v & 1) != 0);
       },
       nullptr, 0, 0},
  };
  for (uint16_t n = 0; n < 9; ++n) {
    m_setters[n] = kRows[n].set;
    m_getters[n] = kRows[n].get;
    m_minimum[n] = kRows[n].min;
    m_maximum[n] = kRows[n].max;
  }
  TakeNow();
}

}  // namespace Utility
}  // namespace KPN
