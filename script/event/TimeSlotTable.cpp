/*
 * Decides whether a time condition fires now by comparing the clock with one remembered number per
 * slot. The day-based tests check the date first, re-arm the slot on a day that does not match and
 * otherwise pass the seconds of the day to the window test; interval and date tests use linear
 * seconds. A slot's number means something different to each kind of test, so a slot must stay
 * with one kind.
 */
#include "script/event/TimeSlotTable.h"

#include "device/DateTime.h"

void TimeSlotTable::ResizeForScripts(uint16_t n) {
  if (n == 0) return;
  // Replaces all existing slots, so event slots must be appended afterwards or their indices no
  // longer hold.
  m_states.assign(n, kArmed);
}

uint32_t TimeSlotTable::AddSlot() {
  m_states.push_back(0);
  return static_cast<uint32_t>(m_states.size() - 1);
}

uint32_t TimeSlotTable::GetState(uint32_t slot) const { return Exists(slot) ? m_states[slot] : 0; }

void TimeSlotTable::SetState(uint32_t slot, uint32_t state) {
  if (Exists(slot)) m_states[slot] = state;
}

bool TimeSlotTable::TimePointInWindow(uint32_t slot, uint32_t target, uint32_t now) {
  uint32_t last = GetState(slot);
  // The clock went back: the point may come again.
  if (Exists(slot) && last > now && last != kArmed) {
    SetState(slot, kArmed);
    last = kArmed;
  }
  if (now < target) return false;
  // An armed slot holds the largest number, so now < last is true; after a firing, last is at most
  // now and the slot stays quiet. With target 28800 (08:00:00), an armed slot fires at 28803, is
  // silent at 28805 and is re-armed at 28811.
  const bool fire = now < last || last == 0;
  if (now - target > kWindowSeconds) {
    SetState(slot, kArmed);
    return false;
  }
  SetState(slot, now);
  return fire;
}

bool TimeSlotTable::Crossed(uint32_t slot, uint32_t target, uint32_t now) {
  const uint32_t last = GetState(slot);
  // With last 100 and target 105, a check at 107 fires; the next one finds last at 107 and does
  // not.
  const bool fire = now >= target && target > last && last != kArmed;
  SetState(slot, now);
  return fire;
}

bool TimeSlotTable::DailyOnWeekdays(uint32_t slot, uint8_t weekdayMask, uint32_t target,
                                    const KPN::Utility::DateTime& time) {
  if (!MaskHas(weekdayMask, DayOfWeek(time))) {
    SetState(slot, kArmed);
    return false;
  }
  return TimePointInWindow(slot, target, TimeOfDay(time));
}

bool TimeSlotTable::WeeklyOn(uint32_t slot, uint8_t dayOfWeek, uint32_t target, const KPN::Utility::DateTime& time) {
  if (DayOfWeek(time) != dayOfWeek) {
    SetState(slot, kArmed);
    return false;
  }
  return TimePointInWindow(slot, target, TimeOfDay(time));
}

bool TimeSlotTable::MonthlyOn(uint32_t slot, uint32_t target, uint8_t day, uint16_t monthMask,
                              const KPN::Utility::DateTime& time) {
  if (time.month == 0 || !MaskHas(monthMask, time.month - 1u) || time.day != day) {
    SetState(slot, kArmed);
    return false;
  }
  return TimePointInWindow(slot, target, TimeOfDay(time));
}

bool TimeSlotTable::YearlyOn(uint32_t slot, uint32_t target, uint8_t day, uint8_t month,
                             const KPN::Utility::DateTime& time) {
  if (time.day != day || time.month != month) {
    SetState(slot, kArmed);
    return false;
  }
  return TimePointInWindow(slot, target, TimeOfDay(time));
}

bool TimeSlotTable::HourlyAt(uint32_t slot, uint8_t minute, const KPN::Utility::DateTime& time) {
  if (!Exists(slot)) return false;
  if (time.minute != minute) {
    SetState(slot, kArmed);
    return false;
  }
  if (GetState(slot) != kArmed) return false;
  // The 1 only marks the minute as used: any state but kArmed blocks until a different minute
  // re-arms the slot.
  SetState(slot, 1);
  return true;
}

bool TimeSlotTable::Interval(uint32_t slot, uint32_t n, uint32_t unit, const KPN::Utility::DateTime& clock) {
  // A slot that does not exist keeps no start: it never fires.
  if (!Exists(slot)) return false;
  const uint32_t now = clock.ToLinearSeconds();
  const uint32_t last = GetState(slot);
  const bool fire = last != kArmed && now - last >= n * unit;
  // The next interval starts at the check that fired, so a 300 second interval noticed after 302
  // seconds does not catch up the delay.
  if (fire || last == kArmed) SetState(slot, now);
  return fire;
}

bool TimeSlotTable::DateCrossed(uint32_t slot, uint32_t target, const KPN::Utility::DateTime& clock) {
  return Crossed(slot, target, clock.ToLinearSeconds());
}

bool TimeSlotTable::Hourly(uint32_t slot, uint8_t minute, const KPN::Utility::DateTime& clock) {
  return HourlyAt(slot, minute, clock);
}

uint32_t TimeSlotTable::TimeOfDay(const KPN::Utility::DateTime& time) {
  return TimeOfDay(time.hour, time.minute, time.second);
}

uint32_t TimeSlotTable::TimeOfDay(uint8_t hour, uint8_t minute, uint8_t second) {
  return uint32_t(hour) * 3600u + uint32_t(minute) * 60u + second;
}

// The bound is tested first because shifting a 32-bit value by 32 or more is undefined.
bool TimeSlotTable::MaskHas(uint32_t mask, uint32_t bit) { return bit < 32 && ((mask >> bit) & 1u) != 0; }

uint8_t TimeSlotTable::DayOfWeek(const KPN::Utility::DateTime& time) { return uint8_t(time.DayOfWeek() % 7); }
