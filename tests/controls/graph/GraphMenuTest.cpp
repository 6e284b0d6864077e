// When the graph menu opens and closes, and what it holds.
#include "controls/graph/GraphMenu.h"
#include "controls/graph/GraphMenuToggle.h"

#include "controls/buttons/Button.h"
#include "controls/buttons/SpecialFunctionAction.h"
#include "controls/foundation/ValueSourceAbs.h"
#include "project/values/NumericValue.h"
#include "platform/guikit/CGUITimer.h"
#include "sysmsg/SystemMessage.h"
#include "tags/store/TagSubscriberAbs.h"
#include "tags/store/ValueManager.h"
#include "tests/controls/foundation/TestScreen.h"
#include "tests/controls/graph/FakeTrendGraph.h"
#include "tests/platform/guikit/GuiKitFixture.h"

#include <boost/make_shared.hpp>

#include <string>
#include <vector>

using namespace KPN::Controls;
using GraphTest::FakeTrendGraph;

namespace {

// Counts the menus that exist, so a test can tell a leaked menu (above 0) from one deleted twice
// (below 0).
struct CountedMenu : GraphMenuBase {
  explicit CountedMenu(int& alive) : alive(alive) { ++alive; }
  ~CountedMenu() override { --alive; }
  int& alive;
};

// Builds toggles whose factory makes counted menus, and collects system messages. Time moves only
// through Advance, so the delays can be checked to the millisecond.
class GraphMenuToggleTest : public GuiKitFixture {
 protected:
  void SetUp() override {
    GuiKitFixture::SetUp();
    messages = boost::make_shared<GraphTest::MessageTexts>();
    SystemMessage::RegisterObserver(messages);
  }
  void TearDown() override {
    SystemMessage::ClearObservers();
    GuiKitFixture::TearDown();
  }
  std::unique_ptr<GraphMenuToggle> Toggle(FakeTrendGraph& graph) {
    // The factory hands over a bare pointer. The toggle deletes the menu when it closes or is
    // itself destroyed, and has to notice when someone else deletes it.
    return std::unique_ptr<GraphMenuToggle>(
        new GraphMenuToggle(graph, kDelayMs, [this](TrendGraphAbs&) { return new CountedMenu(alive); }));
  }
  // Moves the kit clock on and runs what became due.
  void Advance(uint32_t ms) {
    now += ms;
    CGUITimer::Instance().Process();
  }

  static constexpr uint32_t kDelayMs = 300;
  boost::shared_ptr<GraphTest::MessageTexts> messages;
  int alive = 0;
};

TEST_F(GraphMenuToggleTest, ATapOpensTheMenuAfterTheClickDelayOnlyOnALargeEnoughGraph) {
  // Both sides have to exceed their limit: 200 wide or 80 high is still too small, 201 by 81 is
  // enough.
  const struct {
    int width, height;
    bool opens;
  } cases[] = {{201, 81, true}, {200, 81, false}, {201, 80, false}, {640, 480, true}};
  for (const auto& c : cases) {
    // The observer lives through all cases, so old messages have to go for the count below to hold
    // for this case alone.
    messages->texts.clear();
    FakeTrendGraph graph(1, c.width, c.height);
    auto toggle = Toggle(graph);
    toggle->Arm();
    // One millisecond short of the delay nothing may open; the next one completes it.
    Advance(kDelayMs - 1);
    EXPECT_FALSE(toggle->IsOpen());
    Advance(1);
    EXPECT_EQ(c.opens, toggle->IsOpen()) << c.width << "x" << c.height;
    EXPECT_EQ(c.opens ? 0u : 1u, messages->texts.size());
    if (!c.opens) {
      EXPECT_EQ("Graph control is too small for the Menu!", messages->texts[0]);
    }
  }
  // Each toggle left its scope with its case and took an open menu with it.
  EXPECT_EQ(0, alive);
}

TEST_F(GraphMenuToggleTest, APressOrDoubleTapBeforeTheDelayWithdrawsTheOpening) {
  FakeTrendGraph graph;
  auto toggle = Toggle(graph);
  toggle->Arm();
  Advance(100);
  // Withdrawn after 100 of the 300 ms; the long wait that follows shows that no timer is left to
  // open it.
  toggle->Cancel();
  Advance(1000);
  EXPECT_FALSE(toggle->IsOpen());
  EXPECT_FALSE(toggle->IsArmed());
}

TEST_F(GraphMenuToggleTest, APendingPressIsClearedAndOpensNothing) {
  FakeTrendGraph graph;
  // When the delay ends with a press still pending, the toggle has the graph clear that press
  // instead of opening.
  graph.pressPending = true;
  auto toggle = Toggle(graph);
  toggle->Arm();
  Advance(kDelayMs);
  EXPECT_FALSE(toggle->IsOpen());
  EXPECT_EQ("ClearPendingPress", graph.Last());
  EXPECT_FALSE(graph.pressPending);
}

TEST_F(GraphMenuToggleTest, AMenuThatIsNotAllowedNeverOpens) {
  FakeTrendGraph graph;
  graph.menuAllowed = false;
  auto toggle = Toggle(graph);
  toggle->Arm();
  Advance(kDelayMs);
  EXPECT_FALSE(toggle->IsOpen());
  // Refused silently, unlike a graph that is too small, which gives a message.
  EXPECT_TRUE(messages->texts.empty());
}

TEST_F(GraphMenuToggleTest, TheMenuClosesAfter3000MsUnlessUsedThenAtTheEndOfTheNextPeriod) {
  FakeTrendGraph graph;
  auto toggle = Toggle(graph);
  // Opens at once, without the click delay that Arm waits for.
  toggle->Toggle();
  ASSERT_TRUE(toggle->IsOpen());
  Advance(2900);
  // Use does not restart the period, it only spares the menu at the end of the current one. That
  // ends at 3000 ms and the next at 6000, so the menu closes at 6000 and not at 5900.
  toggle->KeepOpen();  // used 2.9 s after opening
  Advance(100);
  EXPECT_TRUE(toggle->IsOpen());
  Advance(2999);
  EXPECT_TRUE(toggle->IsOpen());
  Advance(1);
  EXPECT_FALSE(toggle->IsOpen());
  EXPECT_EQ(0, alive);

  // Unused, it closes at 3000 ms.
  toggle->Toggle();
  Advance(2999);
  EXPECT_TRUE(toggle->IsOpen());
  Advance(1);
  EXPECT_FALSE(toggle->IsOpen());
}

TEST_F(GraphMenuToggleTest, ASecondTapClosesAndAMenuDeletedByItsParentIsForgotten) {
  FakeTrendGraph graph;
  auto toggle = Toggle(graph);
  toggle->Toggle();
  toggle->Toggle();
  EXPECT_FALSE(toggle->IsOpen());
  toggle->Toggle();
  delete toggle->GetMenu();  // the screen went with the menu in it
  EXPECT_FALSE(toggle->IsOpen());
  // Runs well past the closing time: a timer left from the deleted menu must not reach it, and the
  // reset below must not delete it again, which would take the count to -1.
  Advance(5000);
  toggle.reset();
  EXPECT_EQ(0, alive);
}

// ---------------------------------------------------------------- the menu

class GraphMenuTest : public GuiKitFixture {
 protected:
  void SetUp() override {
    GuiKitFixture::SetUp();
    panel = new CGUICompositeObject(gui.get(), 0, 0, Px(320), Px(240));
  }
  void TearDown() override {
    // The graph's kit object is the fake's member, never the panel's to delete.
    if (graph) panel->RemoveObject(&graph->object);
    graph.reset();
    GuiKitFixture::TearDown();
  }
  // Meant for one call per test: a second would destroy the earlier graph without taking its
  // object out of the panel.
  FakeTrendGraph& Graph(int width, int height, uint8_t buttons) {
    graph.reset(new FakeTrendGraph(6, width, height));
    graph->object.SetRelXYPos(Px(10), Px(20));
    panel->AddObject(&graph->object);
    graph->menuButtons = buttons;
    graph->curveNames = {"Temperature", "Pressure"};
    return *graph;
  }

  CGUICompositeObject* panel = nullptr;
  std::unique_ptr<FakeTrendGraph> graph;
};

TEST_F(GraphMenuTest, TheMenuIsAtMost300By180CentredOnTheGraph) {
  const CGUIRect large = GraphMenu::MenuRect(CGUIRect::FromSize(0, 0, Px(640), Px(480)));
  // Centred by half the spare room: (640 - 300) / 2 = 170 and (480 - 180) / 2 = 150. The smaller
  // graph is below both maxima, so the menu takes its whole rectangle.
  EXPECT_EQ(CGUIRect::FromSize(Px(170), Px(150), Px(300), Px(180)), large);
  const CGUIRect small = GraphMenu::MenuRect(CGUIRect::FromSize(Px(5), Px(6), Px(200), Px(100)));
  EXPECT_EQ(CGUIRect::FromSize(Px(5), Px(6), Px(200), Px(100)), small);
}

TEST_F(GraphMenuTest, TheButtonRowFitsBelowTheList) {
  // 300 x 180: inner 15,9 .. 285,117; size 180 - 117 - 9 - 2 = 52.
  const GraphMenu::Row three = GraphMenu::ButtonRow(Px(300), Px(180), 3);
  EXPECT_EQ(52, three.size);
  EXPECT_EQ(121, three.y);
  // Three buttons with two gaps of 2 px take 160 of the 270 px inside, which leaves 55 on each
  // side and puts x at 70.
  EXPECT_EQ(15 + (270 - (3 * 52 + 4)) / 2, three.x);
  // Seven do not fit at that size: (270 + 2) / 7 - 2 = 36.
  EXPECT_EQ(36, GraphMenu::ButtonRow(Px(300), Px(180), 7).size);
  // No buttons give size 0, a case of its own because the width is otherwise divided by the count.
  EXPECT_EQ(0, GraphMenu::ButtonRow(Px(300), Px(180), 0).size);
}

TEST_F(GraphMenuTest, FlagsGiveTheirButtonsInBitOrder) {
  // 0x7F sets bits 0 to 6, one button each.
  FakeTrendGraph& g = Graph(300, 200, 0x7F);
  GraphMenu menu(g, nullptr);
  ASSERT_EQ(7u, menu.GetButtons().size());
  // The ids are not in ascending order; position i belongs to bit i, and the lookups by index
  // below rely on that.
  const uint16_t expected[] = {0x0C1B, 0x0C0C, 0x0C14, 0x0C0B, 0x0C0A, 0x0C1C, 0x0C12};
  for (std::size_t i = 0; i < 7; ++i) {
    auto* action = dynamic_cast<SpecialFunctionAction*>(menu.GetButtons()[i]->GetReleaseAction());
    ASSERT_TRUE(action);
    EXPECT_EQ(expected[i], action->GetId()) << i;
    EXPECT_EQ(0u, action->GetSecond().number);
  }
  // The graph functions name the graph by its object index.
  auto* autoscroll = dynamic_cast<SpecialFunctionAction*>(menu.GetButtons()[6]->GetReleaseAction());
  EXPECT_EQ(6u, autoscroll->GetFirst().number);
  EXPECT_EQ(g.autoscroll.get(), menu.GetButtons()[6]->GetValueSource()->GetTag());
  EXPECT_EQ(panel, menu.GetParent());
  // The runtime button images: two for the buttons that show a state.
  const std::vector<GraphMenu::ButtonSpec> specs = GraphMenu::ButtonsOf(g, 0x7F);
  // 0xFFFF in the second place means there is no second image. Such a button still has two states,
  // as the state count below shows.
  const uint16_t images[7][2] = {{14, 15},     {16, 0xFFFF}, {17, 0xFFFF}, {18, 0xFFFF},
                                 {19, 0xFFFF}, {20, 0xFFFF}, {21, 22}};
  for (std::size_t i = 0; i < 7; ++i) {
    EXPECT_EQ(images[i][0], specs[i].images[0]) << i;
    EXPECT_EQ(images[i][1], specs[i].images[1]) << i;
    EXPECT_EQ(2u, menu.GetButtons()[i]->GetStateCount()) << i;
  }
  // The menu is placed in the panel's coordinates, not the graph's: x stays 10, and y is 20 + (200
  // - 180) / 2 = 30.
  EXPECT_EQ(CGUIRect::FromSize(Px(10), Px(30), Px(300), Px(180)),
            CGUIRect::FromSize(menu.GetRelXPos(), menu.GetRelYPos(), menu.GetWidth(), menu.GetHeight()));
}

TEST_F(GraphMenuTest, AViewerGraphViewsAndClearsTheViewerBuffer) {
  // Bits 1 and 2 give 0x0C0C and 0x0C14 on an ordinary graph; a viewer graph swaps both for
  // functions of its own.
  FakeTrendGraph& g = Graph(300, 200, 0x06);
  g.viewer = true;
  GraphMenu menu(g, nullptr);
  ASSERT_EQ(2u, menu.GetButtons().size());
  EXPECT_EQ(0x0C18, dynamic_cast<SpecialFunctionAction*>(menu.GetButtons()[0]->GetReleaseAction())->GetId());
  EXPECT_EQ(0x0C1A, dynamic_cast<SpecialFunctionAction*>(menu.GetButtons()[1]->GetReleaseAction())->GetId());
}

TEST_F(GraphMenuTest, NoFlagsGiveAnEmptyPanelAndBit7OnlyTakesAPlace) {
  GraphMenu empty(Graph(300, 200, 0x00), nullptr);
  EXPECT_TRUE(empty.GetButtons().empty());
  // Bit 7 alone: the flags are not zero, yet no button comes of it.
  graph->menuButtons = 0x80;
  GraphMenu onlyBit7(*graph, nullptr);
  EXPECT_TRUE(onlyBit7.GetButtons().empty());
}

TEST_F(GraphMenuTest, ACurveEntryFlipsItsCurveAndKeepsTheMenuOpen) {
  FakeTrendGraph& g = Graph(300, 200, 0);
  GraphMenu menu(g, nullptr);
  auto* list = dynamic_cast<CGUICompositeObject*>(menu.GetCurveList());
  ASSERT_TRUE(list);
  // Drops the calls made while the menu was built, so that only those of the click are compared.
  g.calls.clear();
  const CGUIRect first = list->GetAbsRect();
  // Click takes screen coordinates, hence the list's absolute rectangle; 30 px down lies past the
  // first row.
  Click(eC_ToInt(first.GetX1()) + 20, eC_ToInt(first.GetY1()) + 30);  // the second row
  EXPECT_FALSE(g.IsCurveVisible(1));
  EXPECT_TRUE(g.IsCurveVisible(0));
  // The order counts too: the curve flips first, and the redraws and the report that keeps the
  // menu open follow.
  const std::vector<std::string> expected = {"ToggleCurve 1", "InvalidateMenuHost", "OnMenuActivity 1", "Invalidate"};
  EXPECT_EQ(expected, g.calls);
}

TEST_F(GraphMenuTest, TheCurveListTouchesNoTagOfTheProject) {
  // Tags 0 and 1 are ordinary project tags (a plant's pump and valve): the
  // list's scroll position must neither be written to them nor follow them.
  NumericValue<uint16_t> pump(1), valve(1);
  TestScreen::Register(0, &pump);
  TestScreen::Register(1, &valve);
  {
    GraphMenu menu(Graph(300, 200, 0), nullptr);
    auto* list = menu.GetCurveList();
    ASSERT_TRUE(list);
    // Drawing is included so that a subscription made only at that point would be seen as well.
    list->DoDraw();
    EXPECT_EQ(0u, TagSubscriberAbs::GetSubscriptionCount(&pump));
    EXPECT_EQ(0u, TagSubscriberAbs::GetSubscriptionCount(&valve));
  }
  // Checked after the menu is gone, so a write during its destruction would show too.
  EXPECT_EQ(1u, pump.GetUInt64());
  EXPECT_EQ(1u, valve.GetUInt64());
  // Called here because this fixture's TearDown does not, and pump and valve, registered by
  // pointer, end with this function.
  ValueManager::Destroy();
}

}  // namespace
