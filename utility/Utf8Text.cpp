#include "utility/Utf8Text.h"

namespace KPN {
namespace Utility {

namespace {

size_t Step(unsigned char b) {
  if (b < 0x80) return 1;
  if (b < 0xE0) return 2;
  if (b < 0xF0) return 3;
  return 4;
}

bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Number of continuation bytes a lead byte asks for, or -1 when the byte
// cannot start a sequence (stray continuation, F8-FF, encoded surrogate).
int ContinuationCount(const std::string& text, size_t i) {
  const unsigned char b = static_cast<unsigned char>(text[i]);
  if (b < 0x80) return 0;
  if (b >= 0xC0 && b <= 0xDF) return 1;
  if (b == 0xED && i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xA0) == 0xA0) return -1;
  if (b >= 0xE0 && b <= 0xEF) return 2;
  if (b >= 0xF0 && b <= 0xF7) return 3;
  return -1;
}

}  // namespace

size_t Utf8CharCount(const char* text, size_t length) {
  size_t count = 0;
  for (size_t pos = 0; pos < length; pos += Step(static_cast<unsigned char>(text[pos]))) ++count;
  return count;
}

bool Utf8HasMoreThan(const char* text, size_t length, size_t n) {
  size_t count = 0;
  for (size_t pos = 0; pos < length; pos += Step(static_cast<unsigned char>(text[pos])))
    if (++count > n) return true;
  return false;
}

const char* Utf8Advance(const char* text, size_t length, size_t n) {
  if (n == 0) return text;
  size_t pos = 0;
  for (size_t i = 0; i < n; ++i) {
    if (pos >= length) return nullptr;
    pos += Step(static_cast<unsigned char>(text[pos]));
  }
  return pos < length ? text + pos : nullptr;
}

std::string Utf8Truncate(const std::string& text, size_t n) {
  if (!Utf8HasMoreThan(text.data(), text.size(), n)) return text;
  const char* end = Utf8Advance(text.data(), text.size(), n);
  return std::string(text.data(), end ? static_cast<size_t>(end - text.data()) : text.size());
}

std::string Utf8RemoveLast(const std::string& text) {
  const size_t count = Utf8CharCount(text.data(), text.size());
  if (count <= 1) return std::string();
  return Utf8Truncate(text, count - 1);
}

std::string Utf8RemoveBefore(const std::string& text, size_t position) {
  if (position >= text.size() || Utf8CharCount(text.data(), text.size()) < 2) return std::string();
  return Utf8RemoveLast(text.substr(0, position)) + text.substr(position);
}

std::string Utf8CutIncomplete(const std::string& text) {
  size_t complete = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    pos += Step(static_cast<unsigned char>(text[pos]));
    if (pos > text.size()) return Utf8Truncate(text, complete);
    ++complete;
  }
  return text;
}

bool ValidateUtf8(std::string& text, bool repair) {
  static const char kReplacement[] = "\xEF\xBF\xBD";
  bool replaced = false;
  size_t i = 0;
  while (i < text.size()) {
    const int k = ContinuationCount(text, i);
    size_t bad = 0;  // length of the invalid sequence at i, 0 when valid
    if (k < 0) {
      // An encoded surrogate takes its continuation bytes with it; any other
      // bad lead byte is replaced alone.
      bad = 1;
      if (static_cast<unsigned char>(text[i]) == 0xED)
        while (bad < 3 && i + bad < text.size() && IsContinuation(static_cast<unsigned char>(text[i + bad]))) ++bad;
    } else {
      size_t j = 1;
      while (j <= static_cast<size_t>(k) && i + j < text.size() &&
             IsContinuation(static_cast<unsigned char>(text[i + j])))
        ++j;
      if (j <= static_cast<size_t>(k))
        bad = j;  // lead byte plus the continuation bytes present
      else {
        i += j;
        continue;
      }
    }
    if (!repair) return false;
    text.replace(i, bad, kReplacement, 3);
    replaced = true;
    i += 3;
  }
  return repair ? replaced : true;
}

}  // namespace Utility
}  // namespace KPN
