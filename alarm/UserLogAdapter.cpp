/*
 * Looks up the process's logger on each call and drops the report or event when there is none.
 * System entries are logged whatever their user-logged mark; other entries need it.
 */
#include "alarm/UserLogAdapter.h"

#include "alarm/AlarmTextService.h"
#include "sysmsg/SystemMessage.h"
#include "userlog/UserLogger.h"

#include <stdexcept>

namespace Alarm {

UserLogAdapter::UserLogAdapter(const boost::shared_ptr<AlarmTextService>& texts, const TagNameOf& tagName)
    : m_texts(texts), m_tagName(tagName) {}

void UserLogAdapter::ReportAlarm(const Alarm& entry) {
  UL::UserLogger* log = UL::UserLogger::Instance();
  if (!log) return;
  if (entry.IsSystemEntry()) {
    std::string text;
    // A number that makes GetText throw out_of_range is still logged, with an empty text.
    try {
      text = SystemMessage::GetText(static_cast<SystemMessage::ID>(entry.GetNumber()));
    } catch (const std::out_of_range&) {
    }
    log->LogSystemMessage(entry.GetNumber(), text);
    return;
  }
  if (!entry.IsUserLogged()) return;
  // Without a tag name function or text service the record is still written, with empty strings.
  log->LogAlarm(m_tagName ? m_tagName(entry) : std::string(), entry.GetStateCode(),
                m_texts ? m_texts->GetText(entry) : std::string(), entry.GetSeverity());
}

void UserLogAdapter::RecordEvent(int event) {
  if (UL::UserLogger* log = UL::UserLogger::Instance()) log->LogEvent(event);
}

}  // namespace Alarm
