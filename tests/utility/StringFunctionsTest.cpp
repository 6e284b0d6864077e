/*
 * Pins the results of the text helpers with tables of inputs and expected outputs, edge cases
 * included. The helpers fall into two kinds: some return a new string, others change the string
 * passed in and report through their return value. For the second kind each loop works on a copy,
 * so the table entry stays available for the failure message.
 */
#include "utility/StringFunctions.h"

#include <climits>

#include <gtest/gtest.h>

using namespace KPN::Utility;

namespace {

TEST(StringFunctions, CaseMapping) {
  // Only ASCII letters change. Bytes from 0x80 up pass through, which keeps UTF-8 sequences such
  // as C3 A9 intact.
  EXPECT_EQ(ToUpper("ab\xE9z\xC3\xA9"), "AB\xE9Z\xC3\xA9");
  EXPECT_EQ(ToLower("AB\xC9Z"), "ab\xC9z");
  // Latin-1 capitals move up by 0x20, so 0xC9 becomes 0xE9. The multiplication sign 0xD7 lies
  // among them and stays, as do values outside one byte.
  struct Case {
    int in, out;
  } cases[] = {{0xC9, 0xE9}, {0xD7, 0xD7}, {'Q', 'q'}, {0xDE, 0xFE}, {300, 300}, {-1, -1}};
  for (const Case& c : cases) EXPECT_EQ(LowerLatin1(c.in), c.out) << c.in;
  EXPECT_TRUE(ContainsIgnoringCase("Storage Card", "card"));
  EXPECT_TRUE(ContainsIgnoringCase("x", ""));
  EXPECT_FALSE(ContainsIgnoringCase("Storage", "cards"));
}

TEST(StringFunctions, Trimming) {
  // Trimming takes spaces only; tabs stay. Text made of spaces becomes empty even when just one
  // side is trimmed.
  struct Case {
    std::string in;
    bool left, right;
    std::string out;
  } cases[] = {
      {"   ", true, false, ""},       {"   ", false, true, ""},       {"   ", false, false, "   "},
      {" a b ", true, true, "a b"},   {" a b ", true, false, "a b "}, {" a b ", false, true, " a b"},
      {"\ta\t", true, true, "\ta\t"},
  };
  for (const Case& c : cases) EXPECT_EQ(Trim(c.in, c.left, c.right), c.out) << "[" << c.in << "]";
  std::string t = "  x y  ";
  TrimSpacesInPlace(t);
  EXPECT_EQ(t, "x y");
  t = "   ";
  TrimSpacesInPlace(t);
  EXPECT_EQ(t, "");
  EXPECT_EQ(ReplaceControlChars("a\tb\nc\fd\re\bf\v"), "a b c d e f\v");
}

TEST(StringFunctions, SearchingAndSplitting) {
  // Inserted text is not searched again, otherwise replacing "a" with "aa" would never end.
  EXPECT_EQ(ReplaceAll("aaa", "a", "aa", 0), "aaaaaa");
  // The last argument is the index where the search starts: the dot at 1 is skipped, the one at 3
  // goes.
  EXPECT_EQ(ReplaceAll("a.b.c", ".", "", 2), "a.bc");
  EXPECT_EQ(ReplaceAll("abc", "", "x", 0), "abc");
  // Without the separator the whole text is returned in both directions. A separator at the very
  // end is itself the result of the "after" direction.
  struct Split {
    bool after;
    std::string text;
    char c;
    std::string out;
  } splits[] = {
      {true, "dir/sub/", '/', "/"},      {true, "name", '/', "name"},  {true, "dir/sub/f.txt", '/', "f.txt"},
      {false, "f.tar.gz", '.', "f.tar"}, {false, "name", '.', "name"},
  };
  for (const Split& s : splits) EXPECT_EQ(SplitAtLast(s.after, s.text, s.c), s.out) << s.text;
  // The count 2 selects the second separator from the end.
  EXPECT_EQ(SplitAtLast(true, "a/b/c", '/', 2), "b/c");
  EXPECT_EQ(ExtractBetween("x( 12 )y", '(', ')'), "12");
  // Missing or swapped delimiters give the input back unchanged, blanks included.
  EXPECT_EQ(ExtractBetween("x( 12 )y", '[', ']'), "x( 12 )y");
  EXPECT_EQ(ExtractBetween("x)(", '(', ')'), "x)(");
  EXPECT_EQ(ParseIntBetween("id[-42x]", '[', ']'), -42);
  // Text without a number and a missing closing bracket both give 0, which a caller can't tell
  // from a real zero.
  EXPECT_EQ(ParseIntBetween("id[abc]", '[', ']'), 0);
  EXPECT_EQ(ParseIntBetween("id[12", '[', ']'), 0);
}

TEST(StringFunctions, EnsureSuffix) {
  // The result is 1 when the suffix was added, 0 when it was there and -1 when nothing is left
  // after cutting trailing dots, spaces and backslashes. In the last case the text stays as it
  // was. The suffix is compared with case.
  struct Case {
    std::string in;
    int result;
    std::string out;
  } cases[] = {
      {"file.", 1, "file.txt"},     {"a.txt", 0, "a.txt"}, {"...", -1, "..."},
      {"dir/x \\", 1, "dir/x.txt"}, {"", -1, ""},          {"a.TXT", 1, "a.TXT.txt"},
  };
  for (const Case& c : cases) {
    std::string t = c.in;
    EXPECT_EQ(EnsureSuffix(t, ".txt"), c.result) << c.in;
    EXPECT_EQ(t, c.out) << c.in;
  }
}

TEST(StringFunctions, Placeholders) {
  // The index counts from 0, so index 0 stands for %1. Just the first occurrence is replaced, and
  // without one the value is appended: "Value" becomes "Value7".
  struct Case {
    std::string text;
    std::string value;
    unsigned index;
    std::string out;
  } cases[] = {
      {"Value %1", "7", 0, "Value 7"},   {"Value", "7", 0, "Value7"}, {"%1%2", "A", 0, "A%2"}, {"A%2", "B", 1, "AB"},
      {"%2 and %1", "x", 0, "%2 and x"}, {"%1 %1", "x", 0, "x %1"},   {"%9!", "n", 8, "n!"},
  };
  for (const Case& c : cases) {
    std::string t = c.text;
    EXPECT_TRUE(ReplacePlaceholder(t, c.value, c.index));
    EXPECT_EQ(t, c.out) << c.text;
  }
  size_t pos = 0;
  EXPECT_TRUE(FindPlaceholder(11, pos, "ab%12"));
  EXPECT_EQ(pos, 2u);
  // A failed search overwrites the position with npos, so an earlier hit is not kept.
  EXPECT_FALSE(FindPlaceholder(2, pos, "ab%12"));
  EXPECT_EQ(pos, std::string::npos);
  EXPECT_FALSE(FindPlaceholder(255, pos, "%256"));
}

TEST(StringFunctions, DigitWriters) {
  struct Case {
    int value;
    std::string text;
  } cases[] = {
      {0, "0"},
      {-5, "-5"},
      {7, "7"},
      {10, "10"},
      {99, "99"},
      {100, "100"},
      {1000, "1000"},
      {-1000, "-1000"},
      {123456789, "123456789"},
      {INT_MAX, "2147483647"},
      {INT_MIN, "-2147483648"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IntToDecimalText(c.value), c.text);
    EXPECT_EQ(ToString(c.value), c.text);
  }
  // Ten digits and a sign. INT_MIN is the edge case because its positive value does not fit an
  // int.
  EXPECT_EQ(IntToDecimalText(INT_MIN).size(), 11u);
  // The position is the first character written or, with right set, the one behind the last: -7 at
  // 5 fills 3 and 4. With keep the surrounding text survives; without it the text ends after the
  // digits.
  struct Write {
    int value;
    std::string text;
    size_t pos;
    bool right;
    bool keep;
    std::string out;
  } writes[] = {
      {42, "......", 1, false, true, ".42..."},      {42, "......", 6, true, true, "....42"},
      {-7, "[    ]", 5, true, true, "[  -7]"},       {42, "......", 0, false, false, "42"},
      {INT_MIN, "", 0, false, false, "-2147483648"},
  };
  for (const Write& w : writes) {
    std::string t = w.text;
    WriteIntDigits(w.value, t, w.pos, w.right, w.keep);
    EXPECT_EQ(t, w.out) << w.value;
  }
  EXPECT_EQ(ToString(4294967295u), "4294967295");
  EXPECT_EQ(ToString(static_cast<uint64_t>(18446744073709551615ULL)), "18446744073709551615");
}

TEST(StringFunctions, MaskAndErrorTexts) {
  // One asterisk per character, not per byte: the five bytes here are four characters.
  EXPECT_EQ(MaskText("p\xC3\xA4ss"), "****");
  EXPECT_EQ(MaskText(""), "");
  std::string text;
  EXPECT_TRUE(GetWin32ErrorText(2, text));
  EXPECT_EQ(text, "The system cannot find the file specified.\r\n");
  EXPECT_TRUE(GetWin32ErrorText(14, text));
  // An unknown code returns false but still fills the text with the code in hex.
  EXPECT_FALSE(GetWin32ErrorText(0xABCDEF, text));
  EXPECT_EQ(text, "Unknow error (0xabcdef)");
}

}  // namespace
