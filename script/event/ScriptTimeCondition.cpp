#include "script/event/ScriptTimeCondition.h"

#include "device/DateTime.h"
#include "script/event/TimeSlotTable.h"

bool TestScriptTimeCondition(TimeSlotTable& slots, const ScriptTimeCondition& c, const KPN::Utility::DateTime& clock) {
  switch (c.op) {
    case 0: return slots.DateCrossed(c.slot, c.a + c.b, clock);
    case 1: {
      const KPN::Utility::DateTime at(uint8_t(c.second), c.minute, uint8_t(c.hour), c.day, c.month, c.year);
      return slots.DateCrossed(c.slot, at.ToLinearSeconds(), clock);
    }
    case 2:
    case 3: return slots.Interval(c.slot, c.count, 60, clock);
    case 21: return slots.Interval(c.slot, c.count, 1, clock);
    case 4:
    case 5: return slots.Hourly(c.slot, c.minute, clock);
    case 6:
    case 7: return slots.DailyOnWeekdays(c.slot, c.weekdays, c.timeOfDay, clock);
    case 8:
    case 9: return slots.WeeklyOn(c.slot, c.day, c.timeOfDay, clock);
    case 10:
    case 11: return slots.MonthlyOn(c.slot, c.timeOfDay, c.day, c.monthMask, clock);
    case 12:
    case 13: return slots.YearlyOn(c.slot, c.timeOfDay, c.day, c.month, clock);
    default: return false;
  }
}
