// The events' view of a runtime process: the value store, the GUI runner's
// clock, the gate system value of the facade, the screen manager, and the
// user action log. No MQTT client manager exists in this build, so MQTT
// triggers publish nothing.
#pragma once

#include "script/event/EventEnvironmentAbs.h"

class ProjectAbs;

namespace Factory {

class EventEnvironmentRuntime : public EventEnvironmentAbs {
public:
    explicit EventEnvironmentRuntime(ProjectAbs& facade) : facade_(facade) {}

    std::string GetProjectFilePath() override;
    ValueStoreAbs* GetValueStore() override;
    KPN::Utility::DateTime* GetRuntimeClock() override;
    Value* FindGateValue() override;
    bool IsScreenShown(uint16_t screen) override;
    void ChangeScreen(uint32_t screen) override;
    MqttClientManagerAbs* GetMqttClientManager() override { return nullptr; }
    int32_t SetUserLogOrigin(int32_t mode) override;

    // A clock set by the environment variable KAVENO_EVENT_CLOCK
    // ("YYYY-MM-DD hh:mm:ss;<ms per event cycle>") stands still and moves
    // by that step at each event cycle; end-to-end tests run the runtime on
    // it. Nothing happens without the variable.
    static void SetClockFromEnvironment();

private:
    ProjectAbs& facade_;
};

} // namespace Factory
