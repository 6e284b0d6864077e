// Character-set conversion through iconv: UTF-8 (the runtime's text) to and
// from UTF-16 (the operating-system calls) and the ISO-8859 sets of PLC
// strings. Every conversion reports failure by its result only.
#pragma once

#include <string>

namespace KPN {
namespace Utility {
namespace Charset {

// The three workers: source charset name, input, target charset name, output.
// An empty input returns true and leaves the output as it was. Otherwise the
// output is cleared and filled chunk by chunk; a failure (unsupported pair,
// invalid or unrepresentable input, input cut inside a sequence) returns
// false with the output holding the whole chunks converted before it.
bool IconvToWide(const char* from, const std::string& in, const char* to, std::u16string& out);
bool IconvFromWide(const char* from, const std::u16string& in, const char* to, std::string& out);
bool IconvNarrow(const char* from, const std::string& in, const char* to, std::string& out);

bool Utf8ToUtf16LE(const std::string& in, std::u16string& out);
bool Utf16LEToUtf8(const std::u16string& in, std::string& out);
// The big-endian forms: each unit holds the two bytes of the big-endian
// stream, so the memory image of the string is that stream.
bool Utf8ToUtf16BE(const std::string& in, std::u16string& out);
bool Utf16BEToUtf8(const std::u16string& in, std::string& out);

// The ISO 8859 parts that have a pair of conversions, for X-macro use: the
// declarations below and the definitions name the parts once, here.
#define KPN_CHARSET_ISO_PARTS(X) X(1) X(2) X(3) X(4) X(5) X(7) X(9) X(10) X(13) X(14) X(15) X(16)

#define KPN_CHARSET_ISO_PAIR(n)                                    \
  bool Utf8ToIso8859_##n(const std::string& in, std::string& out); \
  bool Iso8859_##n##ToUtf8(const std::string& in, std::string& out);
KPN_CHARSET_ISO_PARTS(KPN_CHARSET_ISO_PAIR)
#undef KPN_CHARSET_ISO_PAIR

}  // namespace Charset

// The everyday conversions around every operating-system call; a failed
// conversion gives what was converted before the failure (often nothing).
std::u16string ToUtf16(const std::string& text);
std::string ToUtf8(const std::u16string& text);

}  // namespace Utility
}  // namespace KPN
