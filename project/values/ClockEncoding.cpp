/*
 * Converts the device clock to and from PLC tag values. Reading goes from the clock through Fields
 * into a group of words or a seconds count; setting runs the other way and ends in SetClock or
 * SetTimeOfDay, which check the ranges. The size of a group alone selects its layout, so writer
 * and reader must keep the same cases.
 */
#include "project/values/ClockEncoding.h"

#include "project/values/Value.h"

#include "utility/CalendarFields.h"
#include "utility/DateTimeSetting.h"

namespace ClockEncoding {

namespace {

// The first argument lands in the low byte: second 31 and minute 45 give 45 * 256 + 31 = 11551.
std::uint16_t Word(std::uint16_t low, std::uint16_t high) { return std::uint16_t((low & 0xFF) | (high & 0xFF) << 8); }

}  // namespace

// For 13:45:31 this gives 13 * 2048 + 45 * 32 + 15 = 28079, which decodes to 13:45:30. The hour
// has no mask; bits beyond its five fall off in the 16-bit cast.
std::uint16_t EncodeTimeWord(const Fields& f) {
  return std::uint16_t(f.hour * 2048 + (f.minute & 0x3F) * 32 + (f.second & 0x3E) / 2);
}

std::uint16_t EncodeDateWord(const Fields& f) {
  // Adding 48 turns 2000 into 2048, a multiple of 128, so the seven bits kept equal year - 2000:
  // 2024 gives 2072, which leaves 24. Only 2000 to 2127 survive the round trip; 1999 would come
  // back as 2127.
  return std::uint16_t((((f.year + 48) * 512) & 0xFE00) + (f.month & 0x0F) * 32 + (f.day & 0x1F));
}

void DecodeTimeWord(std::uint16_t word, Fields& f) {
  f.second = std::uint16_t((word & 0x1F) * 2);
  f.minute = std::uint16_t((word >> 5) & 0x3F);
  f.hour = std::uint16_t((word >> 11) & 0x1F);
}

void DecodeDateWord(std::uint16_t word, Fields& f) {
  f.day = std::uint16_t(word & 0x1F);
  f.month = std::uint16_t((word >> 5) & 0x0F);
  f.year = std::uint16_t((word >> 9) + 2000);
}

// True means that the group size is supported; the results of the single Set calls are not passed
// on.
bool WriteGroup(const Fields& f, Value* const* values, std::size_t count) {
  switch (count) {
    case 1: values[0]->Set(EncodeTimeWord(f)); return true;
    case 2:
      values[0]->Set(EncodeTimeWord(f));
      values[1]->Set(EncodeDateWord(f));
      return true;
    case 4:
      values[0]->Set(Word(f.second, f.minute));
      values[1]->Set(Word(f.hour, 0));
      values[2]->Set(Word(f.day, f.month));
      values[3]->Set(f.year);
      return true;
    default: return false;
  }
}

bool ReadGroup(Value* const* values, std::size_t count, Fields& f, bool& dateIncluded) {
  switch (count) {
    case 1:
      // A lone time word leaves day, month and year of f as the caller had them, hence
      // dateIncluded.
      DecodeTimeWord(values[0]->AsUInt16(), f);
      dateIncluded = false;
      return true;
    case 2:
      DecodeTimeWord(values[0]->AsUInt16(), f);
      DecodeDateWord(values[1]->AsUInt16(), f);
      dateIncluded = true;
      return true;
    case 4: {
      const std::uint16_t w0 = values[0]->AsUInt16();
      // Only the low byte of the second word counts, as the hour; WriteGroup fills the high byte
      // with 0.
      const std::uint16_t w1 = values[1]->AsUInt16();
      const std::uint16_t w2 = values[2]->AsUInt16();
      f.second = w0 & 0xFF;
      f.minute = w0 >> 8;
      f.hour = w1 & 0xFF;
      f.day = w2 & 0xFF;
      f.month = w2 >> 8;
      f.year = values[3]->AsUInt16();
      dateIncluded = true;
      return true;
    }
    // Neither f nor dateIncluded is touched for an unsupported size.
    default: return false;
  }
}

namespace {

constexpr std::uint16_t kEpochYear = 1970;
constexpr std::uint8_t kEpochDayOfWeek = 4;  // 1970-01-01 was a Thursday

// The casts keep only the low byte, so an hour of 256 would turn into 0; the clock setters
// therefore check the ranges before they call this.
KPN::Utility::CalendarFields ToCalendar(const Fields& f) {
  KPN::Utility::CalendarFields c;
  c.year = f.year;
  c.month = std::uint8_t(f.month);
  c.day = std::uint8_t(f.day);
  c.hour = std::uint8_t(f.hour);
  c.minute = std::uint8_t(f.minute);
  c.second = std::uint8_t(f.second);
  return c;
}

Fields FromCalendar(const KPN::Utility::CalendarFields& c) {
  Fields f;
  f.year = c.year;
  f.month = c.month;
  f.day = c.day;
  f.hour = c.hour;
  f.minute = c.minute;
  f.second = c.second;
  return f;
}

}  // namespace

std::uint32_t ToSecondsSince1970(const Fields& f) {
  return KPN::Utility::CalendarFields::ToSeconds(ToCalendar(f), kEpochYear);
}

Fields FromSecondsSince1970(std::uint32_t seconds) {
  KPN::Utility::CalendarFields c;
  KPN::Utility::CalendarFields::FromSeconds(c, kEpochYear, kEpochDayOfWeek, seconds);
  return FromCalendar(c);
}

Fields ReadClock() {
  KPN::Utility::CalendarFields c;
  KPN::Utility::GetDateTimeFields(c);
  return FromCalendar(c);
}

bool SetClock(const Fields& f) {
  // Fields beyond a byte would wrap into valid-looking ones.
  if (f.second > 59 || f.minute > 59 || f.hour > 23 || f.day > 31 || f.month > 12) return false;
  return KPN::Utility::SetDateTimeFields(ToCalendar(f));
}

bool SetTimeOfDay(const Fields& f) {
  // Day and month are not checked, because this path sets the time alone.
  if (f.second > 59 || f.minute > 59 || f.hour > 23) return false;
  return KPN::Utility::SetTime(std::uint8_t(f.second), std::uint8_t(f.minute), std::uint8_t(f.hour));
}

bool ReadClockIntoGroup(Value* const* values, std::size_t count) { return WriteGroup(ReadClock(), values, count); }

bool SetClockFromGroup(Value* const* values, std::size_t count) {
  Fields f;
  bool dateIncluded = false;
  if (!ReadGroup(values, count, f, dateIncluded)) return false;
  // Without a date f still holds its default of 1970-01-01, which must not reach the clock; a
  // single time word therefore sets only the time of day.
  return dateIncluded ? SetClock(f) : SetTimeOfDay(f);
}

bool ReadClockIntoSeconds(DataModel::Data<unsigned int>& data) {
  data.SetValue(ToSecondsSince1970(ReadClock()));
  return true;
}

bool SetClockFromSeconds(const DataModel::Data<unsigned int>& data) {
  // Goes through SetClock, so a refused date or time comes back as false.
  return SetClock(FromSecondsSince1970(data.GetValue()));
}

}  // namespace ClockEncoding
