// The event manager of the facade: owns the project's events with their
// triggers, the script manager and the time-slot table; reads the event
// section of the project file, evaluates the events in a cycle on the GUI
// thread, passes notifications to them and starts and stops them with the
// runtime.
#pragma once

#include "script/event/EventTrigger.h"
#include "script/event/TimeSlotTable.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class Event;
class EventEnvironmentAbs;
class ProjectAbs;
class ScriptManagerAbs;
struct EventRecordHeader;

namespace KPN {
namespace DeSer {
class SectionReader;
}
}  // namespace KPN

// Notification kinds (equal to the type codes of the events they reach).
namespace EventNotification {
constexpr uint8_t FirstScreen = 6;
constexpr uint8_t RecipeRead = 7;
constexpr uint8_t StartUp = 20;
constexpr uint8_t AlarmSeverity0 = 21;
constexpr uint8_t AlarmSeverity1 = 22;
constexpr uint8_t AlarmOther = 23;
constexpr uint32_t NoParameter = 0xFFFFFFFFu;
}  // namespace EventNotification

class EventManagerAbs {
 public:
  virtual ~EventManagerAbs() {}
  // Reads the scripts and then the event section; false fails the load.
  virtual bool Deserialize(KPN::DeSer::SectionReader& reader, const uint8_t* header) = 0;
  virtual bool Cycle() = 0;
  virtual bool HasEventOfType(uint8_t type) const = 0;
  // Immediate: delivered now; otherwise queued for the next cycle.
  virtual bool Notify(bool immediate, uint8_t kind, uint32_t parameter) = 0;
  virtual ScriptManagerAbs* GetScriptManager() = 0;
  virtual uint32_t GetCycleTime() const = 0;
  virtual TimeSlotTable& GetTimeSlots() = 0;
  virtual void StartAll() = 0;
  virtual void StopAll() = 0;
};

class EventManager : public EventManagerAbs {
 public:
  using ScriptManagerCreator = std::function<std::unique_ptr<ScriptManagerAbs>(EventManager&)>;
  static constexpr uint32_t kDefaultCycleTime = 100;
  static constexpr uint8_t kTypeCount = 24;

  // Without an environment the events see no runner (none fires); without
  // a creator the manager runs no scripts.
  explicit EventManager(std::shared_ptr<EventEnvironmentAbs> environment = nullptr,
                        const ScriptManagerCreator& createScripts = ScriptManagerCreator());
  // The facade's product: the manager of that facade's process.
  explicit EventManager(ProjectAbs& facade, std::shared_ptr<EventEnvironmentAbs> environment = nullptr,
                        const ScriptManagerCreator& createScripts = ScriptManagerCreator());
  ~EventManager() override;

  bool Deserialize(KPN::DeSer::SectionReader& reader, const uint8_t* header) override;
  bool Cycle() override;
  bool HasEventOfType(uint8_t type) const override;
  bool Notify(bool immediate, uint8_t kind, uint32_t parameter) override;
  ScriptManagerAbs* GetScriptManager() override { return m_scripts.get(); }
  uint32_t GetCycleTime() const override { return m_cycleTime; }
  TimeSlotTable& GetTimeSlots() override { return m_slots; }
  void StartAll() override;
  void StopAll() override;

  bool ReadTriggerDefinitions(KPN::DeSer::SectionReader& reader, const uint8_t* header);
  bool ReadEvents(KPN::DeSer::SectionReader& reader, const uint8_t* header);

  EventEnvironmentAbs& GetEnvironment() { return *m_environment; }
  const std::vector<std::unique_ptr<Event>>& GetEvents() const { return m_events; }
  std::size_t GetQueuedCount() const { return m_queue.size(); }

  EventManager(const EventManager&) = delete;
  EventManager& operator=(const EventManager&) = delete;

 private:
  struct Notification {
    uint8_t kind;
    uint32_t parameter;
  };
  std::unique_ptr<Event> CreateEvent(uint32_t type, const uint8_t* header, const std::vector<uint32_t>& indices,
                                     const EventRecordHeader& head, const std::vector<uint8_t>& record);
  void ReportUnreadable();

  std::shared_ptr<EventEnvironmentAbs> m_environment;
  std::unique_ptr<ScriptManagerAbs> m_scripts;
  std::vector<TriggerDefinition> m_definitions;
  TimeSlotTable m_slots;
  std::vector<std::unique_ptr<Event>> m_events;
  std::vector<Notification> m_queue;
  uint32_t m_cycleTime = kDefaultCycleTime;
};
