// 16.16 fixed-point arithmetic shared by the renderer's geometry code.
#pragma once

#include <cmath>
#include <cstdint>

namespace Rnd {

using Fixed = int32_t;

namespace Fx {

constexpr Fixed One = 0x10000;
constexpr Fixed Half = 0x8000;

constexpr Fixed FromInt(int32_t v) { return static_cast<Fixed>(static_cast<uint32_t>(v) << 16); }
constexpr Fixed FromFloat(double v) { return static_cast<Fixed>(v * 65536.0); }
constexpr double ToDouble(Fixed v) { return v / 65536.0; }
constexpr float ToFloat(Fixed v) { return static_cast<float>(v / 65536.0); }

// Whole pixels by adding one half and clearing the fraction.
constexpr Fixed RoundToPixel(Fixed v) {
  return static_cast<Fixed>((static_cast<int64_t>(v) + Half) & ~int64_t(0xFFFF));
}
// Arithmetic shift right by 16.
constexpr int32_t Truncate(Fixed v) { return v >> 16; }
constexpr int32_t Floor(Fixed v) { return v >> 16; }
constexpr int32_t Ceil(Fixed v) { return static_cast<int32_t>((static_cast<int64_t>(v) + 0xFFFF) >> 16); }

// 64-bit product shifted right by 16.
constexpr Fixed Mul(Fixed a, Fixed b) { return static_cast<Fixed>((static_cast<int64_t>(a) * b) >> 16); }
// 64-bit division of the numerator shifted left by 16; 0 for a zero divisor.
constexpr Fixed Div(Fixed a, Fixed b) { return b == 0 ? 0 : static_cast<Fixed>((static_cast<int64_t>(a) * 65536) / b); }

// Integer square root (rounded down) of x*x + y*y: for 16.16 values the
// sum is 32.32 and its root again 16.16. The double's root is within one
// of it and is moved onto it exactly.
inline Fixed SqrtSumOfSquares(int64_t x, int64_t y) {
  const uint64_t v = static_cast<uint64_t>(x * x) + static_cast<uint64_t>(y * y);
  uint64_t r = static_cast<uint64_t>(std::sqrt(static_cast<double>(v)));
  while (r * r > v) --r;
  while ((r + 1) * (r + 1) <= v) ++r;
  return static_cast<Fixed>(r);
}

// Smallest power of two not below n; 1 for 0.
inline uint32_t NextPowerOfTwo(uint32_t n) {
  uint32_t p = 1;
  while (p < n) p <<= 1;
  return p;
}

}  // namespace Fx

struct FxPoint {
  Fixed x = 0;
  Fixed y = 0;
  bool operator==(const FxPoint& o) const { return x == o.x && y == o.y; }
  bool operator!=(const FxPoint& o) const { return !(*this == o); }
};

}  // namespace Rnd
