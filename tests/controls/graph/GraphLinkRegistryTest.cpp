// Buttons linked to a trend graph by object id: before or after the graph
// is built, forgotten at a screen change, never handed a destroyed graph.
#include "controls/graph/GraphLinkRegistry.h"

#include "controls/buttons/Button.h"
#include "controls/foundation/TextLayer.h"
#include "controls/foundation/VisualProperties.h"
#include "controls/graph/GraphTimeFormat.h"
#include "controls/graph/GraphTimeText.h"
#include "sysmsg/SystemMessage.h"
#include "tests/controls/foundation/ControlRecords.h"
#include "tests/controls/foundation/TestScreen.h"
#include "tests/controls/graph/FakeTrendGraph.h"
#include "tests/platform/guikit/GuiKitFixture.h"

#include <boost/make_shared.hpp>

#include <memory>
#include <string>
#include <vector>

using namespace KPN::Controls;
using GraphTest::FakeTrendGraph;

namespace {

// Counted in milliseconds from the start of 1601, so adding 60000 moves it on by one minute.
const uint64_t kTime = 13354121230000ull;  // 2024-03-05 14:07:10 UTC

// Expected texts come from the formatter itself. The tests therefore check which time and which
// format reach a button, not how a time is spelled out.
std::string Formatted(const char* format, uint64_t time) { return CreateGraphTimeFormatter(format)->Format(&time); }

// The registry is static and shared by all tests, so it is emptied on both sides of each one.
// Graphs join it only through explicit calls, which lets a test choose whether a button is linked
// before or after its graph is known.
class GraphLinkRegistryTest : public GuiKitFixture {
 protected:
  void SetUp() override {
    GuiKitFixture::SetUp();
    GraphLinkRegistry::Clear();
  }
  void TearDown() override {
    // Emptied before the kit is taken down, so that no waiting entry still names a button by then.
    GraphLinkRegistry::Clear();
    GuiKitFixture::TearDown();
  }
  // A button with one text layer per state.
  TextButton* Button(ScreenContainerAbs* owner = nullptr) {
    // The owner is the container the button belongs to; without one it is the fixture's own
    // screen. The pop-up test passes another, so that its button can go while the screen's stays.
    ControlRecords::Item item(0, 0, 100, 20, 0, 1);
    auto* button = new TextButton(owner ? owner : &screen, item.bytes.data(), nullptr, TableColors(), false);
    gui->AddObject(button);
    VisualProperties text;
    text.bytes[VisualProperties::kTextMode] = 3;
    // One layer per state and two layers added make two states, 0 and 1, which the autoscroll test
    // switches between.
    button->SetLayersPerState(1);
    button->AddLayer(new TextLayer(button, nullptr, text, false));
    button->AddLayer(new TextLayer(button, nullptr, text, false));
    return button;
  }
  static std::string TextOf(const TextButton& button) {
    auto* layer = dynamic_cast<TextLayer*>(button.GetStateTopLayer(0));
    // The marker keeps a missing layer apart from a layer whose text is empty.
    return layer ? layer->GetText() : std::string("<no layer>");
  }

  TestScreen screen;
};

TEST_F(GraphLinkRegistryTest, AStopTimeButtonBeforeOrAfterItsGraphShowsTheStopTime) {
  FakeTrendGraph graph(7);
  graph.stop->Set(kTime);
  TextButton* before = Button();
  // The graph object exists but the registry has not been told of it, so the link has to wait and
  // the button stays blank.
  GraphLinkRegistry::LinkItem(7, "hh:mm:ss", *before, GraphLinkRegistry::kStopTime);
  EXPECT_EQ(1u, GraphLinkRegistry::PendingCount());
  EXPECT_EQ("", TextOf(*before));

  // Resolving serves the buttons that already wait; registering lets later LinkItem calls find the
  // graph at once. A graph needs both calls to reach buttons made before and after it.
  GraphLinkRegistry::ResolvePendingLinks(graph);
  GraphLinkRegistry::Register(graph);
  EXPECT_EQ(Formatted("hh:mm:ss", kTime), TextOf(*before));

  TextButton* after = Button();
  GraphLinkRegistry::LinkItem(7, "DD.MM.YYYY", *after, GraphLinkRegistry::kStopTime);
  EXPECT_EQ(Formatted("DD.MM.YYYY", kTime), TextOf(*after));
  EXPECT_EQ(2u, graph.linked.size());

  // A later time reaches the buttons through their value handler.
  graph.stop->Set(kTime + 3000);
  // The test calls the handler itself, as setting the value is not relied on to notify the button
  // here.
  before->OnValueChanged();
  EXPECT_EQ(Formatted("hh:mm:ss", kTime + 3000), TextOf(*before));
}

TEST_F(GraphLinkRegistryTest, EachTimeKindShowsItsOwnValue) {
  FakeTrendGraph graph(3);
  graph.start->Set(kTime);
  // The three times lie a minute apart, so their hh:mm texts differ and a button showing the wrong
  // one is caught.
  graph.stop->Set(kTime + 60000);
  graph.ruler->Set(kTime + 120000);
  GraphLinkRegistry::Register(graph);
  const struct {
    uint16_t kind;
    uint64_t time;
  } cases[] = {{GraphLinkRegistry::kStartTime, kTime},
               {GraphLinkRegistry::kStopTime, kTime + 60000},
               {GraphLinkRegistry::kRulerTime, kTime + 120000}};
  for (const auto& c : cases) {
    TextButton* button = Button();
    GraphLinkRegistry::LinkItem(3, "hh:mm", *button, c.kind);
    EXPECT_EQ(Formatted("hh:mm", c.time), TextOf(*button)) << c.kind;
    auto* source = dynamic_cast<GraphTimeText*>(button->GetValueSource());
    ASSERT_TRUE(source);
    // The kind stays readable on the value source after linking.
    EXPECT_EQ(c.kind, source->GetKind());
  }
  // Another kind links nothing and waits for nothing.
  TextButton* other = Button();
  // Tried with a registered graph and with an unknown one: the first must not link, the second
  // must not be kept waiting.
  GraphLinkRegistry::LinkItem(3, "hh:mm", *other, 0x0C05);
  GraphLinkRegistry::LinkItem(4, "hh:mm", *other, 0x0C05);
  EXPECT_EQ(nullptr, other->GetValueSource());
  EXPECT_EQ(0u, GraphLinkRegistry::PendingCount());
}

TEST_F(GraphLinkRegistryTest, AnAutoscrollButtonShowsTheStateAndIsLinkedFirst) {
  FakeTrendGraph graph(5);
  TextButton* stop = Button();
  TextButton* autoscroll = Button();
  GraphLinkRegistry::LinkItem(5, "hh:mm:ss", *stop, GraphLinkRegistry::kStopTime);
  // Linked second but expected first below: resolving takes autoscroll buttons ahead of the time
  // buttons, whatever order they arrived in.
  GraphLinkRegistry::LinkItem(5, "", *autoscroll, GraphLinkRegistry::kAutoscroll);
  GraphLinkRegistry::ResolvePendingLinks(graph);
  ASSERT_EQ(2u, graph.linked.size());
  // The cast goes through ValueControl because a base part may lie at another address than the
  // whole button, and comparing void pointers does not adjust for that.
  EXPECT_EQ(static_cast<void*>(static_cast<ValueControl*>(autoscroll)), graph.linked[0]);
  // The button reads the graph's own autoscroll tag, so its state follows the tag: 0 while off, 1
  // after SetAutoscroll(true).
  EXPECT_EQ(graph.autoscroll.get(), autoscroll->GetValueSource()->GetTag());
  EXPECT_EQ(0u, autoscroll->GetState());
  graph.SetAutoscroll(true);
  autoscroll->OnValueChanged();
  EXPECT_EQ(1u, autoscroll->GetState());
}

TEST_F(GraphLinkRegistryTest, TwoGraphsOfOneIdTheFirstKeepsTheIdAndBothTakeTheWaitingButtons) {
  FakeTrendGraph first(9), second(9);
  TextButton* waiting = Button();
  GraphLinkRegistry::LinkItem(9, "hh:mm:ss", *waiting, GraphLinkRegistry::kRulerTime);
  GraphLinkRegistry::ResolvePendingLinks(first);
  GraphLinkRegistry::Register(first);
  // The first graph did not use up the waiting entry, so the second one is given the same button.
  GraphLinkRegistry::ResolvePendingLinks(second);
  GraphLinkRegistry::Register(second);
  EXPECT_EQ(&first, GraphLinkRegistry::Find(9));
  EXPECT_EQ(1u, first.linked.size());
  EXPECT_EQ(1u, second.linked.size());
  TextButton* later = Button();
  GraphLinkRegistry::LinkItem(9, "hh:mm:ss", *later, GraphLinkRegistry::kRulerTime);
  // A new link goes only to the graph that Find returns, so the first graph's count rises to 2.
  EXPECT_EQ(2u, first.linked.size());
}

TEST_F(GraphLinkRegistryTest, AScreenChangeForgetsGraphsAndWaitingButtons) {
  FakeTrendGraph graph(2);
  GraphLinkRegistry::Register(graph);
  TextButton* waiting = Button();
  GraphLinkRegistry::LinkItem(8, "hh:mm:ss", *waiting, GraphLinkRegistry::kStartTime);
  GraphLinkRegistry::Clear();
  EXPECT_EQ(nullptr, GraphLinkRegistry::Find(2));
  EXPECT_EQ(0u, GraphLinkRegistry::PendingCount());
  // A graph with the id the button waited for comes after the change and must get nothing.
  FakeTrendGraph late(8);
  GraphLinkRegistry::ResolvePendingLinks(late);
  EXPECT_TRUE(late.linked.empty());
}

TEST_F(GraphLinkRegistryTest, TheWaitingButtonsOfAContainerThatGoesAreNeverLinked) {
  // A pop-up with a button waiting for graph 6 closes before any graph 6 is
  // built; the shown screen's button waiting for it stays.
  auto popup = std::make_unique<TestScreen>();
  TextButton* gone = Button(popup.get());
  TextButton* stays = Button();
  GraphLinkRegistry::LinkItem(6, "hh:mm:ss", *gone, GraphLinkRegistry::kStartTime);
  GraphLinkRegistry::LinkItem(6, "hh:mm:ss", *stays, GraphLinkRegistry::kAutoscroll);
  EXPECT_EQ(2u, GraphLinkRegistry::PendingCount());
  // The kit lets go of the button before it is deleted, and the button goes before the container
  // it was built with.
  gui->RemoveObject(gone);
  delete gone;
  popup.reset();
  // Only the entry of the deleted button is dropped, although both waited for the same graph id. A
  // leftover entry would hand graph 6 a dangling pointer.
  EXPECT_EQ(1u, GraphLinkRegistry::PendingCount());
  FakeTrendGraph graph(6);
  GraphLinkRegistry::ResolvePendingLinks(graph);
  ASSERT_EQ(1u, graph.linked.size());
  EXPECT_EQ(static_cast<void*>(static_cast<ValueControl*>(stays)), graph.linked[0]);
}

TEST_F(GraphLinkRegistryTest, AGraphThatLeavesIsNotHandedOutAndItsButtonsKeepTheirValue) {
  TextButton* button = Button();
  {
    FakeTrendGraph graph(4);
    graph.start->Set(kTime);
    GraphLinkRegistry::Register(graph);
    GraphLinkRegistry::LinkItem(4, "hh:mm:ss", *button, GraphLinkRegistry::kStartTime);
    // Has to come before the graph is destroyed at the end of this block, as the registry would
    // otherwise go on handing it out.
    GraphLinkRegistry::Leave(graph);
  }
  EXPECT_EQ(nullptr, GraphLinkRegistry::Find(4));
  // The button still holds the time it shows; no graph is reached.
  button->OnValueChanged();
  // The button's value source outlives the graph, so refreshing gives the same time instead of a
  // blank.
  EXPECT_EQ(Formatted("hh:mm:ss", kTime), TextOf(*button));
  TextButton* later = Button();
  GraphLinkRegistry::LinkItem(4, "hh:mm:ss", *later, GraphLinkRegistry::kStartTime);
  EXPECT_EQ(nullptr, later->GetValueSource());
  // With the id free again, a new link waits as it would for a graph not yet built.
  EXPECT_EQ(1u, GraphLinkRegistry::PendingCount());
}

TEST_F(GraphLinkRegistryTest, AnUnknownTimeFormatFallsBackWithTheMessage) {
  auto messages = boost::make_shared<GraphTest::MessageTexts>();
  // Registered before linking, because the message is sent while LinkItem picks the format.
  SystemMessage::RegisterObserver(messages);
  FakeTrendGraph graph(1);
  graph.start->Set(kTime);
  GraphLinkRegistry::Register(graph);
  TextButton* button = Button();
  // The trailing space alone makes the format unknown: names are matched exactly, without
  // trimming. The button still gets linked, with the fallback format.
  GraphLinkRegistry::LinkItem(1, "hh:mm:ss ", *button, GraphLinkRegistry::kStartTime);
  SystemMessage::ClearObservers();
  EXPECT_EQ(Formatted("hh:mm:ss", kTime), TextOf(*button));
  ASSERT_FALSE(messages->texts.empty());
  EXPECT_NE(std::string::npos, messages->texts[0].find("Graph time format not found. Using hh:mm:ss instead."));
}

}  // namespace
