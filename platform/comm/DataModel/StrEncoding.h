// Character encodings of PLC strings, as the project's string definitions
// number them (a 4-bit code; 15 is invalid).
#pragma once

namespace DataModel {
namespace StrEncoding {

enum Type {
  Utf8 = 0,
  Utf16LE = 1,
  Utf16BE = 2,
  Iso8859_1 = 3,
  Iso8859_2 = 4,
  Iso8859_3 = 5,
  Iso8859_4 = 6,
  Iso8859_5 = 7,
  Iso8859_7 = 8,
  Iso8859_9 = 9,
  Iso8859_10 = 10,
  Iso8859_13 = 11,
  Iso8859_14 = 12,
  Iso8859_15 = 13,
  Iso8859_16 = 14
};

// The iconv name of an encoding; null for a code outside 0..14.
const char* CharsetName(Type encoding);

// Bytes one character unit takes in the encoding (2 for UTF-16, else 1).
unsigned UnitSize(Type encoding);

}  // namespace StrEncoding
}  // namespace DataModel
