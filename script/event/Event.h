// The base of every project event: its type, the flags of its record, the
// optional repeat interval, its triggers, and the rules by which it decides
// to fire: in the manager's cycle, on a notification, on a change of a
// watched tag, or when the runtime clock forces a check. All on the GUI
// thread.
#pragma once

#include "script/event/EventTrigger.h"
#include "tags/store/UpdateObserver.h"

#include <cstdint>
#include <memory>
#include <vector>

class EventManager;
class Value;

// The first eight bytes of an event record.
struct EventRecordHeader {
  uint8_t flags = 0;
  uint16_t triggerCount = 0;
  uint32_t intervalParameter = 0;
};

class Event : public UpdateObserver {
 public:
  enum Flag : uint8_t {
    FlagRepeat = 0x01,
    FlagGated = 0x02,
    FlagIntervalFromTag = 0x04,
    FlagIntervalInMinutes = 0x08,
    FlagDelayFirst = 0x10,
  };
  static constexpr uint32_t kNoParameter = 0xFFFFFFFFu;
  // Function id of the boolean system value that opens gated events.
  static constexpr uint32_t kGateFunctionId = 112;

  Event(EventManager& manager, const uint8_t* header, const std::vector<TriggerDefinition>& definitions,
        const std::vector<uint32_t>& triggerIndices, const EventRecordHeader& head);
  ~Event() override;

  virtual bool Evaluate() { return false; }
  virtual void CheckCycle(bool force);
  virtual void OnNotify(uint8_t kind, uint32_t parameter);
  virtual bool IsOwnValue(DataModel::DataAbs* data);
  uint8_t GetType() const { return m_type; }
  virtual void Fire();
  virtual bool IsEventDriven() = 0;
  virtual void Start() { StartTriggers(); }
  virtual void Stop() { StopTriggers(); }
  virtual uint32_t GetNotifyParameter() const { return kNoParameter; }

  void OnTagChanged(DataModel::DataAbs* data) override;

  uint32_t GetRepeatSeconds() const;
  bool IsGateOpen();
  void ResetRepeatTimer();
  void AttachValue(Value* value);
  void DetachValue(Value* value);

  EventManager& GetManager() const { return m_manager; }
  bool IsRepeat() const { return m_repeat; }
  uint32_t GetLastFire() const { return m_lastFire; }
  uint32_t GetPhase() const { return m_phase; }
  uint16_t GetCacheThreshold() const { return m_cacheThreshold; }
  bool IsPending() const { return m_pending; }
  const std::vector<std::unique_ptr<EventTrigger>>& GetTriggers() const { return m_triggers; }
  // The data object behind a value, null for none.
  static DataModel::DataAbs* DataOf(Value* value);

 protected:
  void StartTriggers();
  void StopTriggers();
  // A value of the store by tag id; null when there is none.
  Value* LookUp(uint32_t tagId) const;

  EventManager& m_manager;
  std::vector<std::unique_ptr<EventTrigger>> m_triggers;
  Value* m_intervalValue = nullptr;
  uint32_t m_intervalParameter;
  uint32_t m_phase = 0;
  uint32_t m_lastFire = 0;
  uint16_t m_cacheThreshold;
  uint8_t m_type = 24;
  bool m_everyCycle = false;
  bool m_pending = false;
  bool m_repeat;
  bool m_gated;
  bool m_delayFirst;
  bool m_gateOpen = false;
  bool m_intervalFromTag;
  bool m_intervalInMinutes;
  bool m_lastState = false;

 private:
  Value* m_gate = nullptr;
};
