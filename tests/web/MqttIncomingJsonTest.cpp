/*
 * Checks how a received JSON payload becomes tag writes, from single constraints through whole
 * messages to the lookup of paths. Small builders make constraints and path pairs, and an
 * MqttJsonContext parses a payload and resolves paths in it. The constraint table evaluates one
 * looked-up value at a time, while Apply runs a whole message twice, with pointers parsed for the
 * payload and parsed beforehand, and expects the same writes and result. The remaining tests cover
 * reuse of the parsed document, very deep nesting and agreement with rapidjson's own pointers.
 */
#include "web/mqtt/MqttIncomingJson.h"

#include "project/values/BoolValue.h"
#include "project/values/NumericValue.h"
#include "project/values/StringValue.h"

#include <rapidjson/pointer.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace KPN::DeSer;
using WebInterface::MqttConstraintJSON;
using WebInterface::MqttJsonContext;

namespace {

// The members are picked for their types: 5 and 5.0 differ only in notation, and "big" is the
// largest unsigned 64-bit number, beyond the signed range. There is no member "b", which the rows
// about absence rely on.
const char* const kPayload =
    "{\"i\":5,\"d\":5.0,\"s\":\"on\",\"x\":\"abd\",\"t\":true,\"f\":false,\"n\":-3,"
    "\"big\":18446744073709551615,\"o\":{\"k\":1}}";

// A constraint keeps its 64-bit constant as two 32-bit halves: 10 gives low 10 and high 0, while
// -3 gives low 0xFFFFFFFD and high 0xFFFFFFFF.
MqttConstraint Constant(MqttDataKind kind, MqttConstraintOperator op, std::uint64_t bits) {
  MqttConstraint c;
  c.kind = kind;
  c.op = op;
  c.low = std::uint32_t(bits);
  c.high = std::uint32_t(bits >> 32);
  return c;
}

MqttConstraint Double(MqttConstraintOperator op, double d) {
  std::uint64_t bits = 0;
  // The constraint carries the bit pattern of the double, not its rounded value: 5.0 travels as
  // 0x4014000000000000, where a cast would give 5.
  std::memcpy(&bits, &d, sizeof d);
  return Constant(MqttDataKind::Double, op, bits);
}

MqttConstraint Text(MqttConstraintOperator op, const std::string& text) {
  MqttConstraint c = Constant(MqttDataKind::Text, op, 0);
  c.text = text;
  return c;
}

// The constraint points at a value that the test owns, which must outlive the table of cases. Null
// is allowed and stands for a tag that is not there.
MqttConstraint Tag(MqttConstraintOperator op, Value* tag) {
  MqttConstraint c = Constant(MqttDataKind::Tag, op, 0);
  c.tag = tag;
  return c;
}

using Op = MqttConstraintOperator;
// In two's complement this is 0xFFFFFFFFFFFFFFFD, which the signed kind reads back as -3.
const std::uint64_t kMinus3 = std::uint64_t(std::int64_t(-3));

}  // namespace

// The operator reads from the received value to the reference: Greater 10 on /i asks whether 5 >
// 10 and fails. The kind has to fit too: Int64 5 matches /i but not /d, and Int64 Greater 0 fails
// on /big, which only the unsigned kind can hold.
TEST(MqttConstraintTest, ReceivedValueOnTheLeft) {
  // Three tags hold the same number in different types, to show that the tag's type picks the
  // comparison: fiveDouble matches 5.0 but not 5, just as a double constant does.
  NumericValue<int> five(5);
  NumericValue<double> fiveDouble(5.0);
  NumericValue<unsigned> fiveUnsigned(5);
  NumericValue<bool> on(true);
  BitValue bit(true);
  StringValue onText("on", DataModel::StrEncoding::Utf8, 0, 8);
  // Without an operator the reference tells whether the path must exist: 1 asks for presence, 0
  // for absence. A text acts like 0 and a tag holding true like 1, while a null tag fails even
  // where the path is absent. "o/k" lacks the leading slash, so it finds nothing.
  const struct {
    MqttConstraint constraint;
    const char* path;
    bool result;
  } cases[] = {
      // text: byte order, then length
      {Text(Op::Equal, "on"), "/s", true},
      {Text(Op::Equal, "ON"), "/s", false},
      {Text(Op::Greater, "abc"), "/x", true},
      {Text(Op::Less, "abc"), "/x", false},
      {Text(Op::Greater, "ab"), "/x", true},
      {Text(Op::Equal, "5"), "/i", false},
      // double: only numbers written with a fraction or an exponent
      {Double(Op::Equal, 5.0), "/d", true},
      {Double(Op::Equal, 5.0), "/i", false},
      {Double(Op::Greater, 4.5), "/d", true},
      {Double(Op::Less, 4.5), "/d", false},
      // signed
      {Constant(MqttDataKind::Int64, Op::Greater, 10), "/i", false},
      {Constant(MqttDataKind::Int64, Op::Less, 10), "/i", true},
      {Constant(MqttDataKind::Int64, Op::Equal, kMinus3), "/n", true},
      {Constant(MqttDataKind::Int64, Op::LessOrEqual, kMinus3), "/n", true},
      {Constant(MqttDataKind::Int64, Op::Equal, 5), "/d", false},
      {Constant(MqttDataKind::Int64, Op::Equal, 5), "/s", false},
      {Constant(MqttDataKind::Int64, Op::Greater, 0), "/big", false},
      // unsigned
      {Constant(MqttDataKind::UInt64, Op::Equal, 5), "/i", true},
      {Constant(MqttDataKind::UInt64, Op::NotEqual, 5), "/i", false},
      {Constant(MqttDataKind::UInt64, Op::Less, 10), "/n", false},
      {Constant(MqttDataKind::UInt64, Op::Equal, ~std::uint64_t(0)), "/big", true},
      {Constant(MqttDataKind::UInt64, Op::GreaterOrEqual, 6), "/i", false},
      // bool as 0 and 1
      {Constant(MqttDataKind::Int64, Op::Equal, 1), "/t", true},
      {Constant(MqttDataKind::Int64, Op::Equal, 0), "/f", true},
      {Constant(MqttDataKind::Int64, Op::NotEqual, 1), "/t", false},
      {Constant(MqttDataKind::UInt64, Op::Greater, 0), "/t", true},
      {Constant(MqttDataKind::UInt64, Op::Greater, 1), "/t", false},
      // presence
      {Constant(MqttDataKind::Int64, Op::None, 1), "/i", true},
      {Constant(MqttDataKind::Int64, Op::None, 1), "/b", false},
      {Constant(MqttDataKind::Int64, Op::None, 0), "/b", true},
      {Constant(MqttDataKind::Int64, Op::None, 0), "/i", false},
      {Text(Op::None, "anything"), "/b", true},
      {Text(Op::None, "anything"), "/s", false},
      {Tag(Op::None, &on), "/o/k", true},
      // a path that finds nothing fails every comparison
      {Constant(MqttDataKind::Int64, Op::NotEqual, 1), "/b", false},
      {Constant(MqttDataKind::Int64, Op::Equal, 1), "o/k", false},
      // a tag's value as the reference, by the tag's type
      {Tag(Op::Equal, &five), "/i", true},
      {Tag(Op::Greater, &five), "/n", false},
      {Tag(Op::Equal, &fiveDouble), "/i", false},
      {Tag(Op::Equal, &fiveDouble), "/d", true},
      {Tag(Op::Equal, &fiveUnsigned), "/i", true},
      {Tag(Op::Equal, &on), "/t", true},
      {Tag(Op::Equal, &bit), "/t", true},
      {Tag(Op::Equal, &bit), "/f", false},
      {Tag(Op::Equal, &onText), "/s", true},
      {Tag(Op::Equal, &onText), "/x", false},
      {Tag(Op::Equal, nullptr), "/i", false},
      {Tag(Op::None, nullptr), "/b", false},
  };
  MqttJsonContext context(kPayload, std::strlen(kPayload));
  int row = 0;
  for (const auto& c : cases) {
    // Lookup gives null for a path that finds nothing, and Evaluate has to take that null, since
    // the presence rows depend on it. The row number, from 0, tells apart rows that share a path.
    EXPECT_EQ(MqttConstraintJSON(c.constraint).Evaluate(context.Lookup(c.path)), c.result)
        << "row " << row << " " << c.path;
    ++row;
  }
}

namespace {

// The value is kept as JSON text, so a comparison also sees its type: the string x is stored with
// its quotes, the number 5 without.
struct Written {
  std::int32_t tag;
  std::string json;
  bool operator==(const Written& other) const { return tag == other.tag && json == other.json; }
};

// GoogleTest uses this to print a failed comparison readably, as in 7=11.
std::ostream& operator<<(std::ostream& out, const Written& w) { return out << w.tag << "=" << w.json; }

MqttPathPair Pair(const std::string& path, std::uint32_t tag, std::vector<MqttConstraint> constraints = {}) {
  MqttPathPair pair;
  pair.path = path;
  pair.tagId = tag;
  pair.constraints = std::move(constraints);
  return pair;
}

// Works on a copy, so the constraint passed in goes on rejecting. With rejectMessage off a failed
// constraint drops only its own pair; with it on, the whole message.
MqttConstraint Skipping(MqttConstraint c) {
  c.rejectMessage = false;
  return c;
}

// What the message writes of the payload; the same whether its pointers
// are parsed for the payload or were parsed beforehand.
std::vector<Written> Apply(const MqttMessageIn& message, const std::string& payload, bool* result = nullptr) {
  // Index 0 holds the run that parses the pointers for the payload, index 1 the run with the
  // prepared ones.
  std::vector<Written> written[2];
  bool applied[2];
  const WebInterface::MqttMessageInPaths paths(message);
  for (int prepared = 0; prepared < 2; ++prepared) {
    // Each run gets a fresh context, so the second cannot profit from what the first has already
    // parsed or looked up.
    MqttJsonContext context(payload.data(), payload.size());
    // The value is turned into text at once, because it belongs to a document that ends with this
    // round's context.
    const auto write = [&](const rapidjson::Value& value, std::int32_t tag) {
      rapidjson::StringBuffer buffer;
      rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
      value.Accept(writer);
      written[prepared].push_back({tag, buffer.GetString()});
    };
    applied[prepared] = prepared ? WebInterface::ApplyMqttMessageIn(message, paths, context, write)
                                 : WebInterface::ApplyMqttMessageIn(message, context, write);
  }
  EXPECT_EQ(written[0], written[1]) << payload;
  EXPECT_EQ(applied[0], applied[1]) << payload;
  if (result) *result = applied[0];
  return written[0];
}

}  // namespace

TEST(MqttMessageInTest, PairsWriteWhatTheirConstraintsAccept) {
  // The same constraint serves both modes: as it stands it rejects the message, and wrapped in
  // Skipping it only drops the pair.
  const MqttConstraint above10 = Constant(MqttDataKind::Int64, Op::Greater, 10);
  MqttMessageIn plain, skipping, aborting, gated;
  plain.pairs = {Pair("/a", 7)};
  skipping.pairs = {Pair("/a", 7, {Skipping(above10)}), Pair("/b", 8)};
  // The rejecting pair comes first, so with a = 5 the message ends before /b is written, and the
  // expected list is empty.
  aborting.pairs = {Pair("/a", 7, {above10}), Pair("/b", 8)};
  // The pair with tag 0xFFFFFFFF is a pure condition: when g is 1 only tag 7 is written, and when
  // g is 0 the message is rejected.
  gated.pairs = {Pair("/g", 0xFFFFFFFF, {Constant(MqttDataKind::Int64, Op::Equal, 1)}), Pair("/a", 7)};
  // A false result means that the payload is not JSON as a whole, trailing text included, or that
  // a constraint rejected it. A path that finds nothing is no failure: the result is true with
  // nothing written.
  const struct {
    const MqttMessageIn& message;
    const char* payload;
    bool result;
    std::vector<Written> written;
  } cases[] = {
      {plain, "{\"a\":5}", true, {{7, "5"}}},
      {plain, "{\"b\":5}", true, {}},
      {plain, "plain text", false, {}},
      {plain, "{\"a\":5} trailing", false, {}},
      {skipping, "{\"a\":5,\"b\":2}", true, {{8, "2"}}},
      {skipping, "{\"a\":11,\"b\":2}", true, {{7, "11"}, {8, "2"}}},
      {aborting, "{\"a\":5,\"b\":2}", false, {}},
      {aborting, "{\"a\":11,\"b\":2}", true, {{7, "11"}, {8, "2"}}},
      {gated, "{\"g\":1,\"a\":\"x\"}", true, {{7, "\"x\""}}},
      {gated, "{\"g\":0,\"a\":\"x\"}", false, {}},
  };
  for (const auto& c : cases) {
    // Starting from the opposite of the expected result makes the check fail if Apply leaves it
    // unset.
    bool result = !c.result;
    EXPECT_EQ(Apply(c.message, c.payload, &result), c.written) << c.payload;
    EXPECT_EQ(result, c.result) << c.payload;
  }
}

TEST(MqttMessageInTest, ASkippedConstraintLeavesTheRestToNothing) {
  // After the first fails the value is gone: presence "absent" holds.
  MqttMessageIn message;
  // With a = 5 the first constraint fails and the second then holds on the missing value. That
  // must not bring the pair back: nothing is written, yet the message counts as applied.
  message.pairs = {Pair("/a", 7,
                        {Skipping(Constant(MqttDataKind::Int64, Op::Greater, 10)),
                         Skipping(Constant(MqttDataKind::Int64, Op::None, 0))})};
  bool result = false;
  EXPECT_TRUE(Apply(message, "{\"a\":5}", &result).empty());
  EXPECT_TRUE(result);
}

TEST(MqttMessageInTest, OnePayloadIsParsedAndLookedUpOnce) {
  const std::string payload = "{\"a\":[1,2]}";
  MqttJsonContext context(payload.data(), payload.size());
  // Comparing addresses shows the reuse: a second parse would build another document, and equal
  // contents alone would not reveal it.
  const rapidjson::Value* document = context.Parse();
  ASSERT_NE(document, nullptr);
  const rapidjson::Value* first = context.Lookup("/a/1");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetInt(), 2);
  EXPECT_EQ(context.Parse(), document);
  EXPECT_EQ(context.Lookup("/a/1"), first);
  EXPECT_EQ(context.Lookup("/a/2"), nullptr);

  MqttJsonContext broken("{", 1);
  EXPECT_EQ(broken.Parse(), nullptr);
  // The empty path names the whole document, so even it must give null after a failed parse.
  EXPECT_EQ(broken.Lookup(""), nullptr);
  // Nesting deeper than any stack would take is parsed without recursion.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  MqttJsonContext nested(deep.data(), deep.size());
  EXPECT_NE(nested.Parse(), nullptr);
}

// Brackets within strings do not count as nesting, escaped quotes do not
// end a string: neither hides a deep nesting behind them, nor makes a
// shallow payload fail.
TEST(MqttMessageInTest, StringsNeitherHideNorAddNesting) {
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  const std::string closing(100000, ']');
  const std::string opening(100000, '[');
  // The first three really are 100000 levels deep, behind a string that a careless scan would
  // misread: closing brackets, an escaped quote before them, and an escaped backslash whose
  // following quote does end the string. The last two are one level deep, with opening brackets
  // only inside strings.
  const std::string payloads[] = {
      "[\"" + closing + "\"," + deep + "]",
      "[\"\\\"" + closing + "\"," + deep + "]",
      "[\"\\\\\"," + deep + "]",
      "{\"" + opening + "\":\"" + opening + "\"}",
      "[\"\\\"" + opening + "\"]",
  };
  for (const std::string& payload : payloads) {
    MqttJsonContext context(payload.data(), payload.size());
    // Only the first eight characters are printed, since each payload is more than 100000
    // characters long.
    EXPECT_NE(context.Parse(), nullptr) << payload.substr(0, 8);
  }
}

// A pointer finds what a parsed JSON pointer finds, whether it is walked
// token by token or parsed: members, array indexes (no leading zeros, an
// empty token is no index), numeric member names, escapes and fragments.
TEST(MqttMessageInTest, PointersFindWhatAParsedPointerFinds) {
  // The names are awkward on purpose: an empty one, one that looks like an index, and two with the
  // characters a pointer must escape. "//" therefore finds 40, and "/m~0n" finds 60.
  const std::string payload =
      R"({"a":[10,[20,21],{"b":30}],"":{"":40},"0":{"1":50},"m~n":60,"p/q":70,"e":[],"s":"t","a b":80})";
  // 4294967296 is 2 to the power of 32, which in 32-bit arithmetic would become index 0 and
  // wrongly find 10. "/p/q" looks for q inside p, unlike "/p~1q", and "a" is no valid pointer
  // because it has no leading slash.
  const char* const paths[] = {"/a",
                               "/a/0",
                               "/a/1/1",
                               "/a/2/b",
                               "/a/00",
                               "/a/01",
                               "/a/3",
                               "/a/-",
                               "/a/",
                               "/a/x",
                               "/",
                               "//",
                               "/0/1",
                               "/0/2",
                               "/m~0n",
                               "/p~1q",
                               "/p/q",
                               "/e/",
                               "/e/0",
                               "/s/0",
                               "/s/",
                               "/a b",
                               "#/a/0",
                               "#/a%20b",
                               "",
                               "a",
                               "/a/1/",
                               "/a/99999999999",
                               "/a/4294967296",
                               "/a/1/0/0"};
  rapidjson::Document reference;
  reference.Parse(payload.c_str());
  ASSERT_FALSE(reference.HasParseError());
  MqttJsonContext context(payload.data(), payload.size());
  // The message serves only to have its pointers prepared: one pair per path in the same order, so
  // prepared[i] belongs to paths[i].
  MqttMessageIn message;
  for (const char* path : paths) {
    MqttPathPair pair;
    pair.path = path;
    message.pairs.push_back(pair);
  }
  const WebInterface::MqttMessageInPaths prepared(message);
  ASSERT_EQ(prepared.size(), message.pairs.size());
  std::size_t i = 0;
  for (const char* path : paths) {
    const rapidjson::Pointer pointer(path);
    // An invalid pointer counts as finding nothing; it must not reach Get, which requires a valid
    // one.
    const rapidjson::Value* expected = pointer.IsValid() ? pointer.Get(reference) : nullptr;
    const rapidjson::Value* found = context.Lookup(path);
    // Both must be null or neither, and the test stops here otherwise, because the comparison
    // below dereferences both.
    ASSERT_EQ(expected == nullptr, found == nullptr) << path;
    // Both lookups go to one context, so they must return the very same node. The reference is a
    // separate document and can only be compared by value.
    EXPECT_EQ(context.Lookup(prepared[i++]), found) << path;
    if (expected) {
      EXPECT_EQ(*expected, *found) << path;
    }
  }
}
