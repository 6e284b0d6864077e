// The typed data object of one tag: the datum of type T with its observers.
#pragma once

#include "platform/comm/DataModel/BufferSize.h"
#include "platform/comm/DataModel/DataAbs.h"

#include <cstdint>
#include <mutex>
#include <type_traits>

namespace DataModel {

typedef std::int64_t Int64;
typedef std::uint64_t UInt64;

template <typename T>
struct TypeTraits;
#define KAVENO_DATAMODEL_TRAITS(T, CODE, BITS) \
  template <>                                  \
  struct TypeTraits<T> {                       \
    static constexpr int code = CODE;          \
    static constexpr std::size_t bits = BITS;  \
  };
KAVENO_DATAMODEL_TRAITS(bool, TypeBool, 1)
KAVENO_DATAMODEL_TRAITS(signed char, TypeInt8, 8)
KAVENO_DATAMODEL_TRAITS(short, TypeInt16, 16)
KAVENO_DATAMODEL_TRAITS(int, TypeInt32, 32)
KAVENO_DATAMODEL_TRAITS(Int64, TypeInt64, 64)
KAVENO_DATAMODEL_TRAITS(unsigned char, TypeUInt8, 8)
KAVENO_DATAMODEL_TRAITS(unsigned short, TypeUInt16, 16)
KAVENO_DATAMODEL_TRAITS(unsigned int, TypeUInt32, 32)
KAVENO_DATAMODEL_TRAITS(UInt64, TypeUInt64, 64)
KAVENO_DATAMODEL_TRAITS(float, TypeFloat, 32)
KAVENO_DATAMODEL_TRAITS(double, TypeDouble, 64)
KAVENO_DATAMODEL_TRAITS(String, TypeString, 0)
KAVENO_DATAMODEL_TRAITS(Duration, TypeDuration, 0)
#undef KAVENO_DATAMODEL_TRAITS

template <typename T>
class Data : public DataAbs {
 public:
  typedef T ValueType;

  explicit Data(const T& initial = T()) : m_Value(initial) {}

  int GetType() const override { return TypeTraits<T>::code; }

  void GetBufferSize(std::size_t& bits) const override {
    if constexpr (std::is_same<T, String>::value || std::is_same<T, Duration>::value) {
      std::lock_guard<DataModel::DataLock> lock(GetLock());
      bits = detail::GetBufferSize(m_Value);
    } else {
      bits = TypeTraits<T>::bits;
    }
  }

  void Accept(VisitorAbs& visitor) const override { visitor.Visit(*this); }
  void Accept(VisitorAbs& visitor) override { visitor.Visit(*this); }

  // Stores the datum when it differs from the held one and then tells the
  // observers, with the lock held. A NaN always counts as new. Returns
  // whether it was stored.
  bool SetValue(const T& value) {
    std::lock_guard<DataModel::DataLock> lock(GetLock());
    MarkStored();
    if (value == m_Value) return false;
    m_Value = value;
    NotifyValueChangedLocked();
    return true;
  }

  T GetValue() const {
    std::lock_guard<DataModel::DataLock> lock(GetLock());
    return m_Value;
  }

 private:
  T m_Value;
};

}  // namespace DataModel
