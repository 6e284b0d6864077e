// Ruler: the nearest sample within half a period, steps and ends, grabbing
// within 20 px, dragging the range along, the published time and its tags.
#include "controls/graph/GraphRuler.h"
#include "controls/graph/GraphTimeAxis.h"
#include "controls/graph/GraphTimeFormat.h"

#include "project/values/BoolValue.h"
#include "project/values/NumericValue.h"
#include "project/values/StringValue.h"
#include "tests/controls/foundation/RecordingRenderer.h"
#include "tests/controls/foundation/TestScreen.h"
#include "tests/controls/graph/GraphTestSupport.h"
#include "trend/ConstDynamic.h"
#include "utility/ShutDownError.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>

using namespace KPN::Controls;
using namespace GraphTest;

namespace {

// The raw bytes a GraphRuler is constructed from, written at the offsets GraphRuler itself
// publishes, so a test names just the mode and tags it cares about. Bytes that are not written
// stay zero. With both tag ids left at 0xFFFFFFFF and mode 0 the ruler is made without any tag
// being registered.
struct RulerRecord {
  std::array<uint8_t, 256> bytes{};
  RulerRecord(uint8_t mode = 0, uint32_t enableTag = 0xFFFFFFFFu, uint32_t saveTag = 0xFFFFFFFFu) {
    Put(GraphRuler::kSaveTimeTagOffset, saveTag);
    Put(GraphRuler::kEnableTagOffset, enableTag);
    bytes[GraphRuler::kEnableModeOffset] = mode;
    bytes[GraphRuler::kWidthOffset] = 1;
    Put(GraphRuler::kColourOffset, 0xFF00FF00u);
  }
  // Copies in the byte order of the machine. There is no range check: at + 4 must stay within the
  // 256 bytes.
  void Put(size_t at, uint32_t v) { std::memcpy(bytes.data() + at, &v, 4); }
};

class GraphRulerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GraphAxisSetup s;
    s.graph = &graph;
    s.owner = &screen;
    s.fields.flags = GraphAxisFields::kLabels;
    s.fields.span = 4;
    // The span of 4 is in seconds. With the last argument true the range is the newest span of
    // samples: 20000 - 4000 = 16000.
    axis.reset(new GraphTimeAxis(s, &period, &samples, "hh:mm:ss", true));  // 16000 .. 20000
    axis->GetScale().Relayout(kPlot);                                       // 0.1 px per ms
  }
  void TearDown() override { ValueManager::Destroy(); }

  // The ruler has to take what it needs from the record while it is constructed, because callers
  // pass a temporary that is gone after the statement. Graph, screen, axis and samples are lent by
  // the fixture and outlive a ruler held in a test body.
  std::unique_ptr<GraphRuler> Make(const RulerRecord& r) {
    return std::unique_ptr<GraphRuler>(
        new GraphRuler(r.bytes.data(), 1000, true, &graph, &screen, axis.get(), &samples));
  }
  // Makes a ruler and drops it at once, giving the exception's text or "made". An exception of
  // another type is not caught here and fails the test.
  std::string Thrown(const RulerRecord& r) {
    try {
      Make(r);
      return "made";
    } catch (const Exception& e) {
      return e.what();
    }
  }

  const CGUIRect kPlot{0, 0, 400 * kPx, 100 * kPx};
  FakeGraph graph;
  TestScreen screen;
  Trend::ConstDynamic<Trend::Milliseconds> period = Trend::ConstDynamic<Trend::Milliseconds>::Seconds(1);
  FakeSeries samples = FakeSeries::Regular(20000, 1000, 10);  // 20000 .. 11000
  // Declared last so that it is destroyed first, while the graph, screen, period and samples it
  // was given still exist.
  std::unique_ptr<GraphTimeAxis> axis;
};

}  // namespace

TEST_F(GraphRulerTest, NearestSampleWithinHalfAPeriod) {
  auto ruler = Make(RulerRecord());
  struct Case {
    double t;
    int32_t index;
  } cases[] = {
      {17333, 3}, {17600, 2}, {20400, 0}, {20500, -1}, {20600, -1}, {11000, 9}, {10500, 9}, {10000, -1}, {15499, 5},
  };
  // Exactly half a period counts on the old side but not on the new one: 10500 is 500 ms before
  // the oldest sample and finds index 9, while 20500 is 500 ms after the newest and finds none.
  // 15499 is 499 ms from 15000 and 501 ms from 16000, hence index 5.
  for (const Case& c : cases) EXPECT_EQ(ruler->NearestIndex(c.t), c.index) << c.t;
  FakeSeries none;
  GraphRuler empty(RulerRecord().bytes.data(), 1000, true, &graph, &screen, axis.get(), &none);
  EXPECT_EQ(empty.NearestIndex(17000), -1);
}

TEST_F(GraphRulerTest, StartsAtAThirdAndSnapsToItsSample) {
  auto ruler = Make(RulerRecord());
  EXPECT_NEAR(ruler->GetTime(), 16000 + 4000.0 / 3, 1e-6);
  // Construction places the ruler and reports its time to the graph once, but chooses no sample.
  // PrepareRuler does that: 17333.3 is 333 ms from 17000, which is index 3.
  EXPECT_EQ(ruler->GetIndex(), -1);
  ASSERT_EQ(graph.rulerTimes.size(), 1u);
  ruler->PrepareRuler();
  EXPECT_EQ(ruler->GetIndex(), 3);
  EXPECT_EQ(ruler->GetTime(), 17000.0);
  EXPECT_EQ(graph.rulerTimes.back(), 17000.0);
}

TEST_F(GraphRulerTest, StepsAndEnds) {
  auto ruler = Make(RulerRecord());
  ruler->PrepareRuler();
  // Index 0 is the newest sample, so a step forward in time lowers the index.
  ruler->StepRuler(true);
  EXPECT_EQ(ruler->GetIndex(), 2);
  EXPECT_EQ(ruler->GetTime(), 18000.0);
  ruler->StepRuler(false);
  EXPECT_EQ(ruler->GetIndex(), 3);

  // 11000 lies outside the range 16000 .. 20000, so the axis has to move with the ruler.
  ruler->RulerToOldest();
  EXPECT_EQ(ruler->GetIndex(), 9);
  EXPECT_EQ(axis->State().rangeMin, 11000.0);  // kept visible
  ruler->StepRuler(false);                     // already the oldest
  EXPECT_EQ(ruler->GetIndex(), 9);

  ruler->RulerToNewest();
  EXPECT_EQ(ruler->GetIndex(), 0);
  EXPECT_EQ(axis->State().rangeMax, 20000.0);
  ruler->StepRuler(true);  // already the newest
  EXPECT_EQ(ruler->GetTime(), 20000.0);

  // 0x10000 stands for one whole span, so -0x4000 is -1000 ms of 4000. The ruler goes from 20000
  // to 19000 and has its index without another PrepareRuler.
  ruler->MoveRuler(-0x4000);  // a quarter of the span back
  EXPECT_EQ(ruler->GetIndex(), 1);
  EXPECT_EQ(ruler->GetTime(), 19000.0);
}

TEST_F(GraphRulerTest, GrabDragAndRelease) {
  auto ruler = Make(RulerRecord());
  ruler->PrepareRuler();  // 17000: 100 px into the plot
  graph.autoscroll = true;
  // The ruler is at 100 px. A press exactly 20 px away misses and one 19 px away grabs, so the
  // limit itself is excluded.
  EXPECT_FALSE(ruler->OnPress(120 * kPx, 0));
  EXPECT_FALSE(ruler->IsGrabbed());
  EXPECT_TRUE(ruler->OnPress(81 * kPx, 0));
  EXPECT_TRUE(ruler->IsGrabbed());
  EXPECT_FALSE(graph.autoscroll);
  EXPECT_TRUE(ruler->GesturePan(0, 0, 0, 0, 0));  // swallowed while held

  // 6553 / 65536 of 4000 ms is 399.96 ms, which is why the time is compared with a tolerance. The
  // held ruler moves freely and is not tied to a sample yet.
  EXPECT_TRUE(ruler->Drag(6553, 0, 0, 0, false));  // a tenth of the span
  EXPECT_NEAR(ruler->GetTime(), 17400, 0.1);
  ruler->PrepareRuler();
  EXPECT_TRUE(ruler->OnRelease(0, 0));
  EXPECT_FALSE(ruler->IsGrabbed());
  // About 17400 is 400 ms from 17000 and 600 ms from 18000, so the ruler ends on the older sample.
  EXPECT_EQ(ruler->GetTime(), 17000.0);
  EXPECT_FALSE(ruler->OnRelease(0, 0));

  // Pulled beyond the range, the range goes along.
  ASSERT_TRUE(ruler->OnPress(100 * kPx, 0));
  // One full span takes the ruler from 17000 to 21000, 1000 ms past the newest sample.
  ruler->Drag(0x10000, 0, 0, 0, false);
  EXPECT_EQ(ruler->GetTime(), 21000.0);
  // Moved by the span, then back to end one period after the newest sample.
  EXPECT_EQ(axis->State().rangeMin, 19000.0);
  // The span is still 4000. The range starts one period before the newest sample at 20000, so that
  // sample stays in view.
  EXPECT_EQ(axis->State().rangeMax, 23000.0);
}

TEST_F(GraphRulerTest, TimeGoesToTheSaveTimeTag) {
  StringValue text(32, DataModel::StrEncoding::Utf8);
  TestScreen::Register(700, &text);
  auto ruler = Make(RulerRecord(0, 0xFFFFFFFFu, 700));
  ruler->PrepareRuler();
  auto format = CreateGraphTimeFormatter("hh:mm:ss");
  const uint64_t at = 17000;
  // The expected text comes from the same formatter the axis uses, so the test checks which time
  // is written and not how it is worded. The step below must write the tag again without another
  // PrepareRuler.
  EXPECT_EQ(text.GetText(), format->Format(&at));
  ruler->StepRuler(true);
  const uint64_t next = 18000;
  EXPECT_EQ(text.GetText(), format->Format(&next));
}

TEST_F(GraphRulerTest, MissingTagsStopTheGraph) {
  NumericValue<int> other(0);
  TestScreen::Register(1, &other);
  // Neither 999 nor 998 is registered. The ruler refuses to be made, and the message tells which
  // of the two tags is missing.
  EXPECT_EQ(Thrown(RulerRecord(2, 999)), "Graph ruler: Enable tag not found");
  EXPECT_EQ(Thrown(RulerRecord(0, 0xFFFFFFFFu, 998)), "Graph ruler: Save time tag not found");
  EXPECT_EQ(Thrown(RulerRecord(1)), "made");
}

TEST_F(GraphRulerTest, EnableTagSwitchesTheRuler) {
  TestRender::ScopedRecording rec;
  NumericValue<bool> on(false);
  TestScreen::Register(800, &on);
  auto ruler = Make(RulerRecord(2, 800));
  // In mode 2 the state is taken from the tag during construction, before any change is notified.
  EXPECT_FALSE(ruler->IsEnabled());
  GraphRects rects;
  rects.absPlot = kPlot;
  EXPECT_TRUE(ruler->Draw(0, 0, rects));
  EXPECT_FALSE(ruler->OnPress(100 * kPx, 0));
  EXPECT_TRUE(rec.Calls().empty());

  on.Set(true);
  // The test passes the change on by hand. Switching the ruler on asks the graph for one new
  // layout.
  ruler->OnTagChanged(on.GetData());
  EXPECT_TRUE(ruler->IsEnabled());
  EXPECT_EQ(graph.relayouts, 1);
  ruler->PrepareRuler();
  ruler->Draw(0, 0, rects);
  // With a band width the ruler is drawn as a filled band starting at its position, 100 .. 106 px,
  // instead of a line. The band keeps the ruler's colour but takes 0x40 as its alpha. Line and
  // band both reach 1 px beyond the plot at top and bottom.
  ruler->SetBandWidth(6 * kPx);
  ruler->Draw(0, 0, rects);
  const std::vector<std::string> expected = {
      "line 100,-1 100,101 FF00FF00 w1",
      "fill 100,-1 106,101 4000FF00",
  };
  EXPECT_EQ(rec.Calls(), expected);
}

TEST_F(GraphRulerTest, ARulerLeftOutsideTheRangeComesBackOnItsEdgeSample) {
  auto ruler = Make(RulerRecord());
  ruler->PrepareRuler();       // 17000
  // The ruler at 17000 is now past the end of the range, so PrepareRuler brings it to the end,
  // 15000, which is a sample.
  axis->ScrollToOldest(true);  // 11000 .. 15000
  ruler->PrepareRuler();
  EXPECT_EQ(ruler->GetTime(), 15000.0);
  EXPECT_EQ(ruler->GetIndex(), 5);
  axis->GetScale().MoveStartTo(15500);  // 15500 .. 19500: 15000 is before it
  ruler->PrepareRuler();
  // The edge at 15500 is equally far from 15000 and 16000. The sample inside the range is taken;
  // 15000 would leave the ruler outside again.
  EXPECT_EQ(ruler->GetTime(), 16000.0);
  EXPECT_EQ(ruler->GetIndex(), 4);
}
