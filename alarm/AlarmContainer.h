// The ordered list of alarm entries (history order, oldest first), and its
// conversion to and from the flat transfer records.
#pragma once

#include "alarm/Alarm.h"

#include <cstdint>
#include <vector>

class ValueStoreAbs;

namespace Alarm {

typedef std::vector<Alarm> AlarmContainer;

// Fills the entry from a record; false (entry unchanged) when a project
// record names an alarm tag that this process does not have.
bool FromEntryRecord(const ValueStoreAbs& store, std::uint32_t alarmBaseId, const AlarmEntryRecord& record,
                     Alarm& entry);
std::vector<AlarmEntryRecord> ToEntryRecords(const AlarmContainer& entries);
// Appends one entry per record; records without their alarm tag are left out.
void FromEntryRecords(const ValueStoreAbs& store, std::uint32_t alarmBaseId,
                      const std::vector<AlarmEntryRecord>& records, AlarmContainer& entries);

}  // namespace Alarm

namespace Alarm {

// Both lists merged by time, oldest first; on equal times the entry of the
// first list comes first.
AlarmContainer MergeByTime(const AlarmContainer& first, const AlarmContainer& second);

}  // namespace Alarm
