/*
 * Checks that a StringValue keeps the longest prefix of whole characters that fits its byte
 * capacity once the text is encoded, and that it reports and announces a change when the stored
 * text really differs. A table of FitCase rows drives one parameterized test. The remaining tests
 * watch a single value through an observer on its datum and an installed change log. Both are
 * registered by address, so each test takes them away again before its locals are destroyed.
 */
#include "project/values/StringValue.h"

#include "project/values/ValueChangeLogAbs.h"
#include "project/format/ValueFormatter.h"

#include <gtest/gtest.h>

namespace {

using DataModel::StrEncoding::Type;
namespace Enc = DataModel::StrEncoding;

// One row of the fitting table. The capacity counts encoded bytes, while text and stored are
// written as UTF-8 whatever the encoding. With ok false the text must be refused as a whole, and
// stored is not looked at.
struct FitCase {
  const char* name;
  Type encoding;
  unsigned capacity;
  std::string text;
  bool ok;
  std::string stored;
};

class StringFitting : public ::testing::TestWithParam<FitCase> {};

TEST_P(StringFitting, StoresTheLongestFittingPrefix) {
  const FitCase& c = GetParam();
  StringValue value(static_cast<std::uint16_t>(c.capacity), c.encoding);
  // Gives a refused text something to leave untouched. The seed is subject to the same limit (a
  // capacity of 3 in UTF-8 leaves "see"), so the test reads it back instead of assuming "seed".
  value.SetText("seed");
  const std::string before = value.GetText();
  const bool changed = value.SetText(c.text);
  if (c.ok) {
    EXPECT_EQ(value.GetText(), c.stored);
    // An accepted text need not be a change: the expected result compares what ends up stored with
    // what was there before.
    EXPECT_EQ(changed, c.stored != before);
  } else {
    EXPECT_FALSE(changed);
    EXPECT_EQ(value.GetText(), before);
  }
}

// Limits are in encoded bytes. Utf16LeCut has 7, which holds three units of 2 bytes and leaves one
// byte unused, so "abc" stays. In Iso1Cut the "ä" takes one byte although its UTF-8 form has two,
// so 4 bytes hold "äbcd". Literals such as "\xC3\xA4" "bc" are split because a hex escape would
// otherwise swallow the following b and c as further digits. The row names become test names, so
// they must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Encodings, StringFitting,
    ::testing::Values(FitCase{"Utf8Fits", Enc::Utf8, 10, "hello", true, "hello"},
                      FitCase{"Utf8Cut", Enc::Utf8, 3, "hello", true, "hel"},
                      // "a€" is 1 + 3 bytes; a limit of 3 cuts into the euro sign, which goes.
                      FitCase{"Utf8DropsCutCharacter", Enc::Utf8, 3, "a\xE2\x82\xAC", true, "a"},
                      FitCase{"Utf8KeepsWholeCharacter", Enc::Utf8, 4,
                              "a\xE2\x82\xAC"
                              "b",
                              true, "a\xE2\x82\xAC"},
                      FitCase{"Utf16LeFits", Enc::Utf16LE, 10, "abcde", true, "abcde"},
                      FitCase{"Utf16LeCut", Enc::Utf16LE, 7, "abcdef", true, "abc"},
                      FitCase{"Utf16BeCut", Enc::Utf16BE, 4,
                              "\xC3\xA4"
                              "bc",
                              true,
                              "\xC3\xA4"
                              "b"},
                      // A character outside the basic plane takes two units; half of it is not kept.
                      FitCase{"Utf16NoHalfPair", Enc::Utf16LE, 6, "ab\xF0\x9F\x98\x80", true, "ab"},
                      FitCase{"Iso1Cut", Enc::Iso8859_1, 4,
                              "\xC3\xA4"
                              "bcdefghij",
                              true,
                              "\xC3\xA4"
                              "bcd"},
                      FitCase{"Iso1Fits", Enc::Iso8859_1, 4,
                              "\xC3\xA4"
                              "bc",
                              true,
                              "\xC3\xA4"
                              "bc"},
                      FitCase{"Iso1Unrepresentable", Enc::Iso8859_1, 10, "\xE2\x82\xAC", false, ""},
                      FitCase{"Iso15HasTheEuro", Enc::Iso8859_15, 10, "\xE2\x82\xAC", true, "\xE2\x82\xAC"},
                      FitCase{"Iso5Cyrillic", Enc::Iso8859_5, 2, "\xD0\x96\xD0\x96\xD0\x96", true, "\xD0\x96\xD0\x96"},
                      FitCase{"UnknownEncodingStoresEmpty", static_cast<Type>(15), 10, "abc", true, ""}),
    [](const ::testing::TestParamInfo<FitCase>& info) { return std::string(info.param.name); });

struct CountingObserver : DataModel::ObserverAbs {
  int changes = 0;
  void OnValueChanged(DataModel::DataAbs*) override { ++changes; }
  void OnBeginUpdate(DataModel::DataAbs*) override {}
  void OnEndUpdate(DataModel::DataAbs*) override {}
};

struct RecordingLog : ValueChangeLogAbs {
  std::vector<std::pair<std::string, std::string>> entries;
  // A value without the user-logged flag is filtered out here, which is why the logging test calls
  // SetUserLogged(true) first.
  bool ShouldLogValueChange(const Value& value) override {
    return value.HasFlag(Value::FlagUserLogged) && !value.IsInternal();
  }
  void LogValueChange(ValueFormatter& now, ValueFormatter& old) override {
    // The new state arrives as the first parameter, but entries keep the old text first: a change
    // from empty to "on" is recorded as {"", "on"}.
    entries.emplace_back(old.GetValue()->ToString(), now.GetValue()->ToString());
  }
};

TEST(StringValue, SameTextTwiceChangesAndLogsOnce) {
  RecordingLog log;
  ValueChangeLogAbs::Install(&log);
  StringValue value(20, Enc::Utf8);
  value.SetUserLogged(true);
  CountingObserver observer;
  value.GetData()->AddObserver(&observer);
  EXPECT_TRUE(value.SetText("on"));
  EXPECT_FALSE(value.SetText("on"));
  EXPECT_EQ(observer.changes, 1);
  EXPECT_EQ(log.entries, (std::vector<std::pair<std::string, std::string>>{{"", "on"}}));
  // The log is a local of this test, so it must be uninstalled before it goes out of scope.
  ValueChangeLogAbs::Install(nullptr);
  value.GetData()->RemoveObserver(&observer);
}

TEST(StringValue, ResetOfAnEmptyStringNotifiesNobodyAndKeepsTheEncoding) {
  StringValue value(8, Enc::Iso8859_1);
  CountingObserver observer;
  value.GetData()->AddObserver(&observer);
  value.Reset();
  EXPECT_EQ(observer.changes, 0);
  value.SetText("abc");
  value.Reset();
  // One notification comes from SetText("abc") and one from the Reset that empties it; the Reset
  // before them added none.
  EXPECT_EQ(observer.changes, 2);
  EXPECT_EQ(value.GetEncoding(), Enc::Iso8859_1);
  value.GetData()->RemoveObserver(&observer);
}

TEST(StringValue, MadeFromAnExistingDatum) {
  // Three UTF-16 units of 2 bytes fill the size of 6 exactly, so nothing is cut.
  StringValue value(DataModel::String(Enc::Utf16BE, 6, "xyz"));
  EXPECT_EQ(value.GetText(), "xyz");
  EXPECT_EQ(value.GetEncoding(), Enc::Utf16BE);
  EXPECT_EQ(value.GetSize(), 6u);
  EXPECT_EQ(value.GetDataType(), 13);
  auto clone = value.Clone();
  EXPECT_EQ(clone->ToString(), "xyz");
  // The clone has a datum of its own, so a later change to one does not go through the other's
  // datum.
  EXPECT_NE(clone->GetData(), value.GetData());
}

}  // namespace
