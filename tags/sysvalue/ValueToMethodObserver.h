#pragma once
// Calls an operation with the watched value read as a truth value on every
// change (status bits that follow system values).

#include "platform/comm/DataModel/ObserverAbs.h"
#include "project/values/Value.h"

#include <functional>

namespace Tag {

class ValueToMethodObserver : public DataModel::ObserverAbs {
 public:
  ValueToMethodObserver(std::function<void(bool)> method, Value& watched)
      : m_method(std::move(method)), m_watched(watched) {}

  void OnValueChanged(DataModel::DataAbs*) override { m_method(m_watched.AsBool()); }
  void OnBeginUpdate(DataModel::DataAbs*) override {}
  void OnEndUpdate(DataModel::DataAbs*) override {}

 private:
  std::function<void(bool)> m_method;
  Value& m_watched;
};

}  // namespace Tag
