/*
 * Tests the counting, cutting and validating of UTF-8 text, including malformed bytes. Lengths and
 * counts of characters are kept apart from byte offsets throughout, and the two-byte C3 A9 shows
 * which one a function uses. ValidateUtf8 has two modes, and its return value means something
 * different in each.
 */
#include "utility/Utf8Text.h"

#include <gtest/gtest.h>

using namespace KPN::Utility;

namespace {

TEST(Utf8Text, CharCount) {
  // Stray continuation bytes do not count, while a lone lead byte counts as one. Some literals are
  // split because a hex escape would swallow a following "a" or "b" as another digit.
  struct Case {
    std::string text;
    size_t count;
  } cases[] = {
      {"", 0},
      {"a\xC3\xA9", 2},
      {"\xE4", 1},
      {"\x80"
       "a",
       1},
      {"\xF0\x9F\x98\x80"
       "b",
       2},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8CharCount(c.text.data(), c.text.size()), c.count) << c.text;
}

TEST(Utf8Text, HasMoreThanAndAdvance) {
  const std::string ab = "ab";
  EXPECT_EQ(Utf8Advance(ab.data(), 0, 0), ab.data());
  // Advancing over the whole text gives null, not a pointer to its end.
  EXPECT_EQ(Utf8Advance(ab.data(), 2, 2), nullptr);
  EXPECT_EQ(Utf8Advance(ab.data(), 2, 1), ab.data() + 1);
  const std::string mixed = "\xC3\xA9x";
  EXPECT_EQ(Utf8Advance(mixed.data(), mixed.size(), 1), mixed.data() + 2);
  EXPECT_TRUE(Utf8HasMoreThan(mixed.data(), mixed.size(), 1));
  EXPECT_FALSE(Utf8HasMoreThan(mixed.data(), mixed.size(), 2));
}

TEST(Utf8Text, Editing) {
  const std::string ae = "a\xC3\xA9";
  EXPECT_EQ(Utf8Truncate(ae, 1), "a");
  EXPECT_EQ(Utf8Truncate(ae, 0), "");
  // The limit is in characters: 2 keeps all three bytes, and a larger limit changes nothing.
  EXPECT_EQ(Utf8Truncate(ae, 2), ae);
  EXPECT_EQ(Utf8Truncate(ae, 5), ae);
  EXPECT_EQ(Utf8RemoveLast("a"), "");
  EXPECT_EQ(Utf8RemoveLast(ae), "a");
  EXPECT_EQ(Utf8RemoveLast("\xC3\xA9"), "");
  EXPECT_EQ(Utf8RemoveBefore("abc", 3), "");
  EXPECT_EQ(Utf8RemoveBefore("abc", 1), "bc");
  EXPECT_EQ(Utf8RemoveBefore("abc", 0), "abc");
  // The position is a byte offset. Offset 3 is the "z", and the character before it goes with both
  // its bytes.
  EXPECT_EQ(Utf8RemoveBefore("a\xC3\xA9z", 3), "az");
  // E4 announces three bytes and two are there, so the whole fragment is cut.
  EXPECT_EQ(Utf8CutIncomplete("a\xE4\xB8"), "a");
  EXPECT_EQ(Utf8CutIncomplete(ae), ae);
}

TEST(Utf8Text, ValidateCheckMode) {
  // ED A0 80 would encode a surrogate, which UTF-8 forbids; ED 9F BF is the last character before
  // that range. Checking never changes the text.
  struct Case {
    std::string text;
    bool valid;
  } cases[] = {
      {"a\xC3\xA9", true},
      {"\xC3"
       "A",
       false},
      {"\xE4\xB8", false},
      {"\xF8", false},
      {"\xED\xA0\x80", false},
      {"\xED\x9F\xBF", true},
      {"\x80", false},
      {"", true},
      {"\xF0\x9F\x98\x80", true},
  };
  for (const Case& c : cases) {
    std::string t = c.text;
    EXPECT_EQ(ValidateUtf8(t, false), c.valid) << testing::PrintToString(c.text);
    EXPECT_EQ(t, c.text);
  }
}

TEST(Utf8Text, ValidateRepairMode) {
  // The replacement character U+FFFD.
  const std::string r = "\xEF\xBF\xBD";
  // In this mode true means that something was replaced. A broken sequence gets one replacement
  // however many bytes it has: ED A0 80 becomes a single one. The byte that broke it, such as the
  // "A" after C3, is kept.
  struct Case {
    std::string text;
    bool replaced;
    std::string result;
  } cases[] = {
      {"a\xC3\xA9", false, "a\xC3\xA9"},
      {"\xC3"
       "A",
       true, r + "A"},
      {"a\xE4\xB8", true, "a" + r},
      {"\xF8"
       "b\x80",
       true, r + "b" + r},
      {"x\xED\xA0\x80y", true, "x" + r + "y"},
      {"\xC3\xA9\xFF\xC3\xA9", true, "\xC3\xA9" + r + "\xC3\xA9"},
  };
  for (const Case& c : cases) {
    std::string t = c.text;
    EXPECT_EQ(ValidateUtf8(t, true), c.replaced) << testing::PrintToString(c.text);
    EXPECT_EQ(t, c.result) << testing::PrintToString(c.text);
    // Repaired text has to pass the check mode.
    EXPECT_TRUE(ValidateUtf8(t, false));
  }
}

}  // namespace
