/*
 * Converts integers and floating-point values to 16.16 numbers and multiplies or inverts them,
 * handling out-of-range input before each cast that would be undefined for it. The value-returning
 * forms call the reference forms, and doubles pass through float on the way.
 */
#include "utility/FixedPoint.h"

#include <cfloat>
#include <cmath>
#include <limits>

namespace KPN {
namespace Utility {

Fixed16& IntToFixed16(Fixed16& out, int value) {
  // Shifting as unsigned keeps negative input defined: -1 becomes 0xFFFF0000, which is -65536.
  out = static_cast<Fixed16>(static_cast<uint32_t>(value) << 16);
  return out;
}

Fixed16& FloatToFixed16(Fixed16& out, float value) {
  const float product = value * 65536.0f;
  if (std::isnan(product)) {
    // 2^31 is exact in float but the largest int32 is not, hence the test with >= above; -2^31
    // itself still fits, so the lower test is strict.
    out = 0;
  } else if (product >= 2147483648.0f) {
    out = std::numeric_limits<int32_t>::max();
  } else if (product < -2147483648.0f) {
    out = std::numeric_limits<int32_t>::min();
  } else {
    out = static_cast<Fixed16>(product);
  }
  return out;
}

Fixed16& MulFixed16(Fixed16 a, Fixed16& out, Fixed16 b) {
  const int64_t product = static_cast<int64_t>(a) * static_cast<int64_t>(b);
  // Arithmetic shift of a negative value: floor division by 65536.
  const int64_t shifted = product >= 0 ? product / 65536 : -((-product + 65535) / 65536);
  out = static_cast<Fixed16>(static_cast<uint32_t>(static_cast<uint64_t>(shifted)));
  return out;
}

Fixed16 ToFixed16(int value) {
  Fixed16 out;
  return IntToFixed16(out, value);
}

Fixed16 ToFixed16(float value) {
  Fixed16 out;
  return FloatToFixed16(out, value);
}

Fixed16 DoubleToFixed16(double value) {
  float f;
  // Narrowing a double beyond float's range is undefined, so it is clamped first; FLT_MAX then
  // saturates in FloatToFixed16.
  if (std::isnan(value))
    f = std::numeric_limits<float>::quiet_NaN();
  else if (value > double(FLT_MAX))
    f = FLT_MAX;
  else if (value < -double(FLT_MAX))
    f = -FLT_MAX;
  else
    f = static_cast<float>(value);
  return ToFixed16(f);
}

Fixed16 Mul16(Fixed16 a, Fixed16 b) {
  Fixed16 out;
  return MulFixed16(a, out, b);
}

Fixed16 ReciprocalFixed16(int f) {
  const int64_t divisor = static_cast<int64_t>(ToFixed16(f));
  // Tested after the shift, so 65536, whose bits are all shifted out, cannot divide by zero
  // either.
  if (divisor == 0) return 0;
  // For f = 2 this is 2^32 / 131072 = 32768, or 0.5.
  const int64_t quotient = (int64_t(1) << 32) / divisor;
  return static_cast<Fixed16>(static_cast<uint32_t>(static_cast<uint64_t>(quotient)));
}

int32_t SaturateToInt32(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (value <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

uint32_t SaturateToUInt32(double value) {
  if (std::isnan(value) || value <= 0.0) return 0;
  if (value >= 4294967295.0) return std::numeric_limits<uint32_t>::max();
  return static_cast<uint32_t>(value);
}

}  // namespace Utility
}  // namespace KPN
