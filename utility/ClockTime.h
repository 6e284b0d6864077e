// The local clock record: eight unsigned 16-bit fields, milliseconds first
// and year last (the reverse of SYSTEMTIME).
#pragma once

#include <cstdint>

namespace KPN {
namespace Utility {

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

inline void ClearClockTime(ClockTime& time) { time = ClockTime{0, 0, 0, 0, 0, 0, 0, 0}; }

inline ClockTime MakeClockTime(uint16_t second, uint16_t minute, uint16_t hour, uint16_t day, uint16_t month,
                               uint16_t year) {
  return ClockTime{0, second, minute, hour, day, 0, month, year};
}

}  // namespace Utility
}  // namespace KPN
