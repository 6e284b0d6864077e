// The values and types replies of the hyp protocol, byte for byte.

#include "tests/web/WebTestValues.h"

#include "web/api/HypResponseValues.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using WebInterface::HypResponseValues;

// Integers narrower than 32 bits and booleans are widened to four bytes, with the sign kept: the
// 16-bit -2 becomes FF FF FF FE. A double takes eight bytes. A string is a 32-bit length, its text
// and zero padding up to a multiple of four, so "abc" takes 4 + 3 + 1 bytes.
TEST(HypResponseValuesTest, ValuesAreWrittenBigEndianByTheirWireType) {
  NumericValue<std::uint32_t> counter(4000000000u);
  StringValue name("abc", DataModel::StrEncoding::Utf8, 0, 80);
  NumericValue<std::int16_t> offset(-2);
  NumericValue<double> level(1.5);
  NumericValue<bool> on(true);
  struct Case {
    const Value* value;
    Bytes payload;  // after the header and the id
  } cases[] = {
      {&counter, {0xEE, 0x6B, 0x28, 0x00}},
      {&name, {0, 0, 0, 3, 'a', 'b', 'c', 0}},  // the unused padding stays zero
      {&offset, {0xFF, 0xFF, 0xFF, 0xFE}},
      {&level, {0x3F, 0xF8, 0, 0, 0, 0, 0, 0}},
      {&on, {0, 0, 0, 1}},
      {nullptr, {}},  // no value: no bytes, but the entry's size
  };
  for (const Case& c : cases) {
    HypResponseValues reply;
    reply.AddValue(0x01020304, c.value);
    const std::vector<HypResponseValues::Message> messages = reply.Serialize(false);
    ASSERT_EQ(messages.size(), 1u);
    // A 16-bit message kind, 2 for values, then a 16-bit entry count, then the 32-bit id.
    Bytes expected = {0, 2, 0, 1, 1, 2, 3, 4};
    expected.insert(expected.end(), c.payload.begin(), c.payload.end());
    // resize appends four zero bytes, which is how an entry without a value goes out; the client
    // can still step over it.
    if (!c.value) expected.resize(expected.size() + 4);
    EXPECT_EQ(messages[0], expected);
  }
}

TEST(HypResponseValuesTest, TheTypesMessageCarriesTheWireCodes) {
  NumericValue<double> level(1.5);
  BitValue alarm(false);
  HypResponseValues reply;
  reply.AddValue(7, &level);
  reply.AddValue(8, &alarm);
  reply.AddValue(9, nullptr);
  const std::vector<HypResponseValues::Message> messages = reply.Serialize(true);
  ASSERT_EQ(messages.size(), 1u);
  // Kind 3 and count 3, then all the ids, then all the codes in the same order: 11 for the double,
  // 10 for the bit, 0 for the missing value. That makes 4 + 12 + 12 bytes.
  EXPECT_EQ(messages[0], (Bytes{0, 3, 0, 3, 0, 0, 0, 7, 0, 0, 0, 8, 0, 0, 0, 9, 0, 0, 0, 11, 0, 0, 0, 10, 0, 0, 0, 0}));
}

// With no entries there is still one message with a count of 0, so a caller can rely on the first
// element.
TEST(HypResponseValuesTest, AnEmptyReplyIsOneHeader) {
  HypResponseValues reply;
  EXPECT_EQ(reply.Serialize(false), (std::vector<Bytes>{{0, 2, 0, 0}}));
  EXPECT_EQ(reply.Serialize(true), (std::vector<Bytes>{{0, 3, 0, 0}}));
}

TEST(HypResponseValuesTest, MoreEntriesThanTheCountHoldsAreSplit) {
  NumericValue<std::int32_t> value(-1);
  HypResponseValues reply;
  // The count field has 16 bits, so a message holds at most 65535 entries; ten more force a second
  // message.
  const std::size_t total = HypResponseValues::MaxEntriesPerMessage + 10;
  for (std::size_t i = 0; i < total; ++i) reply.AddValue(std::uint32_t(i), &value);
  const std::vector<HypResponseValues::Message> messages = reply.Serialize(false);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].size(), 4 + 8 * HypResponseValues::MaxEntriesPerMessage);
  EXPECT_EQ((Bytes{messages[0][2], messages[0][3]}), (Bytes{0xFF, 0xFF}));
  // Ids start at 0, so the second message begins with id 65535. Its ten ids come first and then
  // ten values of -1, which are 40 bytes of 0xFF.
  Bytes second = {0, 2, 0, 10};
  for (std::uint32_t id = HypResponseValues::MaxEntriesPerMessage; id < total; ++id)
    second.insert(second.end(),
                  {std::uint8_t(id >> 24), std::uint8_t(id >> 16), std::uint8_t(id >> 8), std::uint8_t(id)});
  second.resize(second.size() + 4 * 10, 0xFF);
  EXPECT_EQ(messages[1], second);
}

TEST(HypResponseValuesTest, AStringIsWrittenAsItWasWhenAdded) {
  StringValue name("abc", DataModel::StrEncoding::Utf8, 0, 80);
  HypResponseValues reply;
  reply.AddValue(1, &name);
  // Changing the tag between AddValue and Serialize must not reach the reply. Length and text both
  // come from the moment of adding, so they always agree.
  name.Set(std::string("a much longer text"));
  EXPECT_EQ(reply.Serialize(false)[0], (Bytes{0, 2, 0, 1, 0, 0, 0, 1, 0, 0, 0, 3, 'a', 'b', 'c', 0}));
}

}  // namespace
