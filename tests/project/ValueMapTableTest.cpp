// Value maps: the rules of a map tried in order against a tag's value, as
// signed 64-bit numbers, with constants widened without sign and operand
// tags read when compared; which tag changes concern a map; the section as
// the project writer lays it out, and damaged ones.

#include "tests/project/ProjectLoadFixture.h"

#include "project/tables/ValueMapTable.h"
#include "project/values/NumericValue.h"

#include <limits>

using namespace ProjectTest;
using KPN::DeSer::LoadMode;

namespace {

ValueMapRule Rule(std::uint8_t comparison, std::uint32_t operand, std::uint32_t result, Value* tag = nullptr) {
  ValueMapRule rule;
  rule.operandKind = tag ? ValueMapRule::OperandIsTag : 0;
  rule.comparison = comparison;
  rule.operand = operand;
  rule.result = result;
  rule.operandTag = tag;
  return rule;
}

struct CompareCase {
  std::uint8_t comparison;
  std::int64_t input;
  std::uint32_t operand;
  bool matches;
};

class RuleComparison : public ::testing::TestWithParam<CompareCase> {};

TEST_P(RuleComparison, ComparesTheInputWithTheWidenedConstant) {
  const CompareCase& c = GetParam();
  EXPECT_EQ(Rule(c.comparison, c.operand, 1).Matches(c.input), c.matches);
}

INSTANTIATE_TEST_SUITE_P(Codes, RuleComparison,
                         ::testing::Values(CompareCase{0, 7, 7, true}, CompareCase{0, 6, 7, false},  // equal
                                           CompareCase{1, 7, 7, true}, CompareCase{1, 8, 7, false},  // less or equal
                                           CompareCase{2, 6, 7, true}, CompareCase{2, 7, 7, false},  // less
                                           CompareCase{3, 7, 7, true}, CompareCase{3, 6, 7, false},  // greater or equal
                                           CompareCase{4, 8, 7, true}, CompareCase{4, 7, 7, false},  // greater
                                           CompareCase{5, 7, 7, false},
                                           CompareCase{0xFF, 7, 7, false},         // unknown codes
                                           CompareCase{2, -1, 0, true},            // -1 < 0
                                           CompareCase{2, -1, 0xFFFFFFFFu, true},  // no sign: 4294967295
                                           CompareCase{0, -1, 0xFFFFFFFFu, false},
                                           CompareCase{0, 4294967295LL, 0xFFFFFFFFu, true},
                                           CompareCase{4, std::numeric_limits<std::int64_t>::min(), 0, false}));

TEST(ValueMapTest, AnOperandTagIsReadWhenCompared) {
  NumericValue<std::int64_t> limit(-5);
  const ValueMapRule rule = Rule(ValueMapRule::Less, 1234, 1, &limit);
  EXPECT_TRUE(rule.Matches(-6));
  EXPECT_FALSE(rule.Matches(-5));
  limit.Set(std::int64_t(100));
  EXPECT_TRUE(rule.Matches(99));
}

TEST(ValueMapTest, TheFirstMatchingRuleWinsElseTheDefault) {
  ValueMap map;
  map.defaultResult = 9;
  EXPECT_EQ(map.Evaluate(0), 9u);  // no rules
  map.AddRule(Rule(ValueMapRule::Less, 10, 1));
  map.AddRule(Rule(ValueMapRule::Less, 20, 2));
  EXPECT_EQ(map.Evaluate(5), 1u);
  EXPECT_EQ(map.Evaluate(15), 2u);
  EXPECT_EQ(map.Evaluate(25), 9u);
}

// A map over an owner tag with one operand tag.
class ValueMapEvaluation : public ::testing::Test {
 protected:
  ValueMapEvaluation() {
    ValueMap map;
    map.defaultResult = 0xD;
    map.AddRule(Rule(ValueMapRule::Greater, 0, 0xA, &limit));
    table.Add(map);
  }

  NumericValue<int> owner{3};
  NumericValue<int> limit{2};
  NumericValue<int> other{0};
  ValueMapTable table;
};

TEST_F(ValueMapEvaluation, ConcernsTheMapWhenForcedOrOneOfItsTagsChanged) {
  std::uint32_t result = 0;
  EXPECT_TRUE(table.Evaluate(0, nullptr, &owner, true, result));
  EXPECT_EQ(result, 0xAu);
  limit.Set(std::int64_t(5));
  result = 0;
  EXPECT_TRUE(table.Evaluate(0, limit.GetData(), &owner, false, result));  // the operand tag
  EXPECT_EQ(result, 0xDu);
  result = 0;
  EXPECT_TRUE(table.Evaluate(0, owner.GetData(), &owner, false, result));  // the owner tag
  EXPECT_EQ(result, 0xDu);
  result = 1;
  EXPECT_FALSE(table.Evaluate(0, other.GetData(), &owner, false, result));  // an unrelated tag
  EXPECT_FALSE(table.Evaluate(0, nullptr, &owner, false, result));
  EXPECT_EQ(result, 1u);
  // Without an owner tag there is nothing to evaluate, only the answer.
  EXPECT_TRUE(table.Evaluate(0, limit.GetData(), nullptr, false, result));
  EXPECT_EQ(result, 1u);
}

TEST_F(ValueMapEvaluation, AnIndexBeyondTheTableConcernsNothing) {
  std::uint32_t result = 1;
  EXPECT_FALSE(table.Evaluate(1, nullptr, &owner, true, result));
  EXPECT_EQ(result, 1u);
  EXPECT_EQ(table.GetMap(1), nullptr);
}

struct RecordingControl {
  void SubscribeTag(Value* tag) { calls.push_back({true, tag}); }
  void UnsubscribeTag(Value* tag) { calls.push_back({false, tag}); }
  std::vector<std::pair<bool, Value*>> calls;
};

TEST_F(ValueMapEvaluation, SubscribesAControlToTheOperandTags) {
  RecordingControl control;
  table.Subscribe(0, control);
  table.Unsubscribe(0, control);
  table.Subscribe(1, control);  // beyond the table: nothing
  EXPECT_EQ(control.calls, (std::vector<std::pair<bool, Value*>>{{true, &limit}, {false, &limit}}));
}

// The section as the project writer lays it out, read by the runtime's
// load: operand tags are the project's tags, an unknown one counts as its id.
Fixtures::ProjectWriter Maps() {
  Fixtures::ProjectWriter w("maps");
  Fixtures::TagSpec t = Fixtures::SpecOf(Fixtures::CodeInt32);
  t.initial = -1;
  w.AddTag(t);  // tag 0
  t.initial = 50;
  w.AddTag(t);  // tag 1
  w.AddValueMap({7, {}});
  w.AddValueMap({0xD,
                 {{0, 2, 0, 0xA},     // < 0
                  {1, 1, 1, 0xB},     // <= tag 1
                  {1, 2, 300, 0xC},   // < 300: no such tag
                  {1, 9, 1, 0xE}}});  // an unknown code, on tag 1 again
  return w;
}

TEST_F(ProjectLoadTest, TheRuntimeLoadReadsTheValueMaps) {
  ASSERT_TRUE(Load(Maps(), LoadMode::Runtime)) << recorder->All();
  const ValueMapTable& table = project.GetValueMapTable();
  ASSERT_EQ(table.Size(), 2u);
  EXPECT_EQ(table.GetMap(0)->Evaluate(-100), 7u);
  const ValueMap& map = *table.GetMap(1);
  ASSERT_EQ(map.rules.size(), 4u);
  EXPECT_EQ(map.rules[1].operandTag, ValueOf(1));
  EXPECT_EQ(map.rules[2].operandTag, nullptr);
  EXPECT_EQ(map.operandTags, (std::vector<Value*>{ValueOf(1), ValueOf(1)}));
  EXPECT_EQ(map.Evaluate(-1), 0xAu);
  EXPECT_EQ(map.Evaluate(50), 0xBu);
  EXPECT_EQ(map.Evaluate(299), 0xCu);
  EXPECT_EQ(map.Evaluate(300), 0xDu);
  std::uint32_t result = 0;
  EXPECT_TRUE(table.Evaluate(1, nullptr, ValueOf(0), true, result));  // the tag's -1
  EXPECT_EQ(result, 0xAu);
}

TEST_F(ProjectLoadTest, TheToolReadsNoValueMaps) {
  ASSERT_TRUE(Load(Maps(), LoadMode::Tool)) << recorder->All();
  EXPECT_EQ(project.GetValueMapTable().Size(), 0u);
}

class DamagedValueMaps : public ProjectLoadTest, public ::testing::WithParamInterface<Fixtures::Break> {};

TEST_P(DamagedValueMaps, FailTheLoadAsAnUnreadableFile) {
  const std::string path = Maps().WriteTo(dir.Path(), GetParam());
  EXPECT_FALSE(LoadWritten(LoadMode::Runtime));
  ASSERT_FALSE(recorder->messages.empty());
  EXPECT_EQ(recorder->messages.back().text, "Can't find or read from file '" + path + "' !") << recorder->All();
  EXPECT_EQ(project.GetValueMapTable().Size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Damage, DamagedValueMaps,
                         ::testing::Values(Fixtures::Break::ValueMapCountHuge, Fixtures::Break::TruncateValueMaps));

}  // namespace
