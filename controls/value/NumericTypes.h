// Picks the C++ type of a numeric data type code (3 to 12) for the value
// controls that are built once per value type, and reads values as it.
#pragma once

#include <cstdint>
#include <type_traits>

#include "platform/comm/DataModel/DataAbs.h"
#include "project/values/Value.h"

namespace KPN {
namespace Controls {

template <class T>
struct NumericType {
  using type = T;
};

// make(NumericType<T>()) for the numeric data model codes TypeInt8 to
// TypeDouble; a default R for every other code.
template <class R, class Make>
R ForNumericType(int code, Make&& make) {
  switch (code) {
    case DataModel::TypeInt8: return make(NumericType<signed char>());
    case DataModel::TypeInt16: return make(NumericType<short>());
    case DataModel::TypeInt32: return make(NumericType<int>());
    case DataModel::TypeInt64: return make(NumericType<int64_t>());
    case DataModel::TypeUInt8: return make(NumericType<unsigned char>());
    case DataModel::TypeUInt16: return make(NumericType<unsigned short>());
    case DataModel::TypeUInt32: return make(NumericType<unsigned int>());
    case DataModel::TypeUInt64: return make(NumericType<uint64_t>());
    case DataModel::TypeFloat: return make(NumericType<float>());
    case DataModel::TypeDouble: return make(NumericType<double>());
    default: return R();
  }
}

// A tag's value as a number the way the controls of type T read it: as
// double, unsigned or signed 64-bit.
template <class T>
double NumberAs(const Value& value) {
  if (std::is_floating_point<T>::value) return value.AsDouble();
  if (std::is_unsigned<T>::value) return static_cast<double>(value.AsUInt64());
  return static_cast<double>(value.AsInt64());
}

}  // namespace Controls
}  // namespace KPN
