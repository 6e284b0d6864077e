#pragma once
// The value of a duration tag: a signed count of milliseconds that reads,
// converts and increments like a signed 64-bit value, held in a duration
// data object whose kind word every store keeps.

#include "project/values/NumericValueBase.h"

#include "platform/comm/DataModel/Data.h"

#include <memory>

class DurationValue : public NumericValueBase<std::int64_t> {
 public:
  DurationValue(std::uint32_t word, std::int64_t initialMs);

  bool IsDuration() const override { return true; }
  boost::movelib::unique_ptr<Value> Clone() const override;
  // A duration is not copied into other values.
  bool AssignTo(Value&) const override { return false; }
  void Reset() override {}
  const DataModel::DataAbs* GetData() const override { return m_data.get(); }
  DataModel::DataAbs* GetData() override { return m_data.get(); }
  void Print(std::ostream& out) const override;

  bool StoreValue(const std::int64_t& ms) override;
  std::int64_t LoadValue() const override { return m_data->GetValue().milliseconds; }
  std::int64_t GetInitialValue() const override { return m_initial; }

 private:
  std::unique_ptr<DataModel::Data<DataModel::Duration>> m_data;
  std::int64_t m_initial;
};
