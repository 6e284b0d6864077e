/*
 * Keeps a PLC string's text as UTF-8 and converts it with iconv to and from the bytes of the
 * variable's own encoding. Encoding puts a '?' for what the target cannot hold and yields exactly
 * the capacity in bytes; decoding is strict and leaves the old text in place on failure.
 * FitToCapacity joins the two: it encodes, trims to a whole character and decodes back.
 * Constructing or assigning does not cut the text.
 */
#include "platform/comm/DataModel/String.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>

namespace DataModel {

namespace StrEncoding {

const char* CharsetName(Type encoding) {
  // Indexed by the enum's value, so the order must follow StrEncoding::Type: code 8 gives
  // ISO-8859-7, as part 6 has no code.
  static const char* const names[] = {"UTF-8",       "UTF-16LE",    "UTF-16BE",    "ISO-8859-1",  "ISO-8859-2",
                                      "ISO-8859-3",  "ISO-8859-4",  "ISO-8859-5",  "ISO-8859-7",  "ISO-8859-9",
                                      "ISO-8859-10", "ISO-8859-13", "ISO-8859-14", "ISO-8859-15", "ISO-8859-16"};
  int code = static_cast<int>(encoding);
  if (code < 0 || code > 14) return nullptr;
  return names[code];
}

unsigned UnitSize(Type encoding) { return (encoding == Utf16LE || encoding == Utf16BE) ? 2 : 1; }

}  // namespace StrEncoding

namespace {

// Converts with iconv; characters the target cannot hold become '?' (one
// unit of the target) when `lossy`, otherwise the conversion fails.
bool Convert(const char* to, const char* from, const char* in, std::size_t inLength, std::string& out, bool lossy,
             const char* replacement, std::size_t replacementLength) {
  out.clear();
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  char* src = const_cast<char*>(in);
  std::size_t left = inLength;
  char buffer[256];
  bool ok = true;
  while (left > 0) {
    char* dst = buffer;
    std::size_t room = sizeof(buffer);
    std::size_t r = iconv(cd, &src, &left, &dst, &room);
    out.append(buffer, dst - buffer);
    if (r == static_cast<std::size_t>(-1)) {
      // A full buffer is no failure: its bytes are already in out, and iconv has moved src and
      // left past what it consumed, so the next round resumes there.
      if (errno == E2BIG) continue;
      if (errno == EILSEQ && lossy) {
        // Skip one source character: one UTF-8 sequence or one unit.
        std::size_t skip = 1;
        if (std::strcmp(from, "UTF-8") == 0) {
          while (skip < left && (static_cast<unsigned char>(src[skip]) & 0xC0) == 0x80) ++skip;
        }
        src += skip;
        left -= skip;
        out.append(replacement, replacementLength);
        continue;
      }
      ok = false;
      break;
    }
  }
  iconv_close(cd);
  return ok;
}

}  // namespace

String::String() : m_Encoding(StrEncoding::Utf8), m_Capacity(0), m_Mode(0) {}

String::String(StrEncoding::Type encoding, unsigned capacity, const std::string& text)
    : m_Encoding(encoding), m_Capacity(capacity), m_Mode(0), m_Text(text) {}

String& String::operator=(const std::string& text) {
  m_Text = text;
  return *this;
}

std::vector<unsigned char> String::GetBytes() const {
  std::string encoded;
  const char* charset = StrEncoding::CharsetName(m_Encoding);
  if (!charset || m_Encoding == StrEncoding::Utf8) {
    encoded = m_Text;
  } else {
    const char* question = m_Encoding == StrEncoding::Utf16LE   ? "?\0"
                           : m_Encoding == StrEncoding::Utf16BE ? "\0?"
                                                                : "?";
    Convert(charset, "UTF-8", m_Text.data(), m_Text.size(), encoded, true, question, StrEncoding::UnitSize(m_Encoding));
  }
  std::vector<unsigned char> bytes(encoded.begin(), encoded.end());
  // Counts bytes, not characters, so a multi-byte character may be split at the end.
  bytes.resize(m_Capacity, 0);
  return bytes;
}

void String::FitToCapacity() {
  // GetBytes returns nothing for a capacity of 0, so going on would empty the text.
  if (m_Capacity == 0) return;
  std::vector<unsigned char> bytes = GetBytes();  // already cut to the capacity
  std::size_t length = bytes.size();
  if (m_Encoding == StrEncoding::Utf8) {
    if (m_Text.size() <= m_Capacity) return;
    length = m_Capacity;
    // Drop a sequence the cut left incomplete.
    std::size_t start = length;
    while (start > 0 && (bytes[start - 1] & 0xC0) == 0x80) --start;
    if (start > 0) {
      unsigned char lead = bytes[start - 1];
      std::size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
      // With capacity 4, "abc" plus a two-byte character is cut to 61 62 63 C3: the lead at index
      // 3 needs 2 bytes, 3 + 2 > 4, so length becomes 3.
      if (start - 1 + need > length) length = start - 1;
    }
  } else if (StrEncoding::UnitSize(m_Encoding) == 2) {
    length -= length % 2;
    if (length >= 2) {
      // A high surrogate without its partner cannot stay.
      unsigned unit = m_Encoding == StrEncoding::Utf16LE ? bytes[length - 2] | (bytes[length - 1] << 8)
                                                         : (bytes[length - 2] << 8) | bytes[length - 1];
      if (unit >= 0xD800 && unit <= 0xDBFF) length -= 2;
    }
  }
  // Outside UTF-8 even a text that fits makes this round trip, so characters replaced by '?' stay
  // replaced in the text.
  SetBytes(bytes.data(), length);
}

bool String::SetBytes(const unsigned char* bytes, std::size_t count) {
  const char* charset = StrEncoding::CharsetName(m_Encoding);
  if (!charset) return false;
  // The text ends at the first zero character of the encoding.
  unsigned unit = StrEncoding::UnitSize(m_Encoding);
  std::size_t length = 0;
  // Steps by whole units, since a UTF-16LE 'A' is 41 00 and its zero byte ends nothing; an odd
  // last byte is left out.
  while (length + unit <= count) {
    bool zero = bytes[length] == 0 && (unit == 1 || bytes[length + 1] == 0);
    if (zero) break;
    length += unit;
  }
  const char* in = reinterpret_cast<const char*>(bytes);
  if (m_Encoding == StrEncoding::Utf8) {
    std::string copy;
    // Converting UTF-8 to itself checks the bytes; the separate copy keeps m_Text untouched when
    // they are malformed.
    if (!Convert("UTF-8", "UTF-8", in, length, copy, false, nullptr, 0)) return false;
    m_Text = copy;
    return true;
  }
  std::string text;
  if (!Convert("UTF-8", charset, in, length, text, false, nullptr, 0)) return false;
  m_Text = text;
  return true;
}

}  // namespace DataModel
