/*
 * Hands a script's time condition to the matching test of the slot table, which remembers in the
 * condition's own slot what it has seen, so one call can fire and the next stay quiet.
 */
#include "script/event/ScriptTimeCondition.h"

#include "device/DateTime.h"
#include "script/event/TimeSlotTable.h"

bool TestScriptTimeCondition(TimeSlotTable& slots, const ScriptTimeCondition& c, const KPN::Utility::DateTime& clock) {
  switch (c.op) {
    case kTimeAtSeconds: return slots.DateCrossed(c.slot, c.a + c.b, clock);
    case kTimeAtDateFromTags: {
      const KPN::Utility::DateTime at(uint8_t(c.second), c.minute, uint8_t(c.hour), c.day, c.month, c.year);
      return slots.DateCrossed(c.slot, at.ToLinearSeconds(), clock);
    }
    // The operators that take operands from tags read the same fields as the constant ones, so
    // those fields must be filled before the call. A count of 5 here means 5 * 60 = 300 seconds.
    case kTimeEveryMinutes:
    case kTimeEveryMinutesFromTag: return slots.Interval(c.slot, c.count, 60, clock);
    case kTimeEverySeconds: return slots.Interval(c.slot, c.count, 1, clock);
    case kTimeHourly:
    case kTimeHourlyFromTag: return slots.Hourly(c.slot, c.minute, clock);
    case kTimeDaily:
    case kTimeDailyFromTags: return slots.DailyOnWeekdays(c.slot, c.weekdays, c.timeOfDay, clock);
    case kTimeWeekly:
    case kTimeWeeklyFromTags: return slots.WeeklyOn(c.slot, c.day, c.timeOfDay, clock);
    case kTimeMonthly:
    case kTimeMonthlyFromTags: return slots.MonthlyOn(c.slot, c.timeOfDay, c.day, c.monthMask, clock);
    case kTimeYearly:
    case kTimeYearlyFromTags: return slots.YearlyOn(c.slot, c.timeOfDay, c.day, c.month, clock);
    default: return false;
  }
}
