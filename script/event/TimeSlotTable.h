// The states behind the time conditions of scripts and the time events: one
// 32-bit slot per condition, so that a condition evaluated many times a
// second (or not for a while) fires once when its time is reached. The
// script conditions own the first slots; every time event appends one.
#pragma once

#include <cstdint>
#include <vector>

namespace KPN {
namespace Utility {
class DateTime;
}
}  // namespace KPN

class TimeSlotTable {
 public:
  // Nothing seen yet, or re-armed.
  static constexpr uint32_t kArmed = 0xFFFFFFFFu;
  // A time point fires within this many seconds after its target.
  static constexpr uint32_t kWindowSeconds = 10;

  // Sizes the table to n armed slots; n = 0 leaves it as it is.
  void ResizeForScripts(uint16_t n);
  // A new slot with state 0; answers its index.
  uint32_t AddSlot();
  // 0 outside the table.
  uint32_t GetState(uint32_t slot) const;
  // Nothing outside the table.
  void SetState(uint32_t slot, uint32_t state);
  uint32_t Size() const { return static_cast<uint32_t>(m_states.size()); }

  // Fires once inside [target, target + 10] seconds of the day; re-arms
  // after the window and when the clock goes back.
  bool TimePointInWindow(uint32_t slot, uint32_t target, uint32_t now);
  // Fires when the clock has passed the target since the last evaluation;
  // an armed slot only records the time.
  bool Crossed(uint32_t slot, uint32_t target, uint32_t now);
  // The weekday tests expect a clock whose date part is already zero.
  bool DailyOnWeekdays(uint32_t slot, uint8_t weekdayMask, uint32_t target, const KPN::Utility::DateTime& time);
  bool WeeklyOn(uint32_t slot, uint8_t dayOfWeek, uint32_t target, const KPN::Utility::DateTime& time);
  bool MonthlyOn(uint32_t slot, uint32_t target, uint8_t day, uint16_t monthMask, const KPN::Utility::DateTime& time);
  bool YearlyOn(uint32_t slot, uint32_t target, uint8_t day, uint8_t month, const KPN::Utility::DateTime& time);
  // Once per minute equal to the given one; a new event slot (state 0)
  // waits for the next matching minute.
  bool HourlyAt(uint32_t slot, uint8_t minute, const KPN::Utility::DateTime& time);
  // n x unit seconds since the last firing; the first evaluation only
  // starts the interval.
  bool Interval(uint32_t slot, uint32_t n, uint32_t unit, const KPN::Utility::DateTime& clock);
  bool DateCrossed(uint32_t slot, uint32_t target, const KPN::Utility::DateTime& clock);
  bool Hourly(uint32_t slot, uint8_t minute, const KPN::Utility::DateTime& clock);

  // Seconds of the day of a date/time (its date ignored).
  static uint32_t TimeOfDay(const KPN::Utility::DateTime& time);
  static uint32_t TimeOfDay(uint8_t hour, uint8_t minute, uint8_t second);
  // Bit (i mod 8) of byte i / 8 of the mask's little-endian bytes.
  static bool MaskHas(uint32_t mask, uint32_t bit);
  // 0 = Sunday .. 6 = Saturday; a record that counts Sunday as 7 (the
  // ISO numbering of the date constructors) reads as 0.
  static uint8_t DayOfWeek(const KPN::Utility::DateTime& time);

 private:
  bool Exists(uint32_t slot) const { return slot < m_states.size(); }

  std::vector<uint32_t> m_states;
};
