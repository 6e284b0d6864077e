// Counting, cutting and editing UTF-8 text by code points. All but
// ValidateUtf8 step over bytes without validating them: a lead byte decides
// the step (1 for 00-7F, 2 for 80-DF, 3 for E0-EF, 4 for F0-FF).
#pragma once

#include <cstddef>
#include <string>

namespace KPN {
namespace Utility {

size_t Utf8CharCount(const char* text, size_t length);
bool Utf8HasMoreThan(const char* text, size_t length, size_t n);
// The first byte of code point n (from 0); the text itself for n = 0; null
// when the text has n code points or fewer.
const char* Utf8Advance(const char* text, size_t length, size_t n);
std::string Utf8Truncate(const std::string& text, size_t n);
std::string Utf8RemoveLast(const std::string& text);
std::string Utf8RemoveBefore(const std::string& text, size_t position);
std::string Utf8CutIncomplete(const std::string& text);

// Check mode (repair false): true when the text is well-formed UTF-8 (no
// encoded surrogates, no missing continuation bytes). Repair mode: every
// invalid sequence is replaced in place by U+FFFD; true when anything was
// replaced.
bool ValidateUtf8(std::string& text, bool repair);

}  // namespace Utility
}  // namespace KPN
