// The persistent store of the alarm history as the in-memory history uses
// it. FlashHistoryNull keeps nothing (web processes).
#pragma once

#include "alarm/AlarmContainer.h"

#include <cstdint>
#include <vector>

namespace Alarm {

class FlashHistoryAbs {
 public:
  virtual ~FlashHistoryAbs() {}
  // The whole history, oldest first.
  virtual bool Load(AlarmContainer& records) = 0;
  // Appends the record; index gets its store id (-1 when not written) and
  // merged a replacement list when the ring wrapped over active alarms.
  virtual bool Save(const Alarm& record, const AlarmContainer& records, const std::vector<std::int32_t>& openIndex,
                    std::int32_t& index, AlarmContainer& merged) = 0;
  virtual bool EraseAll() = 0;
  virtual void DeleteEntries(const std::vector<std::int32_t>& openIndex,
                             const std::vector<std::uint8_t>& numberMask) = 0;
  virtual void DeleteEntry(std::int32_t index) = 0;
  virtual void DeleteSystemEntries() = 0;
  virtual void SetAlarmCount(std::uint32_t count) = 0;
  // Between these, appended entries may be kept back and written together
  // (at the latest when the outermost hold ends, and before any other
  // operation): they then reach the store, and survive a power loss, as
  // one. False when that write failed.
  virtual void HoldWrites() {}
  virtual bool ReleaseWrites() { return true; }
};

class FlashHistoryNull : public FlashHistoryAbs {
 public:
  bool Load(AlarmContainer&) override { return true; }
  bool Save(const Alarm&, const AlarmContainer&, const std::vector<std::int32_t>&, std::int32_t& index,
            AlarmContainer& merged) override {
    index = -1;
    merged.clear();
    return true;
  }
  bool EraseAll() override { return true; }
  void DeleteEntries(const std::vector<std::int32_t>&, const std::vector<std::uint8_t>&) override {}
  void DeleteEntry(std::int32_t) override {}
  void DeleteSystemEntries() override {}
  void SetAlarmCount(std::uint32_t) override {}
};

}  // namespace Alarm
