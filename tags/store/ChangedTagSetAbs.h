#pragma once
// Where delivered tag changes are recorded for the event manager's cycle.
// The scripts and events layer sits above the tag services, so it installs
// its changed-tag set here; without one, nothing is recorded.

namespace DataModel {
class DataAbs;
}

namespace Tag {

class ChangedTagSetAbs {
public:
    virtual ~ChangedTagSetAbs() = default;
    // Called on the GUI thread after an observer's reaction ran.
    virtual void Insert(DataModel::DataAbs* data) = 0;

    static ChangedTagSetAbs* Installed();
    static void Install(ChangedTagSetAbs* set);
};

}  // namespace Tag
