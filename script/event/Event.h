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
    uint8_t GetType() const { return type_; }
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

    EventManager& GetManager() const { return manager_; }
    bool IsRepeat() const { return repeat_; }
    uint32_t GetLastFire() const { return lastFire_; }
    uint32_t GetPhase() const { return phase_; }
    uint16_t GetCacheThreshold() const { return cacheThreshold_; }
    bool IsPending() const { return pending_; }
    const std::vector<std::unique_ptr<EventTrigger>>& GetTriggers() const { return triggers_; }
    // The data object behind a value, null for none.
    static DataModel::DataAbs* DataOf(Value* value);

protected:
    void StartTriggers();
    void StopTriggers();
    // A value of the store by tag id; null when there is none.
    Value* LookUp(uint32_t tagId) const;

    EventManager& manager_;
    std::vector<std::unique_ptr<EventTrigger>> triggers_;
    Value* intervalValue_ = nullptr;
    uint32_t intervalParameter_;
    uint32_t phase_ = 0;
    uint32_t lastFire_ = 0;
    uint16_t cacheThreshold_;
    uint8_t type_ = 24;
    bool everyCycle_ = false;
    bool pending_ = false;
    bool repeat_;
    bool gated_;
    bool delayFirst_;
    bool gateOpen_ = false;
    bool intervalFromTag_;
    bool intervalInMinutes_;
    bool lastState_ = false;

private:
    Value* gate_ = nullptr;
};
