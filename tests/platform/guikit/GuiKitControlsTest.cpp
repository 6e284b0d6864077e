// The kit's controls: combo box, slider and range, scroll bar, touch scroll
// view, table view and the move animation.
#include "GuiKitFixture.h"

#include "platform/guikit/CGUIAnimationMove.h"
#include "platform/guikit/CGUIComboBox.h"
#include "platform/guikit/CGUISlider.h"
#include "platform/guikit/CGUITableView.h"
#include "platform/guikit/CGUITouchScrollView.h"

#include <string>
#include <vector>

namespace {

// Tests build controls under the fixture's gui, feed them mouse events at pixel positions and read
// their state back. Presses and drags change a control at once, while the command of a control,
// here a Count that raises the test's own integer, waits for the command handler's Process.
// Gliding and move animations advance only when a test moves the clock now and then runs the
// timer's Process. The expected numbers follow from the sizes given to the constructors, so
// changing a size means working them out again.
class Count : public CGUICommand {
 public:
  explicit Count(int* n) : m_n(n) {}
  void Do() override { ++*m_n; }

 private:
  int* m_n;
};

using GuiKitControls = GuiKitFixture;

TEST_F(GuiKitControls, ComboBoxOpensChoosesAndRunsItsCommand) {
  int commands = 0;
  CGUIComboBox* combo = new CGUIComboBox(gui.get(), Px(10), Px(10), Px(120), Px(30), Px(25));
  for (const char* text : {"All", "One", "Two"}) combo->AddItem(text);
  combo->SetCommand(std::make_shared<Count>(&commands));
  combo->SetSelection(0);
  EXPECT_EQ(combo->GetInputField()->GetText().ToUTF8(), "All");
  EXPECT_FALSE(combo->IsListOpen());
  // The box spans x 10 to 130 and its button takes the right 25 pixels, from 105 on.
  Click(120, 20);  // the drop-down button
  ASSERT_TRUE(combo->IsListOpen());
  EXPECT_TRUE(gui->IsPopup(combo->GetListObject()));
  // Entries lie below the header, 30 pixels each.
  Click(50, 40 + 30 + 15);
  EXPECT_FALSE(combo->IsListOpen());
  // The list starts at y 40, under the box, so y 85 gives (85 - 40) / 30 = 1, the second entry.
  EXPECT_EQ(combo->GetSelection(), 1);
  EXPECT_EQ(combo->GetInputField()->GetText().ToUTF8(), "One");
  EXPECT_EQ(commands, 0);
  CGUICommandHandler::Instance().Process();
  // One, not two: SetSelection(0) from code queued no command, only the user's choice did.
  EXPECT_EQ(commands, 1);
}

TEST_F(GuiKitControls, PressOutsideClosesTheListWithoutChoosing) {
  CGUIComboBox* combo = new CGUIComboBox(gui.get(), Px(10), Px(10), Px(120), Px(30), Px(25));
  combo->AddItem("All");
  combo->AddItem("One");
  combo->SetSelection(0);
  combo->OpenList();
  // The point is outside both the box and the two entries below it, which end at y 100.
  Click(300, 200);
  EXPECT_FALSE(combo->IsListOpen());
  EXPECT_EQ(combo->GetSelection(), 0);
  // A disabled combo box does not open.
  combo->SetDisabled(true);
  combo->OpenList();
  EXPECT_FALSE(combo->IsListOpen());
  // Out-of-range selections change nothing; -1 clears.
  combo->SetSelection(5);
  EXPECT_EQ(combo->GetSelection(), 0);
  combo->SetSelection(-1);
  EXPECT_EQ(combo->GetSelectedItem(), nullptr);
}

// The open list is a popup of the gui, so deleting the combo box must take it along. The click
// lands where the first entry was, at y 40 to 70, and would reach a leftover list.
TEST_F(GuiKitControls, ComboBoxGoneWhileItsListIsOpen) {
  CGUIComboBox* combo = new CGUIComboBox(gui.get(), Px(10), Px(10), Px(120), Px(30), Px(25));
  combo->AddItem("All");
  combo->OpenList();
  delete combo;
  Click(50, 55);
  EXPECT_EQ(gui->GetNumberOfChildren(), 0u);
}

// The range is 0 to 100 in steps of 10, starting at 50. Values between steps go down, not to the
// nearest: 37 becomes 30. Values outside are clamped first to the nearer bound.
TEST_F(GuiKitControls, RangeClampsToBoundsAndSteps) {
  CGUIRange range(0, 100, 50, 10);
  struct Case {
    int in, out;
  };
  for (const Case& c : {Case{-5, 0}, Case{37, 30}, Case{100, 100}, Case{250, 100}}) {
    range.SetValue(c.in);
    EXPECT_EQ(range.GetValue(), c.out) << c.in;
  }
  // The last case left the value at 100, so narrowing the bounds must pull it down to 40 at once.
  range.SetMinMax(0, 40);
  EXPECT_EQ(range.GetValue(), 40);
  EXPECT_FLOAT_EQ(range.GetFraction(), 1.0f);
}

// Reversed, the fraction is measured from the maximum: (20000 - 5000) / 20000 = 0.75. SetFraction
// inverts this, so 0.25 gives 20000 - 5000 = 15000. No gui is needed, hence the plain TEST.
TEST(GuiKitRange, AReversedRangeHasItsMinimumAtTheFarEnd) {
  CGUIRange range(0, 20000, 5000, 1);
  range.SetReversed(true);
  EXPECT_FLOAT_EQ(range.GetFraction(), 0.75f);
  range.SetFraction(1.0f);
  EXPECT_EQ(range.GetValue(), 0);
  range.SetFraction(0.25f);
  EXPECT_EQ(range.GetValue(), 15000);
}

TEST_F(GuiKitControls, SliderFollowsPressAndDrag) {
  CGUISlider* slider = new CGUISlider(gui.get(), Px(0), Px(0), Px(110), Px(10), 0, 0, 100, 1);
  // Knob 10 wide: the track is 100 pixels for 0..100.
  Mouse(ET_LBUTTONDOWN, 55, 5);
  EXPECT_EQ(slider->GetValue(), 50);
  Mouse(ET_MOUSEMOVE_DOWN, 105, 5);
  EXPECT_EQ(slider->GetValue(), 100);
  // The pointer has left the slider, yet the drag and the release still reach it; the value stops
  // at the minimum.
  Mouse(ET_MOUSEMOVE_DOWN, -40, 5);
  EXPECT_EQ(slider->GetValue(), 0);
  Mouse(ET_LBUTTONUP, -40, 5);
  EXPECT_FALSE(slider->IsKnobPressed());
}

TEST_F(GuiKitControls, ScrollBarShowsByPolicy) {
  CGUIScrollBar* bar = new CGUIScrollBar(gui.get(), 0, 0, Px(6), Px(100), true);
  bar->SetContent(100, 100);
  EXPECT_TRUE(bar->IsInvisible());
  bar->SetContent(300, 100);
  EXPECT_FALSE(bar->IsInvisible());
  // The range is the content that does not fit, 300 - 100 = 200. The knob shows the visible share
  // of the 100 pixel bar, 100 * 100 / 300.
  EXPECT_EQ(bar->GetRange().GetMaximum(), 200);
  EXPECT_EQ(bar->GetKnobRect().GetHeight(), eC_FromFloat(100.0f / 3.0f));
  bar->SetPolicy(CGUIScrollBar::SHOW_NEVER);
  EXPECT_TRUE(bar->IsInvisible());
  bar->SetPolicy(CGUIScrollBar::SHOW_ALWAYS);
  bar->SetContent(10, 100);
  EXPECT_FALSE(bar->IsInvisible());
}

// Added objects go into the view's inner container, which moves against the scroll position:
// scrolled by 30, the child stands at -30. A child 300 high in a view of 100 leaves 200 to scroll,
// where the long drag stops.
TEST_F(GuiKitControls, TouchScrollViewDragsWithinItsContent) {
  CGUITouchScrollView* view = new CGUITouchScrollView(gui.get(), 0, 0, Px(100), Px(100));
  CGUIObject* child = new CGUIObject(nullptr, 0, 0, Px(100), Px(300));
  view->AddObject(child);
  EXPECT_EQ(child->GetParent(), view->GetContainer());
  EXPECT_EQ(view->GetVerticalScrollBar()->GetRange().GetMaximum(), 200);
  Mouse(ET_LBUTTONDOWN, 50, 90);
  Mouse(ET_MOUSEMOVE_DOWN, 50, 60);
  EXPECT_EQ(view->GetScrollPosY(), Px(30));
  EXPECT_EQ(child->GetAbsYPos(), Px(-30));
  EXPECT_EQ(view->GetVerticalScrollBar()->GetValue(), 30);
  Mouse(ET_MOUSEMOVE_DOWN, 50, -500);
  EXPECT_EQ(view->GetScrollPosY(), Px(200));
  Mouse(ET_LBUTTONUP, 50, -500);
  view->ScrollTo(0, Px(-50));
  EXPECT_EQ(view->GetScrollPosY(), 0);
  // Switched off, dragging does nothing.
  view->SetScrollingEnabled(false);
  Mouse(ET_LBUTTONDOWN, 50, 90);
  Mouse(ET_MOUSEMOVE_DOWN, 50, 60);
  EXPECT_EQ(view->GetScrollPosY(), 0);
}

TEST_F(GuiKitControls, ReleasedWithSpeedTheViewGlidesAndStops) {
  CGUITouchScrollView* view = new CGUITouchScrollView(gui.get(), 0, 0, Px(100), Px(100));
  view->AddObject(new CGUIObject(nullptr, 0, 0, Px(100), Px(1000)));
  Mouse(ET_LBUTTONDOWN, 50, 90);
  Mouse(ET_MOUSEMOVE_DOWN, 50, 70);
  Mouse(ET_LBUTTONUP, 50, 70);
  ASSERT_TRUE(view->IsMoving());
  eC_Value last = view->GetScrollPosY();
  // The tick limit, 2 seconds of clock time, keeps a glide that never ends from hanging the test;
  // the check after the loop then fails instead.
  for (int tick = 0; tick < 100 && view->IsMoving(); ++tick) {
    now += 20;
    CGUITimer::Instance().Process();
    EXPECT_GE(view->GetScrollPosY(), last);
    last = view->GetScrollPosY();
  }
  EXPECT_FALSE(view->IsMoving());
  // The finger moved only 20 pixels, so a position past 40 shows that the glide carried the view
  // on.
  EXPECT_GT(view->GetScrollPosY(), Px(40));
}

TEST_F(GuiKitControls, TableViewBuildsVisibleRowsAndSelects) {
  CGUITableModel model(2);
  for (int i = 0; i < 10; ++i) {
    unsigned row = model.AppendRow();
    model.SetItemText(row, 0, eC_String("row " + std::to_string(i)));
  }
  CGUITableView* table = new CGUITableView(gui.get(), 0, 0, Px(200), Px(100), &model);
  table->SetRowHeight(Px(20));
  table->SetSelectionMode(1);
  EXPECT_EQ(table->GetRowAt(Px(10), Px(45)), 2);
  table->HideRow(1, true);
  // Rows are reported by model number, not by place on screen: with row 1 hidden, the second
  // visible row is 2.
  EXPECT_EQ(table->GetRowAt(Px(10), Px(25)), 2);
  // Nine visible rows of 20 make 180, less the view's 100.
  EXPECT_EQ(table->GetVerticalScrollBar()->GetRange().GetMaximum(), 80);
  table->SetScrollPos(40);
  // y 5 plus the offset 40 is 45, the third visible row; those are 0, 2 and 3.
  EXPECT_EQ(table->GetRowAt(Px(10), Px(5)), 3);
  Click(10, 5);
  EXPECT_EQ(table->GetSelectedRow(), 3);
  // Model changes rebuild the view.
  model.InsertRow(0);
  // With one row hidden and the offset still 40, the third visible row is again 3, whether the
  // hidden row keeps number 1 or moves to 2.
  EXPECT_EQ(table->GetRowAt(Px(10), Px(5)), 3);
  model.Clear();
  EXPECT_EQ(table->GetRowAt(Px(10), Px(5)), -1);
}

class Finished : public CGUIAnimationObserver {
 public:
  void OnAnimationStep(CGUIAnimation*) override { ++steps; }
  void OnAnimationFinished(CGUIAnimation*) override { ++finished; }
  int steps = 0, finished = 0;
};

// The box goes from where it stands, 0,0, to 100,50 in 200 ms at even speed, so half the time
// gives 50,25. The second pass comes at 220 and must stop on the target, not overshoot it.
TEST_F(GuiKitControls, MoveAnimationReachesItsTargetAndTells) {
  CGUIObject* box = new CGUIObject(gui.get(), 0, 0, Px(10), Px(10));
  CGUIAnimationMove move(box, Px(100), Px(50), 200);
  Finished observer;
  move.SetObserver(&observer);
  move.StartMove();
  now += 100;
  CGUITimer::Instance().Process();
  EXPECT_EQ(box->GetRelXPos(), Px(50));
  EXPECT_EQ(box->GetRelYPos(), Px(25));
  now += 120;
  CGUITimer::Instance().Process();
  EXPECT_EQ(box->GetRelXPos(), Px(100));
  EXPECT_EQ(observer.finished, 1);
  EXPECT_FALSE(move.IsRunning());
  // The pass that finishes the move also reports a step, while StartMove itself reports none.
  EXPECT_EQ(observer.steps, 2);
}

}  // namespace
