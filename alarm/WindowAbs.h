// What the alarm back-end needs of the alarm list window that shows it.
#pragma once

#include "alarm/Alarm.h"

#include <cstdint>

namespace Alarm {

class ServiceAbs;

class WindowAbs {
 public:
  virtual ~WindowAbs() {}
  virtual ServiceAbs* GetService() = 0;
  virtual void AssignDisplayClass(Alarm& entry) = 0;
  virtual bool Accepts(const Alarm& entry) = 0;
  virtual bool IsHistoryView() = 0;
  virtual bool ShowsProjectHistory() = 0;
  virtual bool ShowsSystemHistory() = 0;
  virtual bool RemoveEntry(const Alarm& entry) = 0;
  virtual bool RemoveAlarm(const Alarm& entry, bool conditionWent) = 0;
  virtual void InsertEntry(const Alarm& entry) = 0;
  virtual void AddEntry(const Alarm& entry) = 0;
  virtual void Clear(int first, int second) = 0;
  virtual bool IsNumberSelected(std::uint16_t number) = 0;
  virtual void EndUpdate(bool changed) = 0;
  virtual int Update() = 0;
  virtual int Redraw() = 0;
  virtual void FilterChanged() = 0;
  // Between these the window may keep back what it does after each change
  // (selection, scroll state, redraw request) and do it once at the end.
  virtual void HoldUpdates() {}
  virtual void ReleaseUpdates() {}
};

}  // namespace Alarm
