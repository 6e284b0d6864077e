#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "device/BacklightKVB.h"
#include "device/GestureManager.h"
#include "device/LockWindowMover.h"
#include "device/TouchFactory.h"
#include "device/Touchscreen.h"
#include "tests/device/TouchTestSupport.h"

using namespace touchtest;
using KPN::Touch::Touchscreen;

namespace {

class TouchTest : public DeviceFixture {
 protected:
  void SetUp() override {
    DeviceFixture::SetUp();
    for (uint32_t id = 0x10000D2; id <= 0x10000DA; ++id) store.Add(id);
    defect = store.Add(77);
    host.systemValues[25] = &brightness;
    host.systemValues[131] = &blocked;
    Status(0x10);
    touch = KPN::Touch::FactoryKDX().Create(host, store);
  }
  void TearDown() override {
    touch.reset();
    DeviceFixture::TearDown();
  }
  // The simulated controller's raw bits: 1 locked, 2 disabled, none normal operation.
  void Status(uint32_t bits) { drivers::PutNumber("Touch.Status", ((bits & 0x20) ? 1 : 0) | ((bits & 0x08) ? 2 : 0)); }
  // Waits (bounded) until the mover has posted at least n moves.
  size_t WaitForMoves(size_t n) {
    for (int i = 0; i < 2000 && host.Requests("move").size() < n; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return host.Requests("move").size();
  }

  MapStore store;
  RecordingHost host;
  RecordingValue brightness, blocked;
  Value* defect = nullptr;
  std::unique_ptr<Touchscreen> touch;
};

class CountingTarget : public KPN::Touch::GestureTargetAbs {
 public:
  explicit CountingTarget(const void* object) : object(object) {}
  const void* GetGuiObject() const override { return object; }
  void BeginGesture() override { ++begins; }
  void EndGesture() override { ++ends; }
  bool OnSwipe(int kind, int32_t) override {
    swipes.push_back(kind);
    return takesSwipes;
  }
  const void* object;
  int begins = 0, ends = 0;
  std::vector<int> swipes;
  bool takesSwipes = false;
};

}  // namespace

TEST_F(TouchTest, DisableEnableCountAndEnableAll) {
  Status(0x08);
  EXPECT_FALSE(touch->Enable());  // nothing to undo
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(touch->Disable());
  EXPECT_EQ(touch->GetDisableCount(), 3);
  EXPECT_TRUE(touch->Enable());
  EXPECT_EQ(touch->GetDisableCount(), 2);
  touch->EnableAll();
  EXPECT_EQ(touch->GetDisableCount(), 0);
  EXPECT_EQ(drivers::GetNumber("Touch.Enabled", 9), 1u);
  EXPECT_TRUE(touch->Disable());
  Status(0x10);  // the controller no longer reports disabled: nothing to undo there
  EXPECT_FALSE(touch->Enable());
  touch->EnableAll();
  EXPECT_EQ(touch->GetDisableCount(), 1);
}

TEST_F(TouchTest, LockAndFailuresReportTheOperation) {
  EXPECT_TRUE(touch->Lock());
  EXPECT_EQ(drivers::GetNumber("Touch.LockCount", 0), 1u);
  drivers::PutNumber("Touch.Fail", 1);
  EXPECT_FALSE(touch->Lock());
  EXPECT_FALSE(touch->Disable());
  ASSERT_GE(messages->texts.size(), 2u);
  EXPECT_EQ(messages->texts[0], "Touchscreen: Failed to lock touchscreen due to HWAPI_Failure");
  EXPECT_EQ(messages->texts[1], "Touchscreen: Failed to disable touchscreen due to HWAPI_Failure");
  EXPECT_EQ(Touchscreen::OperationText(4), "!UNKNOWN! (id 4)");
}

TEST_F(TouchTest, IndicatorsFollowTheWindowMessage) {
  touch->Initialize();
  Status(0x20);
  touch->OnTouchLockMessage(4);
  EXPECT_TRUE(store.Bool(Touchscreen::kLockedTag));
  EXPECT_TRUE(blocked.GetBool());
  touch->SetDisabledIndicator(false);  // still locked at the controller: the blocked value stays
  EXPECT_TRUE(blocked.GetBool());
  Status(0x08);
  touch->OnTouchLockMessage(3);  // still disabled: only the locked tag clears
  EXPECT_FALSE(store.Bool(Touchscreen::kLockedTag));
  EXPECT_TRUE(blocked.GetBool());
  Status(0x10);
  touch->OnTouchLockMessage(3);
  EXPECT_FALSE(blocked.GetBool());
}

TEST_F(TouchTest, DefectEventsOpenOneWindowAndRaiseEachTime) {
  touch->SetDefectHandling(true, 77);
  touch->Initialize();
  touch->OnTouchDirty();
  touch->OnTouchDirty();
  EXPECT_EQ(host.Requests("open").size(), 1u);
  EXPECT_TRUE(defect->GetBool());
  touch->OnTouchFaulty();
  EXPECT_TRUE(host.IsWindowOpen(4));
  EXPECT_FALSE(host.IsWindowOpen(3));
  touch->OnTouchOk();
  EXPECT_TRUE(host.open.empty());
  EXPECT_FALSE(defect->GetBool());
  EXPECT_EQ(messages->ids, (std::vector<int>{10, 10, 10}));
}

TEST_F(TouchTest, DefectWindowsDisabledStillRaise) {
  touch->SetDefectHandling(false, 77);
  touch->Initialize();
  touch->OnTouchDirty();
  EXPECT_TRUE(host.open.empty());
  EXPECT_FALSE(defect->GetBool());
  EXPECT_EQ(messages->ids.size(), 1u);
}

TEST_F(TouchTest, LockedWindowMovesInsideTheScreenUntilEnabled) {
  touch->SetDisplayArea(800, 480);
  touch->Initialize();
  Status(0x20);
  touch->OnTouchLocked();
  EXPECT_TRUE(host.IsWindowOpen(1));
  EXPECT_TRUE(touch->IsMoverRunning());
  ASSERT_GE(WaitForMoves(1), 1u);
  for (auto& m : host.Requests("move")) {
    EXPECT_EQ(m.id, 1u);
    EXPECT_LT(m.x >> 16, 740);
    EXPECT_LT(m.y >> 16, 420);
    EXPECT_GE(m.x, 0);
    EXPECT_GE(m.y, 0);
  }
  touch->OnTouchEnable();
  EXPECT_FALSE(touch->IsMoverRunning());
  EXPECT_FALSE(host.IsWindowOpen(1));
  EXPECT_EQ(host.modalReleases, 1);
}

TEST_F(TouchTest, LockWhileDisabledKeepsTheDisabledWindow) {
  touch->Initialize();
  Status(0x28);
  touch->OnTouchDisable();
  EXPECT_TRUE(host.IsWindowOpen(2));
  touch->OnTouchLocked();
  EXPECT_TRUE(touch->IsLockedWindowShown());
  EXPECT_FALSE(host.IsWindowOpen(1));
  touch->OnTouchEnable();  // ends only the locked part
  EXPECT_TRUE(host.IsWindowOpen(2));
  EXPECT_TRUE(touch->IsMoverRunning());
  Status(0x10);
  touch->OnTouchEnable();
  EXPECT_FALSE(host.IsWindowOpen(2));
  EXPECT_FALSE(touch->IsMoverRunning());
}

TEST_F(TouchTest, MoverWithoutRoomStaysAtTheOrigin) {
  for (int32_t span : {0, -1, -500}) EXPECT_EQ(KPN::Touch::LockWindowMover::RandomOffset(span), 0);
  for (int i = 0; i < 100; ++i) {
    const int32_t v = KPN::Touch::LockWindowMover::RandomOffset(3);
    EXPECT_TRUE(v >= 0 && v < 3);
  }
  touch->SetDisplayArea(40, 0);
  touch->Initialize();
  Status(0x20);
  touch->OnTouchLocked();
  ASSERT_GE(WaitForMoves(1), 1u);
  EXPECT_EQ(host.Requests("move")[0].x, 0);
  EXPECT_EQ(host.Requests("move")[0].y, 0);
  touch->CloseLockWindows();
  EXPECT_FALSE(touch->IsMoverRunning());
}

TEST_F(TouchTest, UnlockingLoadsTheAnimationOnce) {
  touch->Initialize();
  Status(0x20);
  touch->OnTouchLocked();
  host.layers = 1;
  touch->OnTouchUnlocking();
  touch->OnTouchUnlocking();
  EXPECT_EQ(host.layers, 2u);
  EXPECT_TRUE(host.animationRunning);
  touch->OnTouchCancel();
  EXPECT_FALSE(host.animationRunning);
}

TEST_F(TouchTest, EnableEventSwitchesTheBacklightOn) {
  touch->Initialize();
  ASSERT_TRUE(touch->SwitchBacklightOff());
  EXPECT_TRUE(touch->IsBacklightOff());
  touch->OnTouchEnable();
  EXPECT_FALSE(touch->IsBacklightOff());
}

TEST_F(TouchTest, WebProcessNeverReportsStatusFailures) {
  auto web = KPN::Touch::FactoryKVB().Create(host, store);
  drivers::PutNumber("Touch.Fail", 1);
  EXPECT_FALSE(web->IsLocked());
  EXPECT_FALSE(web->SwitchBacklightOn());
  EXPECT_TRUE(messages->texts.empty());
  EXPECT_FALSE(touch->IsLocked());
  EXPECT_EQ(messages->texts.size(), 1u);
}

TEST(GestureManagerTest, GestureReachesTheTargetUnderThePosition) {
  int a = 0, b = 0, child = 0;
  CountingTarget first(&a), second(&b);
  auto& manager = KPN::Touch::GestureManager::Instance();
  manager.SetHitTest([&](int32_t x, int32_t) -> const void* { return x < 100 ? &child : nullptr; },
                     [&](const void* ancestor, const void* object) { return ancestor == &b && object == &child; });
  manager.Register(&first);
  manager.Register(&second);
  const int32_t x = 10, y = 10, far = 500;
  manager.SetGestureActive(true, nullptr, &y);
  EXPECT_FALSE(manager.IsGestureActive());
  manager.SetGestureActive(true, &x, &y);
  EXPECT_EQ(second.begins, 1);
  EXPECT_EQ(first.begins, 0);
  manager.SetGestureActive(false, nullptr, nullptr);
  manager.SetGestureActive(false, nullptr, nullptr);
  EXPECT_EQ(second.ends, 1);
  manager.SetGestureActive(true, &far, &y);
  EXPECT_TRUE(manager.IsGestureActive());
  EXPECT_EQ(manager.GetActiveTarget(), nullptr);
  manager.Unregister(&second);
  manager.Unregister(&first);
  KPN::Touch::GestureManager::Destroy();
}

// A view inside a scrolling screen: the inner one takes the gesture first,
// and a swipe it declines reaches the outer one.
TEST(GestureManagerTest, TheInnermostTargetComesFirstAndDeclinedSwipesGoOutwards) {
  // child lies in inner, inner lies in outer.
  int outerObject = 0, innerObject = 0, child = 0;
  CountingTarget outer(&outerObject), inner(&innerObject);
  auto& manager = KPN::Touch::GestureManager::Instance();
  manager.SetHitTest([&](int32_t, int32_t) -> const void* { return &child; },
                     [&](const void* ancestor, const void* object) {
                       if (ancestor == &outerObject) return object == &innerObject || object == &child;
                       return ancestor == &innerObject && object == &child;
                     });
  manager.Register(&outer);
  manager.Register(&inner);
  const int32_t x = 10, y = 10;
  EXPECT_FALSE(manager.Swipe(1, 0));  // no gesture yet
  manager.SetGestureActive(true, &x, &y);
  EXPECT_EQ(manager.GetActiveTarget(), &inner);
  EXPECT_EQ(inner.begins, 1);
  EXPECT_EQ(outer.begins, 0);
  EXPECT_FALSE(manager.Swipe(4, 0));
  EXPECT_EQ(inner.swipes, std::vector<int>{4});
  EXPECT_EQ(outer.swipes, std::vector<int>{4});
  inner.takesSwipes = true;
  EXPECT_TRUE(manager.Swipe(3, 0));
  EXPECT_EQ(outer.swipes.size(), 1u);
  // A target that goes away during the gesture is not offered more.
  manager.Unregister(&inner);
  outer.takesSwipes = true;
  EXPECT_TRUE(manager.Swipe(1, 0));
  EXPECT_EQ(inner.swipes.size(), 2u);
  manager.SetGestureActive(false, nullptr, nullptr);
  manager.Unregister(&outer);
  KPN::Touch::GestureManager::Destroy();
}
