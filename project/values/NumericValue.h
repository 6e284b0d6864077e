#pragma once
// The value of a numeric tag of type T: its data object, initial value,
// cloning and reset on top of the shared numeric behaviour. The data object
// lives inside the value: one allocation per tag, not two.

#include "project/values/NumericValueBase.h"

#include "platform/comm/DataModel/Data.h"

template <class T>
class NumericValue : public NumericValueBase<T> {
 public:
  using Limit = typename NumericValueBase<T>::Limit;

  explicit NumericValue(T initial = T());

  boost::movelib::unique_ptr<Value> Clone() const override;
  bool AssignTo(Value& target) const override { return target.Set(LoadValue()); }
  void Reset() override { StoreValue(m_initial); }
  const DataModel::DataAbs* GetData() const override { return &m_data; }
  DataModel::DataAbs* GetData() override { return &m_data; }

  bool StoreValue(const T& v) override { return m_data.SetValue(v); }
  T LoadValue() const override { return m_data.GetValue(); }
  T GetInitialValue() const override { return m_initial; }

 private:
  // A clone: the datum `current`, and the limit block copied.
  NumericValue(T current, T initial, const Limit* limits);

  DataModel::Data<T> m_data;
  T m_initial;
};

extern template class NumericValue<signed char>;
extern template class NumericValue<unsigned char>;
extern template class NumericValue<short>;
extern template class NumericValue<unsigned short>;
extern template class NumericValue<int>;
extern template class NumericValue<unsigned int>;
extern template class NumericValue<std::int64_t>;
extern template class NumericValue<std::uint64_t>;
extern template class NumericValue<float>;
extern template class NumericValue<double>;

// The bool tag is a class of its own (project/values/BoolValue.h); declared
// here so that a file that names it without that header fails to build
// instead of making a second, different NumericValue<bool>.
template <>
class NumericValue<bool>;
