#include "utility/CalendarFields.h"

namespace KPN {
namespace Utility {
namespace {

constexpr uint32_t kDay = 86400;
constexpr uint32_t kCommonYear = 365 * kDay;
constexpr uint32_t kLeapYear = 366 * kDay;

// Days before the first of each month, common and leap years.
constexpr uint16_t kDaysBefore[2][13] = {
    {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365},
    {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366},
};

uint32_t YearSeconds(uint32_t year) { return CalendarFields::IsLeapYear(year) ? kLeapYear : kCommonYear; }

}  // namespace

bool CalendarFields::IsLeapYear(uint32_t year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

uint32_t CalendarFields::ToSeconds(const CalendarFields& fields, uint16_t baseYear) {
  uint32_t sum = 0;
  for (uint32_t y = baseYear; y < fields.year; ++y) sum += YearSeconds(y);
  const uint16_t tableYear = baseYear > fields.year ? baseYear : fields.year;
  const unsigned month = fields.month >= 1 && fields.month <= 12 ? fields.month : 1;
  sum += uint32_t(kDaysBefore[IsLeapYear(tableYear) ? 1 : 0][month - 1]) * kDay;
  sum +=
      uint32_t(fields.day > 0 ? fields.day - 1 : 0) * kDay + fields.hour * 3600u + fields.minute * 60u + fields.second;
  return sum;
}

void CalendarFields::FromSeconds(CalendarFields& fields, uint16_t baseYear, uint8_t baseDayOfWeek, uint32_t seconds) {
  uint32_t year = baseYear;
  uint32_t dow = baseDayOfWeek;
  while (seconds >= YearSeconds(year)) {
    seconds -= YearSeconds(year);
    dow += IsLeapYear(year) ? 2 : 1;
    ++year;
  }
  const uint16_t* table = kDaysBefore[IsLeapYear(year) ? 1 : 0];
  unsigned month = 1;
  while (month < 12 && table[month] * kDay <= seconds) ++month;
  seconds -= table[month - 1] * kDay;

  fields.year = uint16_t(year);
  fields.month = uint8_t(month);
  fields.day = uint8_t(seconds / kDay + 1);
  seconds %= kDay;
  fields.hour = uint8_t(seconds / 3600);
  fields.minute = uint8_t(seconds / 60 % 60);
  fields.second = uint8_t(seconds % 60);
  fields.dayOfWeek = uint8_t((dow + table[month - 1] + fields.day - 1) % 7);
}

}  // namespace Utility
}  // namespace KPN
