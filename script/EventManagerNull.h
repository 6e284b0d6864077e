// An event manager without events, for a process that reads none from the
// project and runs none (the test tool): reading, cycling and notifying
// answer true and do nothing, it has no script manager and an empty
// time-slot table.
#pragma once

#include "script/EventManager.h"

class EventManagerNull : public EventManagerAbs {
 public:
  bool Deserialize(KPN::DeSer::SectionReader&, const uint8_t*) override { return true; }
  bool Cycle() override { return true; }
  bool HasEventOfType(uint8_t) const override { return false; }
  bool Notify(bool, uint8_t, uint32_t) override { return true; }
  ScriptManagerAbs* GetScriptManager() override { return nullptr; }
  uint32_t GetCycleTime() const override { return EventManager::kDefaultCycleTime; }
  TimeSlotTable& GetTimeSlots() override { return m_slots; }
  void StartAll() override {}
  void StopAll() override {}

 private:
  TimeSlotTable m_slots;
};
