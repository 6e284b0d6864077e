#include "utility/StringFunctions.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "platform/wince/ErrorText.h"
#include "platform/wince/LastError.h"
#include "platform/wince/LocalMemory.h"
#include "utility/Charset.h"
#include "utility/Utf8Text.h"

namespace KPN {
namespace Utility {

namespace {

unsigned char UpperAscii(unsigned char c) { return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c; }
unsigned char LowerAscii(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c; }

const char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

}  // namespace

std::string ToUpper(const std::string& text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(UpperAscii(static_cast<unsigned char>(c)));
  return out;
}

std::string ToLower(const std::string& text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(LowerAscii(static_cast<unsigned char>(c)));
  return out;
}

int LowerLatin1(int c) {
  if (c < 0 || c > 255) return c;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 'a';
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
  return c;
}

bool ContainsIgnoringCase(const std::string& text, const std::string& part) {
  return ToLower(text).find(ToLower(part)) != std::string::npos;
}

std::string Trim(const std::string& text, bool left, bool right) {
  size_t first = 0;
  if (left) {
    first = text.find_first_not_of(' ');
    if (first == std::string::npos) return std::string();
  }
  if (right) {
    const size_t last = text.find_last_not_of(' ');
    if (last == std::string::npos || last < first) return std::string();
    return text.substr(first, last - first + 1);
  }
  return text.substr(first);
}

void TrimSpacesInPlace(std::string& text) {
  const size_t last = text.find_last_not_of(' ');
  text.erase(last == std::string::npos ? 0 : last + 1);
  text.erase(0, text.find_first_not_of(' ') == std::string::npos ? text.size() : text.find_first_not_of(' '));
}

std::string ReplaceControlChars(const std::string& text) {
  std::string out(text);
  for (char& c : out)
    if (c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == '\b') c = ' ';
  return out;
}

std::string ReplaceAll(const std::string& text, const char* search, const char* replacement, size_t start) {
  std::string out(text);
  if (!search || !*search) return out;
  const std::string what(search);
  const std::string with(replacement ? replacement : "");
  size_t pos = out.find(what, start);
  while (pos != std::string::npos) {
    out.replace(pos, what.size(), with);
    pos = out.find(what, pos + with.size());
  }
  return out;
}

std::string SplitAtLast(bool after, const std::string& text, char c, size_t start) {
  const size_t i = text.rfind(c, start);
  if (i == std::string::npos) return text;
  if (after) return i + 1 < text.size() ? text.substr(i + 1) : std::string(1, c);
  return text.substr(0, i);
}

namespace {
bool FindBetween(const std::string& text, char open, char close, size_t& begin, size_t& end) {
  const size_t o = text.find(open);
  if (o == std::string::npos) return false;
  const size_t c = text.find(close, o + 1);
  if (c == std::string::npos) return false;
  begin = o + 1;
  end = c;
  return true;
}
}  // namespace

std::string ExtractBetween(const std::string& text, char open, char close) {
  size_t begin, end;
  if (!FindBetween(text, open, close, begin, end)) return text;
  return Trim(text.substr(begin, end - begin), true, true);
}

int ParseIntBetween(const std::string& text, char open, char close) {
  size_t begin, end;
  if (!FindBetween(text, open, close, begin, end)) return 0;
  return std::atoi(text.substr(begin, end - begin).c_str());
}

int EnsureSuffix(std::string& text, const std::string& suffix) {
  if (text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0) return 0;
  const size_t last = text.find_last_not_of("\\/. ");
  if (last == std::string::npos) return -1;
  text.erase(last + 1);
  text += suffix;
  return 1;
}

std::string MaskText(const std::string& text) { return std::string(Utf8CharCount(text.data(), text.size()), '*'); }

bool FindPlaceholder(unsigned index, size_t& position, const std::string& text) {
  position = std::string::npos;
  if (index > 254) return false;
  position = text.find("%" + IntToDecimalText(static_cast<int>(index) + 1));
  return position != std::string::npos;
}

bool ReplacePlaceholder(std::string& text, const std::string& value, unsigned index) {
  size_t position;
  if (FindPlaceholder(index, position, text))
    text.replace(position, 2, value);
  else
    text += value;
  return true;
}

void WriteIntDigits(int value, std::string& text, size_t position, bool alignRight, bool keepLength) {
  char digits[12];
  size_t end = sizeof(digits);
  // Work on the magnitude as unsigned, so the most negative value has one.
  uint32_t n = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
  while (n >= 100) {
    const uint32_t pair = n % 100;
    n /= 100;
    digits[--end] = kDigitPairs[2 * pair + 1];
    digits[--end] = kDigitPairs[2 * pair];
  }
  if (n >= 10) {
    digits[--end] = kDigitPairs[2 * n + 1];
    digits[--end] = kDigitPairs[2 * n];
  } else {
    digits[--end] = static_cast<char>('0' + n);
  }
  if (value < 0) digits[--end] = '-';
  const size_t count = sizeof(digits) - end;
  if (!keepLength) text.resize(count);
  // With right alignment the digits end just before the position, so a field
  // of width w at offset o is filled right-aligned with position o + w.
  long long first =
      alignRight ? static_cast<long long>(position) - static_cast<long long>(count) : static_cast<long long>(position);
  for (size_t i = 0; i < count; ++i) {
    const long long at = first + static_cast<long long>(i);
    if (at >= 0 && static_cast<size_t>(at) < text.size()) text[static_cast<size_t>(at)] = digits[end + i];
  }
}

std::string IntToDecimalText(int value) {
  std::string text;
  WriteIntDigits(value, text, 0, false, false);
  return text;
}

std::string ToString(int value) {
  std::ostringstream os;
  os << value;
  return os.str();
}
std::string ToString(unsigned int value) {
  std::ostringstream os;
  os << value;
  return os.str();
}
std::string ToString(uint64_t value) {
  std::ostringstream os;
  os << value;
  return os.str();
}

bool GetWin32ErrorText(uint32_t code, std::string& text) {
  LPWSTR message = nullptr;
  const DWORD length =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, code, 0, reinterpret_cast<LPWSTR>(&message), 0, nullptr);
  if (length > 0 && message) {
    text = ToUtf8(std::u16string(message, length));
    LocalFree(message);
    return true;
  }
  if (code == 14) {
    text = "Not enough storage is available to complete this operation";
    return true;
  }
  char buffer[32];
  std::snprintf(buffer, sizeof(buffer), "0x%x", static_cast<unsigned>(code));
  text = std::string("Unknow error (") + buffer + ")";
  return false;
}

std::string GetLastErrorText() {
  std::string text;
  GetWin32ErrorText(GetLastError(), text);
  return text;
}

}  // namespace Utility
}  // namespace KPN
