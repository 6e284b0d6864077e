#include <gtest/gtest.h>

#include "device/DateTime.h"
#include "platform/wince/Time.h"
#include "project/values/NumericValue.h"
#include "tags/clock/ClockComponentObserver.h"
#include "tags/store/InternalTags.h"
#include "tags/store/ValueManager.h"
#include "utility/WorkQueue.h"

using namespace KPN::Utility;

namespace {

class ClockComponentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wince::SetClockOffsetMs(0);
    ValueManager::Instance();
    InternalTags::Register();
  }
  void TearDown() override {
    ReleaseClockObservers(observers);
    WorkQueue::Instance().ProcessPending();
    ValueManager::Destroy();
    WorkQueue::Destroy();
    wince::SetClockOffsetMs(0);
    DateTime::SetDefaultUsFormat(false);
  }
  SystemClockObservers observers;
};

TEST_F(ClockComponentTest, SwitchValuesDriveTheClockOnTheGuiThread) {
  DateTime clock;
  Value* us = ValueManager::Instance()->GetValue(0x1000011);
  Value* dst = ValueManager::Instance()->GetValue(0x1000010);
  ASSERT_NE(us, nullptr);
  ASSERT_NE(dst, nullptr);
  us->Set(1u);
  InitSystemClock(clock, observers);
  EXPECT_TRUE(clock.IsUsFormat());  // taken from the value at set-up
  us->Set(0u);
  EXPECT_TRUE(clock.IsUsFormat());  // not before the GUI thread runs the change
  WorkQueue::Instance().ProcessPending();
  EXPECT_FALSE(clock.IsUsFormat());

  SYSTEMTIME before;
  GetLocalTime(&before);
  dst->Set(1u);
  WorkQueue::Instance().ProcessPending();
  SYSTEMTIME after;
  GetLocalTime(&after);
  EXPECT_EQ((before.wHour + 1) % 24, after.wHour);
}

TEST_F(ClockComponentTest, ComponentValuesAndLimits) {
  DateTime clock(5, 4, 3, 2, 1, 2030);
  clock.InitComponents();
  clock.month = 7;
  NumericValue<unsigned short> edit(0);
  ComponentToValue(clock, edit, 5);
  EXPECT_EQ(edit.GetUInt16(), 7);
  ApplyComponentLimits(clock, edit, 5);
  EXPECT_EQ(edit.GetLowerLimit(), 1);
  EXPECT_EQ(edit.GetUpperLimit(), 12);
}

}  // namespace
