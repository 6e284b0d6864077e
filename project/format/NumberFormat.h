#pragma once
// The number format codes of the project data: how a value is written as a
// text (a base, BCD, or one of the time layouts).

#include <cstdint>

// Number format codes as the project stores them.
namespace NumberFormat {
enum : std::uint8_t {
  Decimal = 0,
  Hex = 1,
  Octal = 2,
  Binary = 3,
  Bcd = 4,
  MinSec = 5,
  PatternHMS = 8,
  PatternSMs = 9,
  PatternMSMs = 10,
  PatternHM = 11,
  PatternMS = 12,
  DecimalFixed = 13,
};
}  // namespace NumberFormat
