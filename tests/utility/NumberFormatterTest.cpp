/*
 * Checks the texts that three label formatters make from a double: a number with its unit, an
 * entry of a text list, and a text fetched by number. All go through Show, which passes the value
 * by address to Format.
 */
#include "utility/NumberFormatter.h"
#include "utility/TextListFormatter.h"
#include "utility/TextProviderFormatter.h"

#include <gtest/gtest.h>

#include <limits>

using namespace KPN::Utility;

namespace {
// Returns a copy, because the formatter writes its next result into the same string.
std::string Show(LabelFormatter& f, double value) { return f.Format(&value); }
}  // namespace

TEST(NumberFormatter, Examples) {
  // Mode 0 leaves the unit out, 1 puts it after a blank and 2 on a line above. Values round to
  // five decimals, so 123456.123456 shows as 123456.12346, and -0.000004 becomes 0 without its
  // sign.
  struct Case {
    int mode;
    const char* unit;
    double value;
    const char* shown;
  } cases[] = {
      {0, "", 0.1 + 0.2, "0.3"},
      {0, "", -0.000001, "0"},
      {0, "", -0.000004, "0"},
      {0, "", 1e20, "1E+20"},
      {0, "", 12.5, "12.5"},
      {0, "", -7.0, "-7"},
      {0, "", 123456.123456, "123456.12346"},
      {0, "kg", 3.0, "3"},
      {1, "%%", 12.5, "12.5 %"},
      {1, "kg", 3.0, "3 kg"},
      {2, "bar", 2.25, "bar\n2.25"},
      {2, "%%", 50.0, "%\n50"},
  };
  for (const Case& c : cases) {
    NumberFormatter f(c.mode, c.unit);
    EXPECT_EQ(Show(f, c.value), c.shown) << c.mode << " " << c.unit << " " << c.value;
  }
}

TEST(NumberFormatter, UnitIsLiteralText) {
  // Conversion specifiers in a unit are shown, never interpreted.
  NumberFormatter after(1, "%s%n%d %");
  EXPECT_EQ(Show(after, 1.5), "1.5 %s%n%d %");
  // Each pair of percent signs shrinks to one and a single one stays: "%%x%%%" is a pair, x, a
  // pair and a single sign, which gives "%x%%".
  NumberFormatter above(2, "%%x%%%");
  EXPECT_EQ(Show(above, 1.0), "%x%%\n1");
}

TEST(NumberFormatter, LargeNumbersAreNotCut) {
  NumberFormatter f(0, "");
  EXPECT_EQ(Show(f, -1.23456789012345e300), "-1.23456789012345E+300");
  EXPECT_EQ(Show(f, std::numeric_limits<double>::infinity()), "INF");
}

TEST(NumberFormatter, ReusesItsText) {
  NumberFormatter f(1, "m");
  const double one = 1.0, v = 2.0;
  const std::string& first = f.Format(&one);
  const std::string& second = f.Format(&v);
  // A reference from Format shows the latest result, so after the second call first reads "2 m"
  // too.
  EXPECT_EQ(&first, &second);
  EXPECT_EQ(second, "2 m");
}

TEST(TextListFormatter, PicksByTruncatedIndex) {
  const std::vector<std::string> texts = {"low", "mid", "high"};
  TextListFormatter f(&texts);
  // The fraction is dropped, so 2.9 picks index 2. Negative values pick the first text, while NaN
  // and indexes past the end give an empty one.
  struct Case {
    double value;
    const char* shown;
  } cases[] = {{2.9, "high"},
               {3.0, ""},
               {-1.5, "low"},
               {0.0, "low"},
               {1.99, "mid"},
               {5e12, ""},
               {std::numeric_limits<double>::quiet_NaN(), ""}};
  for (const Case& c : cases) EXPECT_EQ(Show(f, c.value), c.shown) << c.value;
}

TEST(TextProviderFormatter, AsksTheTextSourceByNumber) {
  TextProviderFormatter f(99);
  TextProviderFormatter::SetTextSource(nullptr);
  EXPECT_EQ(Show(f, 3.0), "");
  TextProviderFormatter::SetTextSource([](int32_t n) { return "text " + std::to_string(n); });
  EXPECT_EQ(Show(f, 3.7), "text 3");
  EXPECT_EQ(Show(f, -2.5), "text -2");
  // 1e12 does not fit an int32_t and is held at its largest value.
  EXPECT_EQ(Show(f, 1e12), "text 2147483647");
  // The source is shared by all formatters of this type, so it is removed for later tests.
  TextProviderFormatter::SetTextSource(nullptr);
}
