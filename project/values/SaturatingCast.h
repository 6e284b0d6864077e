#pragma once
// Conversions between the numeric tag types that never overflow: integers are
// clamped into the target's range, floating values are truncated toward zero
// and clamped, NaN becomes 0 in every integer target and a double too large
// for a float becomes an infinity.

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace KPN {
namespace Values {

template <class To, class From>
inline To SaturatingCast(From v) {
  static_assert(std::is_arithmetic<To>::value && std::is_arithmetic<From>::value, "numeric only");
  if constexpr (std::is_same<To, bool>::value) {
    return v != From(0);
  } else if constexpr (std::is_same<From, bool>::value) {
    return v ? To(1) : To(0);
  } else if constexpr (std::is_floating_point<To>::value) {
    if constexpr (std::is_same<To, float>::value && std::is_same<From, double>::value) {
      if (std::isfinite(v) && std::fabs(v) > double(FLT_MAX)) {
        // Round to nearest: beyond half a unit above the largest
        // float the value leaves the float range.
        const double edge = double(FLT_MAX) + std::ldexp(1.0, 103);
        if (std::fabs(v) >= edge)
          return v < 0 ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
        return v < 0 ? -FLT_MAX : FLT_MAX;
      }
    }
    return static_cast<To>(v);
  } else if constexpr (std::is_floating_point<From>::value) {
    if (std::isnan(v)) return To(0);
    if (v <= static_cast<From>(std::numeric_limits<To>::min())) return std::numeric_limits<To>::min();
    if (v >= static_cast<From>(std::numeric_limits<To>::max())) return std::numeric_limits<To>::max();
    return static_cast<To>(v);
  } else {
    // Integer to integer: compare in a width that holds both ranges.
    if constexpr (std::is_signed<From>::value) {
      if (v < 0) {
        if constexpr (std::is_unsigned<To>::value)
          return To(0);
        else if (static_cast<std::int64_t>(v) < static_cast<std::int64_t>(std::numeric_limits<To>::min()))
          return std::numeric_limits<To>::min();
        else
          return static_cast<To>(v);
      }
    }
    // v >= 0 here.
    if (static_cast<std::uint64_t>(v) > static_cast<std::uint64_t>(std::numeric_limits<To>::max()))
      return std::numeric_limits<To>::max();
    return static_cast<To>(v);
  }
}

// The finite range a numeric type spans: for float and double the lowest is
// the most negative finite value, not the smallest positive one.
template <class T>
inline T RangeMax() {
  return std::numeric_limits<T>::max();
}
template <class T>
inline T RangeMin() {
  return std::numeric_limits<T>::lowest();
}

}  // namespace Values
}  // namespace KPN
