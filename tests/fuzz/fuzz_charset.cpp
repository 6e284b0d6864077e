// Feeds arbitrary bytes through the character-set conversions and the UTF-8
// text functions. The first byte picks the conversion; the rest is the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "utility/Charset.h"
#include "utility/Utf8Text.h"

using namespace KPN::Utility;

namespace {

// Aborts rather than using assert, so a broken rule still stops the run as a crash when NDEBUG is
// defined.
void Check(bool condition) {
  if (!condition) std::abort();
}

typedef bool (*Narrow)(const std::string&, std::string&);

// Entry i must name the same character set as entry i of kFromSet, because one index picks both
// directions of a round trip.
const Narrow kToSet[] = {
    Charset::Utf8ToIso8859_1,  Charset::Utf8ToIso8859_2,  Charset::Utf8ToIso8859_3,  Charset::Utf8ToIso8859_4,
    Charset::Utf8ToIso8859_5,  Charset::Utf8ToIso8859_7,  Charset::Utf8ToIso8859_9,  Charset::Utf8ToIso8859_10,
    Charset::Utf8ToIso8859_13, Charset::Utf8ToIso8859_14, Charset::Utf8ToIso8859_15, Charset::Utf8ToIso8859_16,
};
const Narrow kFromSet[] = {
    Charset::Iso8859_1ToUtf8,  Charset::Iso8859_2ToUtf8,  Charset::Iso8859_3ToUtf8,  Charset::Iso8859_4ToUtf8,
    Charset::Iso8859_5ToUtf8,  Charset::Iso8859_7ToUtf8,  Charset::Iso8859_9ToUtf8,  Charset::Iso8859_10ToUtf8,
    Charset::Iso8859_13ToUtf8, Charset::Iso8859_14ToUtf8, Charset::Iso8859_15ToUtf8, Charset::Iso8859_16ToUtf8,
};

void Utf8Functions(const std::string& text) {
  const size_t count = Utf8CharCount(text.data(), text.size());
  Check(count <= text.size());
  // The step grows with n (0, 1, 2, 3, 4, 6, 8, 11, ...), which keeps long texts cheap; the bound
  // lets n go one past the character count.
  for (size_t n = 0; n <= count + 1; n += 1 + n / 4) {
    const char* p = Utf8Advance(text.data(), text.size(), n);
    Check(!p || (p >= text.data() && p <= text.data() + text.size()));
    Check(Utf8Truncate(text, n).size() <= text.size());
  }
  Check(Utf8RemoveLast(text).size() <= text.size());
  Check(Utf8RemoveBefore(text, text.size() / 2).size() <= text.size());
  Check(Utf8CutIncomplete(text).size() <= text.size());
  std::string checked = text;
  const bool valid = ValidateUtf8(checked, false);
  Check(checked == text);
  std::string repaired = text;
  const bool replaced = ValidateUtf8(repaired, true);
  // The result changes meaning with the flag: a validity answer with false, "something was
  // replaced" with true. Exactly one of the two must hold for the same text.
  Check(replaced != valid);
  Check(ValidateUtf8(repaired, false));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Without a first byte there is no selector, and size - 1 below would wrap around.
  if (size == 0) return 0;
  const uint8_t selector = data[0];
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  Utf8Functions(text);

  std::u16string wide;
  std::string back;
  switch (selector % 4) {
    case 0:
      // Valid UTF-8 survives the trip through UTF-16 in both byte orders.
      if (Charset::Utf8ToUtf16LE(text, wide)) {
        Check(Charset::Utf16LEToUtf8(wide, back));
        Check(back == text);
      }
      if (Charset::Utf8ToUtf16BE(text, wide)) {
        back.clear();
        Check(Charset::Utf16BEToUtf8(wide, back));
        Check(back == text);
      }
      break;
    case 1: {
      // An odd last byte is dropped. Bytes 3D D8 become the unit 0xD83D, so unpaired surrogates do
      // occur and the conversions' results go unchecked.
      std::u16string units(text.size() / 2, u'\0');
      for (size_t i = 0; i < units.size(); ++i)
        units[i] =
            static_cast<char16_t>(static_cast<uint8_t>(text[2 * i]) | (static_cast<uint8_t>(text[2 * i + 1]) << 8));
      Charset::Utf16LEToUtf8(units, back);
      Charset::Utf16BEToUtf8(units, back);
      ToUtf8(units);
      break;
    }
    default: {
      // Remainders 2 and 3 both land here. Selector 30 gives 30 / 4 = 7, the ISO 8859-10 pair.
      const size_t set = (selector / 4) % 12;
      std::string encoded, decoded;
      if (kToSet[set](text, encoded)) {
        // These sets use one byte per character, and UTF-8 needs at least one.
        Check(encoded.size() <= text.size());
        Check(kFromSet[set](encoded, decoded));
        Check(decoded == text);
      }
      kFromSet[set](text, decoded);
      break;
    }
  }
  return 0;
}
