// The alarm service of a process as the facade holds it: alarm texts,
// history and saving. ServiceNull keeps no alarms.
#pragma once

namespace Alarm {

class ServiceAbs {
public:
    virtual ~ServiceAbs() {}
    virtual unsigned GetActiveCount() const = 0;
};

class ServiceNull : public ServiceAbs {
public:
    unsigned GetActiveCount() const override { return 0; }
};

} // namespace Alarm
