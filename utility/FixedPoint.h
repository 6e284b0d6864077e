// Making 16.16 fixed-point numbers (screen geometry, scroll fractions, zoom
// factors) from integers and floats, and multiplying two of them. Every
// input gives a defined result: integers wrap on the 32-bit pattern, floats
// saturate and NaN gives 0.
#pragma once

#include <cstdint>

namespace KPN {
namespace Utility {

// The raw value; the number it stands for is raw / 65536.
typedef int32_t Fixed16;

// raw = value << 16 on the 32-bit pattern (40000 wraps to -25536.0).
Fixed16& IntToFixed16(Fixed16& out, int value);
// raw = value * 65536 in single precision, truncated toward zero; outside
// the 32-bit range the nearest extreme, NaN 0.
Fixed16& FloatToFixed16(Fixed16& out, float value);
// raw = (a * b) >> 16 on a 64-bit product, shifted arithmetically (toward
// minus infinity); the low 32 bits of the result.
Fixed16& MulFixed16(Fixed16 a, Fixed16& out, Fixed16 b);

// The same conversions as values, for expressions.
Fixed16 ToFixed16(int value);
Fixed16 ToFixed16(float value);
// A double is narrowed to float first, as the float conversion takes it.
Fixed16 DoubleToFixed16(double value);
Fixed16 Mul16(Fixed16 a, Fixed16 b);
// The raw value of 1/f for an integer f (2^32 / (f << 16), truncated
// toward zero); 0 for f = 0.
Fixed16 ReciprocalFixed16(int f);
// A double truncated toward zero into 32 bits, saturating, NaN 0.
int32_t SaturateToInt32(double value);
// Whole part of a non-negative count (truncated, saturating, NaN 0).
uint32_t SaturateToUInt32(double value);

}  // namespace Utility
}  // namespace KPN
