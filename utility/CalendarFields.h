// Calendar date and time as exchanged with the PLC: seconds since the start of
// a base year and back.
#pragma once

#include <cstdint>

namespace KPN {
namespace Utility {

struct CalendarFields {
  uint16_t year = 0;
  uint8_t month = 0;
  uint8_t day = 0;
  uint8_t dayOfWeek = 0;  // counted from the base day of FromSeconds
  uint8_t hour = 0;
  uint8_t minute = 0;
  uint8_t second = 0;

  // Seconds from baseYear-01-01 00:00:00 to the fields.
  static uint32_t ToSeconds(const CalendarFields& fields, uint16_t baseYear);
  // The fields of a count of seconds since baseYear-01-01 00:00:00, whose
  // day of the week is baseDayOfWeek.
  static void FromSeconds(CalendarFields& fields, uint16_t baseYear, uint8_t baseDayOfWeek, uint32_t seconds);

  static bool IsLeapYear(uint32_t year);
};

}  // namespace Utility
}  // namespace KPN
