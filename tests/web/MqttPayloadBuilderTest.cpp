/*
 * Checks how a message payload is put together from a template text and placeholders. The fixture
 * holds the texts, the tags and a configuration whose two source functions look them up by id. A
 * message names a template and a list of pairs, each an offset into the template and an index into
 * the placeholders. Prepare turns this into parts, which the tests read as one string or have
 * written into a buffer.
 */
#include "web/mqtt/MqttPayloadBuilder.h"

#include "project/values/NumericValue.h"
#include "project/values/StringValue.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <vector>

using namespace KPN::DeSer;
using WebInterface::MqttPayloadBuilder;

namespace {

// Copies the bit pattern, since a cast to an integer would turn 0.1 into 0.
std::uint64_t DoubleBits(double d) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &d, sizeof d);
  return bits;
}

// A placeholder carries its 64-bit value in two halves. For -5 the high half is 0xFFFFFFFF and the
// low half 0xFFFFFFFB; an id fits in the low half alone.
boost::shared_ptr<MqttPlaceholder> Placeholder(MqttDataKind kind, std::uint64_t value) {
  auto p = boost::make_shared<MqttPlaceholder>();
  p->kind = kind;
  p->low = std::uint32_t(value);
  p->high = std::uint32_t(value >> 32);
  return p;
}

// Placeholders by index: 0 tag 21, 1 double 0.1, 2 int64 -5, 3 uint64 max,
// 4 the text of id 9, 5 a tag that does not exist, 6 a text tag, 7 NaN,
// 8 a float tag.
class MqttPayloadBuilderTest : public ::testing::Test {
 protected:
  MqttPayloadBuilderTest() {
    texts = {{1, "{\"t\":}"}, {2, "{\"t\":1}"}, {3, "[]"}, {4, "{\"a\":,\"b\":}"}, {9, "say \"hi\" \\ \n"}};
    configuration.sources.text = [this](std::uint32_t id) {
      const auto it = texts.find(id);
      return it == texts.end() ? std::string() : it->second;
    };
    // Hands out pointers to the fixture's own members, so a later change of a tag is visible
    // through them. An unknown id gives null.
    configuration.sources.tag = [this](std::uint32_t id) -> Value* {
      if (id == 10) return &number;
      if (id == 11) return &text;
      if (id == 12) return &single;
      return nullptr;
    };
    configuration.placeholders = {
        Placeholder(MqttDataKind::Tag, 10),
        Placeholder(MqttDataKind::Double, DoubleBits(0.1)),
        Placeholder(MqttDataKind::Int64, std::uint64_t(-5)),
        Placeholder(MqttDataKind::UInt64, ~std::uint64_t(0)),
        Placeholder(MqttDataKind::Text, 9),
        Placeholder(MqttDataKind::Tag, 99),
        Placeholder(MqttDataKind::Tag, 11),
        Placeholder(MqttDataKind::Double, DoubleBits(std::numeric_limits<double>::quiet_NaN())),
        Placeholder(MqttDataKind::Tag, 12)};
  }

  std::string Build(std::uint32_t templateId, std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs) {
    MqttMessageOut message;
    message.templateTextId = templateId;
    message.pairs = std::move(pairs);
    MqttPayloadBuilder builder(configuration);
    return builder.Prepare(message).ToString();
  }

  std::map<std::uint32_t, std::string> texts;
  NumericValue<int> number{21};
  StringValue text{"a\"b", DataModel::StrEncoding::Utf8, 0, 16};
  NumericValue<float> single{2.5f};
  MqttConfiguration configuration;
};

}  // namespace

TEST_F(MqttPayloadBuilderTest, TemplatesWithTheirPlaceholders) {
  // Offsets count in the template, not in the growing output: in the fourth row 10 is the closing
  // brace of the template, even though 21 was inserted before it. Two pairs at the same offset are
  // inserted in list order, and an offset equal to the template's length appends.
  const struct {
    std::uint32_t templateId;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;
    std::string payload;
  } cases[] = {
      {1, {{5, 0}}, "{\"t\":21}"},
      {2, {}, "{\"t\":1}"},
      {3, {{1, 1}, {1, 2}}, "[0.1-5]"},
      {4, {{5, 0}, {10, 1}}, "{\"a\":21,\"b\":0.1}"},
      {1, {{5, 3}}, "{\"t\":18446744073709551615}"},
      {1, {{5, 8}}, "{\"t\":2.5}"},
      {1, {{5, 7}}, "{\"t\":null}"},
      {1, {{0, 0}}, "21{\"t\":}"},
      {1, {{6, 0}}, "{\"t\":}21"},
      {77, {}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Build(c.templateId, c.pairs), c.payload) << c.payload;
}

TEST_F(MqttPayloadBuilderTest, TextsAreJsonStrings) {
  // The template has no quotes around the gap; the builder adds them and escapes the content.
  EXPECT_EQ(Build(1, {{5, 4}}), "{\"t\":\"say \\\"hi\\\" \\\\ \\n\"}");
  EXPECT_EQ(Build(1, {{5, 6}}), "{\"t\":\"a\\\"b\"}");
}

TEST_F(MqttPayloadBuilderTest, WhatNamesNothingInsertsNothing) {
  const struct {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;
    std::string payload;
  } cases[] = {
      {{{5, 5}}, "{\"t\":}"},            // the tag does not exist
      {{{5, 42}}, "{\"t\":}"},           // no such placeholder
      {{{7, 0}}, "{\"t\":}"},            // past the template
      {{{5, 0}, {2, 1}}, "{\"t\":21}"},  // before the previous reference
  };
  // A pair that cannot be used is dropped by itself, and the rest of the payload is still built.
  for (const auto& c : cases) EXPECT_EQ(Build(1, c.pairs), c.payload) << c.payload;
}

TEST_F(MqttPayloadBuilderTest, TagPlaceholdersShowTheCurrentValue) {
  MqttMessageOut message;
  message.templateTextId = 1;
  message.pairs = {{5, 0}};
  MqttPayloadBuilder builder(configuration);
  EXPECT_EQ(builder.Prepare(message).ToString(), "{\"t\":21}");
  // The same builder is used again, so the second payload shows that the tag is read anew by
  // Prepare.
  number.Set(-7);
  const WebInterface::MqttPayloadParts parts = builder.Prepare(message);
  EXPECT_EQ(parts.Length(), 8u);
  // The one extra byte must keep its 0xEE, which shows that WriteTo stops at Length().
  std::vector<std::uint8_t> out(parts.Length() + 1, 0xEE);
  parts.WriteTo(out.data());
  EXPECT_EQ(std::string(out.begin(), out.end() - 1), "{\"t\":-7}");
  EXPECT_EQ(out.back(), 0xEE);
}
