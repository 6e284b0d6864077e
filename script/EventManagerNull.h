// An event manager without events, for a process that reads none from the
// project and runs none (the test tool): starting, stopping and firing do
// nothing, and it never asks for a screen change.
#pragma once

#include "script/EventManager.h"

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
