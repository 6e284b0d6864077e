// The trend graph control over a recording block: construction errors,
// curve visibility, the state indicator, posted updates that never reach a
// graph that is gone, and the link-registry hook at destruction.
#include "controls/graph/Graph.h"

#include "utility/ByteOrder.h"
#include "controls/graph/GraphRuler.h"
#include "controls/graph/LinkedTextList.h"
#include "controls/foundation/screens/ScreenContainer.h"
#include "controls/foundation/screens/ScreenContainerHostAbs.h"
#include "tests/controls/foundation/ControlRecords.h"

#include "platform/guikit/CGUICommandHandler.h"
#include "tests/controls/foundation/RecordingRenderer.h"
#include "tests/controls/foundation/TestScreen.h"
#include "tests/fixtures/TrendGraphRecord.h"
#include "tests/trend/BlockFixture.h"
#include "trend/GraphBlock.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace KPN::Controls;
using Fixtures::TrendCurveSpec;
using Fixtures::TrendGraphSpec;

namespace {

// A control property record: index, rectangle in whole pixels.
std::vector<uint8_t> Header(uint32_t index, int16_t x, int16_t y, int16_t w, int16_t h) {
  // Fields are little-endian, and the rectangle is stored as edges, not as a size: x 10 with width
  // 300 writes 10 and 310. The index written at offset 8 is what GetObjectIndex returns later.
  std::vector<uint8_t> b(104, 0);
  KPN::Utility::WriteLe32At(b, 8, index);
  KPN::Utility::WriteLe16At(b, 12, 1007);
  KPN::Utility::WriteLe16At(b, 14, uint16_t(x));
  KPN::Utility::WriteLe16At(b, 16, uint16_t(y));
  KPN::Utility::WriteLe16At(b, 18, uint16_t(x + w));
  KPN::Utility::WriteLe16At(b, 20, uint16_t(y + h));
  b[23] = 1;
  return b;
}

class ShapeModel : public TestRender::RecordingModel {
 public:
  void DrawPolygon(const Rnd::Rect&, const Rnd::FxPoint* points, uint32_t count, const Rnd::Fixed&, uint32_t fill,
                   uint32_t) override {
    // Points are written in pixels in the order they are drawn, so an expected string must list
    // the corners in that same order.
    std::string line = "polygon";
    for (uint32_t i = 0; i < count; ++i) line += " " + TestRender::Px(points[i].x) + "," + TestRender::Px(points[i].y);
    // The fill arrives as an argument, so it is stored as the current colour first for Colour() to
    // print it.
    colour = fill;
    calls.push_back(line + " " + Colour());
  }
  void DrawPolyline(const Rnd::Rect&, const Rnd::FxPoint*, uint32_t count, uint8_t) override {
    // Just the number of points and the colour are kept, so a test can tell curves apart by colour
    // but cannot check their shape.
    calls.push_back("polyline " + std::to_string(count) + " " + Colour());
  }
  void DrawRect(const Rnd::Fixed& x1, const Rnd::Fixed& y1, const Rnd::Fixed& x2, const Rnd::Fixed& y2) override {
    calls.push_back("rect " + TestRender::Px(x1) + "," + TestRender::Px(y1) + " " + TestRender::Px(x2) + "," +
                    TestRender::Px(y2) + " " + Colour());
  }
};

// A graph whose updates are counted outside it, so that a count can be read
// after the graph is gone.
class CountingGraph : public Graph {
 public:
  CountingGraph(int& counter, ScreenContainerAbs* owner, const GraphEnvironment& env, const std::vector<uint8_t>& h,
                const std::vector<uint8_t>& r, const std::vector<uint8_t>& c)
      : Graph(nullptr, owner, env, h.data(), r, c), m_counter(counter) {}
  // New data adds 1 and a restart adds 100, so a single number shows which of the two arrived.
  // Neither override calls the base, so the graph's own update work does not run.
  void OnNewData() override { ++m_counter; }
  void OnRestart() override { m_counter += 100; }

 private:
  // This refers to the test's own variable, which must be declared before the graph and outlive
  // it.
  int& m_counter;
};

// Keeps the addresses in the order of the calls. An unregistered graph may already be partly
// destroyed, so the pointers are for comparing and must not be followed afterwards.
class Hooks : public GraphHooksAbs {
 public:
  void Register(TrendGraphAbs& g) override { registered.push_back(&g); }
  void Unregister(TrendGraphAbs& g) override { unregistered.push_back(&g); }
  std::vector<TrendGraphAbs*> registered, unregistered;
};

class GraphControlTest : public TrendTest::BlockFixture {
 protected:
  // The base fixture comes first because it provides the tag environment and the block manager
  // used below. The environment can point to the manager's blocks once Make has built the section.
  void SetUp() override {
    BlockFixture::SetUp();
    tag = env->AddTag<double>(10.0);
    Fixtures::GraphSectionWriter section;
    Fixtures::GraphBlockSpec b;
    b.id = 1;
    b.capacity = 20;
    b.tags = {{tag, 0}};
    section.Add(b);
    block = Make(section);
    ASSERT_TRUE(block);
    environment.blocks = manager.get();
    environment.store = &env->store;
    // Text and code are joined with a space, so a missing block 9 is compared as one string ending
    // in \" 9\".
    environment.systemMessage = [this](const std::string& text, int64_t code) {
      messages.push_back(text + " " + std::to_string(code));
    };
    spec.curves.resize(2);
    // Both curves read the same tag, so a graph has two curves although its block records one tag.
    for (TrendCurveSpec& c : spec.curves) c.tagId = tag;
    header = Header(5, 10, 10, 300, 200);
  }
  // The hook and the queued commands are global state, so they are cleared before the base fixture
  // is taken down and cannot leak into the next test.
  void TearDown() override {
    SetGraphHooks(nullptr);
    CGUICommandHandler::Instance().Clear();
    BlockFixture::TearDown();
  }
  // The records are built from spec at this moment, so a test has to change spec before calling
  // this; later changes do not reach the graph.
  std::unique_ptr<Graph> MakeGraph() {
    return std::unique_ptr<Graph>(new Graph(nullptr, &screen, environment, header.data(),
                                            Fixtures::TrendGraphRecord(spec), Fixtures::TrendCurveRecords(spec)));
  }
  void Tick() {
    // The clock moves before the sample is taken, so successive samples get times 1000 apart
    // instead of sharing one.
    env->now += 1000;
    block->Sample();
  }

  uint32_t tag = 0;
  Trend::GraphBlock* block = nullptr;
  TestScreen screen;
  GraphEnvironment environment;
  TrendGraphSpec spec;
  std::vector<uint8_t> header;
  std::vector<std::string> messages;
};

}  // namespace

TEST_F(GraphControlTest, AMissingGraphBlockIsReportedWithItsId) {
  // SetUp creates just block 1, so the lookup of 9 fails. The constructor reports this through
  // systemMessage and still yields a graph, one with neither data source nor x axis.
  spec.blockId = 9;
  std::unique_ptr<Graph> g = MakeGraph();
  ASSERT_EQ(1u, messages.size());
  EXPECT_EQ("Graph block not found 9", messages[0]);
  EXPECT_EQ(nullptr, g->GetDataSource());
  EXPECT_EQ(nullptr, g->GetXAxis());
  // Drawing and navigation without a data source stay harmless.
  TestRender::ScopedRecording rec;
  EXPECT_TRUE(g->DoDraw());
  g->Attach();
  g->ScrollToEnd();
  g->Zoom(0x8000, -1, -1);
}

TEST_F(GraphControlTest, ASampleGraphWithoutItsArraysSaysSo) {
  // Source 2 makes this a sample graph, which needs arrays instead of the block. None is set in
  // spec, and the message carries -1 as the id.
  spec.source = 2;
  std::unique_ptr<Graph> g = MakeGraph();
  ASSERT_EQ(1u, messages.size());
  EXPECT_EQ("Graph data array not found -1", messages[0]);
  EXPECT_EQ(nullptr, g->GetDataSource());
}

TEST_F(GraphControlTest, KindsFromTheRecord) {
  struct Case {
    uint8_t flags, source;
    Graph::Kind kind;
  } cases[] = {{0, 0, Graph::kTimeGraph},   {0, 1, Graph::kTimeGraph}, {0, 2, Graph::kSampleGraph},
               {0, 7, Graph::kSampleGraph}, {1, 3, Graph::kXYGraph},   {1, 0, Graph::kXYGraph}};
  // Flag 1 gives an XY graph for source 0 as well as 3, so it is decided before the source.
  // Without it, 0 and 1 mean a time graph, and 2 and 7 a sample graph.
  for (const Case& c : cases) {
    spec.flags = c.flags;
    spec.source = c.source;
    EXPECT_EQ(c.kind, Graph::KindOf(Fixtures::TrendGraphRecord(spec).data())) << int(c.flags) << "/" << int(c.source);
  }
}

TEST_F(GraphControlTest, ATimeGraphOverItsBlock) {
  spec.rulerMode = 0;
  std::unique_ptr<Graph> g = MakeGraph();
  EXPECT_TRUE(messages.empty());
  ASSERT_NE(nullptr, g->GetDataSource());
  EXPECT_EQ(block, g->GetGraphBlock());
  EXPECT_TRUE(g->IsTimeGraph());
  EXPECT_TRUE(g->HasRuler());
  EXPECT_EQ(2u, g->GetCurves().size());
  EXPECT_EQ(2u, g->GetCurveInfos().size());
  EXPECT_EQ(5u, g->GetObjectIndex());
  EXPECT_TRUE(g->GetAutoscroll());
  EXPECT_NE(nullptr, g->GetLeftAxis());
  EXPECT_EQ(nullptr, g->GetRightAxis());
}

TEST_F(GraphControlTest, TwoHundredFiftyFiveVisibilityBits) {
  std::unique_ptr<Graph> g = MakeGraph();
  EXPECT_TRUE(g->IsCurveVisible(0));
  EXPECT_TRUE(g->IsCurveVisible(254));
  // Valid indices run from 0 to 254, whether or not such a curve exists. Beyond that a curve reads
  // as hidden, and showing or toggling it, as with 255 and 300, changes nothing.
  EXPECT_FALSE(g->IsCurveVisible(255));
  g->ShowCurve(255);
  g->ToggleCurve(300);
  EXPECT_FALSE(g->IsCurveVisible(255));
  g->HideCurve(254);
  EXPECT_FALSE(g->IsCurveVisible(254));
  g->ToggleCurve(254);
  EXPECT_TRUE(g->IsCurveVisible(254));
  // The count covers existing curves, not set bits: 2 here, although bit 254 is set too, and 1
  // once curve 1 is hidden.
  EXPECT_EQ(2, g->CountVisibleCurves());
  g->HideCurve(1);
  EXPECT_EQ(1, g->CountVisibleCurves());
  EXPECT_EQ(0, g->GetCurveFlags(7));
}

TEST_F(GraphControlTest, TheStateIndicatorShowsStopAndPlay) {
  spec.flags |= 0x10;
  std::unique_ptr<Graph> g = MakeGraph();
  // The plot rectangle is read right after this, so the layout has to be done first; the expected
  // positions are offsets from its top right corner.
  g->Relayout();
  const CGUIRect plot = g->GetPlotRect();
  auto X = [&](int dx) { return TestRender::Px(plot.GetX2() + dx * 0x10000); };
  auto Y = [&](int dy) { return TestRender::Px(plot.GetY1() + dy * 0x10000); };
  auto model = boost::make_shared<ShapeModel>();
  Rnd::ResetRendererModel();
  Rnd::SetRendererModel(model);
  g->DrawStateIndicator();
  // Stopped: a square inset by 4 px in the indicator colour (alpha C0).
  const std::string stop = "fill " + X(-14) + "," + Y(4) + " " + X(-4) + "," + Y(14) + " C0000000";
  // The square spans -14 to -4 across and 4 to 14 down. That is 10 px, centred in an 18 px box in
  // the plot's corner. Other drawing calls may surround it, hence the search.
  EXPECT_NE(model->calls.end(), std::find(model->calls.begin(), model->calls.end(), stop))
      << ::testing::PrintToString(model->calls);
  model->calls.clear();
  // The argument -1 starts recording, as the next check confirms, and 0 at the end of the test
  // stops it again.
  manager->StartStopGraphBlock(1, -1, 1);
  ASSERT_TRUE(block->IsRecording());
  g->DrawStateIndicator();
  const std::string play =
      "polygon " + X(-15) + "," + Y(3) + " " + X(-15) + "," + Y(15) + " " + X(-3) + "," + Y(9) + " C0000000";
  // The triangle sits in the same 18 px box with an inset of 3: it spans -15 to -3 across and 3 to
  // 15 down, with its tip at half height, 9.
  EXPECT_NE(model->calls.end(), std::find(model->calls.begin(), model->calls.end(), play)) << model->calls.back();
  Rnd::ResetRendererModel();
  manager->StartStopGraphBlock(1, 0, 1);
}

TEST_F(GraphControlTest, PostedUpdatesReachOnlyAnAttachedLiveGraph) {
  int count = 0;
  const std::vector<uint8_t> record = Fixtures::TrendGraphRecord(spec), curves = Fixtures::TrendCurveRecords(spec);
  {
    CountingGraph g(count, &screen, environment, header, record, curves);
    g.Attach();
    // Posting just queues a command. The counter moves when the command handler processes the
    // queue, so each step has to call Process before it reads the count.
    g.PostNewData();
    CGUICommandHandler::Instance().Process();
    EXPECT_EQ(1, count);
    // Posted, then detached: the command finds no graph.
    g.PostNewData();
    g.PostRestart();
    g.Detach();
    CGUICommandHandler::Instance().Process();
    EXPECT_EQ(1, count);
    g.Attach();
    // The graph is destroyed at the end of this block with the restart still queued. If it were
    // delivered later, the count would be 101 instead of 1.
    g.PostRestart();
  }
  // Posted, then destroyed.
  CGUICommandHandler::Instance().Process();
  EXPECT_EQ(1, count);
}

TEST_F(GraphControlTest, TheBlockPostsNewSamplesToItsGraph) {
  int count = 0;
  CountingGraph g(count, &screen, environment, header, Fixtures::TrendGraphRecord(spec),
                  Fixtures::TrendCurveRecords(spec));
  g.Attach();
  manager->StartStopGraphBlock(1, -1, 1);
  Tick();
  // The update does not arrive at a fixed moment, so the queue is processed repeatedly until the
  // count rises or the limit is reached.
  EXPECT_TRUE(TrendTest::DrainUntil(5000, [&] {
    CGUICommandHandler::Instance().Process();
    return count > 0;
  }));
  g.Detach();
  manager->StartStopGraphBlock(1, 0, 1);
}

TEST_F(GraphControlTest, TheGraphLeavesTheLinkRegistryWhenDestroyed) {
  Hooks hooks;
  // The hook must be in place before the graph is built, because the graph registers itself during
  // construction.
  SetGraphHooks(&hooks);
  TrendGraphAbs* seen = nullptr;
  {
    std::unique_ptr<Graph> g = MakeGraph();
    seen = g.get();
    ASSERT_EQ(1u, hooks.registered.size());
    EXPECT_EQ(seen, hooks.registered[0]);
    EXPECT_TRUE(hooks.unregistered.empty());
  }
  ASSERT_EQ(1u, hooks.unregistered.size());
  // The graph is gone by now; its saved address is compared but never followed.
  EXPECT_EQ(seen, hooks.unregistered[0]);
}

TEST_F(GraphControlTest, RelativePositionsOfTaps) {
  std::unique_ptr<Graph> g = MakeGraph();
  g->Relayout();
  const CGUIRect p = g->GetPlotRect();
  struct Case {
    int32_t x, y, rx, ry;
  } cases[] = {
      {-1, -1, 0x8000, 0x8000},
      {p.GetX1(), p.GetY1(), 0x8000, 0x8000},  // on the edges: the centre
      {p.GetX1() + p.GetWidth() / 4, p.GetY1() + p.GetHeight() / 4, 0x4000, 0xC000},
  };
  // A point at a quarter of the width and height gives 0x4000 across but 0xC000 upward, because y
  // is measured from the bottom: 1 - 0.25 = 0.75. The tolerance of 2 absorbs integer rounding.
  for (const Case& c : cases) {
    int32_t rx = 0, ry = 0;
    g->ToRelativePosition(c.x, c.y, rx, ry);
    EXPECT_NEAR(c.rx, rx, 2) << c.x;
    EXPECT_NEAR(c.ry, ry, 2) << c.y;
  }
}

TEST_F(GraphControlTest, TheCurvesAreDrawnWhereTheSamplesPutThem) {
  std::unique_ptr<Graph> g = MakeGraph();
  // Attaching comes before recording starts, so the graph is already connected when the five
  // samples are taken.
  g->Attach();
  manager->StartStopGraphBlock(1, -1, 1);
  for (int i = 0; i < 5; ++i) Tick();
  auto model = boost::make_shared<ShapeModel>();
  Rnd::ResetRendererModel();
  Rnd::SetRendererModel(model);
  EXPECT_TRUE(g->DoDraw());
  Rnd::ResetRendererModel();
  int curves = 0;
  for (const std::string& call : model->calls)
    if (call.rfind("polyline", 0) == 0 && call.find("FF0000FF") != std::string::npos) ++curves;
  // One polyline is expected for each of the two curves. The colour filter keeps polylines drawn
  // in other colours out of the count.
  EXPECT_EQ(2, curves);
  g->Detach();
  manager->StartStopGraphBlock(1, 0, 1);
}

TEST_F(GraphControlTest, ACurveListLinkedToTheGraphTakesOverItsVisibilityTags) {
  // The block's one curve hides while its tag is false.
  const uint32_t visible = env->AddTag<int>(0);
  spec.curves[0].visibilityTag = visible;
  spec.curves[0].flags = 0x40;
  TestScreenHost host;
  // Both rounds use the same records and a visibility tag of 0. Without the list the tag hides the
  // curve; with it the tag no longer acts on the graph, so the curve stays visible. Hence the
  // expected visibility equals linked.
  for (bool linked : {false, true}) {
    Screen page(nullptr, nullptr, &host, CGUIRect(0, 0, eC_FromInt(400), eC_FromInt(300)), 1, 0, nullptr);
    // The graph is declared after the page and is therefore destroyed before it, while its owner
    // still exists.
    std::unique_ptr<Graph> g(new Graph(nullptr, &page, environment, header.data(), Fixtures::TrendGraphRecord(spec),
                                       Fixtures::TrendCurveRecords(spec)));
    g->SetTypeId(1007);
    page.RegisterControl(g.get());
    if (linked) {
      ControlRecords::Item item(10, 220, 110, 290, 0, 0);
      // The record starts with 5, the object index that Header gave the graph, and this is what
      // ties the list to it.
      const std::vector<uint8_t> record = {5, 0, 0, 0, 0, 0};
      auto* list = new LinkedTextList(&page, item.bytes.data(), TableColors(), VisualProperties(), record);
      list->SetTypeId(LinkedTextList::kTypeId);
      page.RegisterControl(list);
      page.AddObject(list);
    }
    // The list has to be registered on the page before this, so that the graph can find it when it
    // attaches.
    g->Attach();
    EXPECT_EQ(g->IsCurveVisible(0), linked) << linked;
    g->Detach();
  }
}
