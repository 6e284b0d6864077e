// Gesture listener and control: pinch factors, pans, what a pinch swallows,
// and activation through the gesture manager.
#include "controls/graph/GestureControl.h"

#include "platform/guikit/CGUIEvent.h"
#include "tests/controls/foundation/TestScreen.h"
#include "tests/controls/graph/GraphTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace KPN::Controls;
using GraphTest::kPx;

namespace {

// Inheriting the base's constructors lets one recorder wrap both the bare listener and the
// control, which takes a parent, a screen and a rectangle. The overrides replace the base's
// reactions, so the tests see just the arguments that were passed on.
template <class Base>
class Recording : public Base {
 public:
  using Base::Base;
  void OnPinch(int32_t x, int32_t y, int32_t factor, int32_t dx, int32_t dy) override {
    pinches.push_back({x, y, factor, dx, dy});
  }
  void OnGestureState(int32_t state) override { states.push_back(state); }
  void OnPan(int32_t x, int32_t y, int32_t info, int32_t distance) override { pans.push_back({x, y, info, distance}); }
  std::vector<std::vector<int32_t>> pinches, pans;
  std::vector<int32_t> states;
};

struct PlainListener : GestureListener {};

// The event carries the record's address as an integer, so the record must live until
// OnGestureEvent returns. A temporary from Pinch does, because it lasts to the end of the full
// expression.
bool Send(GestureListener& l, const TouchGestureRecord& r) {
  CGUIEvent event(ET_GESTURE);
  event.SetValue(reinterpret_cast<intptr_t>(&r));
  return l.OnGestureEvent(event);
}

TouchGestureRecord Pinch(int x, int y, int distance) {
  TouchGestureRecord r;
  r.x = x;
  r.y = y;
  r.distance = distance;
  r.kind = TouchGestureRecord::kPinch;
  return r;
}

}  // namespace

TEST(GestureControlTest, PinchFactorsFromTheDistances) {
  Recording<PlainListener> l;
  EXPECT_FALSE(Send(l, Pinch(10, 10, 100)));  // not active
  l.ActivateGesture();
  EXPECT_TRUE(Send(l, Pinch(10, 10, 100)));  // the first one only remembers
  EXPECT_TRUE(l.pinches.empty());
  EXPECT_FALSE(l.IsInGesture());

  EXPECT_TRUE(Send(l, Pinch(10, 10, 100)));
  // The factor is the remembered distance over the new one: 100 / 200 = 0.5, or 0x8000 in 16.16.
  // The centre moved from 10,10 to 14,7, which gives the offsets 4 and -3.
  EXPECT_TRUE(Send(l, Pinch(14, 7, 200)));  // spreading: below 1.0
  EXPECT_TRUE(Send(l, Pinch(14, 7, 0)));    // fingers together: nothing
  // The zero distance must not replace the remembered 200, since 200 / 100 = 2.0 is expected here.
  EXPECT_TRUE(Send(l, Pinch(14, 7, 100)));
  const std::vector<std::vector<int32_t>> expected = {
      {10 * kPx, 10 * kPx, 0x10000, 0, 0},
      {14 * kPx, 7 * kPx, 0x8000, 4 * kPx, -3 * kPx},
      {14 * kPx, 7 * kPx, 0x20000, 0, 0},
  };
  EXPECT_EQ(l.pinches, expected);
  EXPECT_TRUE(l.IsInGesture());

  // After a reset the first pinch never zooms.
  l.ResetGesture();
  EXPECT_EQ(l.states, std::vector<int32_t>{-1});
  EXPECT_FALSE(l.IsGestureActive());
  l.ActivateGesture();
  // Had the old distance of 100 survived the reset, this would report a fourth pinch with factor
  // 2.0.
  Send(l, Pinch(1, 1, 50));
  EXPECT_EQ(l.pinches.size(), 3u);
}

TEST(GestureControlTest, PansAndWhatAPinchSwallows) {
  Recording<PlainListener> l;
  l.ActivateGesture();
  TouchGestureRecord pan;
  pan.x = 5;
  pan.y = 6;
  pan.direction = 4;
  pan.amount = 30;
  pan.kind = TouchGestureRecord::kPan;
  EXPECT_TRUE(Send(l, pan));
  // Position and amount arrive scaled from whole pixels to fixed point, while the direction is
  // passed through unchanged.
  EXPECT_EQ(l.pans, (std::vector<std::vector<int32_t>>{{5 * kPx, 6 * kPx, 4, 30 * kPx}}));
  TouchGestureRecord other;
  other.kind = 3;
  EXPECT_FALSE(Send(l, other));

  const CGUIEvent down(ET_LBUTTONDOWN), move(ET_MOUSEMOVE_DOWN), up(ET_LBUTTONUP);
  EXPECT_FALSE(l.OnGestureEvent(down));  // no pinch yet
  Send(l, Pinch(0, 0, 10));
  // A second pinch is needed, because the first one only stores its distance and does not yet
  // begin a gesture.
  Send(l, Pinch(0, 0, 20));
  EXPECT_TRUE(l.OnGestureEvent(down));
  EXPECT_FALSE(l.OnGestureEvent(move));
  EXPECT_FALSE(l.OnGestureEvent(up));
}

TEST(GestureControlTest, TheManagerStartsAndEndsGesturesOverTheControl) {
  TestScreen screen;
  Recording<GestureControl> control(nullptr, &screen, CGUIRect(0, 0, 50 * kPx, 40 * kPx));
  EXPECT_EQ(control.GetWidth(), 50 * kPx);
  EXPECT_FALSE(control.IsFocussable());
  KPN::Touch::GestureManager& manager = KPN::Touch::GestureManager::Instance();
  // The hit test returns the CGUIObject address because the other function compares raw pointers,
  // and a different base of the same control could have another address.
  manager.SetHitTest([&](int32_t, int32_t) -> const void* { return static_cast<CGUIObject*>(&control); },
                     [](const void* a, const void* b) { return a == b; });
  const int32_t x = 10 * kPx, y = 10 * kPx;
  manager.SetGestureActive(true, &x, &y);
  EXPECT_TRUE(control.IsGestureActive());
  EXPECT_TRUE(control.IsFocussable());

  const TouchGestureRecord first = Pinch(10, 10, 100), second = Pinch(10, 10, 50);
  control.DoGesture(reinterpret_cast<intptr_t>(&first));
  control.DoGesture(reinterpret_cast<intptr_t>(&second));
  ASSERT_EQ(control.pinches.size(), 1u);
  EXPECT_EQ(control.pinches[0][2], 0x20000);

  manager.SetGestureActive(false, nullptr, nullptr);
  EXPECT_FALSE(control.IsGestureActive());
  EXPECT_FALSE(control.IsFocussable());
  EXPECT_EQ(control.states, std::vector<int32_t>{-1});
  // The manager is a singleton that outlives this test, and its hit test holds a reference to the
  // local control, so empty functions must replace it.
  manager.SetHitTest(KPN::Touch::GestureManager::HitTest(), KPN::Touch::GestureManager::Contains());
}
