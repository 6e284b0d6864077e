// An event manager without events: the tool reads none from the project
// and starts none.
#pragma once

#include "script/EventManager.h"

namespace TagProbe {

class EventManagerNull : public EventManagerAbs {
public:
    void Start() override {}
    void Stop() override {}
    bool IsStarted() const override { return false; }
    bool HasEvents(int) const override { return false; }
    void Fire(int, int, int) override {}
    void SetStartingUp(bool) override {}
    bool ScreenChangeRequested() const override { return false; }
    // The cycle time the boot sequence sees, in milliseconds.
    int GetCycleTime() const { return 100; }
};

}  // namespace TagProbe
