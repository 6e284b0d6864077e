// 16.16 fixed-point arithmetic shared by the renderer's geometry code.
#pragma once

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
constexpr Fixed RoundToPixel(Fixed v) { return static_cast<Fixed>((static_cast<int64_t>(v) + Half) & ~int64_t(0xFFFF)); }
// Arithmetic shift right by 16.
constexpr int32_t Truncate(Fixed v) { return v >> 16; }
constexpr int32_t Floor(Fixed v) { return v >> 16; }
constexpr int32_t Ceil(Fixed v) { return static_cast<int32_t>((static_cast<int64_t>(v) + 0xFFFF) >> 16); }

// 64-bit product shifted right by 16.
constexpr Fixed Mul(Fixed a, Fixed b) { return static_cast<Fixed>((static_cast<int64_t>(a) * b) >> 16); }
// 64-bit division of the numerator shifted left by 16; 0 for a zero divisor.
constexpr Fixed Div(Fixed a, Fixed b)
{
    return b == 0 ? 0 : static_cast<Fixed>((static_cast<int64_t>(a) * 65536) / b);
}

// Bit-by-bit square root of a 64-bit value whose result is again 16.16
// when the value is a sum of 16.16 squares in 32.32 form.
inline Fixed SqrtSumOfSquares(int64_t x, int64_t y)
{
    uint64_t v = static_cast<uint64_t>(x * x) + static_cast<uint64_t>(y * y);
    // x*x is 32.32; the square root of a 32.32 value is 16.16.
    uint64_t res = 0;
    uint64_t bit = uint64_t(1) << 62;
    while (bit > v) bit >>= 2;
    while (bit != 0) {
        if (v >= res + bit) {
            v -= res + bit;
            res = (res >> 1) + bit;
        } else {
            res >>= 1;
        }
        bit >>= 2;
    }
    return static_cast<Fixed>(res);
}

// Smallest power of two not below n; 1 for 0.
inline uint32_t NextPowerOfTwo(uint32_t n)
{
    uint32_t p = 1;
    while (p < n) p <<= 1;
    return p;
}

} // namespace Fx

struct FxPoint {
    Fixed x = 0;
    Fixed y = 0;
    bool operator==(const FxPoint& o) const { return x == o.x && y == o.y; }
    bool operator!=(const FxPoint& o) const { return !(*this == o); }
};

} // namespace Rnd
