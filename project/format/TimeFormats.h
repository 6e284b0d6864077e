#pragma once
// Time and duration number formats: packing a count of seconds, minutes or
// milliseconds into decimal fields (1:02:03 is 10203), unpacking it again, and
// writing packed numbers into the time patterns. All arithmetic truncates
// toward zero, so a negative count gives negative fields throughout.

#include <cstdint>
#include <string>

namespace TimeFormat {

// Patterns of the time number formats.
extern const char* const kPatternHMS;   // NumberFormat::PatternHMS
extern const char* const kPatternSMs;   // NumberFormat::PatternSMs
extern const char* const kPatternMSMs;  // NumberFormat::PatternMSMs
extern const char* const kPatternPair;  // NumberFormat::PatternHM and PatternMS

namespace detail {
// Products and sums wrap modulo 2^64 instead of overflowing: field values are
// not validated, so a huge packed number must not be undefined behaviour.
template <class T>
T Mul(T a, std::int64_t b) {
  return static_cast<T>(static_cast<std::uint64_t>(a) * static_cast<std::uint64_t>(b));
}
template <class T>
T Add(T a, T b) {
  return static_cast<T>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
}
}  // namespace detail

template <class T>
T SecondsToHMS(T v) {
  return detail::Add(detail::Add(detail::Mul<T>(v / 3600, 10000), detail::Mul<T>((v % 3600) / 60, 100)), T(v % 60));
}
template <class T>
T HMSToSeconds(T v) {
  return detail::Add(detail::Add(detail::Mul<T>(v / 10000, 3600), detail::Mul<T>((v % 10000) / 100, 60)), T(v % 100));
}
template <class T>
T ToMinSecPair(T v) {
  return detail::Add(detail::Mul<T>(v / 60, 100), T(v % 60));
}
template <class T>
T FromMinSecPair(T v) {
  return detail::Add(detail::Mul<T>(v / 100, 60), T(v % 100));
}
template <class T>
T MsToMSMs(T v) {
  return detail::Add(detail::Mul<T>(v / 60000, 100000), T(v % 60000));
}
template <class T>
T MSMsToMs(T v) {
  return detail::Add(detail::Mul<T>(v / 100000, 60000), T(v % 100000));
}

inline std::int64_t DurationToHMS(std::int64_t ms) { return SecondsToHMS<std::int64_t>(ms / 1000); }
inline std::int64_t HMSToDuration(std::int64_t v) {
  using namespace detail;
  return Add(Add(Mul<std::int64_t>(v % 100, 1000), Mul<std::int64_t>((v % 10000) / 100, 60000)),
             Mul<std::int64_t>(v / 10000, 3600000));
}
inline std::int64_t DurationToMS(std::int64_t ms) { return ToMinSecPair<std::int64_t>(ms / 1000); }
inline std::int64_t MSToDuration(std::int64_t v) {
  using namespace detail;
  return Add(Mul<std::int64_t>(v % 100, 1000), Mul<std::int64_t>(v / 100, 60000));
}
inline std::int64_t DurationToHM(std::int64_t ms) { return ToMinSecPair<std::int64_t>(ms / 60000); }
inline std::int64_t HMToDuration(std::int64_t v) {
  using namespace detail;
  return Add(Mul<std::int64_t>(v % 100, 60000), Mul<std::int64_t>(v / 100, 3600000));
}

// Writes the number into the pattern ('#' = one decimal digit, anything else
// literal); digits beyond the pattern widen its first field.
void FormatPattern(std::string& text, std::int64_t number, const char* pattern);
void FormatPattern(std::string& text, std::uint64_t number, const char* pattern);

// Minutes and seconds of a packed pair in a free-width field (NumberFormat::MinSec).
void FormatMinSec(std::string& text, std::int64_t number, bool leadingZeros, unsigned digits);
void FormatMinSec(std::string& text, std::uint64_t number, bool leadingZeros, unsigned digits);

// Integer value in one of the time codes MinSec and PatternHMS to PatternMS; raw means the number
// already holds its packed digits.
void FormatTimeCode(std::string& text, std::int64_t number, unsigned code, bool raw, bool leadingZeros,
                    unsigned digits);
void FormatTimeCode(std::string& text, std::uint64_t number, unsigned code, bool raw, bool leadingZeros,
                    unsigned digits);

// Duration in milliseconds; only codes PatternHMS to PatternMS give a text.
void FormatDuration(std::string& text, unsigned code, std::int64_t ms);

// Keeps only the decimal digits; a leading '-' survives.
std::string StripToDigits(const std::string& text);

// Unpacks a packed number read from text of the given time code.
std::int64_t UnpackTimeCode(std::int64_t packed, unsigned code, bool raw);
std::uint64_t UnpackTimeCode(std::uint64_t packed, unsigned code, bool raw);
std::int64_t UnpackDuration(std::int64_t packed, unsigned code);

}  // namespace TimeFormat
