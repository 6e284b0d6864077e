// Fills the alarm factory's settings from the runtime environment facade:
// the alarm tags (type code 1), their first tag id, and system value 130 as
// the history-full indicator. The facade type is a template parameter so that
// the alarm library does not depend on the application layer that owns it.
#pragma once

#include "alarm/AlarmFactory.h"

#include <stdexcept>
#include <string>

namespace Alarm {

static constexpr std::uint32_t HistoryFullSystemValueId = 130;

template <class Facade>
FactorySettings MakeFactorySettings(Facade& facade, FactorySettings settings = FactorySettings())
{
    settings.alarmCount = facade.GetTagCountOfType(1);
    settings.alarmBaseId = facade.GetFirstTagIdOfType(1);
    settings.historyFullTag = facade.GetSystemValue(HistoryFullSystemValueId);
    if (!settings.historyFullTag)
        throw std::runtime_error("Unknown system value id " + std::to_string(HistoryFullSystemValueId));
    return settings;
}

} // namespace Alarm
