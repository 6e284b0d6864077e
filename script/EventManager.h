// The event manager of the facade: the project's events with their triggers
// and the script manager's start-up state. Until the scripts subsystem
// exists it holds no events, so firing does nothing.
#pragma once

class ProjectAbs;

class EventManagerAbs {
public:
    virtual ~EventManagerAbs() {}
    virtual void Start() = 0;
    virtual void Stop() = 0;
    virtual bool IsStarted() const = 0;
    virtual bool HasEvents(int type) const = 0;
    virtual void Fire(int type, int first, int second) = 0;
    // Set while the start events run; a script that changes the screen meanwhile sets the other flag.
    virtual void SetStartingUp(bool on) = 0;
    virtual bool ScreenChangeRequested() const = 0;
};

class EventManager : public EventManagerAbs {
public:
    explicit EventManager(ProjectAbs& project) : project_(project) {}
    void Start() override { started_ = true; }
    void Stop() override { started_ = false; }
    bool IsStarted() const override { return started_; }
    bool HasEvents(int) const override { return false; }
    void Fire(int, int, int) override {}
    void SetStartingUp(bool on) override { startingUp_ = on; }
    bool ScreenChangeRequested() const override { return false; }

private:
    ProjectAbs& project_;
    bool started_ = false;
    bool startingUp_ = false;
};
