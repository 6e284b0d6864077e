#pragma once
// Binary-coded decimal: each nibble one decimal digit. Nibbles above 9 are
// taken at their value; negative numbers convert their magnitude.

#include <cstdint>

namespace KPN {
namespace Utility {

template <class T>
inline T BcdToBinary(T value) {
  T result = 0;
  T weight = 1;
  while (value != 0) {
    const T digit = value % 16;
    value /= 16;
    result = T(result + digit * weight);
    weight = T(weight * 10);
  }
  return result;
}

template <class T>
inline T BinaryToBcd(T value) {
  T result = 0;
  unsigned shift = 0;
  while (value != 0 && shift < 64) {
    const T digit = value % 10;
    value /= 10;
    // Modulo 2^64, so a digit in the top nibble cannot overflow.
    result = T(std::uint64_t(result) + (std::uint64_t(digit) << shift));
    shift += 4;
  }
  return result;
}

}  // namespace Utility
}  // namespace KPN
