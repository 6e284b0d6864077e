#include "platform/guikit/eC_String.h"

#include "platform/wince/PathMap.h"

namespace {

// Decodes one code point; a malformed byte stands for itself as U+FFFD.
char32_t Decode(const std::string& s, size_t& i) {
  unsigned char c = static_cast<unsigned char>(s[i++]);
  if (c < 0x80) return c;
  int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
  if (extra < 0) return 0xFFFD;
  char32_t cp = c & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  }
  return cp;
}

}  // namespace

eC_String::eC_String(const std::u16string& s) : m_text(wince::WideToUtf8(s.c_str())) {}

eC_String::eC_String(const std::u32string& s) {
  std::u16string wide;
  for (char32_t cp : s) {
    if (cp >= 0x10000 && cp <= 0x10FFFF) {
      wide += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
      wide += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      wide += static_cast<char16_t>(cp > 0x10FFFF ? 0xFFFD : cp);
    }
  }
  m_text = wince::WideToUtf8(wide.c_str());
}

std::u32string eC_String::ToUTF32() const {
  std::u32string out;
  for (size_t i = 0; i < m_text.size();) out += Decode(m_text, i);
  return out;
}

std::u16string eC_String::ToUTF16() const { return wince::Utf8ToWide(m_text); }

unsigned eC_String::GetLength() const { return static_cast<unsigned>(ToUTF32().size()); }
