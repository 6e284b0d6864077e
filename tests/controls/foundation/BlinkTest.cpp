// The blink manager on a controllable kit clock, and the start and stop
// rules of the blink binding.
#include "ControlRecords.h"
#include "TestScreen.h"

#include "controls/foundation/BackgroundLayer.h"
#include "controls/foundation/ShapeObject.h"
#include "platform/guikit/CGUICompositeObject.h"
#include "platform/guikit/CGUITimer.h"
#include "platform/guikit/CGfxWrap.h"
#include "project/values/BoolValue.h"
#include "render/BlinkManager.h"

#include <gtest/gtest.h>

using namespace KPN::Controls;
using ControlRecords::Colour;
using ControlRecords::Item;

namespace {

// Time comes from the field now instead of a real clock, so none passes unless a test calls
// Advance. The fixture outlives a test's locals, so objects held by the test itself have to leave
// root before it returns.
class BlinkFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // The clock reads this fixture through the captured pointer, so TearDown has to take it back
    // before the fixture is destroyed.
    CGUITimer::Instance().SetClock([this] { return now; });
    BlinkManager::Install(&manager);
    gfx.ResetInvalidation();
  }
  void TearDown() override {
    manager.Clear();
    BlinkManager::Install(nullptr);
    CGUITimer::Instance().SetClock(nullptr);
    ValueManager::Destroy();
  }
  // The clock moves first and the timers run once afterwards, so a step is seen as one jump. To
  // test an edge, take two steps: 499 and then 1.
  void Advance(uint32_t ms) {
    now += ms;
    CGUITimer::Instance().Process();
  }
  // The graphics wrapper gives one rectangle, so this tells that the redraw area overlaps the
  // object, not which object asked for it. Boxes in one test therefore stand apart.
  bool Invalidated(const CGUIObject& o) {
    const CGUIRect r = gfx.GetInvalidatedRect();
    return gfx.IsInvalidated() && r.Intersect(o.GetAbsRect()).IsComprehensive();
  }

  uint32_t now = 1000;
  CGfxWrap gfx{800, 480};
  BlinkManager manager;
  CGUICompositeObject root{nullptr, 0, 0, eC_FromInt(800), eC_FromInt(480)};
};

CGUIObject* Box(CGUICompositeObject* parent, int x) {
  return new CGUIObject(parent, eC_FromInt(x), eC_FromInt(10), eC_FromInt(20), eC_FromInt(20));
}

}  // namespace

// The phase flips every 500 ms. From the start at 1000 it is hidden at 1500, shown at 2000 and
// hidden at 2500, where the box is removed. 3000 passes without a flip, and once the box is added
// again the flip to shown comes at 3500.
TEST_F(BlinkFixture, PhaseOnAfter500AndOffAfter1000WhileAnObjectIsRegistered) {
  CGUIObject* box = Box(&root, 10);
  EXPECT_TRUE(manager.Add(box));
  EXPECT_FALSE(manager.Add(box));  // one entry
  EXPECT_TRUE(manager.IsAnimating());
  Advance(499);
  EXPECT_FALSE(manager.IsHiddenPhase());
  Advance(1);
  EXPECT_TRUE(manager.IsHiddenPhase());
  EXPECT_TRUE(Invalidated(*box));
  Advance(500);
  EXPECT_FALSE(manager.IsHiddenPhase());

  // Removing the last object stops the timer and keeps the phase.
  Advance(500);
  EXPECT_TRUE(manager.IsHiddenPhase());
  EXPECT_TRUE(manager.Remove(box));
  EXPECT_FALSE(manager.Remove(box));
  EXPECT_FALSE(manager.IsAnimating());
  Advance(500);
  EXPECT_TRUE(manager.IsHiddenPhase());
  manager.Add(box);
  Advance(500);
  EXPECT_FALSE(manager.IsHiddenPhase());  // went on from the phase reached
  // Clear starts again from off.
  Advance(500);
  // The step before has brought the hidden phase back, so the check below shows that Clear itself
  // resets it; Remove would have kept it.
  manager.Clear();
  EXPECT_FALSE(manager.IsHiddenPhase());
  EXPECT_FALSE(manager.IsAnimating());
}

TEST_F(BlinkFixture, OnlyVisibleUncoveredObjectsAreRedrawn) {
  CGUIObject* shown = Box(&root, 10);
  CGUIObject* hidden = Box(&root, 100);
  CGUIObject* covered = Box(&root, 200);
  hidden->SetInvisible(true);
  manager.SetCoverCheck([covered](CGUIObject* o) { return o == covered; });
  for (CGUIObject* o : {shown, hidden, covered}) manager.Add(o);
  gfx.ResetInvalidation();
  Advance(500);
  EXPECT_TRUE(Invalidated(*shown));
  EXPECT_FALSE(Invalidated(*covered));
  EXPECT_FALSE(gfx.GetInvalidatedRect()
                   .Intersect(CGUIRect::FromSize(eC_FromInt(100), eC_FromInt(10), eC_FromInt(20), eC_FromInt(20)))
                   .IsComprehensive());
  EXPECT_EQ(manager.GetCount(), 3u);  // they stay registered
  // Removing one of several keeps the timer running.
  manager.Remove(shown);
  EXPECT_TRUE(manager.IsAnimating());
}

namespace {

// A shape whose blink binding reads flags and the two tag ids from its record.
std::unique_ptr<ShapeObject> BlinkingShape(TestScreen* screen, uint8_t flags, uint32_t tag1, uint32_t tag2) {
  Item item(10, 10, 50, 50);
  auto shape =
      ControlRecords::Shape(true, 1, Colour(0, 0xFF000000), Colour(0, 0xFFFF0000), flags, false, true, tag1, tag2);
  // Both records are locals of this function, so the shape has to take what it needs from them in
  // its constructor.
  return std::unique_ptr<ShapeObject>(new ShapeObject(screen, item.Data(), shape.data()));
}

// Three bits for each condition: use it, bind it to a tag, and the tag value at which it holds.
// The first group gives 0x0E, both together 0x7E.
const uint8_t kUse1 = 0x02, kTag1 = 0x04, kValue1 = 0x08, kUse2 = 0x10, kTag2 = 0x20, kValue2 = 0x40;

}  // namespace

TEST_F(BlinkFixture, AnUnboundConditionBlinksFromStart) {
  TestScreen screen;
  auto shape = BlinkingShape(&screen, kUse1, 0xFFFFFFFF, 0xFFFFFFFF);
  root.AddObject(shape.get());
  shape->StartBlinking();
  EXPECT_TRUE(manager.Contains(shape.get()));
  EXPECT_TRUE(screen.pairs.empty());
  root.RemoveObject(shape.get());
}

// The tag bit is set but the id 0xFFFFFFFF names no tag, so the condition can't hold. Without that
// bit, as in the test above, it holds at once.
TEST_F(BlinkFixture, ATagBoundConditionWithoutTagNeverHolds) {
  TestScreen screen;
  auto shape = BlinkingShape(&screen, kUse1 | kTag1 | kValue1, 0xFFFFFFFF, 0xFFFFFFFF);
  shape->StartBlinking();
  EXPECT_FALSE(manager.Contains(shape.get()));
  EXPECT_TRUE(screen.pairs.empty());
}

TEST_F(BlinkFixture, BothTagsForValueOneStartOnEitherAndStopVisibleWhenBothClear) {
  NumericValue<bool> a, b;
  TestScreen::Register(21, &a);
  TestScreen::Register(22, &b);
  TestScreen screen;
  auto shape = BlinkingShape(&screen, kUse1 | kTag1 | kValue1 | kUse2 | kTag2 | kValue2, 21, 22);
  root.AddObject(shape.get());
  shape->StartBlinking();
  EXPECT_FALSE(manager.Contains(shape.get()));
  b.Set(true);
  shape->OnTagChanged(b.GetData());
  EXPECT_TRUE(manager.Contains(shape.get()));
  a.Set(true);
  shape->OnTagChanged(a.GetData());
  b.Set(false);
  shape->OnTagChanged(b.GetData());
  EXPECT_TRUE(manager.Contains(shape.get()));  // a still holds
  shape->SetInvisible(true);                   // caught in its hidden look
  a.Set(false);
  shape->OnTagChanged(a.GetData());
  EXPECT_FALSE(manager.Contains(shape.get()));
  // Stopping has to show the shape again, or one caught in the hidden phase would stay gone.
  EXPECT_FALSE(shape->IsInvisible());
  root.RemoveObject(shape.get());
}

// With one bound condition, blinking goes on after the tag falls back to 0. The stop in the test
// above comes with two bound conditions, when both are clear.
TEST_F(BlinkFixture, OneBoundConditionDoesNotStopWhenItsTagChangesBack) {
  NumericValue<bool> a;
  TestScreen::Register(21, &a);
  TestScreen screen;
  auto shape = BlinkingShape(&screen, kUse1 | kTag1 | kValue1, 21, 0xFFFFFFFF);
  shape->StartBlinking();
  a.Set(true);
  shape->OnTagChanged(a.GetData());
  EXPECT_TRUE(manager.Contains(shape.get()));
  a.Set(false);
  shape->OnTagChanged(a.GetData());
  EXPECT_TRUE(manager.Contains(shape.get()));
}

// The state number picks the layer, and the last argument of BackgroundLayer marks it as blinking.
// Leaving that state takes the control out of the manager again.
TEST_F(BlinkFixture, ABlinkingLayerRegistersItsControlWhenItsStateIsShown) {
  ScreenControl control(&root, nullptr);
  control.AddLayer(new BackgroundLayer(&control, nullptr, 0xFF0000FF, 0xFFFFFFFF, false));
  control.AddLayer(new BackgroundLayer(&control, nullptr, 0xFF0000FF, 0xFFFFFFFF, true));
  EXPECT_FALSE(manager.Contains(&control));  // state 0 shows the first layer
  control.SetState(1);
  EXPECT_TRUE(manager.Contains(&control));
  control.SetState(0);
  EXPECT_FALSE(manager.Contains(&control));
  root.RemoveObject(&control);
}
