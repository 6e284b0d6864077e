// Reports alarm entries and clearing events to the process's user action
// log, when one exists: project alarms marked user-logged with their tag
// name, state character, text and severity; system entries with their text.
#pragma once

#include "alarm/UserLogAbs.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <string>

namespace Alarm {

class AlarmTextService;

class UserLogAdapter : public UserLogAbs {
 public:
  typedef boost::function<std::string(const Alarm&)> TagNameOf;

  UserLogAdapter(const boost::shared_ptr<AlarmTextService>& texts, const TagNameOf& tagName = TagNameOf());
  void ReportAlarm(const Alarm& entry) override;
  void RecordEvent(int event) override;

 private:
  boost::shared_ptr<AlarmTextService> m_texts;
  TagNameOf m_tagName;
};

}  // namespace Alarm
