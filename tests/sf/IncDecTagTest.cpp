/*
 * Steps a numeric tag up or down by 1 or 10 through the id of the function and checks that it
 * stays within its limits. Put places a fresh tag in the shared value store, Run calls the
 * function on it, and the test reads the result through the pointer Put returned. The store is
 * rebuilt around each test, so a tag never carries over.
 */
#include "tests/sf/SfTestSupport.h"

#include "project/values/NumericValue.h"
#include "sf/Functors.h"
#include "tags/store/ValueManager.h"

#include <gtest/gtest.h>

namespace {

const std::uint32_t Tag = 0x500;
const std::uint16_t Down1 = 0x0691, Down10 = 0x0692, Up1 = 0x0693, Up10 = 0x0694;

class IncDecTagTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ValueManager::Destroy();
    ValueManager::Instance()->AddBucket(Tag, 1);
  }
  void TearDown() override { ValueManager::Destroy(); }

  // The store takes ownership; the returned pointer is only good until the tag is replaced or the
  // store destroyed.
  template <class T>
  NumericValueBase<T>* Put(T value, T lower, T upper) {
    NumericValue<T>* tag = new NumericValue<T>(value);
    tag->SetLowerLimit(lower);
    tag->SetUpperLimit(upper);
    ValueManager::Instance()->SetValue(Tag, KPN::Utility::OptionalOwner<Value>::Own(tag));
    return tag;
  }
  bool Run(std::uint16_t id) {
    SF::Completion none;
    return SF::IncDecTag(nullptr)(id, SF::Param(25, Tag), SF::Param(9, 0xFFFFu), nullptr, -1, SF::Caller::Screen, none);
  }
};

TEST_F(IncDecTagTest, IntegerStepsStayWithinTheLimits) {
  struct Case {
    std::uint16_t id;
    int value, lower, upper, after;
  };
  const Case cases[] = {
      {Up10, 95, 0, 100, 95},   // would cross the upper limit: unchanged, not clamped
      {Up10, 90, 0, 100, 100},  // reaches it
      {Up1, 99, 0, 100, 100},  {Down1, 10, 10, 100, 10}, {Down1, 11, 10, 100, 10}, {Down10, -5, -20, 20, -15},
  };
  for (const Case& c : cases) {
    NumericValueBase<int>* tag = Put<int>(c.value, c.lower, c.upper);
    EXPECT_TRUE(Run(c.id));
    EXPECT_EQ(c.after, tag->GetValue()) << std::hex << c.id << std::dec << " from " << c.value;
  }
}

// Unsigned 0 - 1 would wrap to 4294967295, and 5 - 10 to a huge 64-bit number, so the lower limit
// has to be tested without wrapping.
TEST_F(IncDecTagTest, UnsignedZeroDoesNotWrapAndFloatsStepInDoubles) {
  NumericValueBase<unsigned int>* u = Put<unsigned int>(0, 0, 100);
  EXPECT_TRUE(Run(Down1));
  EXPECT_EQ(0u, u->GetValue());
  NumericValueBase<std::uint64_t>* big = Put<std::uint64_t>(5, 0, 100);
  EXPECT_TRUE(Run(Down10));
  EXPECT_EQ(5u, big->GetValue());
  NumericValueBase<float>* f = Put<float>(0.5f, -10.0f, 10.0f);
  EXPECT_TRUE(Run(Up1));
  EXPECT_FLOAT_EQ(1.5f, f->GetValue());
}

// An empty bucket gives false. So does 0x0690, one below the first id handled, even with a tag
// present.
TEST_F(IncDecTagTest, WithoutATagOrForAnotherIdNothingHappens) {
  EXPECT_FALSE(Run(Up1));
  NumericValueBase<int>* tag = Put<int>(3, 0, 10);
  EXPECT_FALSE(Run(0x0690));
  EXPECT_EQ(3, tag->GetValue());
}

}  // namespace
