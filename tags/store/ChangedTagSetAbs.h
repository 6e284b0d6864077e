#pragma once
// Where delivered tag changes are recorded for the event manager's cycle.
// The scripts and events layer sits above the tag services, so it installs
// its changed-tag set here; without one, nothing is recorded.

#include <cstddef>

namespace DataModel {
class DataAbs;
}

namespace Tag {

class ChangedTagSetAbs {
 public:
  virtual ~ChangedTagSetAbs() = default;
  // Called on the GUI thread after an observer's reaction ran.
  virtual void Insert(DataModel::DataAbs* data) = 0;
  // The same for many changes delivered in one pass.
  virtual void InsertAll(DataModel::DataAbs* const* data, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) Insert(data[i]);
  }

  static ChangedTagSetAbs* Installed();
  static void Install(ChangedTagSetAbs* set);
};

}  // namespace Tag
