#include "utility/Charset.h"

#include <functional>

#include <gtest/gtest.h>

using namespace KPN::Utility;

namespace {

typedef bool (*NarrowConversion)(const std::string&, std::string&);

struct IsoCase {
  const char* name;
  NarrowConversion toSet;
  NarrowConversion fromSet;
  std::string utf8;
  std::string encoded;
};

TEST(Charset, IsoSetsRoundTrip) {
  const IsoCase cases[] = {
      {"1 e acute", Charset::Utf8ToIso8859_1, Charset::Iso8859_1ToUtf8, "\xC3\xA9", "\xE9"},
      {"2 c caron", Charset::Utf8ToIso8859_2, Charset::Iso8859_2ToUtf8, "\xC4\x8D", "\xE8"},
      {"3 g circumflex", Charset::Utf8ToIso8859_3, Charset::Iso8859_3ToUtf8, "\xC4\x9D", "\xF8"},
      {"4 a macron", Charset::Utf8ToIso8859_4, Charset::Iso8859_4ToUtf8, "\xC4\x81", "\xE0"},
      {"5 cyrillic a", Charset::Utf8ToIso8859_5, Charset::Iso8859_5ToUtf8, "\xD0\xB0", "\xD0"},
      {"7 greek alpha", Charset::Utf8ToIso8859_7, Charset::Iso8859_7ToUtf8, "\xCE\xB1", "\xE1"},
      {"9 dotless i", Charset::Utf8ToIso8859_9, Charset::Iso8859_9ToUtf8, "\xC4\xB1", "\xFD"},
      {"10 eng", Charset::Utf8ToIso8859_10, Charset::Iso8859_10ToUtf8, "\xC5\x8B", "\xBF"},
      {"13 s caron", Charset::Utf8ToIso8859_13, Charset::Iso8859_13ToUtf8, "\xC5\xA1", "\xF0"},
      {"14 w grave", Charset::Utf8ToIso8859_14, Charset::Iso8859_14ToUtf8, "\xE1\xBA\x81", "\xB8"},
      {"15 euro", Charset::Utf8ToIso8859_15, Charset::Iso8859_15ToUtf8, "\xE2\x82\xAC", "\xA4"},
      {"16 s comma", Charset::Utf8ToIso8859_16, Charset::Iso8859_16ToUtf8, "\xC8\x99", "\xBA"},
      {"1 ascii", Charset::Utf8ToIso8859_1, Charset::Iso8859_1ToUtf8, "Abc 1", "Abc 1"},
  };
  for (const IsoCase& c : cases) {
    std::string encoded, decoded;
    EXPECT_TRUE(c.toSet(c.utf8, encoded)) << c.name;
    EXPECT_EQ(encoded, c.encoded) << c.name;
    EXPECT_TRUE(c.fromSet(c.encoded, decoded)) << c.name;
    EXPECT_EQ(decoded, c.utf8) << c.name;
  }
}

TEST(Charset, UnrepresentableOrInvalidInputFails) {
  struct Case {
    const char* name;
    NarrowConversion conv;
    std::string in;
  } cases[] = {
      {"euro to latin-1", Charset::Utf8ToIso8859_1, "\xE2\x82\xAC"},
      {"greek to latin-1", Charset::Utf8ToIso8859_1, "a\xCE\xB1"},
      {"invalid utf-8", Charset::Utf8ToIso8859_15, "a\xFF"},
      {"cut sequence", Charset::Utf8ToIso8859_15, "a\xC3"},
  };
  for (const Case& c : cases) {
    std::string out = "old";
    EXPECT_FALSE(c.conv(c.in, out)) << c.name;
    EXPECT_EQ(out, "") << c.name;  // cleared, nothing of the failing chunk
  }
}

TEST(Charset, Utf16BothOrders) {
  struct Case {
    std::string utf8;
    std::u16string le;
    std::u16string be;
  } cases[] = {
      {"A", u"A", {0x4100}},
      {"\xC3\xA9", u"\u00E9", {0xE900}},
      {"\xE2\x82\xAC", u"\u20AC", {0xAC20}},
      {"\xF0\x9F\x98\x80", u"\U0001F600", {0x3DD8, 0x00DE}},
  };
  for (const Case& c : cases) {
    std::u16string le, be;
    std::string back;
    EXPECT_TRUE(Charset::Utf8ToUtf16LE(c.utf8, le));
    EXPECT_EQ(le, c.le);
    EXPECT_TRUE(Charset::Utf8ToUtf16BE(c.utf8, be));
    EXPECT_EQ(be, c.be);
    EXPECT_TRUE(Charset::Utf16LEToUtf8(c.le, back));
    EXPECT_EQ(back, c.utf8);
    back.clear();
    EXPECT_TRUE(Charset::Utf16BEToUtf8(c.be, back));
    EXPECT_EQ(back, c.utf8);
    EXPECT_EQ(ToUtf8(ToUtf16(c.utf8)), c.utf8);
  }
}

TEST(Charset, EmptyInputLeavesTheOutputAlone) {
  std::u16string wide = u"keep";
  std::string narrow = "keep";
  EXPECT_TRUE(Charset::Utf8ToUtf16LE("", wide));
  EXPECT_EQ(wide, u"keep");
  EXPECT_TRUE(Charset::Utf16LEToUtf8(u"", narrow));
  EXPECT_TRUE(Charset::Utf8ToIso8859_1("", narrow));
  EXPECT_EQ(narrow, "keep");
}

TEST(Charset, UnknownCharsetFails) {
  std::string out = "x";
  EXPECT_FALSE(Charset::IconvNarrow("UTF-8", "abc", "NO-SUCH-SET", out));
  EXPECT_EQ(out, "");
}

TEST(Charset, LongTextsConvertInSeveralChunks) {
  // Sizes around the 1000-byte step, with one- to four-byte characters, so
  // that the step boundary falls inside a character in some cases.
  const std::string pieces[] = {"a", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80"};
  for (const std::string& piece : pieces) {
    for (size_t count : {499u, 500u, 501u, 999u, 1000u, 1001u, 3000u}) {
      std::string text;
      for (size_t i = 0; i < count; ++i) text += piece;
      std::u16string wide;
      ASSERT_TRUE(Charset::Utf8ToUtf16LE(text, wide));
      EXPECT_EQ(wide.size(), count * (piece.size() == 4 ? 2 : 1));
      std::string back;
      ASSERT_TRUE(Charset::Utf16LEToUtf8(wide, back));
      EXPECT_EQ(back, text);
    }
  }
}

TEST(Charset, FailureKeepsOnlyTheWholeChunksBefore) {
  std::string text(1500, 'a');
  text += "\xE2\x82\xAC";
  std::string out;
  EXPECT_FALSE(Charset::Utf8ToIso8859_1(text, out));
  EXPECT_EQ(out, std::string(1000, 'a'));
  EXPECT_EQ(ToUtf16(std::string("\xFF")), u"");
}

}  // namespace
