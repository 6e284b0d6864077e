// Fills the alarm factory's settings from the runtime environment facade:
// the alarm tags (record type RecordBit) and their first tag id, the history
// size and reset flag, the display formats and unit conversions of the alarm
// texts, the event manager that hears of raised system entries, the
// acknowledge rule, the alarm-pending tag, the tags' display names, and the
// system value AlarmHistoryFull as the history-full indicator. The facade
// type is a template parameter so that the alarm library does not depend on
// the application layer that owns it.
#pragma once

#include "alarm/AlarmFactory.h"
#include "project/tags/SystemValueIds.h"
#include "project/tags/TagRecordType.h"

#include <stdexcept>
#include <string>

namespace Alarm {

static constexpr std::uint32_t HistoryFullSystemValueId = SystemValueId::AlarmHistoryFull;
// The event kinds arrive queued, with no object.
static constexpr int EventsQueued = 0;
static constexpr int EventsNoObject = -1;

template <class Facade>
FactorySettings MakeFactorySettings(Facade& facade, FactorySettings settings = FactorySettings()) {
  settings.alarmCount = facade.GetTagCountOfType(KPN::DeSer::Tag::RecordBit);
  settings.alarmBaseId = facade.GetFirstTagIdOfType(KPN::DeSer::Tag::RecordBit);
  settings.historySize = facade.GetAlarmHistorySize();
  settings.resetHistory = facade.GetAlarmHistoryReset();
  settings.displayFormats = &facade.GetTagDisplayFormats();
  settings.conversionTable = facade.GetConversionTable();
  // The facade releases the alarm service before its event manager, so the
  // manager outlives every notification.
  if (auto* events = facade.GetEventManager())
    settings.events = [events](int kind) {
      events->Notify(EventsQueued != 0, std::uint8_t(kind), std::uint32_t(EventsNoObject));
    };
  else
    settings.events = ServiceBackend::EventNotifier();
  settings.acknowledgeWhileActive = facade.GetAcknowledgeWhileActive();
  settings.pendingTag = facade.GetAlarmPendingValue();
  settings.tagName = [&facade](const Value& value) {
    std::string name;
    return facade.GetTagDisplayName(name, &value);
  };
  settings.historyFullTag = facade.FindSystemValue(HistoryFullSystemValueId);
  if (!settings.historyFullTag)
    throw std::runtime_error("Unknown system value id " + std::to_string(HistoryFullSystemValueId));
  return settings;
}

}  // namespace Alarm
