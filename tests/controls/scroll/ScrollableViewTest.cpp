// Scrollable views of pages: page turns and their ends, hidden pages, the
// linked navigation buttons, the position and range tags, positions kept
// across screen changes, and finger drags along the view's axis.
#include "controls/scroll/ScrollableView.h"

#include "utility/ByteOrder.h"

#include "controls/foundation/ScrollableViewAbs.h"
#include "controls/scroll/FilledPanel.h"
#include "controls/scroll/ScrollableViewScrollBar.h"
#include "platform/guikit/CGUITimer.h"
#include "project/values/BoolValue.h"
#include "project/values/NumericValue.h"
#include "tests/controls/foundation/ControlRecords.h"
#include "tests/controls/foundation/TestScreen.h"

#include <gtest/gtest.h>

#include <memory>

using namespace KPN::Controls;
using ControlRecords::Item;

namespace {

// The bits add up to 0x0051. Tests that want more OR further bits into it, 0x0080 for animated
// turns or ShowScrollBar. Without 0x0080 a page turn lands at once, which is why many tests
// compare GetAxisPosition straight after NextPage with no Settle between.
const uint16_t kHorizontalSnap = 0x0001 | 0x0010 | 0x0040;  // drag mode, snap, linked buttons

// Lays out the 16-byte record in little-endian order: background at offset 0, flags at 4, range
// tag at 8 and position tag at 12. Bytes 6 and 7 stay zero. The tag default 0xFFFFFFFF stands for
// a view without that tag.
std::vector<uint8_t> ViewRecord(uint16_t flags, uint32_t rangeTag = 0xFFFFFFFF, uint32_t positionTag = 0xFFFFFFFF,
                                uint32_t background = 0xFF000000) {
  std::vector<uint8_t> r(16, 0);
  KPN::Utility::WriteLe32(&r[0], background);
  KPN::Utility::WriteLe16(&r[4], flags);
  KPN::Utility::WriteLe32(&r[8], rangeTag);
  KPN::Utility::WriteLe32(&r[12], positionTag);
  return r;
}

// Members are destroyed in reverse order of declaration, so a new member the view depends on
// belongs above it. The raw pointers in pages are not owned here: each panel is handed to the
// view, and the fixture deletes none of them.
class ScrollableViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Kit time is the fixture's own counter, so animations and drag speeds depend on what a test
    // adds to it and not on the machine. The lambda holds this, so TearDown has to take the clock
    // out again before the fixture goes.
    CGUITimer::Instance().SetClock([this] { return now; });
    // Registry, position store and position flags are static and outlive a test. Without this
    // reset, a position kept under index 7, the default of Make, could be restored by the view of
    // the next test.
    ScrollableViewRegistry::ClearNavigationButtons();
    ScrollableViewRegistry::ClearViews();
    ScrollableView::PositionStore().clear();
    ScrollableView::SetPositionFlags({});
  }
  void TearDown() override {
    // The view is destroyed here and not left to the fixture's destructor, so that it goes before
    // ValueManager::Destroy. The page pointers are dropped first because they would dangle once
    // the view is gone.
    pages.clear();
    view.reset();
    ScrollableViewRegistry::ClearNavigationButtons();
    ScrollableViewRegistry::ClearViews();
    CGUITimer::Instance().SetClock(nullptr);
    ValueManager::Destroy();
  }
  // A view 400 x 200 at (100, 100) with count pages of 400 x 200.
  ScrollableView& Make(uint16_t flags, int count, uint32_t index = 7, uint32_t rangeTag = 0xFFFFFFFF,
                       uint32_t positionTag = 0xFFFFFFFF) {
    // Item takes corners, not a size: (100, 100) to (500, 300) gives 400 x 200. The index goes to
    // byte 8 of the header; it is the number that buttons register for and the key in
    // PositionStore.
    Item header(100, 100, 500, 300);
    KPN::Utility::WriteLe32(&header.bytes[8], index);
    const std::vector<uint8_t> record = ViewRecord(flags, rangeTag, positionTag);
    // reset is given a view that is already built and destroys the old one afterwards. On a second
    // Make in one test, two views with the same index exist for a moment, and references to the
    // first one are dead from here on.
    view.reset(new ScrollableView(nullptr, &screen, header.Data(), record.data()));
    for (int i = 0; i < count; ++i) AddPage(Item(0, 0, 400, 200));
    return *view;
  }
  // The tests create pages at (0, 0) and leave it to the view to place them. The list keeps the
  // order of adding, hidden pages included, so pages[2] is the third page added even when it is
  // shown as the second.
  FilledPanel* AddPage(const Item& item) {
    auto* page = new FilledPanel(nullptr, &screen, item.Data(), 0xFF0000FFu);
    page->BindTags(false, item.Binding(), nullptr);
    view->AddObject(page);
    pages.push_back(page);
    return page;
  }
  // Tests call this after Make and before they check page counts, places or buttons. Calling it
  // again after OnScreenLeft plays the return to the screen.
  void Activate() { view->OnScreenActivated(); }
  // Runs the kit timer until nothing moves any more.
  void Settle() {
    // A fixed run, with no check for rest: 200 steps of 20 move the clock by 4000, and whatever a
    // test waits for has to end within that. The clock advances before each Process, so every call
    // sees a new time.
    for (int i = 0; i < 200; ++i) {
      now += 20;
      CGUITimer::Instance().Process();
    }
  }

  uint32_t now = 1000;
  // Tags outlive the view that watches them.
  NumericValue<bool> hide{true};
  // The start value -1 is not a position or range the view has in these tests. Reading 0 or 800
  // later therefore proves that the view wrote the tag.
  NumericValue<int64_t> range{-1}, position{-1};
  TestScreen screen;
  std::unique_ptr<ScrollableView> view;
  std::vector<FilledPanel*> pages;
};

}  // namespace

// Three pages of 400 start at 0, 400 and 800, and 800 is also the furthest position. A turn past
// either end returns false and leaves the position where it was.
TEST_F(ScrollableViewTest, PagesAreStackedAlongTheAxisAndTurnedUpToTheEnds) {
  ScrollableView& v = Make(kHorizontalSnap, 3);
  Activate();
  EXPECT_EQ(v.GetPageCount(), 3);
  EXPECT_EQ(pages[1]->GetRelXPos(), eC_FromInt(400));
  EXPECT_EQ(pages[2]->GetRelXPos(), eC_FromInt(800));
  EXPECT_FALSE(v.PreviousPage());
  EXPECT_TRUE(v.NextPage());
  EXPECT_EQ(v.GetAxisPosition(), 400);
  EXPECT_TRUE(v.NextPage());
  EXPECT_EQ(v.GetCurrentPage(), 2);
  EXPECT_FALSE(v.NextPage());  // the last page
  EXPECT_EQ(v.GetAxisPosition(), 800);
  EXPECT_TRUE(v.FirstPage(true));
  EXPECT_EQ(v.GetAxisPosition(), 0);
  EXPECT_TRUE(v.LastPage());
  EXPECT_EQ(v.GetCurrentPage(), 2);
  EXPECT_TRUE(v.GoToPage(1));
  EXPECT_EQ(v.GetAxisPosition(), 400);
}

TEST_F(ScrollableViewTest, PreviousPageFirstReturnsToTheStartOfAPageScrolledPast) {
  ScrollableView& v = Make(kHorizontalSnap, 3);
  Activate();
  ASSERT_TRUE(v.NextPage());
  // 450 lies 50 past the start of page 1, so UpdateCurrentPage, which takes the page from the
  // position, still gives page 1. The first PreviousPage goes from 450 to 400 within that page,
  // and the second one reaches page 0.
  v.ScrollTo(eC_FromInt(450), 0, false);
  v.UpdateCurrentPage();
  ASSERT_EQ(v.GetCurrentPage(), 1);
  EXPECT_TRUE(v.PreviousPage());
  EXPECT_EQ(v.GetAxisPosition(), 400);
  EXPECT_EQ(v.GetCurrentPage(), 1);
  EXPECT_TRUE(v.PreviousPage());
  EXPECT_EQ(v.GetCurrentPage(), 0);
}

TEST_F(ScrollableViewTest, HiddenPagesAreLeftOutAndCannotBeReached) {
  // Tag 40 holds true, which meets the condition of the middle page and hides it. The third page
  // then moves up from 800 to 400.
  TestScreen::Register(40, &hide);
  Make(kHorizontalSnap, 0);
  AddPage(Item(0, 0, 400, 200));
  AddPage(Item(0, 0, 400, 200).Visibility({{40, true}}));
  AddPage(Item(0, 0, 400, 200));
  Activate();
  EXPECT_EQ(view->GetPageCount(), 2);
  EXPECT_EQ(pages[2]->GetRelXPos(), eC_FromInt(400));
  // GoToPage counts all pages, hidden ones too, while GetCurrentPage counts the visible ones. So
  // GoToPage(1) names the hidden page and fails, and GoToPage(2) succeeds with current page 1.
  EXPECT_FALSE(view->GoToPage(1));
  EXPECT_TRUE(view->GoToPage(2));
  EXPECT_EQ(view->GetCurrentPage(), 1);
  // The page shows again when its condition stops holding.
  hide.Set(0.0);
  // The test passes the change on to the view itself. The view then counts its pages anew, without
  // another activation.
  view->OnPageConditionChanged(hide.GetData());
  EXPECT_EQ(view->GetPageCount(), 3);
}

TEST_F(ScrollableViewTest, LinkedButtonsHideAtTheEndsAndWaitForTheirView) {
  CGUIObject next(nullptr, 0, 0, 10, 10), previous(nullptr, 0, 0, 10, 10);
  // A button made before its view waits for it.
  ScrollableViewRegistry::RegisterNavigationButton(7, &next, 0x1200);
  ScrollableView& v = Make(kHorizontalSnap, 3);
  ScrollableViewRegistry::RegisterNavigationButton(7, &previous, 0x1201);
  Activate();
  // The same pair is checked at the first, middle and last page of three. One button was
  // registered before the view and one after it, so both ways of linking have to give the same
  // result.
  EXPECT_FALSE(next.IsInvisible());
  EXPECT_TRUE(previous.IsInvisible());
  v.NextPage();
  EXPECT_FALSE(next.IsInvisible());
  EXPECT_FALSE(previous.IsInvisible());
  v.NextPage();
  EXPECT_TRUE(next.IsInvisible());
  EXPECT_FALSE(previous.IsInvisible());
  // After a screen change nothing waits any more.
  ScrollableViewRegistry::ClearNavigationButtons();
  ScrollableViewRegistry::ClearViews();
  EXPECT_EQ(ScrollableViewRegistry::Find(7), nullptr);
}

TEST_F(ScrollableViewTest, TheWaitingButtonsOfAContainerThatGoesAreNeverLinked) {
  // A pop-up's button waits for view 5 and the pop-up goes first; the view
  // built later gets only the button whose container is still there.
  CGUIObject stays(nullptr, 0, 0, 10, 10);
  {
    auto popup = std::make_unique<TestScreen>();
    auto gone = std::make_unique<CGUIObject>(nullptr, 0, 0, 10, 10);
    // The fourth argument names the container the button belongs to. Its end takes the waiting
    // entry out of the registry; otherwise the view built below would be linked to a button that
    // no longer exists.
    ScrollableViewRegistry::RegisterNavigationButton(5, gone.get(), 0x1201, popup.get());
    ScrollableViewRegistry::RegisterNavigationButton(5, &stays, 0x1200, &screen);
    EXPECT_EQ(2u, ScrollableViewRegistry::WaitingButtonCount());
    gone.reset();
  }
  EXPECT_EQ(1u, ScrollableViewRegistry::WaitingButtonCount());
  Make(kHorizontalSnap, 1, 5);
  Activate();
  // A view with one page hides its linked buttons, so the button being invisible shows that it was
  // linked.
  EXPECT_TRUE(stays.IsInvisible());
}

// A single page is first and last at once. There is no page to turn to, so the button for the next
// page hides on activation although the view stands at its start.
TEST_F(ScrollableViewTest, OnePageHidesAllLinkedButtons) {
  CGUIObject next(nullptr, 0, 0, 10, 10);
  ScrollableViewRegistry::RegisterNavigationButton(3, &next, 0x1200);
  Make(kHorizontalSnap, 1, 3);
  Activate();
  EXPECT_TRUE(next.IsInvisible());
}

TEST_F(ScrollableViewTest, ADestroyedViewLeavesTheRegistry) {
  Make(kHorizontalSnap, 2, 9);
  EXPECT_EQ(ScrollableViewRegistry::Find(9), view.get());
  view.reset();
  pages.clear();
  EXPECT_EQ(ScrollableViewRegistry::Find(9), nullptr);
  CGUIObject button(nullptr, 0, 0, 10, 10);
  // Index 9 has no view now, so the button has to wait. An entry left over from the destroyed view
  // would be used here.
  ScrollableViewRegistry::RegisterNavigationButton(9, &button, 0x1200);  // queued, no crash
}

TEST_F(ScrollableViewTest, PositionAndRangeGoToTheirTagsAsSixtyFourBitIntegers) {
  TestScreen::Register(50, &range);
  TestScreen::Register(51, &position);
  ScrollableView& v = Make(kHorizontalSnap, 3, 7, 50, 51);
  Activate();
  // The range is the content less the view: 3 * 400 - 400 = 800. Activation alone has written both
  // tags, before any page was turned.
  EXPECT_EQ(range.AsInt64(), 800);
  EXPECT_EQ(position.AsInt64(), 0);
  v.NextPage();
  EXPECT_EQ(position.AsInt64(), 400);
  // The position tag moves the view.
  position.Set(int64_t(800));
  // The change is handed over by a direct call. The view takes the position and the page belonging
  // to it, 800 / 400 = 2.
  v.OnTagChanged(position.GetData());
  EXPECT_EQ(v.GetAxisPosition(), 800);
  EXPECT_EQ(v.GetCurrentPage(), 2);
}

TEST_F(ScrollableViewTest, PositionsAreKeptAmongTheVisiblePages) {
  TestScreen::Register(40, &hide);
  Make(kHorizontalSnap | ScrollableView::AlwaysRemember, 0);
  AddPage(Item(0, 0, 400, 200).Visibility({{40, true}}));
  AddPage(Item(0, 0, 400, 200));
  AddPage(Item(0, 0, 400, 200));
  Activate();
  ASSERT_EQ(view->GetPageCount(), 2);
  view->NextPage();
  view->OnScreenLeft();
  // With the first page hidden, the other two stand at 0 and 400. What is kept is page 1 at 400,
  // counted among the visible pages, and not page 2 at 800 as a count of all three would give.
  EXPECT_EQ(ScrollableView::PositionStore()[7].page, 1);
  EXPECT_EQ(ScrollableView::PositionStore()[7].position, 400);
  // Moves the view away from the kept position. Without this step it would still stand at 400, and
  // the checks below would pass even if nothing were restored.
  view->FirstPage(true);
  Activate();
  EXPECT_EQ(view->GetAxisPosition(), 400);
  EXPECT_EQ(view->GetCurrentPage(), 1);
}

TEST_F(ScrollableViewTest, WithoutRestoringTheViewStartsOnItsFirstPage) {
  bool restore = false;
  // This view lacks AlwaysRemember, so these functions decide. The second one reads restore by
  // reference, so changing the variable between two activations changes the outcome without
  // setting the flags again.
  ScrollableView::SetPositionFlags({[] { return true; }, [&restore] { return restore; }});
  ScrollableView& v = Make(kHorizontalSnap, 3);
  Activate();
  v.NextPage();
  v.OnScreenLeft();
  Activate();
  EXPECT_EQ(v.GetAxisPosition(), 0);
  v.NextPage();
  v.NextPage();
  v.OnScreenLeft();
  restore = true;
  Activate();
  EXPECT_EQ(v.GetAxisPosition(), 800);
}

TEST_F(ScrollableViewTest, ADragAlongTheAxisSnapsToTheNearestPage) {
  ScrollableView& v = Make(kHorizontalSnap, 3);
  Activate();
  v.DoButtonDown(eC_FromInt(450), eC_FromInt(200));
  for (int i = 0; i < 6; ++i) {
    now += 20;
    v.DoDrag(eC_FromInt(-50), eC_FromInt(7), 0, 0);  // the cross axis is ignored
  }
  // Six drags of -50 move the content 300 to the left, which raises the position to 300. That is
  // 100 from page 1 at 400 and 300 from page 0, so the view snaps forward.
  EXPECT_EQ(v.GetAxisPosition(), 300);
  now += 300;  // a pause before the release: no speed left
  v.DoDragEnd(0, 0);
  Settle();
  EXPECT_EQ(v.GetAxisPosition(), 400);
  EXPECT_EQ(v.GetCurrentPage(), 1);
  // A short drag back snaps back to the same page.
  v.DoButtonDown(0, 0);
  now += 20;
  // A drag to the right lowers the position, here from 400 to 340. Page 1 is 60 away and page 0 is
  // 340 away, so the view returns to 400.
  v.DoDrag(eC_FromInt(60), 0, 0, 0);
  now += 300;
  v.DoDragEnd(0, 0);
  Settle();
  EXPECT_EQ(v.GetAxisPosition(), 400);
}

TEST_F(ScrollableViewTest, WithoutTouchScrollingDragsDoNothing) {
  ScrollableView& v = Make(0x0010, 3);
  Activate();
  EXPECT_FALSE(v.DoDrag(eC_FromInt(-50), 0, 0, 0));
  EXPECT_EQ(v.GetAxisPosition(), 0);
  // Bit 0x0002 in place of 0x0001 selects swipe mode. Presses and releases are not taken then, and
  // the page turns through OnSwipe.
  ScrollableView& swipe = Make(0x0012, 3);
  Activate();
  EXPECT_FALSE(swipe.DoButtonDown(0, 0));
  EXPECT_FALSE(swipe.DoButtonUp(0, 0));
  EXPECT_TRUE(swipe.OnSwipe(4));
  EXPECT_EQ(swipe.GetCurrentPage(), 1);
}

// Swipe mode takes every swipe, turning pages only along its axis; the other
// modes leave swipes to what lies beneath.
TEST_F(ScrollableViewTest, SwipesTurnThePagesOfASwipeViewOnly) {
  // taken is what OnSwipe returns and page is the page afterwards, starting from page 0. 0x0016 is
  // 0x0012 with bit 0x0004, which makes the axis vertical.
  const struct {
    uint16_t flags;
    int kind;
    bool taken;
    int32_t page;
  } cases[] = {
      {0x0012, ScrollGestureTarget::ContentLeft, true, 1},   // horizontal: next
      {0x0012, ScrollGestureTarget::ContentRight, true, 0},  // already first
      {0x0012, ScrollGestureTarget::ContentUp, true, 0},     // not its axis
      {0x0016, ScrollGestureTarget::ContentUp, true, 1},     // vertical: next
      {0x0016, ScrollGestureTarget::ContentLeft, true, 0},
      {0x0011, ScrollGestureTarget::ContentLeft, false, 0},  // drag mode
      {0x0010, ScrollGestureTarget::ContentLeft, false, 0},  // no touch scrolling
  };
  for (const auto& c : cases) {
    // Make destroys the last round's view, and AddPage appends. Without clearing, the pointers to
    // the old pages would stay at the front of the list.
    pages.clear();
    ScrollableView& v = Make(c.flags, 3);
    Activate();
    EXPECT_EQ(v.OnSwipe(c.kind, eC_FromInt(120)), c.taken) << c.flags << " " << c.kind;
    EXPECT_EQ(v.GetCurrentPage(), c.page) << c.flags << " " << c.kind;
  }
}

TEST_F(ScrollableViewTest, FilledPanelsDrawNothingWhenTransparentAndHoldChildren) {
  Item item(0, 0, 50, 50);
  // The colour has a red part but an alpha byte of 0, so there is nothing to paint and DoDraw
  // returns false. The panel still takes children.
  FilledPanel clear(nullptr, &screen, item.Data(), 0x00FF0000u);
  EXPECT_FALSE(clear.DoDraw());
  EXPECT_EQ(clear.GetTypeId(), 1024);
  CGUIObject* child = new CGUIObject(nullptr, 0, 0, 10, 10);
  clear.AddObject(child);
  EXPECT_EQ(clear.GetNumberOfChildren(), 1u);
}

TEST_F(ScrollableViewTest, AnimatedTurnsComeToRestOnTheNextPage) {
  ScrollableView& v = Make(kHorizontalSnap | 0x0080, 3);
  Activate();
  // With 0x0080 the call returns true when the turn starts, not when it ends. The position is
  // therefore compared after Settle.
  ASSERT_TRUE(v.NextPage());
  Settle();
  EXPECT_EQ(v.GetAxisPosition(), 400);
  EXPECT_FALSE(v.IsAnimating());
}

TEST_F(ScrollableViewTest, APositionArrivingDuringATurnIsFollowedOnceTheViewRests) {
  TestScreen::Register(50, &range);
  TestScreen::Register(51, &position);
  // Animated turns, with a scroll bar: the follower runs only for changes it
  // could not take at once.
  ScrollableView& v = Make(kHorizontalSnap | 0x0080 | ScrollableView::ShowScrollBar, 3, 7, 50, 51);
  Activate();
  ASSERT_TRUE(v.NextPage());
  // The turn has to be running still. At rest the view would take the new position at once, and
  // the follower would not be tested.
  ASSERT_TRUE(v.IsAnimating());
  position.Set(int64_t(800));
  v.OnTagChanged(position.GetData());
  EXPECT_TRUE(v.IsFollowingPositionTag());
  // Covers two moves: the turn to 400 runs to its end, then the view goes on to 800 and stops
  // following.
  Settle();
  EXPECT_EQ(v.GetAxisPosition(), 800);
  EXPECT_EQ(v.GetCurrentPage(), 2);
  EXPECT_FALSE(v.IsFollowingPositionTag());
}

TEST_F(ScrollableViewTest, ItsOwnPositionsComingBackLateDuringATurnAreNoRequest) {
  TestScreen::Register(50, &range);
  TestScreen::Register(51, &position);
  ScrollableView& v = Make(kHorizontalSnap | 0x0080 | ScrollableView::ShowScrollBar, 3, 7, 50, 51);
  Activate();
  ASSERT_TRUE(v.NextPage());
  // Two steps of the turn, then the first step's write comes back.
  now += 20;
  CGUITimer::Instance().Process();
  const int64_t first = position.AsInt64();
  now += 20;
  CGUITimer::Instance().Process();
  ASSERT_TRUE(v.IsAnimating());
  // If both steps had written the same position, setting the first one again would change nothing
  // and the test would prove nothing.
  ASSERT_NE(position.AsInt64(), first);
  // This is an older position of the view's own, arriving as if the PLC had sent it. Taken as a
  // request, it would pull the view back; recognised, it leaves the turn to end at 400.
  position.Set(first);
  v.OnTagChanged(position.GetData());
  Settle();
  EXPECT_EQ(v.GetAxisPosition(), 400);
  EXPECT_EQ(position.AsInt64(), 400);
}

TEST_F(ScrollableViewTest, ASnappingViewWithoutScrollBarFollowsItsTagUntilAPageTurn) {
  TestScreen::Register(50, &range);
  TestScreen::Register(51, &position);
  ScrollableView& v = Make(kHorizontalSnap, 3, 7, 50, 51);
  Activate();
  position.Set(int64_t(400));
  v.OnTagChanged(position.GetData());
  EXPECT_EQ(v.GetAxisPosition(), 400);
  // The position was taken at once, yet the view goes on following. With the scroll bar, in the
  // test of a position arriving during a turn, following ends once the position is reached.
  EXPECT_TRUE(v.IsFollowingPositionTag());
  // A turn is the operator's: the tag's older value must not take it back.
  ASSERT_TRUE(v.NextPage());
  EXPECT_FALSE(v.IsFollowingPositionTag());
  Settle();
  EXPECT_EQ(v.GetAxisPosition(), 800);
  EXPECT_EQ(position.AsInt64(), 800);
}

TEST_F(ScrollableViewTest, APositionBeyondTheRangeStopsAtTheEndAndTellsThePlc) {
  TestScreen::Register(50, &range);
  TestScreen::Register(51, &position);
  ScrollableView& v = Make(kHorizontalSnap, 3, 7, 50, 51);
  Activate();
  // 5000 lies beyond the furthest position, 800. The view stops there and writes 800 back, so that
  // tag and view agree again.
  position.Set(int64_t(5000));
  v.OnTagChanged(position.GetData());
  EXPECT_EQ(v.GetAxisPosition(), 800);
  EXPECT_EQ(position.AsInt64(), 800);
  // Its own write coming back changes nothing.
  v.OnTagChanged(position.GetData());
  EXPECT_EQ(v.GetAxisPosition(), 800);
}

TEST_F(ScrollableViewTest, TheViewsOwnScrollBarsTakeThePlaceOfTheKitsBars) {
  ScrollableView& v = Make(kHorizontalSnap, 3);
  // Both bars exist whatever the axis and even without ShowScrollBar. The main bar is the one
  // along the axis, here the horizontal one.
  for (CGUIScrollBar* bar : {v.GetHorizontalScrollBar(), v.GetVerticalScrollBar()}) {
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(KPN::Controls::ScreenObjectOf(bar), nullptr);
    EXPECT_EQ(KPN::Controls::ScreenObjectOf(bar)->GetTypeId(), ScrollableViewScrollBar::kTypeId);
    EXPECT_FALSE(KPN::Controls::ScreenObjectOf(bar)->GetFlag());
    EXPECT_EQ(bar->GetParent(), &v);
    EXPECT_FALSE(bar->IsDisabled());
  }
  EXPECT_FALSE(v.GetHorizontalScrollBar()->IsVertical());
  EXPECT_TRUE(v.GetVerticalScrollBar()->IsVertical());
  EXPECT_EQ(v.GetMainScrollBar(), v.GetHorizontalScrollBar());
}

TEST_F(ScrollableViewTest, InSwipeModeTheScrollBarsOnlyShowThePosition) {
  ScrollableView& v = Make(0x0002 | 0x0010 | ScrollableView::ShowScrollBar, 3);
  for (CGUIScrollBar* bar : {v.GetHorizontalScrollBar(), v.GetVerticalScrollBar()}) {
    // Disabled bars take no touches, which leaves page turns to swipes. The alpha of 166 out of
    // 255 also draws them partly see-through.
    EXPECT_TRUE(bar->IsDisabled());
    EXPECT_EQ(bar->GetAlpha(), 166);
  }
}

TEST_F(ScrollableViewTest, MovingTheScrollBarScrollsTheViewAndItsReleaseTakesThePage) {
  TestScreen::Register(50, &range);
  TestScreen::Register(51, &position);
  // No touch scrolling: scroll bar, keys and functions only.
  ScrollableView& v = Make(ScrollableView::ShowScrollBar, 3, 7, 50, 51);
  Activate();
  // Called by hand so that the bar's visibility and place are up to date before the track is read
  // below.
  v.UpdateScrollBars();
  CGUIScrollBar* bar = v.GetMainScrollBar();
  ASSERT_FALSE(bar->IsInvisible());
  const CGUIRect track = bar->GetAbsRect();
  const eC_Value y = (track.GetY1() + track.GetY2()) / 2;
  // Pressing the track's far end moves the knob, and the view with it.
  bar->DoButtonDown(track.GetX2() - eC_FromInt(1), y);
  EXPECT_EQ(v.GetAxisPosition(), 800);
  bar->DoClick(track.GetX2() - eC_FromInt(1), y);
  EXPECT_EQ(v.GetCurrentPage(), 2);
  EXPECT_EQ(position.AsInt64(), 800);
}
