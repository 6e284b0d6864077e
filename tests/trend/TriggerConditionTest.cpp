/*
 * Checks how a trigger condition compares a tag's value with the reference in a 16-byte record.
 * The tests build a record, hand it with a value to MakeTriggerCondition and ask IsMet, in places
 * again after changing the value. A condition therefore has to follow its value, and it outlives
 * the temporary record it was made from.
 */
#include "project/values/BoolValue.h"
#include "project/values/NumericValue.h"
#include "trend/TriggerCondition.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// The reference fills bytes 4 to 11 in host byte order and the operator is byte 12; the rest stays
// 0.
std::vector<unsigned char> Record(std::uint64_t reference, std::uint8_t op) {
  std::vector<unsigned char> r(16, 0);
  std::memcpy(&r[4], &reference, 8);
  r[12] = op;
  return r;
}

TEST(TriggerCondition, SignedAndUnsignedReadTheSameBytes) {
  NumericValue<short> s(0);
  // As a short, 0xFFFF is -1: 0 and -1 meet operator 4, -2 does not. Unsigned, it is 65535.
  auto c = Trend::MakeTriggerCondition(s, Record(0xFFFF, 4).data());
  ASSERT_TRUE(c);
  EXPECT_TRUE(c->IsMet());
  s.Set(short(-1));
  EXPECT_TRUE(c->IsMet());
  s.Set(short(-2));
  EXPECT_FALSE(c->IsMet());

  NumericValue<unsigned short> u(65534);
  auto cu = Trend::MakeTriggerCondition(u, Record(0xFFFF, 4).data());
  EXPECT_FALSE(cu->IsMet());
  u.Set((unsigned short)65535);
  EXPECT_TRUE(cu->IsMet());
}

TEST(TriggerCondition, OperatorsAndNoTrigger) {
  NumericValue<int> v(5);
  const struct {
    std::uint8_t op;
    int ref;
    bool met;
  } cases[] = {{0, 5, true}, {1, 6, true}, {1, 5, false}, {2, 5, true}, {3, 4, true}, {3, 5, false}, {4, 5, true}};
  for (const auto& c : cases)
    EXPECT_EQ(c.met, Trend::MakeTriggerCondition(v, Record(std::uint32_t(c.ref), c.op).data())->IsMet())
        << int(c.op) << " " << c.ref;
  // These operators give an empty pointer, so callers must test it before use.
  EXPECT_FALSE(Trend::MakeTriggerCondition(v, Record(5, 0x0D).data()));
  EXPECT_FALSE(Trend::MakeTriggerCondition(v, Record(5, 7).data()));
}

TEST(TriggerCondition, BoolAndFloat) {
  NumericValue<bool> b(false);
  auto c = Trend::MakeTriggerCondition(b, Record(1, 2).data());
  EXPECT_TRUE(c->IsMet());
  b.Set(true);
  EXPECT_TRUE(c->IsMet());

  NumericValue<float> f(std::numeric_limits<float>::quiet_NaN());
  float ref = 1.0f;
  std::uint32_t bits;
  std::memcpy(&bits, &ref, 4);
  // NaN equals nothing, so this stays unmet until 1.0 arrives.
  auto cf = Trend::MakeTriggerCondition(f, Record(bits, 0).data());
  EXPECT_FALSE(cf->IsMet());
  f.Set(1.0f);
  EXPECT_TRUE(cf->IsMet());
}

}  // namespace
