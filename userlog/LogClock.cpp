#include "userlog/LogClock.h"
#include "userlog/EnvironmentAbs.h"

#include <cstdio>
#include <cstdlib>

namespace UL {

namespace {

constexpr uint32_t kDay = 86400;
constexpr uint32_t kMonth = 31 * kDay;
constexpr uint32_t kYear = 12 * kMonth;
constexpr uint32_t kBaseYear = 1997;

uint32_t DayOf(uint32_t year, uint32_t month, uint32_t day) {
  if (year < kBaseYear || month < 1 || day < 1) return 0;
  return (year - kBaseYear) * kYear + (month - 1) * kMonth + (day - 1) * kDay;
}

}  // namespace

KPN::Utility::ClockTime EnvironmentAbs::LocalNow() const {
  KPN::Utility::ClockTime time;
  KPN::Utility::GetLocalClockTime(time);
  return time;
}

uint32_t ToLinearDay(const KPN::Utility::ClockTime& time) { return DayOf(time.year, time.month, time.day); }

uint32_t ToLinearSeconds(const KPN::Utility::ClockTime& time) {
  if (time.year < kBaseYear) return 0;
  return ToLinearDay(time) + time.hour * 3600u + time.minute * 60u + time.second;
}

std::string FormatLinearDate(uint32_t seconds) {
  char text[16];
  std::snprintf(text, sizeof text, "%04u-%02u-%02u", kBaseYear + seconds / kYear, seconds % kYear / kMonth + 1,
                seconds % kMonth / kDay + 1);
  return text;
}

std::string FormatLinear(uint32_t seconds) {
  char text[16];
  std::snprintf(text, sizeof text, " %02u:%02u:%02u", seconds % kDay / 3600, seconds % 3600 / 60, seconds % 60);
  return FormatLinearDate(seconds) + text;
}

uint32_t ParseLinearDate(const std::string& text) {
  if (text.size() != 10) return 0;
  return DayOf(std::atoi(text.substr(0, 4).c_str()), std::atoi(text.substr(5, 2).c_str()),
               std::atoi(text.substr(8, 2).c_str()));
}

}  // namespace UL
