// Reading and setting the panel's clock with validated calendar fields, and
// millisecond times (milliseconds since 1601-01-01 00:00 UTC) to and from
// calendar fields. Setting the clock moves the process-wide clock offset;
// the machine's own clock is never touched.
#pragma once

#include <cstdint>

#include "platform/wince/Time.h"
#include "utility/CalendarFields.h"

namespace KPN {
namespace Utility {

// The calendar part of the system's date-time object.
struct TimeFields {
  uint16_t milliseconds = 0;
  uint8_t second = 0;
  uint8_t minute = 0;
  uint8_t hour = 0;
  uint8_t day = 0;
  uint8_t month = 0;
  uint16_t year = 0;
};

// Sets the local clock to the date and time (milliseconds 500). False when a
// field is out of range or the date does not exist (31 February).
bool SetDateTime(uint8_t second, uint8_t minute, uint8_t hour, uint8_t day, uint8_t month, uint16_t year);
bool SetDateTimeFields(const CalendarFields& fields);
// Sets the time of day and keeps the date; refused within four seconds of
// midnight, where the date could roll over between reading and writing it.
bool SetTime(uint8_t second, uint8_t minute, uint8_t hour);

void GetDateTime(uint8_t& second, uint8_t& minute, uint8_t& hour, uint8_t& day, uint8_t& month, uint16_t& year);
// Leaves the record's day of the week as it was.
void GetDateTimeFields(CalendarFields& fields);
void GetTime(uint8_t& second, uint8_t& minute, uint8_t& hour);

// The current UTC time as a millisecond time.
uint64_t GetSystemTimeMs();
void GetSystemTimeMs(uint64_t& milliseconds);

// Calendar fields of a millisecond time, in local time when toLocal is set.
// False (fields left zero) for a time beyond the calendar.
bool FileTimeToFields(uint64_t milliseconds, TimeFields& fields, bool toLocal);
// The millisecond time of fields taken as they are; false for fields outside
// the calendar.
bool FieldsToFileTime(uint64_t& milliseconds, const TimeFields& fields);

// Converts a UTC time to the device's local time, by the time-zone rules of
// the process (TZ), which include daylight periods over the year end.
void UtcToLocal(SYSTEMTIME& time);

}  // namespace Utility
}  // namespace KPN
