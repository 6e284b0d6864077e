#pragma once
// The device clock as the PLC exchanges it: a group of one, two or four
// unsigned 16-bit tag values (packed time word, packed date word, or one
// field pair per word), or seconds since 1970 in an unsigned 32-bit datum.

#include "platform/comm/DataModel/Data.h"

#include <cstddef>
#include <cstdint>

class Value;

namespace ClockEncoding {

struct Fields {
  std::uint16_t second = 0;
  std::uint16_t minute = 0;
  std::uint16_t hour = 0;
  std::uint16_t day = 1;
  std::uint16_t month = 1;
  std::uint16_t year = 1970;
};

// Bits 0-4 seconds / 2, 5-10 minutes, 11-15 hours (odd seconds are lost).
std::uint16_t EncodeTimeWord(const Fields& f);
// Bits 0-4 day, 5-8 month, 9-15 year - 2000.
std::uint16_t EncodeDateWord(const Fields& f);
void DecodeTimeWord(std::uint16_t word, Fields& f);
void DecodeDateWord(std::uint16_t word, Fields& f);

// Writes the fields into a group of 1, 2 or 4 values; other sizes: false.
bool WriteGroup(const Fields& f, Value* const* values, std::size_t count);
// Reads the fields from a group of 1, 2 or 4 values; dateIncluded tells
// whether the group carries a date (sizes 2 and 4). Other sizes: false.
bool ReadGroup(Value* const* values, std::size_t count, Fields& f, bool& dateIncluded);

// Seconds since 1970-01-01 00:00:00 of the same (local) calendar, and back.
std::uint32_t ToSecondsSince1970(const Fields& f);
Fields FromSecondsSince1970(std::uint32_t seconds);

// The device clock: read the local date and time; set it (false for invalid
// fields). SetTimeOfDay keeps the date.
Fields ReadClock();
bool SetClock(const Fields& f);
bool SetTimeOfDay(const Fields& f);

// The synchronisation's two directions over a group.
bool ReadClockIntoGroup(Value* const* values, std::size_t count);
bool SetClockFromGroup(Value* const* values, std::size_t count);

// The special tag that holds the clock as seconds since 1970.
bool ReadClockIntoSeconds(DataModel::Data<unsigned int>& data);
bool SetClockFromSeconds(const DataModel::Data<unsigned int>& data);

}  // namespace ClockEncoding
