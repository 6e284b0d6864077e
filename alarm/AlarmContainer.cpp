/*
 * Converts entries to flat records and back, and merges two entry lists. A record cannot carry a
 * pointer, so the way back finds a project entry's definition again in the value store, under the
 * alarm base id plus the record's number. Lists keep their order in both directions, but the way
 * back drops records whose tag is not found.
 */
#include "alarm/AlarmContainer.h"

#include "project/values/BoolValue.h"
#include "project/values/ValueStoreAbs.h"

namespace Alarm {

bool FromEntryRecord(const ValueStoreAbs& store, std::uint32_t alarmBaseId, const AlarmEntryRecord& record,
                     Alarm& entry) {
  // Works on a copy, so a failed lookup leaves the caller's entry untouched. What the record does
  // not set, such as a value when hasValue is 0, stays as the caller passed it.
  Alarm result = entry;
  if (record.isSystem) {
    result.SetNumber(record.number);
  } else {
    BitValue* definition = dynamic_cast<BitValue*>(store.GetValue(alarmBaseId + record.number));
    // The cast gives null both for no value and for a value of another type.
    if (!definition) return false;
    result.SetDefinition(definition);
    // Must follow SetDefinition, which overwrites the number with the definition's own.
    result.SetNumber(record.number);
  }
  result.SetDisplayClass(record.displayClass);
  result.SetFlags(record.flags);
  result.SetState(record.state);
  result.SetStoreId(record.storeId);
  result.SetSequence(record.sequence);
  result.SetTime(record.time);
  if (record.hasValue) result.SetValue(record.value);
  entry = result;
  return true;
}

std::vector<AlarmEntryRecord> ToEntryRecords(const AlarmContainer& entries) {
  std::vector<AlarmEntryRecord> records;
  records.reserve(entries.size());
  for (const Alarm& entry : entries) records.push_back(entry.ToEntryRecord());
  return records;
}

void FromEntryRecords(const ValueStoreAbs& store, std::uint32_t alarmBaseId,
                      const std::vector<AlarmEntryRecord>& records, AlarmContainer& entries) {
  entries.reserve(entries.size() + records.size());
  for (const AlarmEntryRecord& record : records) {
    Alarm entry;
    if (FromEntryRecord(store, alarmBaseId, record, entry)) entries.push_back(entry);
  }
}

}  // namespace Alarm

#include <algorithm>

namespace Alarm {

AlarmContainer MergeByTime(const AlarmContainer& first, const AlarmContainer& second) {
  AlarmContainer merged;
  merged.reserve(first.size() + second.size());
  // Both inputs must already be sorted by time. Times 1, 3 and 2, 3 give 1, 2, 3, 3, with
  // duplicates kept.
  std::merge(first.begin(), first.end(), second.begin(), second.end(), std::back_inserter(merged),
             [](const Alarm& a, const Alarm& b) { return a.GetTime() < b.GetTime(); });
  return merged;
}

}  // namespace Alarm
