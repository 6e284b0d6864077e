/*
 * Writes packed time numbers as text and turns packed numbers back into counts. Integer values
 * take FormatTimeCode and UnpackTimeCode, whose signed and unsigned overloads share one template;
 * durations have their own pair because they count milliseconds whatever the code. Both directions
 * must be given the same code and raw flag, or the fields are weighted differently on the way
 * back. The writers work on a sign and an unsigned magnitude.
 */
#include "project/format/TimeFormats.h"

#include "project/format/NumberFormat.h"

#include <cstring>

#include <algorithm>
#include <string>

namespace TimeFormat {

const char* const kPatternHMS = "##:##:##";
const char* const kPatternSMs = "##.###";
const char* const kPatternMSMs = "##:##.###";
const char* const kPatternPair = "##:##";

namespace {

void WritePattern(std::string& text, bool negative, std::uint64_t magnitude, const char* pattern) {
  // Built from the right, then reversed.
  text.clear();
  // 10203 in ##:##:## is taken from the right as 3, 0, colon, 2, 0, colon, 1, 0 and reversed to
  // 01:02:03. Places without a digit left get 0, so 5 becomes 00:00:05.
  for (const char* p = pattern + std::char_traits<char>::length(pattern); p != pattern;) {
    --p;
    if (*p == '#') {
      text.push_back(char('0' + magnitude % 10));
      magnitude /= 10;
    } else {
      text.push_back(*p);
    }
  }
  // Surplus digits widen the first field: 1234567 becomes 123:45:67.
  while (magnitude != 0) {
    text.push_back(char('0' + magnitude % 10));
    magnitude /= 10;
  }
  if (negative) text.push_back('-');
  std::reverse(text.begin(), text.end());
}

std::uint64_t Magnitude(std::int64_t v) {
  // The subtraction is done unsigned because negating the lowest 64-bit value as a signed number
  // would overflow.
  return v < 0 ? std::uint64_t(0) - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
}

void WriteMinSec(std::string& text, bool negative, std::uint64_t magnitude, bool leadingZeros, unsigned digits) {
  // At least three columns, so that a digit stands before the colon: 5 is laid out as 005 and
  // becomes 0:05.
  const std::size_t width = digits > 3 ? digits : 3;
  // Below one minute the fill is 0 even without leading zeros, as blanks would end up next to the
  // colon. With 5 digits, 45 gives 000:45 and 130 gives 1:30 behind two blanks.
  const char fill = (leadingZeros || magnitude < 60) ? '0' : ' ';
  char number[20];
  char* const numberEnd = number + sizeof number;
  char* first = numberEnd;
  do {
    *--first = char('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  const std::size_t length = static_cast<std::size_t>(numberEnd - first);
  const std::size_t pad = length < width ? width - length : 0;
  // The sign takes one column of its own, in front of the fill; the colon
  // goes before the last two digits.
  text.resize((negative ? 1 : 0) + pad + length + 1);
  char* o = &text[0];
  if (negative) *o++ = '-';
  std::memset(o, fill, pad);
  o += pad;
  std::memcpy(o, first, length);
  o += length;
  // Moves the last two digits one column right, into the extra column from resize, and puts the
  // colon in the gap: 130 becomes 1:30. The right-hand digit must move first, or it would be
  // overwritten.
  o[0] = o[-1];
  o[-1] = o[-2];
  o[-2] = ':';
}

template <class T>
void FormatTimeCodeT(std::string& text, T v, unsigned code, bool raw, bool leadingZeros, unsigned digits) {
  switch (code) {
    case NumberFormat::MinSec: FormatMinSec(text, raw ? v : ToMinSecPair(v), leadingZeros, digits); break;
    case NumberFormat::PatternHMS: FormatPattern(text, raw ? v : SecondsToHMS(v), kPatternHMS); break;
    // Milliseconds need no packing here, since their last three digits already are the fraction:
    // 12345 gives 12.345.
    case NumberFormat::PatternSMs: FormatPattern(text, v, kPatternSMs); break;
    case NumberFormat::PatternMSMs: FormatPattern(text, raw ? v : MsToMSMs(v), kPatternMSMs); break;
    case NumberFormat::PatternHM:
    // Both codes split a count of the smaller unit by 60, so one packing serves minutes and
    // seconds alike.
    case NumberFormat::PatternMS: FormatPattern(text, raw ? v : ToMinSecPair(v), kPatternPair); break;
    default: text.clear(); break;
  }
}

template <class T>
T UnpackTimeCodeT(T v, unsigned code, bool raw) {
  if (raw) return v;
  switch (code) {
    case NumberFormat::MinSec:
    case NumberFormat::PatternHM:
    case NumberFormat::PatternMS: return FromMinSecPair(v);
    case NumberFormat::PatternHMS: return HMSToSeconds(v);
    case NumberFormat::PatternMSMs: return MSMsToMs(v);
    default: return v;
  }
}

}  // namespace

void FormatPattern(std::string& text, std::int64_t number, const char* pattern) {
  WritePattern(text, number < 0, Magnitude(number), pattern);
}

void FormatPattern(std::string& text, std::uint64_t number, const char* pattern) {
  WritePattern(text, false, number, pattern);
}

void FormatMinSec(std::string& text, std::int64_t number, bool leadingZeros, unsigned digits) {
  WriteMinSec(text, number < 0, Magnitude(number), leadingZeros, digits);
}

void FormatMinSec(std::string& text, std::uint64_t number, bool leadingZeros, unsigned digits) {
  WriteMinSec(text, false, number, leadingZeros, digits);
}

void FormatTimeCode(std::string& text, std::int64_t number, unsigned code, bool raw, bool leadingZeros,
                    unsigned digits) {
  FormatTimeCodeT(text, number, code, raw, leadingZeros, digits);
}

void FormatTimeCode(std::string& text, std::uint64_t number, unsigned code, bool raw, bool leadingZeros,
                    unsigned digits) {
  FormatTimeCodeT(text, number, code, raw, leadingZeros, digits);
}

// 3725000 ms gives 01:02:05 as HMS, 01:02 as HM and 62:05 as MS; what is smaller than the last
// field is cut off, not rounded.
void FormatDuration(std::string& text, unsigned code, std::int64_t ms) {
  switch (code) {
    case NumberFormat::PatternHMS: FormatPattern(text, DurationToHMS(ms), kPatternHMS); break;
    case NumberFormat::PatternSMs: FormatPattern(text, ms, kPatternSMs); break;
    case NumberFormat::PatternMSMs: FormatPattern(text, MsToMSMs(ms), kPatternMSMs); break;
    case NumberFormat::PatternHM: FormatPattern(text, DurationToHM(ms), kPatternPair); break;
    case NumberFormat::PatternMS: FormatPattern(text, DurationToMS(ms), kPatternPair); break;
    default: text.clear(); break;
  }
}

std::string StripToDigits(const std::string& text) {
  std::string digits;
  digits.reserve(text.size() + 1);
  if (!text.empty() && text[0] == '-') digits.push_back('-');
  // Separators go without regard to field width: 1:02 becomes 102 but 1:2 becomes 12, so fields
  // after the first need their full digits.
  for (char c : text)
    if (c >= '0' && c <= '9') digits.push_back(c);
  return digits;
}

std::int64_t UnpackTimeCode(std::int64_t packed, unsigned code, bool raw) { return UnpackTimeCodeT(packed, code, raw); }

std::uint64_t UnpackTimeCode(std::uint64_t packed, unsigned code, bool raw) {
  return UnpackTimeCodeT(packed, code, raw);
}

// Gives milliseconds again: 6205 as MS is 5 * 1000 + 62 * 60000 = 3725000.
std::int64_t UnpackDuration(std::int64_t packed, unsigned code) {
  switch (code) {
    case NumberFormat::PatternHMS: return HMSToDuration(packed);
    case NumberFormat::PatternSMs: return packed;
    case NumberFormat::PatternMSMs: return MSMsToMs(packed);
    case NumberFormat::PatternHM: return HMToDuration(packed);
    case NumberFormat::PatternMS: return MSToDuration(packed);
    default: return 0;
  }
}

}  // namespace TimeFormat
