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

void Encode(char32_t cp, std::string& out) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

} // namespace

eC_String::eC_String(const std::u16string& s) : m_text(wince::WideToUtf8(s.c_str())) {}

eC_String::eC_String(const std::u32string& s) {
    for (char32_t cp : s) Encode(cp, m_text);
}

std::u32string eC_String::ToUTF32() const {
    std::u32string out;
    for (size_t i = 0; i < m_text.size();) out += Decode(m_text, i);
    return out;
}

std::u16string eC_String::ToUTF16() const { return wince::Utf8ToWide(m_text); }

unsigned eC_String::GetLength() const { return static_cast<unsigned>(ToUTF32().size()); }
