#pragma once
// Plain decimal text of the integer widths the tag values use. Digits are
// produced two at a time from a table of the pairs "00".."99"; negative
// numbers are handled through negative remainders, so the most negative value
// of a type needs no negation of its own.

#include <cstdint>
#include <string>
#include <type_traits>

namespace KPN {
namespace Utility {

namespace detail {
extern const char kDigitPairs[201];

// Writes the digits of v into the end of buf and returns the first position.
template <class T>
inline char* WriteDigitsBackwards(T v, char* end) {
  char* p = end;
  // Negative numbers work with negative remainders: -(v % 100) is always
  // representable, unlike -v for the most negative value.
  const bool negative = std::is_signed<T>::value && v < 0;
  while (true) {
    const int rest = static_cast<int>(v % 100);
    const int pair = negative ? -rest : rest;
    v = static_cast<T>(v / 100);
    p -= 2;
    p[0] = kDigitPairs[2 * pair];
    p[1] = kDigitPairs[2 * pair + 1];
    if (v == 0) {
      if (pair < 10) ++p;
      break;
    }
  }
  if (negative) *--p = '-';
  return p;
}
}  // namespace detail

// Replaces the content of text with the decimal text of v.
template <class T>
inline void WriteDecimalDigits(T v, std::string& text) {
  static_assert(std::is_integral<T>::value && !std::is_same<T, bool>::value, "integers only");
  char buf[24];
  char* end = buf + sizeof buf;
  char* begin = detail::WriteDigitsBackwards(v, end);
  text.assign(begin, end);
}

template <class T>
inline std::string DecimalText(T v) {
  std::string text;
  WriteDecimalDigits(v, text);
  return text;
}

inline std::string IntToDecimalText(signed char v) { return DecimalText(v); }
inline std::string IntToDecimalText(short v) { return DecimalText(v); }
inline std::string IntToDecimalText(std::int64_t v) { return DecimalText(v); }
inline std::string UIntToDecimalText(unsigned char v) { return DecimalText(v); }
inline std::string UIntToDecimalText(unsigned short v) { return DecimalText(v); }
inline std::string UIntToDecimalText(std::uint64_t v) { return DecimalText(v); }

}  // namespace Utility
}  // namespace KPN
