// Axes: panning and zooming within their limits, zoom reset, kinetic
// scrolling, limit tags without echo loops, sample-axis label modes and the
// call list of a plot with two value axes and a time axis.
#include "controls/graph/GraphAxis.h"
#include "controls/graph/GraphTimeAxis.h"
#include "controls/graph/GraphTimeFormat.h"

#include "project/values/NumericValue.h"
#include "project/values/StringValue.h"
#include "tests/controls/foundation/RecordingRenderer.h"
#include "tests/controls/foundation/TestScreen.h"
#include "tests/controls/graph/GraphTestSupport.h"
#include "trend/ConstDynamic.h"
#include "utility/TextProviderFormatter.h"

#include <gtest/gtest.h>

#include <vector>

using namespace KPN::Controls;
using namespace GraphTest;

namespace {

class GraphAxisTest : public ::testing::Test {
 protected:
  void TearDown() override { ValueManager::Destroy(); }

  GraphAxisSetup Setup(const GraphAxisFields& fields) {
    GraphAxisSetup s;
    s.graph = &graph;
    s.owner = &screen;
    s.fields = fields;
    return s;
  }
  GraphAxisFields Horizontal(double min, double max) {
    GraphAxisFields f = LeftAxis(min, max);
    f.leftSide = false;
    return f;
  }

  FakeGraph graph;
  TestScreen screen;
};

int32_t Half() { return 0x8000; }

}  // namespace

TEST_F(GraphAxisTest, DragMovesTheRangeByAFractionOfTheSpan) {
  GraphValueAxis y(Setup(LeftAxis(0, 100)));
  y.Scroll(0, Half());
  EXPECT_DOUBLE_EQ(y.State().rangeMin, 50.0);
  EXPECT_DOUBLE_EQ(y.State().rangeMax, 150.0);
  // A touch drag moves the other way, unless a pinch is under way.
  y.Drag(0, Half(), 0, 0, false);
  EXPECT_DOUBLE_EQ(y.State().rangeMin, 0.0);
  y.Drag(0, Half(), 0, 0, true);
  EXPECT_DOUBLE_EQ(y.State().rangeMin, 0.0);

  GraphXValueAxis x(Setup(Horizontal(0, 10)));
  x.Scroll(-Half(), 0);
  EXPECT_DOUBLE_EQ(x.State().rangeMin, -5.0);
}

TEST_F(GraphAxisTest, ZoomStaysWithinItsLimitsAndResets) {
  GraphXValueAxis x(Setup(Horizontal(0, 100)));
  x.Zoom(Half(), Half(), 0);
  EXPECT_DOUBLE_EQ(x.State().rangeMin, 25.0);
  EXPECT_DOUBLE_EQ(x.State().rangeMax, 75.0);
  EXPECT_EQ(x.GetZoomFactor(), Half());
  x.ResetZoom(Half(), 0);
  EXPECT_DOUBLE_EQ(x.State().rangeMin, 0.0);
  EXPECT_DOUBLE_EQ(x.State().rangeMax, 100.0);
  EXPECT_EQ(x.GetZoomFactor(), 0x10000);

  // A double tap zooms by 2, a second one resets.
  x.ToggleZoom(0, 0);
  EXPECT_DOUBLE_EQ(x.State().rangeMax, 50.0);
  x.ToggleZoom(0, 0);
  EXPECT_DOUBLE_EQ(x.State().rangeMax, 100.0);

  struct Case {
    double min, max;
    int32_t factor;
  } refused[] = {
      {0, 0.00015, Half()},      // in below 0.0001
      {0, 600000, 2 * 0x10000},  // out beyond 1000000
  };
  for (const Case& c : refused) {
    GraphXValueAxis a(Setup(Horizontal(c.min, c.max)));
    const double before = a.State().rangeMax;
    a.Zoom(c.factor, Half(), 0);
    EXPECT_EQ(a.State().rangeMax, before) << c.max;
    EXPECT_EQ(a.GetZoomFactor(), 0x10000);
  }

  // A vertical axis zooms about its centre measured upward.
  GraphValueAxis y(Setup(LeftAxis(0, 100)));
  y.Zoom(Half(), 0, 0);  // centre at the top
  EXPECT_DOUBLE_EQ(y.State().rangeMin, 50.0);
  EXPECT_DOUBLE_EQ(y.State().rangeMax, 100.0);
}

TEST_F(GraphAxisTest, KineticScrollingDecaysAndStops) {
  GraphXValueAxis x(Setup(Horizontal(0, 100)));
  x.GesturePan(0, 0, 4, 15 * 1000, 0);
  EXPECT_TRUE(x.IsKineticRunning());
  EXPECT_EQ(x.GetKineticSpeed(), 1000);

  std::vector<int32_t> speeds;
  double before = x.State().rangeMin;
  while (x.IsKineticRunning() && speeds.size() < 100) {
    speeds.push_back(x.GetKineticSpeed());
    x.DoAnimate(0x10000);
  }
  ASSERT_GE(speeds.size(), 2u);
  for (size_t i = 1; i + 1 < speeds.size(); ++i) EXPECT_EQ(speeds[i], int32_t(int64_t(speeds[i - 1]) * 58982 / 65536));
  EXPECT_LT(x.GetKineticSpeed(), 327);
  EXPECT_GT(x.State().rangeMin, before);  // direction 4 moves forward
  EXPECT_EQ(graph.refreshes, int(speeds.size()) - 1);

  // Too slow: stops at once without a move; a press stops a running one.
  GraphXValueAxis slow(Setup(Horizontal(0, 100)));
  slow.GesturePan(0, 0, 2, 15 * 326, 0);
  slow.DoAnimate(0x10000);
  EXPECT_FALSE(slow.IsKineticRunning());
  EXPECT_EQ(slow.State().rangeMin, 0.0);
  slow.GesturePan(0, 0, 2, 15 * 5000, 0);
  slow.OnPress(0, 0);
  slow.DoAnimate(0x10000);
  EXPECT_FALSE(slow.IsKineticRunning());
  EXPECT_EQ(slow.State().rangeMin, 0.0);

  // Vertical axes take no fling.
  GraphValueAxis y(Setup(LeftAxis(0, 100)));
  y.GesturePan(0, 0, 4, 15 * 1000, 0);
  EXPECT_FALSE(y.IsKineticRunning());
}

TEST_F(GraphAxisTest, LimitTagsFollowWithoutEchoLoops) {
  NumericValue<float> minTag(0.0f);
  TestScreen::Register(500, &minTag);
  GraphAxisFields f = LeftAxis(0, 100);
  f.limitFlags = GraphAxisFields::kMinTag | GraphAxisFields::kMaxDouble;
  PutTag(f.minimum, 500);
  GraphValueAxis y(Setup(f));
  ASSERT_EQ(screen.pairs.size(), 1u);

  minTag.Set(20.0f);
  y.OnTagChanged(minTag.GetData());
  EXPECT_EQ(y.State().rangeMin, 20.0);
  EXPECT_EQ(graph.relayouts, 1);

  // Crossed: corrected and written back; the write's echo is ignored.
  minTag.Set(150.0f);
  y.OnTagChanged(minTag.GetData());
  EXPECT_EQ(y.State().rangeMin, 99.0);
  EXPECT_EQ(minTag.GetFloat(), 99.0f);
  EXPECT_EQ(graph.relayouts, 2);
  y.OnTagChanged(minTag.GetData());
  EXPECT_EQ(graph.relayouts, 2);

  // A pan writes the new limit; its echo is ignored too.
  y.Scroll(0, -0x10000);
  EXPECT_EQ(minTag.GetFloat(), 98.0f);
  y.OnTagChanged(minTag.GetData());
  EXPECT_EQ(graph.relayouts, 2);
  EXPECT_EQ(y.State().rangeMin, 98.0);
}

TEST_F(GraphAxisTest, SampleAxisLabelModes) {
  FakeSeries samples({4, 3, 2, 1, 0});
  GraphAxisFields f = Horizontal(0, 5);
  f.sampleAxis = true;
  KPN::Utility::TextProviderFormatter::SetTextSource([](int32_t n) { return "text " + std::to_string(n); });
  StringValue list("a,b,,c,", DataModel::StrEncoding::Utf8, 0, 64);
  TestScreen::Register(600, &list);

  struct Case {
    uint16_t mode;
    double value;
    const char* label;
  } cases[] = {
      {1, 3.0, "3"}, {2, 7.0, "text 7"}, {3, 1.0, "b"}, {3, 2.0, ""}, {3, 3.0, "c"}, {3, 4.0, ""}, {9, 1.0, ""},
  };
  for (const Case& c : cases) {
    GraphSampleAxis axis(Setup(f), &samples, c.mode, 600);
    EXPECT_EQ(axis.GetFormatter()->Format(&c.value), c.label) << c.mode << " " << c.value;
  }
  KPN::Utility::TextProviderFormatter::SetTextSource(nullptr);

  GraphSampleAxis axis(Setup(f), &samples, 3, 600);
  list.Set(std::string("x,y"));
  axis.OnTagChanged(list.GetData());
  EXPECT_EQ(axis.GetTextList(), (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(graph.relayouts, 1);

  EXPECT_EQ(GraphSampleAxis::SplitList(""), std::vector<std::string>{});
  EXPECT_EQ(GraphSampleAxis::SplitList(",a"), (std::vector<std::string>{"", "a"}));

  // Scrolling to the ends of the samples, span kept.
  EXPECT_EQ(axis.ScrollToOldest(false), 0.0);
  axis.ScrollToNewest();
  EXPECT_EQ(axis.State().rangeMin, 3.0);
  EXPECT_EQ(axis.State().rangeMax, 8.0);
}

TEST_F(GraphAxisTest, TicksNarrowerThanAPixelDrawNothing) {
  TestRender::ScopedRecording rec;
  GraphValueAxis y(Setup(LeftAxis(0, 1e6)));
  GraphRects rects;
  rects.absContent = CGUIRect(0, 0, 100 * kPx, 100 * kPx);
  rects.absPlot = CGUIRect(40 * kPx, 10 * kPx, 90 * kPx, 90 * kPx);
  y.GetScale().Relayout(rects.absPlot);
  y.State().tickStepPx = kPx - 1;
  EXPECT_FALSE(y.Draw(0, 0, rects));
  EXPECT_TRUE(rec.Calls().empty());
}

TEST_F(GraphAxisTest, PlotWithTwoValueAxesAndATimeAxis) {
  TestRender::ScopedRecording rec;
  GraphAxisFields leftFields = LeftAxis(0, 100);
  leftFields.axisColour = 0xFF0000FFu;
  GraphAxisFields rightFields = LeftAxis(0, 1);
  rightFields.leftSide = false;
  rightFields.rightSide = true;
  rightFields.axisColour = 0xFFFF0000u;
  rightFields.flags = GraphAxisFields::kAxisLine | GraphAxisFields::kTicks;
  GraphAxisFields timeFields;
  timeFields.flags = GraphAxisFields::kAxisLine | GraphAxisFields::kTicks | GraphAxisFields::kLabels;
  timeFields.gridShown = 1;
  timeFields.gridColour = 0xFF808080u;
  timeFields.span = 4;  // seconds

  const auto period = Trend::ConstDynamic<Trend::Milliseconds>::Seconds(1);
  // 2026-01-01 00:00:00 UTC as trend time: ms since 1601.
  const double start = 13411699200000.0;
  FakeSeries samples = FakeSeries::Regular(start + 10000, 1000, 11);
  GraphValueAxis left(Setup(leftFields));
  GraphValueAxis right(Setup(rightFields));
  GraphTimeAxis time(Setup(timeFields), &period, &samples, "hh:mm:ss", true);

  GraphRects rects;
  rects.absContent = CGUIRect(0, 0, 200 * kPx, 140 * kPx);
  rects.absPlot = CGUIRect(40 * kPx, 10 * kPx, 160 * kPx, 110 * kPx);
  left.GetScale().Relayout(rects.absPlot);
  right.GetScale().Relayout(rects.absPlot);
  time.GetScale().Relayout(rects.absPlot);
  EXPECT_TRUE(left.Draw(0, 0, rects));
  EXPECT_TRUE(right.Draw(0, 0, rects));
  EXPECT_TRUE(time.Draw(0, 0, rects));

  // Time labels are local times: the expected texts come from the format.
  auto format = KPN::Controls::CreateGraphTimeFormatter("hh:mm:ss");
  const uint64_t first = uint64_t(start) + 6000, last = uint64_t(start) + 10000;
  const std::vector<std::string> expected = {
      // Left axis: line against the plot, ticks every 10 units (10 px),
      // labels right-aligned and centred on their ticks.
      "line 37,10 37,110 FF0000FF w1",
      "pairs 37,110 33,110 37,100 33,100 37,90 33,90 37,80 33,80 37,70 33,70 37,60 33,60 37,50 33,50 37,40 33,40 "
      "37,30 33,30 37,20 33,20 37,10 33,10 FF0000FF w1",
      "text 18,105 \"0\" FF000000",
      "text 12,95 \"10\" FF000000",
      "text 12,85 \"20\" FF000000",
      "text 12,75 \"30\" FF000000",
      "text 12,65 \"40\" FF000000",
      "text 12,55 \"50\" FF000000",
      "text 12,45 \"60\" FF000000",
      "text 12,35 \"70\" FF000000",
      "text 12,25 \"80\" FF000000",
      "text 12,15 \"90\" FF000000",
      "text 6,5 \"100\" FF000000",
      // Right axis without labels: 13 px per label, ticks every 0.2.
      "line 162,10 162,110 FFFF0000 w1",
      "pairs 162,110 166,110 162,90 166,90 162,70 166,70 162,50 166,50 162,30 166,30 162,10 166,10 FFFF0000 w1",
      // Time axis: a tick and a grid line on every sample second, start and
      // end label (three do not fit).
      "line 40,112 160,112 FF000000 w1",
      "pairs 40,112 40,117 70,112 70,117 100,112 100,117 130,112 130,117 160,112 160,117 FF000000 w1",
      "pairs 40,10 40,110 70,10 70,110 100,10 100,110 130,10 130,110 160,10 160,110 FF808080 w1",
      "text 40,130 \"" + format->Format(&first) + "\" FF000000",
      "text 112,130 \"" + format->Format(&last) + "\" FF000000",
  };
  EXPECT_EQ(rec.Calls(), expected);
}

TEST_F(GraphAxisTest, SampleAndTimeAxesZoomOnlyWhereItMakesSense) {
  FakeSeries samples({4, 3, 2, 1, 0});
  GraphAxisFields f = Horizontal(0, 10);
  f.sampleAxis = true;
  GraphSampleAxis x(Setup(f), &samples, 1, 0xFFFFFFFFu);
  x.GetScale().Relayout(CGUIRect(0, 0, 100 * kPx, 20 * kPx));
  ASSERT_EQ(x.State().tickStepValue, 1.0);
  x.Zoom(Half(), 0, 0);  // ticks would come closer than one sample
  EXPECT_EQ(x.State().rangeMax, 10.0);
  x.Zoom(2 * 0x10000, 0, 0);
  EXPECT_EQ(x.State().rangeMax, 20.0);

  f.leftSide = true;  // a vertical sample axis never zooms
  GraphSampleAxis y(Setup(f), &samples, 1, 0xFFFFFFFFu);
  y.Zoom(2 * 0x10000, 0, 0);
  EXPECT_EQ(y.State().rangeMax, 10.0);
}

TEST_F(GraphAxisTest, HorizontalLabelsAreCentredOnTheirTicks) {
  TestRender::ScopedRecording rec;
  GraphAxisFields f = Horizontal(0, 20);
  f.flags = GraphAxisFields::kLabels;
  GraphXValueAxis x(Setup(f));
  GraphRects rects;
  rects.absContent = CGUIRect(0, 0, 140 * kPx, 60 * kPx);
  rects.absPlot = CGUIRect(20 * kPx, 0, 120 * kPx, 40 * kPx);
  // The first layout measures the labels, the second spaces them by it.
  x.GetScale().Relayout(rects.absPlot);
  EXPECT_EQ(x.State().tickStepValue, 2.0);
  x.GetScale().Relayout(rects.absPlot);
  ASSERT_TRUE(x.Draw(0, 0, rects));
  // 100 px for 20 units and 18 px per label with padding: five labels fit,
  // so the interval is 10.
  const std::vector<std::string> expected = {
      "text 17,50 \"0\" FF000000",
      "text 64,50 \"10\" FF000000",
      "text 114,50 \"20\" FF000000",
  };
  EXPECT_EQ(rec.Calls(), expected);
}
