// Touch scroll views: a drag of more than 5 pixels along the axis is a
// scroll whose release is swallowed, a tap reaches the parent; paging by a
// third never passes the ends; the scroll position goes to its tag. And
// screens larger than the display scroll by the axis the display lacks.
#include "controls/scroll/TouchScrollView.h"

#include "controls/scroll/ScrollableScreen.h"
#include "platform/guikit/CGUITimer.h"
#include "project/values/NumericValue.h"
#include "tests/controls/foundation/TestScreen.h"

#include <gtest/gtest.h>

using namespace KPN::Controls;

namespace {

// A parent that counts the clicks it gets.
class ClickCounter : public CGUICompositeObject {
 public:
  ClickCounter() : CGUICompositeObject(nullptr, 0, 0, eC_FromInt(800), eC_FromInt(800)) {}
  eC_Bool DoClick(const eC_Value&, const eC_Value&) override {
    ++clicks;
    return true;
  }
  int clicks = 0;
};

CGUIRect Rect(int w, int h) { return CGUIRect(0, 0, eC_FromInt(w), eC_FromInt(h)); }

class TouchScrollViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CGUITimer::Instance().SetClock([this] { return now; });
  }
  void TearDown() override {
    CGUITimer::Instance().SetClock(nullptr);
    ValueManager::Destroy();
  }
  // A 200 x 100 view over 200 x 400 of content, in a click-counting parent.
  TouchScrollView* Make(bool paging = false, uint32_t hTag = 0xFFFFFFFF, uint32_t vTag = 0xFFFFFFFF) {
    auto* view = new TouchScrollView(nullptr, &screen, Rect(200, 100), paging, true, hTag, vTag);
    parent.AddObject(view);
    view->AddObject(new CGUIObject(nullptr, 0, 0, eC_FromInt(200), eC_FromInt(400)));
    return view;
  }
  // Runs the kit timer for two seconds.
  void Settle() {
    for (int i = 0; i < 100; ++i) {
      now += 20;
      CGUITimer::Instance().Process();
    }
  }
  uint32_t now = 1000;
  // Tags outlive the views that watch them.
  NumericValue<int64_t> range{-1}, position{-1}, lone{5};
  TestScreen screen;
  ClickCounter parent;
};

}  // namespace

TEST_F(TouchScrollViewTest, FivePixelsAreATapMoreAreAScroll) {
  TouchScrollView* view = Make();
  view->DoButtonDown(0, 0);
  view->DoDrag(0, -eC_FromInt(2), 0, 0);
  view->DoDrag(0, -eC_FromInt(3), 0, 0);
  EXPECT_FALSE(view->HasScrolled());  // exactly 5
  EXPECT_TRUE(view->DoClick(0, 0));
  EXPECT_EQ(parent.clicks, 1);  // passed on

  view->DoButtonDown(0, 0);
  view->DoDrag(0, -eC_FromInt(5), 0, 0);
  view->DoDrag(0, -eC_FromInt(1), 0, 0);
  EXPECT_TRUE(view->HasScrolled());
  EXPECT_TRUE(view->DoClick(0, 0));
  EXPECT_EQ(parent.clicks, 1);  // swallowed
  EXPECT_FALSE(view->HasScrolled());
}

TEST_F(TouchScrollViewTest, AHorizontalViewCountsTheHorizontalDrag) {
  TouchScrollView* view = Make();
  view->SetDirection(TouchScrollView::DirectionHorizontal);
  view->DoButtonDown(0, 0);
  view->DoDrag(-eC_FromInt(8), 0, 0, 0);
  EXPECT_TRUE(view->HasScrolled());
}

TEST_F(TouchScrollViewTest, PagingByAThirdStopsAtTheEnds) {
  TouchScrollView* view = Make(true);
  EXPECT_FALSE(view->Page(TouchScrollView::PageUp, eC_FromInt(300)));  // nothing scrolled yet
  view->DoButtonDown(0, 0);
  view->DoDrag(0, -eC_FromInt(10), 0, 0);
  ASSERT_TRUE(view->HasScrolled());
  ASSERT_TRUE(view->Page(TouchScrollView::PageUp, eC_FromInt(300)));
  Settle();
  EXPECT_EQ(view->GetScrollPosY(), eC_FromInt(110));
  for (int i = 0; i < 5; ++i) {
    view->Page(TouchScrollView::PageUp, eC_FromInt(300));
    Settle();
  }
  EXPECT_EQ(view->GetScrollPosY(), eC_FromInt(300));  // content 400 - view 100
  for (int i = 0; i < 5; ++i) {
    view->Page(TouchScrollView::PageDown, eC_FromInt(300));
    Settle();
  }
  EXPECT_EQ(view->GetScrollPosY(), 0);
  EXPECT_FALSE(view->Page(TouchScrollView::PageLeft, eC_FromInt(300)));  // not the view's axis
}

// The touch layer's swipes page the view by a third of their distance, the
// way the content moved, once the view has scrolled since the last press.
TEST_F(TouchScrollViewTest, SwipesPageByAThirdOfTheirDistance) {
  TouchScrollView* view = Make(true);
  EXPECT_FALSE(view->OnSwipe(ScrollGestureTarget::ContentUp, eC_FromInt(120)));
  view->DoButtonDown(0, 0);
  view->DoDrag(0, -eC_FromInt(10), 0, 0);
  const eC_Value start = view->GetScrollPosY();
  ASSERT_TRUE(view->OnSwipe(ScrollGestureTarget::ContentUp, eC_FromInt(120)));
  Settle();
  EXPECT_EQ(view->GetScrollPosY(), start + eC_FromInt(40));
  ASSERT_TRUE(view->OnSwipe(ScrollGestureTarget::ContentDown, eC_FromInt(120)));
  Settle();
  EXPECT_EQ(view->GetScrollPosY(), start);
  EXPECT_FALSE(view->OnSwipe(ScrollGestureTarget::ContentLeft, eC_FromInt(120)));  // not its axis
}

TEST_F(TouchScrollViewTest, ThePositionFollowsAndFeedsItsTags) {
  TestScreen::Register(60, &range);
  TestScreen::Register(61, &position);
  TouchScrollView* view = Make(false, 60, 61);
  view->DoButtonDown(0, 0);
  view->DoDrag(0, -eC_FromInt(40), 0, 0);
  EXPECT_EQ(position.AsInt64(), 40);
  EXPECT_EQ(range.AsInt64(), 300);
  position.Set(int64_t(120));
  view->OnTagChanged(position.GetData());
  EXPECT_EQ(view->GetScrollPosY(), eC_FromInt(120));
  // Without both tags nothing is written.
  TestScreen::Register(62, &lone);
  TouchScrollView* other = Make(false, 0xFFFFFFFF, 62);
  other->DoDrag(0, -eC_FromInt(40), 0, 0);
  EXPECT_EQ(lone.AsInt64(), 5);
}

struct ScreenCase {
  int width, height;
  uint8_t direction;
  bool scrolls;
};

class ScrollableScreenSizes : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(ScrollableScreenSizes, TheDisplayDecidesTheDirection) {
  const ScreenCase c = GetParam();
  ScrollableScreen screen(nullptr, nullptr, Rect(c.width, c.height), 1, 0, 800, 480);
  EXPECT_EQ(screen.GetScrollView()->GetDirection(), c.direction);
  EXPECT_EQ(screen.GetScrollView()->IsScrollingEnabled(), c.scrolls);
  EXPECT_EQ(screen.GetScrollView()->GetWidth(), eC_FromInt(std::min(c.width, 800)));
  EXPECT_EQ(screen.GetScrollView()->GetHeight(), eC_FromInt(std::min(c.height, 480)));
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScrollableScreenSizes,
                         ::testing::Values(ScreenCase{800, 960, 2, true}, ScreenCase{1600, 960, 2, true},
                                           ScreenCase{1600, 480, 1, true}, ScreenCase{800, 480, 0, false}));

TEST(ScrollableScreen, ControlsGoIntoTheContentTheViewStaysADirectChild) {
  ScrollableScreen screen(nullptr, nullptr, Rect(800, 960), 1, 0, 800, 480);
  auto* control = new CGUIObject(nullptr, 0, eC_FromInt(700), eC_FromInt(50), eC_FromInt(50));
  screen.AddChild(control);
  EXPECT_EQ(control->GetParent(), screen.GetContent());
  EXPECT_EQ(screen.GetScrollView()->GetParent(), &screen);
  screen.BringToFront(screen.GetScrollView());
  EXPECT_EQ(screen.GetScrollView()->GetParent(), &screen);
  // A drag up brings the lower part into view.
  screen.GetScrollView()->DoDrag(0, -eC_FromInt(300), 0, 0);
  EXPECT_EQ(screen.GetScrollView()->GetScrollPosY(), eC_FromInt(300));
}

// A position the PLC writes while a page move runs is taken once the view
// rests; the view's own positions coming back late are no request.
TEST_F(TouchScrollViewTest, APositionDuringAPageMoveIsFollowedOnceTheViewRests) {
  TestScreen::Register(60, &range);
  TestScreen::Register(61, &position);
  TouchScrollView* view = Make(true, 60, 61);
  view->DoButtonDown(0, 0);
  view->DoDrag(0, -eC_FromInt(10), 0, 0);
  ASSERT_TRUE(view->Page(TouchScrollView::PageUp, eC_FromInt(300)));
  now += 20;
  CGUITimer::Instance().Process();
  const int64_t own = position.AsInt64();
  ASSERT_TRUE(view->IsMovingContent());
  position.Set(own);
  view->OnTagChanged(position.GetData());
  EXPECT_FALSE(view->IsFollowingPositionTag());
  position.Set(int64_t(250));
  view->OnTagChanged(position.GetData());
  EXPECT_TRUE(view->IsFollowingPositionTag());
  Settle();
  EXPECT_EQ(view->GetScrollPosY(), eC_FromInt(250));
  EXPECT_FALSE(view->IsFollowingPositionTag());
}
