// Picks the C++ type of a numeric data type code (3 to 12) for the value
// controls that are built once per value type, and reads values as it.
#pragma once

#include <cstdint>
#include <type_traits>

#include "project/values/Value.h"

namespace KPN {
namespace Controls {

template <class T>
struct NumericType {
  using type = T;
};

// make(NumericType<T>()) for codes 3 to 12; a default R for every other code.
template <class R, class Make>
R ForNumericType(int code, Make&& make) {
  switch (code) {
    case 3: return make(NumericType<signed char>());
    case 4: return make(NumericType<short>());
    case 5: return make(NumericType<int>());
    case 6: return make(NumericType<int64_t>());
    case 7: return make(NumericType<unsigned char>());
    case 8: return make(NumericType<unsigned short>());
    case 9: return make(NumericType<unsigned int>());
    case 10: return make(NumericType<uint64_t>());
    case 11: return make(NumericType<float>());
    case 12: return make(NumericType<double>());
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
