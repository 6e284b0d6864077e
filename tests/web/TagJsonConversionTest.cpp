// Tag values to and from JSON, by the tag's type and the JSON value's kind.

#include "tests/web/WebTestValues.h"

#include "web/api/TagJsonConversion.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>

namespace {

using Make = std::function<std::unique_ptr<Value>()>;

// Returns a recipe, not a value: the lambda keeps its own copy of the initial number and builds a
// new NumericValue on every call, so table rows can be copied freely and no test row sees what
// another one wrote.
template <class T>
Make NumberOf(T initial = T()) {
  return [initial] { return std::unique_ptr<Value>(new NumericValue<T>(initial)); };
}

// Starts as "old" so that a refused conversion can be told from one that stored an empty text.
const Make Text = [] { return std::unique_ptr<Value>(new StringValue("old", DataModel::StrEncoding::Utf8, 0, 200)); };
const Make Bit = [] { return std::unique_ptr<Value>(new BitValue(false)); };

// The value as a test reads it: the text of a string, up to 17 digits of a
// floating value, the decimal text of the others.
std::string Shown(const Value& value) {
  // Strings leave here untouched, so the digits a row expects in a string tag come from the
  // conversion and not from the format below.
  if (value.IsString()) return value.ToString();
  if (value.IsFloatingPoint()) {
    char text[40];
    // 17 significant digits tell any two doubles apart. The longest such text, like
    // "-1.7976931348623157e+308", has 24 characters and fits the buffer.
    std::snprintf(text, sizeof text, "%.17g", value.AsDouble());
    return text;
  }
  return value.ToString();
}

// Wraps the text in an array, so callers read the value as element 0. The document owns the memory
// of that element and must outlive its use.
rapidjson::Document ParseOne(const std::string& json) {
  rapidjson::Document document;
  document.Parse(("[" + json + "]").c_str());
  // An ASSERT would not compile here, as it returns without a value; a bad text is recorded as a
  // failure and the document is still returned.
  EXPECT_FALSE(document.HasParseError()) << json;
  return document;
}

TEST(TagJsonConversionTest, JsonValuesIntoTags) {
  struct Case {
    const char* tag;
    Make make;
    const char* json;
    // The expected return value. In rows with false, the text below is the starting value: a
    // refused conversion must leave the tag as it was.
    bool set;
    const char* shown;  // the value afterwards
  } cases[] = {
      {"int16", NumberOf<std::int16_t>(9), "true", true, "1"},
      {"string", Text, "false", true, "false"},
      {"double", NumberOf<double>(9), "null", true, "0"},
      {"string", Text, "null", true, ""},
      {"int32", NumberOf<std::int32_t>(9), "3000000000", false, "9"},
      {"uint32", NumberOf<std::uint32_t>(9), "3000000000", true, "3000000000"},
      {"uint8", NumberOf<std::uint8_t>(9), "-1", false, "9"},
      {"uint32", NumberOf<std::uint32_t>(9), "\"-1\"", true, "4294967295"},
      {"uint64", NumberOf<std::uint64_t>(9), "\"-1\"", true, "18446744073709551615"},
      {"uint64", NumberOf<std::uint64_t>(9), "18446744073709551615", true, "18446744073709551615"},
      {"int64", NumberOf<std::int64_t>(9), "-9223372036854775808", true, "-9223372036854775808"},
      {"int64", NumberOf<std::int64_t>(9), "\"+12\"", true, "12"},
      {"int32", NumberOf<std::int32_t>(9), "2.5", false, "9"},
      {"int32", NumberOf<std::int32_t>(9), "\"2.5\"", false, "9"},
      {"int32", NumberOf<std::int32_t>(9), "\" 7\"", false, "9"},
      {"int32", NumberOf<std::int32_t>(9), "\"\"", false, "9"},
      {"int32", NumberOf<std::int32_t>(9), "1.0", false, "9"},
      {"double", NumberOf<double>(9), "-3000000000", true, "-3000000000"},
      {"float", NumberOf<float>(9), "5000000000", false, "9"},
      {"float", NumberOf<float>(9), "1e39", false, "9"},
      {"float", NumberOf<float>(9), "0.5", true, "0.5"},
      {"float", NumberOf<float>(9), "-7", true, "-7"},
      {"float", NumberOf<float>(9), "\"1e\"", false, "9"},
      {"float", NumberOf<float>(9), "\"-INF\"", true, "-inf"},
      {"double", NumberOf<double>(9), "1e39", true, "9.9999999999999994e+38"},
      {"double", NumberOf<double>(9), "\"nan\"", true, "nan"},
      {"string", Text, "12", true, "12"},
      {"string", Text, "-12", true, "-12"},
      {"string", Text, "0.1", true, "0.100000001"},
      {"string", Text, "1e39", true, "9.9999999999999994e+38"},
      {"string", Text, "\"a\\u0000b\"", true, "a"},
      {"string", Text, "[1]", false, "old"},
      {"int32", NumberOf<std::int32_t>(9), "{}", false, "9"},
      {"bool", NumberOf<bool>(false), "1", true, "1"},
      {"bool", NumberOf<bool>(true), "0", true, "0"},
      {"bool", NumberOf<bool>(false), "\"1\"", true, "1"},
      {"bit", Bit, "1", true, "1"},
      {"int16", NumberOf<std::int16_t>(9), "70000", true, "32767"},  // as the value takes it
  };
  for (const Case& c : cases) {
    const std::unique_ptr<Value> value = c.make();
    const rapidjson::Document json = ParseOne(c.json);
    // True does not promise that the number arrived unchanged. The text "-1" into a uint32 wraps
    // to 4294967295 and 70000 into an int16 ends at 32767, while the number -1 into a uint8 is
    // refused.
    EXPECT_EQ(WebInterface::SetValueFromJson(json[0], *value), c.set) << c.json << " into " << c.tag;
    // Checked for refused rows too, which is why numeric tags start at 9, a value no successful
    // row produces.
    EXPECT_EQ(Shown(*value), c.shown) << c.json << " into " << c.tag;
  }
}

// The document only lends its allocator, so the text is written and copied out before it goes
// away. A fresh RapidJSON value is null, so a conversion that sets nothing reads "null".
std::string AsJson(const Value& value, bool& converted) {
  rapidjson::Document document;
  rapidjson::Value json;
  converted = WebInterface::ValueToJson(json, value, document.GetAllocator());
  rapidjson::StringBuffer text;
  rapidjson::Writer<rapidjson::StringBuffer> writer(text);
  json.Accept(writer);
  return text.GetString();
}

TEST(TagJsonConversionTest, TagsAsJsonValues) {
  struct Case {
    Make make;
    // Needed beside the text: a bit that is not converted and a NaN that is both give "null", and
    // only this flag separates them.
    bool converted;
    const char* json;
  } cases[] = {
      {Text, true, "\"old\""},
      {NumberOf<bool>(true), true, "1"},
      {Bit, false, "null"},
      {NumberOf<std::uint32_t>(4000000000u), true, "4000000000"},
      {NumberOf<std::int8_t>(-5), true, "-5"},
      {NumberOf<std::int64_t>(-9000000000LL), true, "-9000000000"},
      {NumberOf<std::uint64_t>(18446744073709551615ULL), true, "18446744073709551615"},
      {NumberOf<double>(5), true, "5.0"},
      {NumberOf<float>(0.1f), true, "0.10000000149011612"},
      {NumberOf<double>(std::numeric_limits<double>::quiet_NaN()), true, "null"},
      {NumberOf<float>(-std::numeric_limits<float>::infinity()), true, "null"},
  };
  for (const Case& c : cases) {
    const std::unique_ptr<Value> value = c.make();
    bool converted = false;
    // The flag is checked in a statement of its own, because AsJson must have filled it before it
    // is read.
    EXPECT_EQ(AsJson(*value, converted), c.json);
    EXPECT_EQ(converted, c.converted) << c.json;
  }
}

// The reply text of a value is the text of its JSON value in an object of
// its id, as two entries of an array, ids at both ends of 32 bits.
TEST(TagJsonConversionTest, KeyedValuesWriteTheTextOfTheirJsonValues) {
  // Quote, backslash and newline each need an escape in JSON, so this text shows whether both ways
  // of writing escape alike.
  const Make quoted = [] {
    return std::unique_ptr<Value>(new StringValue("a\"b\\c\n", DataModel::StrEncoding::Utf8, 0, 200));
  };
  // No expected texts here: each is computed through AsJson, whose literal results the test above
  // pins down.
  const Make cases[] = {
      Text,
      quoted,
      Bit,
      NumberOf<bool>(true),
      NumberOf<std::uint32_t>(4000000000u),
      NumberOf<std::int8_t>(-5),
      NumberOf<std::int16_t>(-300),
      NumberOf<std::uint8_t>(200),
      NumberOf<std::uint16_t>(65535),
      NumberOf<std::int32_t>(std::numeric_limits<std::int32_t>::min()),
      NumberOf<std::int64_t>(-9000000000LL),
      NumberOf<std::uint64_t>(18446744073709551615ULL),
      NumberOf<double>(5),
      NumberOf<double>(-1.5e-300),
      NumberOf<float>(0.1f),
      NumberOf<double>(std::numeric_limits<double>::quiet_NaN()),
      NumberOf<float>(-std::numeric_limits<float>::infinity()),
  };
  for (const Make& make : cases) {
    const std::unique_ptr<Value> value = make();
    bool converted = false;
    const std::string json = AsJson(*value, converted);
    rapidjson::StringBuffer text;
    WebInterface::JsonTextWriter writer(text);
    writer.StartArray();
    EXPECT_EQ(WebInterface::WriteKeyedValueJson(writer, text, 0, *value), converted) << json;
    // The highest id has to come out as 4294967295; handled as a signed number it would read -1.
    EXPECT_EQ(WebInterface::WriteKeyedValueJson(writer, text, 0xFFFFFFFFu, *value), converted) << json;
    writer.EndArray();
    // An int8 of -5 gives [{"key":0,"val":-5},{"key":4294967295,"val":-5}]. An unconverted value
    // must write nothing at all, neither a key nor a comma, so the array stays "[]".
    const std::string expected =
        converted ? "[{\"key\":0,\"val\":" + json + "},{\"key\":4294967295,\"val\":" + json + "}]" : std::string("[]");
    EXPECT_EQ(std::string(text.GetString()), expected);
    // The same text straight into a kept string, behind its room, over a
    // longer text that was there before.
    std::string kept = "12345678" + std::string(300, '#');
    // The 8 is the length of "12345678", the part in front that the writer has to leave alone.
    WebInterface::ReplyText reply(kept, 8);
    WebInterface::ReplyTextWriter replyWriter(reply);
    replyWriter.StartArray();
    EXPECT_EQ(WebInterface::WriteKeyedValueJson(replyWriter, reply, 0, *value), converted) << json;
    EXPECT_EQ(WebInterface::WriteKeyedValueJson(replyWriter, reply, 0xFFFFFFFFu, *value), converted) << json;
    replyWriter.EndArray();
    // The string is compared only after this call. Equality then demands that the front is intact
    // and that none of the 300 filler characters remain behind the shorter reply.
    reply.Commit();
    EXPECT_EQ(kept, "12345678" + expected);
  }
}

TEST(TagJsonConversionTest, TagsByIdFromTheInstalledStore) {
  // Must live through all the calls below: its destructor uninstalls the store that SetTagFromJson
  // looks ids up in.
  WebTest::InstalledValues values;
  NumericValue<std::int32_t>* speed = values.Number<std::int32_t>(3);
  const rapidjson::Document json = ParseOne("42");
  EXPECT_TRUE(WebInterface::SetTagFromJson(json[0], 3));
  // Read through the pointer kept from the setup, which shows that the stored object itself was
  // written. The store owns it, so the pointer is not to be deleted.
  EXPECT_EQ(speed->GetInt32(), 42);
  // Only id 3 was given a value, so 4 and the negative id must both be refused.
  EXPECT_FALSE(WebInterface::SetTagFromJson(json[0], 4));
  EXPECT_FALSE(WebInterface::SetTagFromJson(json[0], -1));
}

}  // namespace
