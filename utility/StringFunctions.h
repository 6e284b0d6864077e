// Small text functions on UTF-8 std::string texts: case mapping, trimming,
// searching and splitting, numbered placeholders ("%1" for index 0) of
// message texts, decimal number text, password masking, and the text of a
// Windows error code. Searches that find nothing return a documented
// fallback; nothing here throws.
#pragma once

#include <cstdint>
#include <string>

namespace KPN {
namespace Utility {

// Bytes 0x00-0x7F change case; every other byte stays as it is.
std::string ToUpper(const std::string& text);
std::string ToLower(const std::string& text);
// The ISO-8859-1 lower-case form of a character 0-255; others unchanged.
int LowerLatin1(int c);
bool ContainsIgnoringCase(const std::string& text, const std::string& part);

// Only the space character is trimmed.
std::string Trim(const std::string& text, bool left, bool right);
void TrimSpacesInPlace(std::string& text);
// TAB, LF, FF, CR and BS become spaces.
std::string ReplaceControlChars(const std::string& text);
// Every occurrence from the start offset on; the replacement is never searched
// again. An empty search text returns the text unchanged.
std::string ReplaceAll(const std::string& text, const char* search, const char* replacement, size_t start = 0);
// The part after (after set) or before the last occurrence of c at or before
// start; the whole text when c does not occur. With after set and c the last
// character, the one-character text c.
std::string SplitAtLast(bool after, const std::string& text, char c, size_t start = std::string::npos);
std::string ExtractBetween(const std::string& text, char open, char close);
int ParseIntBetween(const std::string& text, char open, char close);
// 0: the text already ends with the suffix. 1: trailing "\", "/", "." and
// spaces were cut and the suffix appended. -1: nothing was left; the text is
// unchanged.
int EnsureSuffix(std::string& text, const std::string& suffix);
std::string MaskText(const std::string& text);

// The placeholder of index i is "%" followed by i + 1. Indexes 0 to 254;
// others are never found.
bool FindPlaceholder(unsigned index, size_t& position, const std::string& text);
// Replaces the first placeholder of the index (two characters: "%" and one
// digit) by the value, or appends the value when there is none. Always true.
bool ReplacePlaceholder(std::string& text, const std::string& value, unsigned index);

std::string IntToDecimalText(int value);
// Writes the decimal digits of value (with "-" when negative) into text:
// starting at position, or with alignRight ending just before it. Without keepLength
// the text is first resized to exactly the digits. The caller keeps the
// digits inside the text; digits that would fall outside are dropped.
void WriteIntDigits(int value, std::string& text, size_t position, bool alignRight, bool keepLength);

std::string ToString(int value);
std::string ToString(unsigned int value);
std::string ToString(uint64_t value);

// The system's text of a Windows error code (true), or "Unknow error (0x..)"
// (false).
bool GetWin32ErrorText(uint32_t code, std::string& text);
std::string GetLastErrorText();

}  // namespace Utility
}  // namespace KPN
