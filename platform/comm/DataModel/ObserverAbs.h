// Watches one or more data objects. Notifications arrive on the thread that
// changed the datum, with the data object's lock held: an observer must not
// wait for another thread that needs the same data object.
#pragma once

namespace DataModel {

class DataAbs;

class ObserverAbs {
 public:
  virtual ~ObserverAbs() = default;
  virtual void OnValueChanged(DataAbs* data) = 0;
  virtual void OnBeginUpdate(DataAbs* data) = 0;
  virtual void OnEndUpdate(DataAbs* data) = 0;
};

}  // namespace DataModel
