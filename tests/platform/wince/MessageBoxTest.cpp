/*
 * Checks how message text is broken into lines of a width counted in characters. A table fixes the
 * exact result for short texts; a long usage text is wrapped at 80 and checked for its longest
 * line and for lost characters.
 */
#include "platform/wince/MessageBox.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

// The number of UTF-8 characters of the longest line.
std::size_t LongestLine(const std::string& text) {
  std::istringstream lines(text);
  std::string line;
  std::size_t longest = 0;
  while (std::getline(lines, line)) {
    std::size_t n = 0;
    // Bytes of the form 10xxxxxx continue a character and are not counted, so C3 A4 adds one.
    for (char c : line) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    if (n > longest) longest = n;
  }
  return longest;
}

TEST(MessageBoxText, WrapsAtBlanksAndKeepsItsOwnLineEnds) {
  // A word longer than the width is cut: at 5, abcdefghijkl gives abcde and fghij, and the
  // remaining kl still takes mn beside it, as "kl mn" is just 5 long.
  struct Case {
    const char* text;
    std::size_t width;
    const char* wrapped;
  } cases[] = {
      {"short", 10, "short"},
      {"one two three four", 9, "one two\nthree\nfour"},
      {"one two\n\nthree four", 9, "one two\n\nthree\nfour"},
      {"abcdefghijkl mn", 5, "abcde\nfghij\nkl mn"},
      {"ends with a line end\n", 10, "ends with\na line end\n"},
      {"trailing blanks    ", 8, "trailing\nblanks"},
      // Characters, not bytes: a two-byte letter counts once, and is never cut.
      {"\xC3\xA4\xC3\xB6\xC3\xBC \xC3\xA4\xC3\xB6", 3, "\xC3\xA4\xC3\xB6\xC3\xBC\n\xC3\xA4\xC3\xB6"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.wrapped, wince::WrapMessageText(c.text, c.width)) << c.text;
}

TEST(MessageBoxText, ALongUsageTextFitsTheWidth) {
  std::string usage = "Unknown option: -bogus\n\nSyntax: kdx";
  for (int i = 0; i < 20; ++i) usage += " [-option" + std::to_string(i) + " <value>]";
  const std::string wrapped = wince::WrapMessageText(usage, 80);
  EXPECT_LE(LongestLine(wrapped), 80u);
  // Nothing is lost but the blanks where the lines were broken.
  std::string joined = wrapped, original = usage;
  // Wrapping turns blanks into line ends, so both are taken out of both texts before they are
  // compared.
  for (std::string* s : {&joined, &original}) {
    std::string squeezed;
    for (char c : *s)
      if (c != ' ' && c != '\n') squeezed += c;
    *s = squeezed;
  }
  EXPECT_EQ(original, joined);
}

}  // namespace
