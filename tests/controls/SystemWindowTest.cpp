/*
 * Drives a system window against a real kit parent with two children and a table of animation
 * frames. The window passes moves, animation requests and raising on to its display object, so the
 * checks read the results from that object, from the parent's child order and from the indexes the
 * source was asked for. A missing display object, a missing parent or a display object without
 * animation support turns the requests that need them into no-ops.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "controls/foundation/AnimatedObjectNull.h"
#include "controls/foundation/AnimationLayer.h"
#include "controls/foundation/AnimationSourceAbs.h"
#include "controls/foundation/FrameProperties.h"
#include "controls/foundation/SystemWindow.h"
#include "platform/guikit/CGUICompositeObject.h"

using KPN::Controls::AnimatedObjectNull;
using KPN::Controls::AnimationLayer;
using KPN::Controls::FrameProperties;
using KPN::Controls::SystemWindow;

namespace {

// Animation 3 has the frames 31, 32, 33; every other index is unknown.
class TableSource : public KPN::Controls::AnimationSourceAbs {
 public:
  std::vector<ImageResource_t> GetAnimationImages(uint32_t index) override {
    asked.push_back(index);
    return index == 3 ? std::vector<ImageResource_t>{31, 32, 33} : std::vector<ImageResource_t>{};
  }
  // Records each request, so a test can tell "never asked" from "asked and got no frames".
  std::vector<uint32_t> asked;
};

class SystemWindowTest : public ::testing::Test {
 protected:
  SystemWindowTest() : parent(nullptr, 0, 0, eC_FromInt(800), eC_FromInt(480)) {
    // The child order matters for the raise tests: display is added first and becomes child 0,
    // other becomes child 1. Both are created with new and released by the parent.
    display = new AnimatedObjectNull(&parent, 0, 0, eC_FromInt(60), eC_FromInt(60));
    other = new CGUIObject(&parent, 0, 0, eC_FromInt(10), eC_FromInt(10));
  }
  CGUICompositeObject parent;  // owns the children
  AnimatedObjectNull* display;
  CGUIObject* other;
  TableSource source;
};

TEST_F(SystemWindowTest, EveryOperationWithoutDisplayObjectChangesNothing) {
  SystemWindow window(&parent, nullptr, source);
  window.Move(eC_FromInt(100), eC_FromInt(50));
  window.LoadAnimation(3);
  window.RunAnimation(true);
  window.Raise();
  EXPECT_EQ(window.GetAnimationLayerCount(), 0u);
  EXPECT_TRUE(source.asked.empty());
  EXPECT_EQ(display->GetLayerCount(), 0u);
  EXPECT_FALSE(display->IsRunning());
  EXPECT_EQ(display->GetRelXPos(), 0);
  // An unchanged child order shows that Raise did nothing either.
  ASSERT_EQ(parent.GetNumberOfChildren(), 2u);
  EXPECT_EQ(parent.GetChild(0), display);
  EXPECT_EQ(parent.GetChild(1), other);
}

TEST_F(SystemWindowTest, MoveSetsTheFixedPointPosition) {
  SystemWindow window(&parent, display, source);
  // The added 0x8000 must come back unchanged, so Move may not round the value to a whole
  // position.
  window.Move(eC_FromInt(739), eC_FromInt(419) + 0x8000);
  EXPECT_EQ(display->GetRelXPos(), eC_FromInt(739));
  EXPECT_EQ(display->GetRelYPos(), eC_FromInt(419) + 0x8000);
}

TEST_F(SystemWindowTest, LoadingTwiceAddsASecondLayer) {
  SystemWindow window(&parent, display, source);
  window.LoadAnimation(3);
  EXPECT_EQ(window.GetAnimationLayerCount(), 1u);
  // Loading does not replace or reuse the layer of the same animation. A caller that wants it once
  // must check the layer count first.
  window.LoadAnimation(3);
  EXPECT_EQ(window.GetAnimationLayerCount(), 2u);

  // Index 1 is the layer of the second load. It must be complete in itself: tied to the display
  // object, with all three frames and the default properties.
  const AnimationLayer* layer = display->GetLayer(1);
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->GetInterface(), display);
  EXPECT_EQ(layer->GetFrames(), (std::vector<ImageResource_t>{31, 32, 33}));
  EXPECT_EQ(layer->GetProperties().bytes, FrameProperties().bytes);
}

TEST_F(SystemWindowTest, AnUnknownAnimationStillAddsAnEmptyLayer) {
  SystemWindow window(&parent, display, source);
  // The source returns no frames for 9, yet the layer count still goes up, so a count above zero
  // does not prove that there is something to show.
  window.LoadAnimation(9);
  ASSERT_EQ(window.GetAnimationLayerCount(), 1u);
  EXPECT_TRUE(display->GetLayer(0)->GetFrames().empty());
}

TEST_F(SystemWindowTest, RunAnimationStartsAndStops) {
  SystemWindow window(&parent, display, source);
  window.RunAnimation(true);
  EXPECT_TRUE(display->IsRunning());
  window.RunAnimation(false);
  EXPECT_FALSE(display->IsRunning());
}

TEST_F(SystemWindowTest, RaisePutsTheDisplayObjectOnTop) {
  SystemWindow window(&parent, display, source);
  window.Raise();
  ASSERT_EQ(parent.GetNumberOfChildren(), 2u);
  // Raising moves display from child 0 to the last place, and other drops to 0. The last child is
  // the topmost one, and the parent stays the same.
  EXPECT_EQ(parent.GetChild(0), other);
  EXPECT_EQ(parent.GetChild(1), display);
  EXPECT_EQ(display->GetParent(), &parent);
}

TEST_F(SystemWindowTest, APlainKitObjectMovesButHasNoAnimation) {
  SystemWindow window(&parent, other, source);
  // The display object here is a plain kit object that cannot hold layers, so the load ends before
  // the source is asked.
  window.LoadAnimation(3);
  window.RunAnimation(true);
  EXPECT_EQ(window.GetAnimationLayerCount(), 0u);
  EXPECT_TRUE(source.asked.empty());
  window.Move(eC_FromInt(5), eC_FromInt(6));
  EXPECT_EQ(other->GetRelXPos(), eC_FromInt(5));
}

TEST_F(SystemWindowTest, WithoutParentRaiseLeavesTheObjectWhereItIs) {
  // The window gets no parent although its display object has one. Raise works through the parent
  // given to the window and does not look up the object's own.
  SystemWindow window(nullptr, display, source);
  window.Raise();
  EXPECT_EQ(parent.GetChild(0), display);
  EXPECT_EQ(display->GetParent(), &parent);
}

TEST_F(SystemWindowTest, AnswersAsScreenObject9005) {
  SystemWindow window(&parent, nullptr, source);
  // Read through the base class reference, so the answers are those that code knowing only screen
  // objects gets. They do not depend on a display object, which is null here.
  const KPN::Controls::ScreenObject& object = window;
  EXPECT_TRUE(object.GetFlag());
  EXPECT_EQ(object.GetTypeId(), 9005);
  EXPECT_EQ(object.GetIndex(), -1);
}

TEST(FramePropertiesTest, DefaultRecord) {
  // All 47 bytes are compared, so every byte not set below must be zero.
  std::array<uint8_t, 47> expected{};
  const uint8_t silver[] = {0xC0, 0xC0, 0xC0, 0xFF};
  // Fills three groups of four bytes: 10 to 13 and 14 to 17 with the silver colour, 27 to 30 with
  // 0xFF.
  for (int i = 0; i < 4; ++i) {
    expected[10 + i] = silver[i];
    expected[14 + i] = silver[i];
    expected[27 + i] = 0xFF;
  }
  expected[22] = 1;
  expected[23] = 5;
  EXPECT_EQ(FrameProperties().bytes, expected);
}

}  // namespace
