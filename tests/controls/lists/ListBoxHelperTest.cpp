/*
 * Drives the scrolling and selection of ListBoxHelper without a real list box. Items supplies the
 * entries and records what is drawn; Owner is the control whose animation steps call the helper.
 * The fixture replaces the timer's clock with its own counter, so time passes only when a test
 * calls Advance. Each test gets its list from Make, sends it selections, presses, drags or clicks,
 * and reads back the result. Offsets are whole pixels, zero at the top and more negative further
 * down.
 */
#include "controls/lists/ListBoxHelper.h"

#include <gtest/gtest.h>

#include <memory>

#include "controls/foundation/ScreenControl.h"
#include "controls/lists/ListPositions.h"
#include "controls/lists/TouchSettings.h"
#include "platform/guikit/CGUIAnimatable.h"
#include "platform/guikit/CGUITimer.h"
#include "tests/platform/wince/FileTestDir.h"

namespace {

using namespace KPN::Controls;

eC_Value Px(int32_t v) { return eC_FromInt(v); }

class Items : public ListBoxItemProvider {
 public:
  explicit Items(int32_t count) : m_count(count) {}
  void DrawItem(int32_t index, bool, const CGUIRect&) override { drawn.push_back(index); }
  void DrawArrow(bool, const CGUIRect&) override { ++arrows; }
  int32_t GetItemCount() const override { return m_count; }
  std::vector<int32_t> drawn;
  int arrows = 0;

 private:
  int32_t m_count;
};

// The owning control: a plain screen object at (0, 0) that the kit timer steps.
class Owner : public ScreenControl, public CGUIAnimatable {
 public:
  Owner() : ScreenControl(nullptr, nullptr) {}
  void DoAnimate(const eC_Value&) override {
    ++steps;
    if (helper) helper->Animate();
  }
  ListBoxHelper* helper = nullptr;
  int steps = 0;
};

class ListBoxHelperTest : public FileTestDir {
 protected:
  void SetUp() override {
    FileTestDir::SetUp();
    ResetTouchSettings();
    // The lambda reads now through this, so TearDown has to take the clock out before the fixture
    // is gone.
    CGUITimer::Instance().SetClock([this] { return now; });
  }
  void TearDown() override {
    helper.reset();
    CGUITimer::Instance().SetClock(nullptr);
    ResetTouchSettings();
    FileTestDir::TearDown();
  }
  // Builds the new helper while the old one still exists, then deletes the old one and points the
  // owner at the new. A reference returned by an earlier call is dead after this. The helper
  // receives items as a raw pointer; the fixture keeps a copy to read what was drawn and does not
  // delete it.
  ListBoxHelper& Make(int32_t count, int32_t viewHeight, int32_t itemHeight, bool arrows = false,
                      ListPositions* positions = nullptr) {
    owner.SetWidth(Px(100));
    owner.SetHeight(Px(viewHeight));
    items = new Items(count);
    helper.reset(
        new ListBoxHelper(owner, owner, owner, positions, 0, Px(100), Px(viewHeight), Px(itemHeight), items, arrows));
    owner.helper = helper.get();
    return *helper;
  }
  // Advances the timer's clock and runs what is due.
  unsigned Advance(uint32_t ms) {
    now += ms;
    return CGUITimer::Instance().Process();
  }
  uint32_t now = 1000;
  Owner owner;
  Items* items = nullptr;
  std::unique_ptr<ListBoxHelper> helper;
};

TEST_F(ListBoxHelperTest, ThePoolHoldsOneOrTwoRowsMoreThanFit) {
  struct Case {
    int32_t view, item, count;
    bool arrows;
    int32_t rowCount;
  } cases[] = {
      {100, 20, 50, false, 6},  // 5 fit exactly: one more
      {105, 20, 50, false, 7},  // 5 fit with 5 px left: two more
      {100, 20, 3, false, 6},   // the pool does not depend on the count
      {100, 20, 50, true, 4},   // arrow rows take two item heights: 3 fit
      {100, 20, 5, true, 6},    // items that fit show no arrows
      {100, 0, 5, false, 101},  // a row height of 0 is taken as 1 px
  };
  // With 50 items the arrow rows leave 100 - 2 * 20 = 60 px, so 3 rows and one more give 4. Five
  // items need no scrolling, and the full 100 px count again.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.view << "/" << c.item << "/" << c.count << "/" << c.arrows);
    ListBoxHelper& list = Make(c.count, c.view, c.item, c.arrows);
    EXPECT_EQ(list.GetRowCount(), c.rowCount);
    EXPECT_EQ(list.GetPoolSize(), std::size_t(c.rowCount));
  }
}

TEST_F(ListBoxHelperTest, PagesStepByTheVisibleRows) {
  struct Case {
    int32_t from;
    bool down;
    int32_t expected;
  } cases[] = {{0, true, 4}, {2, false, 0}, {10, false, 6}, {18, true, 19}, {4, true, 8}};
  // A page is one row less than the 5 visible: 0 goes to 4, and 10 back to 6. At the ends the step
  // is cut short, 18 + 4 to 19 and 2 - 4 to 0, and still returns true.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << (c.down ? " down" : " up"));
    ListBoxHelper& list = Make(20, 100, 20);
    ASSERT_TRUE(list.SelectItem(c.from));
    EXPECT_EQ(list.VisibleRows(), 5);
    EXPECT_TRUE(c.down ? list.SelectPageDown() : list.SelectPageUp());
    EXPECT_EQ(list.GetSelectedIndex(), c.expected);
  }
}

// With no entries even index 0 is out of range, so selecting the first item has to fail like the
// rest.
TEST_F(ListBoxHelperTest, AnEmptyListSelectsNothing) {
  ListBoxHelper& list = Make(0, 100, 20);
  EXPECT_FALSE(list.SelectFirstItem());
  EXPECT_FALSE(list.SelectLastItem());
  EXPECT_FALSE(list.SelectNextItem());
  EXPECT_FALSE(list.SelectPageDown());
  EXPECT_FALSE(list.SelectItem(0));
  EXPECT_FALSE(list.SelectAt(Px(10)));
  EXPECT_EQ(list.GetPreviousIndex(), -1);
  EXPECT_FALSE(list.ArrowsShown());
}

TEST_F(ListBoxHelperTest, SelectingScrollsTheItemIntoViewAndScrollingKeepsTheSelection) {
  ListBoxHelper& list = Make(1000, 100, 20);
  EXPECT_TRUE(list.SelectItem(10));
  EXPECT_EQ(list.GetLastVisibleIndex(), 10);
  EXPECT_TRUE(list.ScrollToOffset(-400));
  EXPECT_EQ(list.GetTopIndex(), 20);
  EXPECT_EQ(list.GetSelectedIndex(), 10);
  // Beyond either end the offset is clamped.
  EXPECT_FALSE(list.ScrollToOffset(10));
  // False does not mean that nothing moved: the list went from -400 to 0, only not to the offset
  // asked for. The lower limit puts the last row at the bottom of the view, 100 - 20000 = -19900.
  EXPECT_EQ(list.GetOffset(), 0);
  EXPECT_FALSE(list.ScrollToOffset(-1000000));
  EXPECT_EQ(list.GetOffset(), 100 - 1000 * 20);
  EXPECT_EQ(list.GetLastVisibleIndex(), 999);
}

TEST_F(ListBoxHelperTest, ADragOfExactlyTheSensitivityIsNoDrag) {
  struct Case {
    int32_t moved;
    bool drags;
  } cases[] = {{10, false}, {11, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.moved);
    ListBoxHelper& list = Make(1000, 100, 20);
    // DoDrag takes the movement first and the position second. Once the 10 px are exceeded the
    // whole movement counts, so 11 px give an offset of -11, not -1.
    list.DoButtonDown(0, Px(50));
    EXPECT_TRUE(list.DoDrag(Px(-c.moved), Px(50 - c.moved)));
    EXPECT_EQ(list.IsDragging(), c.drags);
    EXPECT_EQ(list.GetOffset(), c.drags ? -c.moved : 0);
    // The click that ends a drag selects nothing; else the item under the finger.
    EXPECT_EQ(list.DoClick(0, Px(50 - c.moved)), !c.drags);
    EXPECT_EQ(list.GetSelectedIndex(), c.drags ? 0 : 2);  // y 40: the third row
  }
}

TEST_F(ListBoxHelperTest, AReleaseAfterEightPixelsScrollsOnKineticallyUntilSlow) {
  struct Case {
    int32_t first, second;
    bool kinetic;
  } cases[] = {{-4, -3, false}, {-4, -4, true}, {-30, -20, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.first << "," << c.second);
    ListBoxHelper& list = Make(1000, 100, 20);
    list.DoButtonDown(0, Px(90));
    list.DoDrag(Px(-20), Px(70));  // leaves drag mode off the sensitivity
    list.DoDrag(Px(c.first), Px(70 + c.first));
    // The 20 px that started the drag do not count towards the release: 4 + 3 = 7 px are too few
    // although the finger moved 27 in all, and 4 + 4 = 8 are enough.
    list.DoDrag(Px(c.second), Px(70 + c.first + c.second));
    list.DoButtonUp(0, 0);
    EXPECT_EQ(owner.IsAnimating(), c.kinetic);
    if (!c.kinetic) continue;
    const int32_t released = list.GetOffset();
    // Steps every 20 ms: not before.
    EXPECT_EQ(Advance(19), 0u);
    EXPECT_EQ(Advance(1), 1u);
    EXPECT_LT(list.GetOffset(), released);
    eC_Value last = list.GetVelocity();
    // guard ends the loop should the motion never stop. last holds the velocity before the latest
    // step, so the checks after the loop show that the final step is the one that brought the
    // speed down to the limit.
    int guard = 0;
    while (owner.IsAnimating() && guard++ < 1000) {
      last = list.GetVelocity();
      Advance(20);
    }
    EXPECT_GT(std::abs(last), ListBoxHelper::kStopVelocity);
    EXPECT_LE(std::abs(list.GetVelocity()), ListBoxHelper::kStopVelocity);
    EXPECT_FALSE(list.IsIndicatorVisible());
    EXPECT_EQ(list.GetSelectedIndex(), 0);
  }
}

TEST_F(ListBoxHelperTest, ArrowRowsRepeatEvery150msAndATapHolds300ms) {
  ListBoxHelper& list = Make(50, 100, 20, true);
  ASSERT_TRUE(list.ArrowsShown());
  list.ScrollToOffset(-200);
  // Holding the up arrow moves one item at once, then every 150 ms.
  list.DoButtonDown(0, Px(5));
  // The up arrow row covers y 0 to 20 and the down arrow row y 80 to 100. One step is one item of
  // 20 px.
  EXPECT_EQ(list.GetOffset(), -180);
  EXPECT_EQ(Advance(149), 0u);
  EXPECT_EQ(Advance(1), 1u);
  EXPECT_EQ(list.GetOffset(), -160);
  list.DoButtonUp(0, Px(5));
  // This last step moves nothing: the click on the down arrow below starts from -160 and ends at
  // -180.
  EXPECT_EQ(Advance(150), 1u);  // the step that ends the motion
  EXPECT_FALSE(owner.IsAnimating());
  // A second click on the down arrow steps once and keeps the indicator 300 ms.
  EXPECT_FALSE(list.SelectAtOrStepArrow(Px(95)));
  EXPECT_EQ(list.GetOffset(), -180);
  EXPECT_TRUE(list.IsIndicatorVisible());
  EXPECT_EQ(Advance(299), 0u);
  EXPECT_EQ(Advance(1), 1u);
  EXPECT_FALSE(owner.IsAnimating());
  EXPECT_FALSE(list.IsIndicatorVisible());
}

TEST_F(ListBoxHelperTest, PositionsAreRememberedPerScreenObject) {
  ListPositions positions;
  owner.SetIndex(7);
  {
    ListBoxHelper& list = Make(100, 100, 20, false, &positions);
    list.SetSelectedIndex(-1);
    EXPECT_EQ(list.GetSelectedIndex(), 0);
    EXPECT_EQ(list.GetPreviousIndex(), -1);
    list.SelectItem(40);
    // The position is stored under the owner's index, 7, and has to be saved while this helper
    // exists, because the next Make deletes it.
    positions.SetRemember(true);
    list.SavePosition();
  }
  positions.SetRestore(true);
  ListBoxHelper& again = Make(100, 100, 20, false, &positions);
  again.SetSelectedIndex(0);
  // The remembered 40 wins over the 0 passed in, and the list is scrolled to show it.
  EXPECT_EQ(again.GetSelectedIndex(), 40);
  EXPECT_EQ(again.GetLastVisibleIndex(), 40);
  // Another object has no entry: nothing changes.
  owner.SetIndex(8);
  ListBoxHelper& other = Make(100, 100, 20, false, &positions);
  other.SetSelectedIndex(5);
  // While restoring is on, the 5 passed in is not used either; the new list stays at 0.
  EXPECT_EQ(other.GetSelectedIndex(), 0);
}

TEST_F(ListBoxHelperTest, DrawingBindsOnlyThePoolsRows) {
  // 500010 / 20 is 25000 with 10 px over, so the view cuts its first and last row and shows 25000
  // to 25005, six rows. Offsets are plain integers: 500010 shifted left by 16, as in eC_FromInt
  // values, would not fit in 32 bits.
  ListBoxHelper& list = Make(1000000, 100, 20);
  list.ScrollToOffset(-500010);
  list.Draw();
  EXPECT_EQ(items->drawn.size(), 6u);
  EXPECT_EQ(items->drawn.front(), 25000);
}

}  // namespace
