// The user action log as the alarm services use it: reports of appended
// entries (the log decides what it records) and the clearing events.
#pragma once

#include "alarm/Alarm.h"

namespace Alarm {

class UserLogAbs {
 public:
  enum Event { ClearAllHistories = 7, ClearSystemHistory = 9 };
  virtual ~UserLogAbs() {}
  virtual void ReportAlarm(const Alarm& entry) = 0;
  // Event 7 "<Clear All Histories>", event 9 "<Clear System History>".
  virtual void RecordEvent(int event) = 0;
};

class UserLogNull : public UserLogAbs {
 public:
  void ReportAlarm(const Alarm&) override {}
  void RecordEvent(int) override {}
};

}  // namespace Alarm
