// Display texts in every number format, time patterns, unit conversions,
// unit placement, masks, and reading operator input back.
#include "project/format/ConversionSettingsAbs.h"
#include "project/format/ConversionTable.h"
#include "project/format/TimeFormats.h"
#include "project/format/ValueFormatter.h"
#include "project/values/BoolValue.h"
#include "project/values/DurationValue.h"
#include "project/values/NumericValue.h"
#include "project/values/StringValue.h"
#include "project/values/ValueStoreAbs.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <memory>

namespace {

UnitConversion Entry(std::uint8_t kind, std::int32_t m, std::uint32_t d, std::int64_t o, std::uint8_t digits = 0,
                     std::uint8_t decimals = 0, bool leadingZeros = false) {
  UnitConversion c;
  c.kind = kind;
  c.multiplier = m;
  c.divisor = d;
  c.offset = o;
  c.digits = digits;
  c.decimals = decimals;
  c.leadingZeros = leadingZeros;
  return c;
}

// A table with one single-alternative group per entry: conversion index i
// selects entry i.
std::unique_ptr<ConversionTable> TableOf(std::initializer_list<UnitConversion> entries) {
  auto table = std::make_unique<ConversionTable>();
  std::uint16_t i = 0;
  for (const UnitConversion& e : entries) {
    table->AddEntry(e);
    table->AddGroup(
        std::make_unique<ConversionGroup>(nullptr, 0, ConversionGroup::NotSwitchable, std::vector<std::uint16_t>{i++}));
  }
  return table;
}

template <class T>
std::string Show(T v, std::uint8_t code, const ConversionTable* table = nullptr, std::uint16_t index = 0xFFFF,
                 bool raw = false) {
  NumericValue<T> value(v);
  ValueFormatter f(&value, code, table, index, 0);
  f.raw = raw;
  return f.GetText();
}

TEST(ValueFormatter, IntegerNumberFormats) {
  struct Case {
    std::string got, expected;
  };
  const Case cases[] = {
      {Show<int>(-255, NumberFormat::Hex), "-FF"},
      {Show<int>(-255, NumberFormat::Octal), "-377"},
      {Show<unsigned short>(65535, NumberFormat::Octal), "177777"},
      {Show<unsigned int>(0xBEEF, NumberFormat::Hex), "BEEF"},
      {Show<unsigned char>(5, NumberFormat::Binary), "101"},
      {Show<unsigned char>(0, NumberFormat::Binary), "0"},
      {Show<int>(-5, NumberFormat::Binary), "-101"},
      {Show<unsigned short>(0x1234, NumberFormat::Bcd), "1234"},
      {Show<unsigned char>(0x0A, NumberFormat::Bcd), "10"},
      {Show<int>(-42, NumberFormat::Decimal), "-42"},
      {Show<signed char>(-128, NumberFormat::Decimal), "-128"},
      {Show<std::uint64_t>(18446744073709551615ull, NumberFormat::Decimal), "18446744073709551615"},
      {Show<std::int64_t>(INT64_MIN, NumberFormat::Decimal), "-9223372036854775808"},
      {Show<int>(7, 6), ""},
      {Show<int>(7, 7), ""},
      {Show<int>(7, 14), ""},
      {Show<int>(7, NumberFormat::DecimalFixed), "7"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, c.got);
}

TEST(ValueFormatter, DigitsDecimalsAndLeadingZeros) {
  auto table = TableOf({Entry(0, 1, 1, 0, 0, 2, false), Entry(0, 1, 1, 0, 6, 2, true), Entry(0, 1, 1, 0, 8, 0, true),
                        Entry(0, 1, 1, 0, 4, 2, true), Entry(0, 1, 1, 0, 0, 1, false)});
  const ConversionTable* t = table.get();
  EXPECT_EQ("-0.05", Show<short>(-5, NumberFormat::Decimal, t, 0));
  EXPECT_EQ("0.00", Show<short>(0, NumberFormat::Decimal, t, 0));
  EXPECT_EQ("123.45", Show<short>(12345, NumberFormat::Decimal, t, 0));
  EXPECT_EQ("0001.23", Show<short>(123, NumberFormat::Decimal, t, 1));
  EXPECT_EQ("-0001.23", Show<short>(-123, NumberFormat::Decimal, t, 1));
  EXPECT_EQ("1.23", Show<short>(123, NumberFormat::Decimal, t, 1, true));
  EXPECT_EQ("00000101", Show<unsigned char>(5, NumberFormat::Binary, t, 2));
  EXPECT_EQ("-01.25", Show<float>(-1.25f, NumberFormat::Decimal, t, 3));
  EXPECT_EQ("2", Show<float>(1.6f, NumberFormat::Decimal));
  EXPECT_EQ("0", Show<double>(1.6, NumberFormat::Hex));
  EXPECT_EQ("", Show<double>(1.6, 6));
  EXPECT_EQ("F.F", Show<unsigned char>(255, NumberFormat::Hex, t, 4));
  NumericValue<float> f(1.6f);
  ValueFormatter fixed(&f, NumberFormat::DecimalFixed, nullptr, 0xFFFF, 0);
  fixed.SetDecimalPlaces(3);
  EXPECT_EQ("1.600", fixed.GetText());
}

TEST(ValueFormatter, TimeFormatsOfIntegers) {
  struct Case {
    std::string got, expected;
  };
  const Case cases[] = {
      {Show<int>(3661, NumberFormat::PatternHMS), "01:01:01"},
      {Show<int>(0, NumberFormat::PatternHMS), "00:00:00"},
      {Show<int>(-3661, NumberFormat::PatternHMS), "-01:01:01"},
      {Show<int>(360000, NumberFormat::PatternHMS), "100:00:00"},
      {Show<int>(10203, NumberFormat::PatternHMS, nullptr, 0xFFFF, true), "01:02:03"},
      {Show<int>(125, NumberFormat::PatternMS), "02:05"},
      {Show<int>(125, NumberFormat::PatternHM), "02:05"},
      {Show<int>(5, NumberFormat::PatternMS), "00:05"},
      {Show<int>(83456, NumberFormat::PatternMSMs), "01:23.456"},
      {Show<int>(3600000, NumberFormat::PatternMSMs), "60:00.000"},
      {Show<int>(12345, NumberFormat::PatternSMs), "12.345"},
      {Show<int>(5, NumberFormat::PatternSMs), "00.005"},
      {Show<int>(125, NumberFormat::MinSec), "2:05"},
      {Show<int>(59, NumberFormat::MinSec), "0:59"},
      {Show<int>(5, NumberFormat::MinSec), "0:05"},
      {Show<int>(-5, NumberFormat::MinSec), "-0:05"},
      {Show<int>(3600, NumberFormat::MinSec), "60:00"},
      {Show<unsigned int>(3661, NumberFormat::PatternHMS), "01:01:01"},
      {Show<double>(3661, NumberFormat::PatternHMS), "0"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, c.got);

  std::string text;
  TimeFormat::FormatMinSec(text, std::int64_t(205), true, 5);
  EXPECT_EQ("002:05", text);
  TimeFormat::FormatMinSec(text, std::int64_t(205), false, 5);
  EXPECT_EQ("  2:05", text);
}

TEST(ValueFormatter, DurationFormats) {
  DurationValue d(0, 3723456);
  const std::pair<std::uint8_t, const char*> cases[] = {
      {NumberFormat::PatternHMS, "01:02:03"},
      {NumberFormat::PatternMSMs, "62:03.456"},
      {NumberFormat::PatternHM, "01:02"},
      {NumberFormat::PatternMS, "62:03"},
      {NumberFormat::PatternSMs, "3723.456"},
      {NumberFormat::Decimal, ""},
      {NumberFormat::MinSec, ""},
  };
  for (const auto& c : cases) {
    ValueFormatter f(&d, c.first, nullptr, 0xFFFF, 0);
    EXPECT_EQ(c.second, f.GetText()) << int(c.first);
  }
  // With a conversion entry a duration is a signed integer.
  auto table = TableOf({Entry(0, 1, 1, 0)});
  ValueFormatter f(&d, NumberFormat::Decimal, table.get(), 0, 0);
  EXPECT_EQ("3723456", f.GetText());
}

TEST(UnitConversion, IntegerArithmeticRoundsHalfAwayFromZero) {
  const UnitConversion f1 = Entry(1, 9, 5, 32);
  const UnitConversion f2 = Entry(2, 9, 5, 32);
  const UnitConversion third = Entry(1, 1, 3, 0);
  const UnitConversion zeroDivisor = Entry(1, 5, 0, 32);
  struct Case {
    const UnitConversion& c;
    std::int64_t raw, shown;
  };
  const Case cases[] = {
      {f1, 100, 212},  {f1, 0, 32},     {f1, -40, -40},  {f1, -3, 27},           {f2, 100, 238},
      {third, 1, 0},   {third, 2, 1},   {third, 4, 1},   {third, 5, 2},          {third, -1, 0},
      {third, -2, -1}, {third, -4, -1}, {third, -5, -2}, {zeroDivisor, 123, 32}, {zeroDivisor, -9, 32},
  };
  for (const Case& c : cases) EXPECT_EQ(c.shown, c.c.ToDisplay(c.raw, false)) << c.raw;
  EXPECT_EQ(-3, f1.FromDisplay(std::int64_t(26), false));
  EXPECT_EQ(100, f1.FromDisplay(std::int64_t(212), false));
  EXPECT_EQ(212u, f1.ToDisplay(std::uint64_t(100), false));
  EXPECT_EQ(100u, f1.FromDisplay(std::uint64_t(212), false));
  EXPECT_EQ(100, f1.ToDisplay(std::int64_t(100), true));
  EXPECT_NEAR(99.5, f1.ToDisplay(37.5, false), 1e-9);
  EXPECT_NEAR(37.5, f1.FromDisplay(99.5, false), 1e-9);
  EXPECT_NEAR(237.6, f2.ToDisplay(100.0, false), 1e-9);
  EXPECT_EQ(0.0, Entry(1, 0, 5, 0).FromDisplay(10.0, false));
  // Products beyond 64 bits clamp instead of wrapping around.
  EXPECT_EQ(INT64_MAX, Entry(1, 1000, 1, 0).ToDisplay(std::int64_t(INT64_MAX / 10), false));
}

TEST(ValueFormatter, BinaryWidthsPointsAndSigns) {
  auto table = TableOf({Entry(0, 1, 1, 0, 0, 4, false), Entry(0, 1, 1, 0, 70, 0, true), Entry(0, 1, 1, 0, 0, 1, false),
                        Entry(0, 1, 1, 0, 0, 3, false)});
  const ConversionTable* t = table.get();
  struct Case {
    std::string got, expected;
  };
  const Case cases[] = {
      // Fewer bits than decimals: zeros up to one before the point.
      {Show<unsigned char>(5, NumberFormat::Binary, t, 0), "0.0101"},
      // Leading zeros never reach beyond the 64 bits shown.
      {Show<unsigned char>(5, NumberFormat::Binary, t, 1), std::string(61, '0') + "101"},
      {Show<int>(-5, NumberFormat::Binary, t, 2), "-10.1"},
      {Show<std::uint64_t>(~std::uint64_t(0), NumberFormat::Binary), std::string(64, '1')},
      {Show<short>(-32768, NumberFormat::Binary), "-1" + std::string(15, '0')},
      {Show<unsigned char>(0, NumberFormat::Binary, t, 3), "0.000"},
      {Show<std::uint64_t>(~std::uint64_t(0), NumberFormat::Octal), "1777777777777777777777"},
      {Show<std::int64_t>(INT64_MIN, NumberFormat::Hex), "-8000000000000000"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, c.got);

  std::string text;
  TimeFormat::FormatMinSec(text, std::int64_t(-205), false, 5);
  EXPECT_EQ("-  2:05", text);
  TimeFormat::FormatMinSec(text, std::int64_t(-5), false, 0);
  EXPECT_EQ("-0:05", text);
  TimeFormat::FormatMinSec(text, std::uint64_t(18446744073709551615ull), false, 0);
  EXPECT_EQ("184467440737095516:15", text);
}

TEST(UnitConversion, ResultsAtTheEdgeOfSixtyFourBitsAreExact) {
  // Products and offsets close to the 64-bit limit, on both sides of it.
  const std::int64_t big = INT64_MAX / 20;
  const UnitConversion twice = Entry(1, 2, 1, 0);
  EXPECT_EQ(2 * big, twice.ToDisplay(big, false));
  EXPECT_EQ(2 * (big + 1), twice.ToDisplay(big + 1, false));
  EXPECT_EQ(-2 * (big + 1), twice.ToDisplay(-(big + 1), false));
  const UnitConversion shifted = Entry(1, 1, 1, INT32_MAX);
  EXPECT_EQ(INT64_MAX / 10 + INT32_MAX, shifted.ToDisplay(std::int64_t(INT64_MAX / 10), false));
  EXPECT_EQ(INT64_MAX, shifted.ToDisplay(INT64_MAX, false));
  const UnitConversion same = Entry(1, 1, 1, 0);
  EXPECT_EQ(~std::uint64_t(0), same.ToDisplay(~std::uint64_t(0), false));
  EXPECT_EQ(std::uint64_t(1) << 63, same.ToDisplay(std::uint64_t(1) << 63, false));
  // A quotient that rounds away from zero right at the limit.
  const UnitConversion third = Entry(1, 1, 3, 0);
  EXPECT_EQ(INT64_MAX / 3, third.ToDisplay(INT64_MAX - 1, false));
  EXPECT_EQ(-(INT64_MAX / 3), third.ToDisplay(-(INT64_MAX - 1), false));
}

TEST(UnitConversion, RecordLayout) {
  const std::uint8_t record[28] = {1, 0, 0, 0, 2, 0, 1,    6,    2,    1,    0, 0, 9, 0,
                                   0, 0, 5, 0, 0, 0, 0xCE, 0xFF, 0xFF, 0xFF, 7, 0, 0, 0};
  const UnitConversion c = UnitConversion::FromRecord(record);
  EXPECT_EQ(1u, c.word0);
  EXPECT_EQ(2u, c.word1);
  EXPECT_EQ(1, c.kind);
  EXPECT_EQ(6, c.digits);
  EXPECT_EQ(2, c.decimals);
  EXPECT_TRUE(c.leadingZeros);
  EXPECT_EQ(9, c.multiplier);
  EXPECT_EQ(5u, c.divisor);
  EXPECT_EQ(-50, c.offset);
  EXPECT_EQ(7u, c.unitTextId);
}

class MemorySettings : public ConversionSettingsAbs {
 public:
  std::uint16_t GetCurrentConversion(std::uint16_t group) override { return stored[group]; }
  void SetCurrentConversion(std::uint16_t group, std::uint16_t current) override {
    if (group != 0xFFFF) stored[group] = current;
  }
  void SetCurrentConversionCount(std::uint16_t count) override { this->count = count; }
  std::map<std::uint16_t, std::uint16_t> stored;
  std::uint16_t count = 0;
};

TEST(ConversionTable, GroupsReadFromTheProject) {
  // Entries: raw, x10, x100. Groups: {0}, {1, 2, 0}, {2, 1}.
  std::vector<std::uint8_t> bytes;
  for (std::int32_t m : {1, 10, 100}) {
    std::uint8_t r[28] = {};
    r[6] = 1;
    r[12] = std::uint8_t(m);
    r[16] = 1;
    bytes.insert(bytes.end(), r, r + 28);
  }
  const std::vector<std::vector<std::uint16_t>> groups = {{0}, {1, 2, 0}, {2, 1}};
  for (const auto& g : groups) {
    std::uint8_t head[8] = {};
    head[6] = std::uint8_t(g.size());
    bytes.insert(bytes.end(), head, head + 8);
    for (std::uint16_t e : g) {
      bytes.push_back(std::uint8_t(e));
      bytes.push_back(0);
    }
  }
  std::size_t pos = 0;
  auto read = [&](void* buf, std::size_t n) {
    if (pos + n > bytes.size()) return false;
    std::copy(bytes.begin() + pos, bytes.begin() + pos + n, static_cast<std::uint8_t*>(buf));
    pos += n;
    return true;
  };
  MemorySettings settings;
  settings.stored[1] = 1;  // the second switchable group starts at its second alternative
  ConversionTable table;
  ASSERT_TRUE(table.ReadEntries(3, read));
  ASSERT_TRUE(table.ReadGroups(3, read, &settings));
  EXPECT_EQ(2, settings.count);
  EXPECT_EQ(0xFFFF, table.GetGroup(0)->GetGroupNumber());
  EXPECT_EQ(0, table.GetGroup(1)->GetGroupNumber());
  EXPECT_EQ(1, table.GetGroup(2)->GetGroupNumber());
  EXPECT_EQ(1, table.GetEntryIndex(2));
  EXPECT_EQ(nullptr, table.GetEntry(0xFFFF));
  EXPECT_EQ(nullptr, table.GetEntry(3));

  ConversionGroup* g = table.GetGroup(1);
  NumericValue<int> v(5);
  ValueFormatter f(&v, NumberFormat::Decimal, &table, 1, 0);
  EXPECT_EQ("50", f.GetText());
  EXPECT_FALSE(f.IsConversionChanged());
  g->Next();
  EXPECT_TRUE(f.IsConversionChanged());
  EXPECT_EQ("500", f.GetText());
  EXPECT_FALSE(f.IsConversionChanged());
  g->Next();
  EXPECT_EQ(2, g->GetCurrent());
  g->Next();
  EXPECT_EQ(0, g->GetCurrent());
  EXPECT_EQ(0, settings.stored[0]);
  settings.stored.clear();
  g->Select(9);
  EXPECT_TRUE(settings.stored.empty());
  g->Select(0);
  EXPECT_EQ(2, settings.stored[0]);

  // A short section is reported, not read past.
  ConversionTable truncated;
  pos = bytes.size() - 4;
  EXPECT_FALSE(truncated.ReadEntries(1, read));
}

TEST(ValueFormatter, UnitTextPlacementAndMasks) {
  static const std::string celsius =
      "\xC2\xB0"
      "C";
  static const std::string none;
  UnitConversion::SetTextSource([](std::uint32_t id) -> const std::string& { return id == 1 ? celsius : none; });
  UnitConversion withUnit = Entry(0, 1, 1, 0, 0, 1);
  withUnit.unitTextId = 1;
  UnitConversion noUnit = Entry(0, 1, 1, 0, 0, 1);
  auto table = TableOf({withUnit, noUnit});
  NumericValue<int> v(215);
  const std::pair<std::uint8_t, std::string> modes[] = {
      {0, "21.5"},
      {1, celsius},
      {2, celsius + "\n21.5"},
      {3, "21.5\n" + celsius},
      {4, "21.5 " + celsius},
      {5, celsius + " 21.5"},
      {9, "21.5"},
  };
  std::string out;
  for (const auto& m : modes) {
    ValueFormatter f(&v, NumberFormat::Decimal, table.get(), 0, m.first);
    EXPECT_EQ(m.second, f.GetDisplayText(out)) << int(m.first);
  }
  ValueFormatter empty(&v, NumberFormat::Decimal, table.get(), 1, 4);
  EXPECT_EQ("21.5", empty.GetDisplayText(out));
  ValueFormatter noEntry(&v, NumberFormat::Decimal, nullptr, 0, 1);
  EXPECT_EQ("", noEntry.GetDisplayText(out));
  UnitConversion::SetTextSource(nullptr);

  StringValue s(std::string("\xC3\xA4"
                            "bc"),
                DataModel::StrEncoding::Utf8, 0, 10);
  ValueFormatter p(&s, NumberFormat::Decimal, nullptr, 0xFFFF, 0);
  p.SetPasswordMode(true, false);
  EXPECT_EQ("***", p.GetText());
  EXPECT_EQ(
      "\xC3\xA4"
      "bc",
      p.GetText(true));
  p.SetPasswordMode(true, true);
  EXPECT_EQ("****", p.GetText());
}

TEST(ValueFormatter, BoolShowsOneOrZeroEverywhere) {
  NumericValue<bool> b(true);
  auto table = TableOf({Entry(1, 9, 5, 32, 4, 2, true)});
  for (std::uint8_t code = 0; code < 16; ++code) {
    ValueFormatter f(&b, code, table.get(), 0, 0);
    EXPECT_EQ("1", f.GetText());
  }
}

TEST(ValueFormatter, NegativeOffsetShowsUnsignedValuesSigned) {
  auto table = TableOf({Entry(1, 1, 1, -50), Entry(1, -1, 1, 0)});
  EXPECT_EQ("-30", Show<unsigned int>(20, NumberFormat::Decimal, table.get(), 0));
  // A negative multiplier takes the signed road too instead of wrapping.
  EXPECT_EQ("-20", Show<unsigned int>(20, NumberFormat::Decimal, table.get(), 1));
}

TEST(ValueFormatter, WithoutValue) {
  ValueFormatter f(std::uint32_t(12345), NumberFormat::Decimal, nullptr, 0xFFFF, 0);
  EXPECT_EQ("", f.GetText());
  EXPECT_EQ(nullptr, f.Clone());
  std::string out = "x";
  EXPECT_EQ("", f.GetDisplayText(out));
  EXPECT_FALSE(f.SetText("12"));
  EXPECT_FALSE(f.ParseToText("12", out));
}

TEST(ValueFormatter, CloneCopyAndAssign) {
  auto table = TableOf({Entry(0, 1, 1, 0, 0, 1)});
  NumericValue<int> v(42);
  ValueFormatter f(&v, NumberFormat::Decimal, table.get(), 0, 4);
  f.SetPasswordMode(true, false);
  auto clone = f.Clone();
  ASSERT_NE(nullptr, clone);
  EXPECT_EQ("4.2", clone->GetText());
  EXPECT_EQ(4, clone->GetUnitDisplayMode());
  v.Set(7);
  EXPECT_EQ("4.2", clone->GetText());
  EXPECT_TRUE(f.AssignValueFrom(*clone));
  EXPECT_EQ(42, v.GetValue());
  NumericValue<int> w(1);
  ValueFormatter g(&w, NumberFormat::Hex, nullptr, 0xFFFF, 0);
  g.CopyFormat(&f);
  EXPECT_EQ(NumberFormat::Decimal, g.GetNumberFormat());
  EXPECT_EQ(0, g.GetConversionIndex());
  EXPECT_EQ(1, g.GetDecimalPlaces());
  g.CopyFormat(nullptr);
  EXPECT_EQ(table.get(), g.GetConversionTable());
}

// Parses text into a fresh value of type T and reports what it stored.
template <class T>
std::pair<bool, double> Parse(const std::string& text, std::uint8_t code, const ConversionTable* table = nullptr,
                              std::uint16_t index = 0xFFFF, bool raw = false) {
  NumericValue<T> v(T(7));
  ValueFormatter f(&v, code, table, index, 0);
  f.raw = raw;
  const bool ok = f.SetText(text);
  return {ok, double(v.GetValue())};
}

TEST(ValueFormatter, ReadsEveryFormatBack) {
  auto table = TableOf({Entry(1, 9, 5, 32), Entry(0, 1, 1, 0, 0, 2)});
  const ConversionTable* t = table.get();
  using R = std::pair<bool, double>;
  struct Case {
    const char* name;
    R got, expected;
  };
  const Case cases[] = {
      {"212 F", Parse<int>("212", 0, t, 0), R{true, 100}},
      {"26 F", Parse<int>("26", 0, t, 0), R{true, -3}},
      {"lone sign with entry", Parse<int>("-", 0, t, 0), R{false, 0}},
      {"12.34", Parse<int>("12.34", 0, t, 1), R{true, 1234}},
      {"12.3", Parse<int>("12.3", 0, t, 1), R{true, 123}},
      {"1.2.3", Parse<int>("1.2.3", 0, t, 1), R{true, 12}},
      {"hex 1F", Parse<int>("1F", NumberFormat::Hex), R{true, 31}},
      {"hex -1F", Parse<int>("-1F", NumberFormat::Hex), R{true, -31}},
      {"octal 17", Parse<int>("17", NumberFormat::Octal), R{true, 15}},
      {"binary 101", Parse<int>("101", NumberFormat::Binary), R{true, 5}},
      {"binary -101", Parse<int>("-101", NumberFormat::Binary), R{true, -5}},
      {"binary 1 01", Parse<int>("1 01", NumberFormat::Binary), R{true, 1}},
      {"binary 1a1", Parse<int>("1a1", NumberFormat::Binary), R{true, 5}},
      {"bcd 1234", Parse<unsigned int>("1234", NumberFormat::Bcd), R{true, 0x1234}},
      {"12abc", Parse<int>("12abc", NumberFormat::Decimal), R{true, 12}},
      {"nothing", Parse<int>("abc", NumberFormat::Decimal), R{true, 0}},
      {"lone sign no entry", Parse<int>("-", NumberFormat::Decimal), R{true, 0}},
      {"HMS", Parse<int>("01:02:03", NumberFormat::PatternHMS), R{true, 3723}},
      {"HMS raw", Parse<int>("1:02:03", NumberFormat::PatternHMS, nullptr, 0xFFFF, true), R{true, 10203}},
      {"MS negative", Parse<int>("-01:02", NumberFormat::PatternMS), R{true, -62}},
      {"MinSec", Parse<int>("2:05", NumberFormat::MinSec), R{true, 125}},
      {"MinSec dot", Parse<int>("2.05", NumberFormat::MinSec), R{true, 2}},
      {"MSMs", Parse<int>("01:23.456", NumberFormat::PatternMSMs), R{true, 83456}},
      {"float 3.25", Parse<float>("3.25", NumberFormat::Decimal), R{true, 3.25}},
      {"float lone sign", Parse<float>("-", NumberFormat::Decimal), R{false, 0}},
      {"float dot", Parse<float>(".", NumberFormat::Decimal), R{true, 0}},
      {"float hex", Parse<float>("12", NumberFormat::Hex), R{true, 0}},
      {"float time", Parse<double>("1:30", NumberFormat::PatternHMS), R{true, 1}},
      {"double F", Parse<double>("99.5", 0, t, 0), R{true, 37.5}},
      {"double dot with entry", Parse<double>(".", 0, t, 0), R{false, 0}},
      {"unsigned negative saturates", Parse<unsigned char>("-5", NumberFormat::Decimal), R{true, 255}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected.first, c.got.first) << c.name;
    EXPECT_DOUBLE_EQ(c.expected.second, c.got.second) << c.name;
  }

  DurationValue d(0, 0);
  ValueFormatter df(&d, NumberFormat::PatternMSMs, nullptr, 0xFFFF, 0);
  EXPECT_TRUE(df.SetText("01:23.456"));
  EXPECT_EQ(83456, d.GetValue());
  ValueFormatter dh(&d, NumberFormat::PatternHMS, nullptr, 0xFFFF, 0);
  EXPECT_TRUE(dh.SetText("01:02:03"));
  EXPECT_EQ(3723000, d.GetValue());

  StringValue s(20, DataModel::StrEncoding::Utf8);
  ValueFormatter sf(&s, NumberFormat::Hex, nullptr, 0xFFFF, 0);
  EXPECT_TRUE(sf.SetText("1F"));
  EXPECT_EQ("1F", s.GetText());

  // The target refuses what lies outside its limits.
  NumericValue<int> limited(0);
  limited.SetUpperLimit(10);
  limited.EnableLimitCheck(true);
  ValueFormatter lf(&limited, NumberFormat::Decimal, nullptr, 0xFFFF, 0);
  EXPECT_FALSE(lf.SetText("11"));
  Value* target = nullptr;
  EXPECT_FALSE(lf.ParseInto(target, "1"));
}

TEST(ValueFormatter, ParseToText) {
  auto table = TableOf({Entry(1, 9, 5, 32), Entry(0, 1, 1, 0)});
  NumericValue<int> sv(0);
  ValueFormatter withEntry(&sv, NumberFormat::Decimal, table.get(), 0, 0);
  std::string out;
  EXPECT_FALSE(withEntry.ParseToText("-", out));
  EXPECT_EQ("0", out);
  EXPECT_TRUE(withEntry.ParseToText("212", out));
  EXPECT_EQ("100", out);
  ValueFormatter plain(&sv, NumberFormat::Decimal, nullptr, 0xFFFF, 0);
  EXPECT_TRUE(plain.ParseToText("-", out));
  EXPECT_EQ("0", out);
  NumericValue<unsigned int> uv(0);
  ValueFormatter unsignedEntry(&uv, NumberFormat::Decimal, table.get(), 1, 0);
  EXPECT_TRUE(unsignedEntry.ParseToText("42", out));
  EXPECT_EQ("42", out);
  NumericValue<double> dv(0);
  ValueFormatter floating(&dv, NumberFormat::Decimal, table.get(), 0, 0);
  EXPECT_TRUE(floating.ParseToText("99.5", out));
  EXPECT_EQ("37.5", out);
  StringValue s(10, DataModel::StrEncoding::Utf8);
  ValueFormatter text(&s, NumberFormat::Decimal, nullptr, 0xFFFF, 0);
  EXPECT_TRUE(text.ParseToText("abc", out));
  EXPECT_EQ("abc", out);
  DurationValue d(0, 0);
  ValueFormatter duration(&d, NumberFormat::PatternSMs, nullptr, 0xFFFF, 0);
  EXPECT_TRUE(duration.ParseToText("12.345", out));
  EXPECT_EQ("12345", out);
  EXPECT_EQ(0, sv.GetValue());
}

TEST(TimeFormat, PackingRoundTrips) {
  using namespace TimeFormat;
  EXPECT_EQ(10203, SecondsToHMS<std::int64_t>(3723));
  EXPECT_EQ(3723, HMSToSeconds<std::int64_t>(10203));
  EXPECT_EQ(-10101, SecondsToHMS<std::int64_t>(-3661));
  EXPECT_EQ(205u, ToMinSecPair<std::uint64_t>(125));
  EXPECT_EQ(125u, FromMinSecPair<std::uint64_t>(205));
  EXPECT_EQ(6203456, MsToMSMs<std::int64_t>(3723456));
  EXPECT_EQ(3723456, MSMsToMs<std::int64_t>(6203456));
  EXPECT_EQ(3723000, HMSToDuration(10203));
  EXPECT_EQ(102, DurationToHM(3723456));
  EXPECT_EQ(3720000, HMToDuration(102));
  EXPECT_EQ(6203, DurationToMS(3723456));
  EXPECT_EQ(3723000, MSToDuration(6203));
  EXPECT_EQ("-12", StripToDigits("-1a:2"));
  // Huge numbers wrap instead of overflowing.
  EXPECT_NO_THROW(SecondsToHMS<std::int64_t>(INT64_MAX));
}

}  // namespace

namespace {

TEST(ValueFormatter, ExtremeFloatingValues) {
  NumericValue<double> huge(-1.7976931348623157e308);
  ValueFormatter f(&huge, NumberFormat::DecimalFixed, nullptr, 0xFFFF, 0);
  f.SetDecimalPlaces(255);
  const std::string& text = f.GetText();
  EXPECT_EQ(1u + 309 + 1 + 255, text.size());
  EXPECT_EQ('-', text[0]);
  NumericValue<double> inf(std::numeric_limits<double>::infinity());
  ValueFormatter g(&inf, NumberFormat::Decimal, nullptr, 0xFFFF, 0);
  EXPECT_EQ("inf", g.GetText());
}

}  // namespace

namespace {

class OneValueStore : public ValueStoreAbs {
 public:
  Value* GetValue(std::uint32_t id) const override { return id == 42 ? value : nullptr; }
  void SetValue(std::uint32_t, KPN::Utility::OptionalOwner<Value>&&) override {}
  Value* value = nullptr;
};

TEST(ValueFormatter, BorrowsTheValueOfATagId) {
  NumericValue<int> v(255);
  OneValueStore store;
  store.value = &v;
  ValueStoreAbs::Install(&store);
  ValueFormatter f(std::uint32_t(42), NumberFormat::Hex, nullptr, 0xFFFF, 0);
  ValueFormatter missing(std::uint32_t(43), NumberFormat::Hex, nullptr, 0xFFFF, 0);
  ValueStoreAbs::Install(nullptr);
  EXPECT_EQ("FF", f.GetText());
  EXPECT_TRUE(f.SetText("10"));
  EXPECT_EQ(16, v.GetValue());
  EXPECT_FALSE(missing.HasValue());
}

TEST(ConversionTable, StoredChoiceBeyondTheAlternatives) {
  ConversionTable table;
  table.AddEntry(Entry(1, 10, 1, 0));
  table.AddGroup(std::make_unique<ConversionGroup>(nullptr, 5, 0, std::vector<std::uint16_t>{0, 0, 0}));
  table.AddGroup(std::make_unique<ConversionGroup>(nullptr, 0, 1, std::vector<std::uint16_t>{}));
  table.AddGroup(std::make_unique<ConversionGroup>(nullptr, 0, 2, std::vector<std::uint16_t>{3}));
  EXPECT_EQ(nullptr, table.GetEntry(0));
  EXPECT_EQ(nullptr, table.GetEntry(1));
  EXPECT_EQ(nullptr, table.GetEntry(2));  // entry index out of range
  NumericValue<int> v(5);
  ValueFormatter f(&v, NumberFormat::Decimal, &table, 0, 0);
  EXPECT_EQ("5", f.GetText());  // no entry: no conversion
  EXPECT_FALSE(f.IsConversionChanged());
  table.GetGroup(0)->Next();
  EXPECT_EQ(0, table.GetGroup(0)->GetCurrent());
  EXPECT_EQ("50", f.GetText());
}

TEST(Value, UnsupportedOperationsAnswerNothing) {
  StringValue s(std::string("12"), DataModel::StrEncoding::Utf8, 0, 8);
  EXPECT_FALSE(s.Set(3.0));
  EXPECT_FALSE(s.Set(std::int64_t(3)));
  EXPECT_FALSE(s.Set(true));
  EXPECT_EQ(0, s.GetInt64());
  EXPECT_EQ(0u, s.GetUInt64());
  EXPECT_EQ(0.0, s.GetDouble());
  EXPECT_EQ("12", s.GetText());
}

}  // namespace
