// Plain value text in the "C" locale, text input by data type, the integer
// text cast order, and the clock words exchanged with the PLC.
#include "project/values/BoolValue.h"
#include "project/values/ClockEncoding.h"
#include "project/values/DecimalText.h"
#include "project/values/NumericValue.h"
#include "project/values/StringValue.h"
#include "project/values/ValueText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <limits>
#include <locale>

namespace {

// The expected texts show six significant digits for floating point, so 1234567.0 becomes
// 1.23457e+06 and 0.1f shows none of its binary rounding error. The char-sized types print as
// numbers, not as characters: -5 and 200.
TEST(ValueText, ValueToString) {
  EXPECT_EQ("1", ValueToString(NumericValue<bool>(true)));
  EXPECT_EQ("0.1", ValueToString(NumericValue<float>(0.1f)));
  EXPECT_EQ("1.23457e+06", ValueToString(NumericValue<double>(1234567.0)));
  EXPECT_EQ("-5", ValueToString(NumericValue<signed char>(-5)));
  EXPECT_EQ("200", ValueToString(NumericValue<unsigned char>(200)));
  EXPECT_EQ("18446744073709551615",
            ValueToString(NumericValue<std::uint64_t>(std::numeric_limits<std::uint64_t>::max())));
  EXPECT_EQ("abc", ValueToString(StringValue(std::string("abc"), DataModel::StrEncoding::Utf8, 0, 10)));
}

// The global locale is swapped for one with a decimal comma and dots between thousands, then both
// directions are tried. Under that locale a plain stream would print 1234567 as 1.234.567. The
// checks are EXPECTs, so a failed one still reaches the line that puts the previous locale back
// for later tests.
TEST(ValueText, ClassicLocaleWhateverTheGlobalOne) {
  // A decimal comma in the global locale must not reach the texts.
  struct Comma : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
  };
  // The new locale owns the Comma facet, because a facet built with the default reference count is
  // deleted by the last locale that holds it. No delete is needed here.
  const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new Comma));
  NumericValue<double> d(0.0);
  EXPECT_TRUE(SetValueFromText(d, "2.5"));
  EXPECT_EQ("2.5", ValueToString(d));
  EXPECT_EQ("1234567", ValueToString(NumericValue<int>(1234567)));
  std::locale::global(previous);
}

// The return value is not a plain "the text was a number": its meaning depends on the type of the
// target, and the stored value can change even when the call returns false. A caller has to look
// at both.
TEST(ValueText, SetValueFromText) {
  NumericValue<bool> b(false);
  EXPECT_TRUE(SetValueFromText(b, "1"));
  EXPECT_TRUE(b.GetBool());
  // A bool takes the exact text 1 here, and refuses both a word and a digit followed by a blank.
  // The refused word leaves the earlier true in place.
  EXPECT_FALSE(SetValueFromText(b, "true"));
  EXPECT_TRUE(b.GetBool());
  EXPECT_FALSE(SetValueFromText(b, "0 "));

  NumericValue<int> i(9);
  // A lone minus sign returns false for a signed integer, yet the old 9 is replaced by 0. Text
  // without a number, such as x, also stores 0 but returns true.
  EXPECT_FALSE(SetValueFromText(i, "-"));
  EXPECT_EQ(0, i.GetValue());
  EXPECT_TRUE(SetValueFromText(i, "-42"));
  EXPECT_EQ(-42, i.GetValue());
  EXPECT_TRUE(SetValueFromText(i, "x"));
  EXPECT_EQ(0, i.GetValue());

  NumericValue<unsigned int> u(9);
  // For an unsigned target the lone minus gets no special answer: it is handled like other text
  // without a number, so the call returns true and stores 0.
  EXPECT_TRUE(SetValueFromText(u, "-"));
  EXPECT_EQ(0u, u.GetValue());
  // 4000000000 is above the signed 32-bit maximum of 2147483647, so this fails if the text is
  // converted through a signed int.
  EXPECT_TRUE(SetValueFromText(u, "4000000000"));
  EXPECT_EQ(4000000000u, u.GetValue());

  NumericValue<float> f(1);
  // Floating-point targets share the signed rule for a lone minus: false is returned and 0
  // replaces the 1.
  EXPECT_FALSE(SetValueFromText(f, "-"));
  EXPECT_EQ(0.0f, f.GetValue());
  EXPECT_TRUE(SetValueFromText(f, "2.5e1"));
  EXPECT_EQ(25.0f, f.GetValue());

  StringValue s(10, DataModel::StrEncoding::Utf8);
  EXPECT_TRUE(SetValueFromText(s, "hello"));
  // Writing the text that is already there returns false, although the content is right.
  EXPECT_FALSE(SetValueFromText(s, "hello"));
  EXPECT_EQ("hello", s.GetText());

  BitValue bit;
  EXPECT_TRUE(SetValueFromText(bit, "1"));
}

// In contrast to SetValueFromText, a text that cannot be converted as a whole leaves the target
// alone. The trailing letters in 12abc are enough to refuse it, as is an empty text.
TEST(ValueText, IntegerTextCastOrder) {
  struct Case {
    const char* text;
    bool ok;
    double stored;
  };
  // 12.5 and numbers above the signed range go through float; 1e400 fits
  // nothing; "inf" is a float.
  const Case cases[] = {
      {"12", true, 12},
      {"12.5", true, 12.5},
      {"9223372036854775808", true, double(float(9223372036854775808.0))},
      {"1e400", false, 7},
      {"inf", true, std::numeric_limits<double>::infinity()},
      {"12abc", false, 7},
      {"", false, 7},
  };
  // The target starts at 7 in each round, a value that none of the texts produces, so a refused
  // text shows up as an untouched 7. 9223372036854775808 is 2^63, one above the signed maximum and
  // exact as a float, which lets the stored values be compared for equality.
  for (const Case& c : cases) {
    NumericValue<double> d(7);
    EXPECT_EQ(c.ok, SetValueFromIntegerText(d, c.text)) << c.text;
    EXPECT_EQ(c.stored, d.GetValue()) << c.text;
  }
  StringValue s(10, DataModel::StrEncoding::Utf8);
  // A string target takes the text as it is, so 12x is accepted where a number would refuse 12abc.
  EXPECT_TRUE(SetValueFromIntegerText(s, "12x"));
  EXPECT_EQ("12x", s.GetText());
}

// The size comes back as the 40 passed in, with no scaling for the two-byte encoding.
TEST(ValueText, LocalStringValue) {
  auto s = MakeLocalStringValue(40, DataModel::StrEncoding::Utf16LE);
  EXPECT_EQ(0x03, s->GetFlags());
  EXPECT_EQ(40u, s->GetSize());
  EXPECT_EQ("", s->GetText());
}

// The cases sit on the edges of digit conversion: the lowest value of a signed type, whose
// positive counterpart does not fit that type, zero, which must still give one digit, the step
// from 9 to 10, and trailing zeros in -100.
TEST(ValueText, DecimalDigits) {
  using KPN::Utility::IntToDecimalText;
  using KPN::Utility::UIntToDecimalText;
  EXPECT_EQ("-128", IntToDecimalText(static_cast<signed char>(-128)));
  EXPECT_EQ("0", UIntToDecimalText(static_cast<unsigned char>(0)));
  EXPECT_EQ("9", UIntToDecimalText(static_cast<unsigned short>(9)));
  EXPECT_EQ("10", UIntToDecimalText(static_cast<unsigned short>(10)));
  EXPECT_EQ("-32768", IntToDecimalText(static_cast<short>(-32768)));
  EXPECT_EQ("-9223372036854775808", IntToDecimalText(std::numeric_limits<std::int64_t>::min()));
  EXPECT_EQ("18446744073709551615", UIntToDecimalText(std::numeric_limits<std::uint64_t>::max()));
  EXPECT_EQ("-100", IntToDecimalText(std::int64_t(-100)));
}

TEST(ClockEncoding, Words) {
  ClockEncoding::Fields f;
  f.hour = 13;
  f.minute = 45;
  f.second = 31;
  f.year = 2024;
  f.month = 3;
  f.day = 7;
  // The time word is hour << 11, minute << 5 and half the seconds: 0x6800 + 0x5A0 + 15 gives
  // 0x6DAF.
  EXPECT_EQ(0x6DAF, ClockEncoding::EncodeTimeWord(f));
  // The date word counts years from 2000: 24 << 9, month 3 << 5 and day 7 give 0x3000 + 0x60 + 7 =
  // 0x3067.
  EXPECT_EQ(0x3067, ClockEncoding::EncodeDateWord(f));

  NumericValue<unsigned short> a, b, c, d;
  Value* two[] = {&a, &b};
  // A group of two words holds the packed time first and the packed date second. Reading it back
  // reports through the last argument that a date was present.
  ASSERT_TRUE(ClockEncoding::WriteGroup(f, two, 2));
  EXPECT_EQ(0x6DAF, a.GetValue());
  EXPECT_EQ(0x3067, b.GetValue());
  ClockEncoding::Fields back;
  bool date = false;
  ASSERT_TRUE(ClockEncoding::ReadGroup(two, 2, back, date));
  EXPECT_TRUE(date);
  EXPECT_EQ(2024, back.year);
  EXPECT_EQ(3, back.month);
  EXPECT_EQ(7, back.day);
  // The packed time has room for half seconds only in steps of two, so 31 is stored as 15 and
  // comes back as 30.
  EXPECT_EQ(30, back.second);

  Value* four[] = {&a, &b, &c, &d};
  // Four words hold minute and second, hour, month and day, then the year, with the first of a
  // pair in the high byte. Nothing is halved here, so second 31 survives the round trip.
  ASSERT_TRUE(ClockEncoding::WriteGroup(f, four, 4));
  EXPECT_EQ((45 << 8) | 31, a.GetValue());
  EXPECT_EQ(13, b.GetValue());
  EXPECT_EQ((3 << 8) | 7, c.GetValue());
  EXPECT_EQ(2024, d.GetValue());
  ASSERT_TRUE(ClockEncoding::ReadGroup(four, 4, back, date));
  EXPECT_EQ(31, back.second);
  EXPECT_EQ(45, back.minute);

  Value* three[] = {&a, &b, &c};
  // Three words fit none of the layouts, so writing, reading and setting the clock are all
  // refused.
  EXPECT_FALSE(ClockEncoding::WriteGroup(f, three, 3));
  EXPECT_FALSE(ClockEncoding::ReadGroup(three, 3, back, date));
  EXPECT_FALSE(ClockEncoding::SetClockFromGroup(three, 3));

  // The fields are counted as UTC with no time zone shift: 1709769600 is midnight of 7 March 2024,
  // and 13:45:31 adds 49531 seconds.
  EXPECT_EQ(1709819131u, ClockEncoding::ToSecondsSince1970(f));
  const ClockEncoding::Fields g = ClockEncoding::FromSecondsSince1970(1709819131u);
  EXPECT_EQ(13, g.hour);
  EXPECT_EQ(7, g.day);
  EXPECT_EQ(2024, g.year);
}

// Bad fields must be caught before the clock is set. A single word is read as a time, and 0xFFFF
// unpacks to values outside a day; month 13 shows that the direct call checks its fields as well.
TEST(ClockEncoding, InvalidFieldsAreNotSet) {
  NumericValue<unsigned short> a(0xFFFF);
  Value* one[] = {&a};
  // 31 hours and 63 minutes cannot be set.
  EXPECT_FALSE(ClockEncoding::SetClockFromGroup(one, 1));
  ClockEncoding::Fields f;
  f.month = 13;
  EXPECT_FALSE(ClockEncoding::SetClock(f));
}

}  // namespace

namespace {

// The steps build on each other: the clock is set from a word group, read back, moved on by a day
// through the seconds form, and read again as a group. The start second is even, so the packed
// time loses nothing.
TEST(ClockEncoding, SetsAndReadsTheDeviceClock) {
  ClockEncoding::Fields f;
  f.hour = 13;
  f.minute = 45;
  f.second = 30;
  f.year = 2024;
  f.month = 3;
  f.day = 7;
  NumericValue<unsigned short> time(ClockEncoding::EncodeTimeWord(f)), date(ClockEncoding::EncodeDateWord(f));
  Value* group[] = {&time, &date};
  ASSERT_TRUE(ClockEncoding::SetClockFromGroup(group, 2));
  const ClockEncoding::Fields now = ClockEncoding::ReadClock();
  EXPECT_EQ(2024, now.year);
  EXPECT_EQ(3, now.month);
  EXPECT_EQ(7, now.day);
  EXPECT_EQ(13, now.hour);

  DataModel::Data<unsigned int> seconds(0);
  ASSERT_TRUE(ClockEncoding::ReadClockIntoSeconds(seconds));
  // The clock keeps running between setting and reading, so up to 60 seconds of difference are
  // accepted. Minutes and seconds are left unchecked above for the same reason.
  EXPECT_NEAR(double(ClockEncoding::ToSecondsSince1970(f)), double(seconds.GetValue()), 60.0);

  seconds.SetValue(ClockEncoding::ToSecondsSince1970(f) + 86400);  // the next day
  ASSERT_TRUE(ClockEncoding::SetClockFromSeconds(seconds));
  EXPECT_EQ(8, ClockEncoding::ReadClock().day);

  NumericValue<unsigned short> a, b, c, d;
  Value* four[] = {&a, &b, &c, &d};
  ASSERT_TRUE(ClockEncoding::ReadClockIntoGroup(four, 4));
  EXPECT_EQ(2024, d.GetValue());
  // Day 8 comes from the 86400 seconds added above, so this also shows that the group is filled
  // from the clock as last set.
  EXPECT_EQ((3 << 8) | 8, c.GetValue());
  // The hour has a word to itself, so its high byte must stay zero.
  EXPECT_EQ(0, b.GetValue() >> 8);
}

}  // namespace
