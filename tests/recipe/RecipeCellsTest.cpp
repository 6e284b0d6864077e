/*
 * Checks the text cells that make up a recipe data line: formatting and padding values, finding
 * tabs at column ends, and repairing lines whose cells do not fit. Widths exclude the tab after a
 * cell and count UTF-16 units although the text is UTF-8. The layout functions take a list of
 * widths, starting with the one-character mark.
 */
#include "recipe/RecipeCells.h"

#include <gtest/gtest.h>

using namespace Recipe;

TEST(RecipeCells, FloatCellsKeepTwoExponentDigitsAndDoublesThree) {
  // Code 11 gives 7 decimals and code 12 gives 17. The first result has 13 characters, one less
  // than its cell width of 14.
  EXPECT_EQ("1.2345680e+03", FormatFloatCell(1234.568f, 11));
  EXPECT_EQ("1.23456799999999998e+003", FormatFloatCell(1234.568, 12));
  EXPECT_EQ("-5.0000000e-01", FormatFloatCell(-0.5f, 11));
  EXPECT_EQ("1.0000000e+100", FormatFloatCell(1e100, 11));
  EXPECT_EQ("1.00000000000000005e+300", FormatFloatCell(1e300, 12));
  EXPECT_EQ("      1.2345680e+03", PadLeft(FormatFloatCell(1234.568f, 11), 19));
  EXPECT_EQ(14u, PadLeft(FormatFloatCell(1234.568f, 11), NumericCellWidth(11)).size());
}

TEST(RecipeCells, NumericWidthsByDataType) {
  const std::pair<int, unsigned> table[] = {{2, 1}, {3, 4},  {4, 6},   {5, 11},  {6, 21},  {7, 4},
                                            {8, 6}, {9, 11}, {10, 21}, {11, 14}, {12, 25}, {99, 1}};
  // An unknown type such as 99 falls back to width 1.
  for (const auto& row : table) EXPECT_EQ(row.second, NumericCellWidth(row.first)) << row.first;
}

TEST(RecipeCells, WidthsCountUtf16UnitsAndBreaksBecomeBlanks) {
  EXPECT_EQ(3u, Utf16Units("a\xC3\xA4"
                           "b"));
  EXPECT_EQ(2u, Utf16Units("\xF0\x9F\x98\x80"));  // one character outside the BMP
  EXPECT_EQ("\xC3\xA4 ", PadRight("\xC3\xA4", 2));
  // The second character needs two units but one is left, so it is dropped whole instead of being
  // split.
  EXPECT_EQ("a", CutToUnits("a\xF0\x9F\x98\x80", 2));
  EXPECT_EQ("a b c d", BlankControlBreaks("a\tb\rc\nd"));
}

TEST(RecipeCells, LineLayoutWantsTabsAtEveryColumnEnd) {
  const std::vector<std::uint32_t> widths{1, 4, 3};
  EXPECT_TRUE(CheckLineLayout("*\tabcd\t  1\t", widths));
  // The total length is right, but the second tab comes one place early.
  EXPECT_FALSE(CheckLineLayout("*\tabc\t   1\t", widths));
  EXPECT_FALSE(CheckLineLayout("*\tabcd\t  1", widths));
  EXPECT_TRUE(
      CheckLineLayout(" \t\xC3\xA4"
                      "bcd\t  1\t",
                      widths));
}

TEST(RecipeCells, ReformatPadsCutsAndCloses) {
  EXPECT_EQ("a\tcdef  \t", ReformatRecipeLine({1, 6}, "ab\tcdef\t", false));
  EXPECT_EQ(" \tname  \t 12\t", ReformatRecipeLine({1, 6, 3}, " \tname\t 12", true));
  // Cells beyond the given widths are dropped.
  EXPECT_EQ("*\tx\t", ReformatRecipeLine({1, 1}, "*\txyz\tdropped\t", false));
}

TEST(RecipeCells, NamePrefixRuleOfOlderLayouts) {
  // Two leading characters of the first name are skipped, and one dotted prefix of the second.
  EXPECT_TRUE(NamesMatchByPrefix("ABvalve", "valve"));
  EXPECT_TRUE(NamesMatchByPrefix("ABvalve", "plc.VALVE"));
  EXPECT_FALSE(NamesMatchByPrefix("ABvalve", "a.b.valve"));
  EXPECT_FALSE(NamesMatchByPrefix("A", ""));
  EXPECT_TRUE(NamesEqualIgnoringCase("Mix", "mIX"));
  EXPECT_FALSE(NamesEqualIgnoringCase("Mix", "Mixe"));
  EXPECT_EQ("abc", StripSpaces("  abc "));
}

TEST(RecipeCells, LineStatusAgainstTheNewLayout) {
  // A full line has 1 + 4 + 3 characters and three tabs, so 11.
  const std::vector<std::uint32_t> widths{1, 4, 3};  // one element
  EXPECT_EQ(1, RecipeLineStatus("*\tabcd\t  1\t", 11, widths, 1));
  EXPECT_EQ(0, RecipeLineStatus("*\tabc\t   1\t", 11, widths, 1));
  EXPECT_EQ(2, RecipeLineStatus("*\tabcde\t  1\t", 11, widths, 1));
  EXPECT_EQ(3, RecipeLineStatus("*\tab\t  1", 11, widths, 1));
  EXPECT_EQ(0, RecipeLineStatus("*\tab\t", 11, widths, 1));
}
