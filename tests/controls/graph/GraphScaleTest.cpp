// Value, time and sample scales: tick intervals, automatic ranges, percent
// mode, grid spacing and ticks on sample instants.
#include "controls/graph/GraphScale.h"

#include "tests/controls/graph/GraphTestSupport.h"
#include "trend/ConstDynamic.h"

#include <gtest/gtest.h>

using namespace KPN::Controls;
using namespace GraphTest;

namespace {

// 200 px high, so a vertical axis over 100 units has 2 px per unit. The pixel figures of the tests
// below follow from that.
const CGUIRect kTall(0, 0, 100 * kPx, 200 * kPx);

// A scale together with the settings and state it works on. The scale refers to both, so they are
// declared before it and are initialised first. Tests read results from state and may also write
// to it, as with the label size.
struct Scale {
  explicit Scale(const GraphAxisFields& f) : settings(f), scale(settings, state, nullptr, nullptr) {}
  GraphAxisSettings settings;
  GraphScaleState state;
  GraphScale scale;
};

// Draws the values through the scale as a drawing pass does and fits.
bool DrawAndFit(Scale& s, std::initializer_list<double> values) {
  // Clearing first makes IsChanged afterwards speak of this fit alone, and resetting the observed
  // values keeps those of an earlier pass out of the new range.
  s.scale.ClearChanged();
  s.scale.ResetObserved();
  // Passing true makes the scale remember the value as observed. AutoRange works from these
  // remembered values, so it has to come after the drawing.
  for (double v : values) s.scale.ValueToPosition(v, true);
  return s.scale.AutoRange(kTall);
}

GraphAxisFields AutoAxis() {
  GraphAxisFields f = LeftAxis(0, 100);
  f.autoScale = 1;
  return f;
}

}  // namespace

TEST(GraphScaleTest, NiceSteps) {
  struct Case {
    double span;
    int min, max;
    double step;
  } cases[] = {
      {7.3, 5, 10, 1.0}, {73, 5, 10, 10.0}, {0.35, 2, 4, 0.1}, {100, 5, 10, 10.0}, {0.0, 5, 10, 1.0},
  };
  // The step divides the span into between min and max intervals, both included: 7.3 / 1 = 7.3 and
  // 0.35 / 0.1 = 3.5. For 100 both 10 and 20 would fit, and the finer one is taken. A span of 0
  // gives 1 rather than a step of 0.
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(GraphScale::NiceStep(c.span, c.min, c.max), c.step) << c.span;
}

TEST(GraphScaleTest, AutomaticRangesTakeMarginsAndStayNonNegative) {
  struct Case {
    const char* name;
    std::initializer_list<double> values;
    double min, max;
  } cases[] = {
      {"flat at 10", {10, 10, 10}, 9.9, 10.1},
      {"never below 0", {0, 5, 2}, 0.0, 5.5},
      {"around 0", {-5, 5}, -6.0, 6.0},
  };
  // The margin is a tenth of the data's span on both sides: -5 .. 5 becomes -6 .. 6. For 0 .. 5
  // the lower margin would give -0.5, but data without negative values keep the range at 0 or
  // above. Flat data have no span to take a tenth of, and 10 gets 0.1 on both sides.
  for (const Case& c : cases) {
    Scale s(AutoAxis());
    s.scale.Layout(0, 100, kTall);
    EXPECT_TRUE(DrawAndFit(s, c.values)) << c.name;
    EXPECT_NEAR(s.state.rangeMin, c.min, 1e-9) << c.name;
    EXPECT_NEAR(s.state.rangeMax, c.max, 1e-9) << c.name;
    EXPECT_TRUE(s.scale.IsChanged());
    // The same data again changes nothing.
    EXPECT_FALSE(DrawAndFit(s, c.values)) << c.name;
  }
}

TEST(GraphScaleTest, AutomaticRangeKeepsTheRangeWithoutData) {
  Scale s(AutoAxis());
  s.scale.Layout(0, 100, kTall);
  EXPECT_FALSE(DrawAndFit(s, {}));
  // Nothing but zeros is treated like no data at all, so the configured range 0 .. 100 stays.
  EXPECT_FALSE(DrawAndFit(s, {0.0, 0.0}));
  EXPECT_EQ(s.state.rangeMin, 0.0);
  EXPECT_EQ(s.state.rangeMax, 100.0);

  GraphAxisFields fixed = AutoAxis();
  fixed.flags |= GraphAxisFields::kFixedTickStep;
  fixed.tickStep = 4;
  Scale t(fixed);
  // With a fixed tick step the fitted range is widened to whole steps: 9.9 .. 10.1 becomes 8 .. 12
  // for a step of 4.
  EXPECT_TRUE(DrawAndFit(t, {10.0}));
  EXPECT_NEAR(t.state.rangeMin, 8.0, 1e-9);
  EXPECT_NEAR(t.state.rangeMax, 12.0, 1e-9);

  // Switching automatic scaling on again recomputes the same data.
  t.scale.SetAutoScale(true);
  // The range is already 8 .. 12, so without the switch this fit would report no change, as the
  // repeated fit in the test above does.
  EXPECT_TRUE(DrawAndFit(t, {10.0}));
}

TEST(GraphScaleTest, PercentModeAndEqualLimits) {
  GraphAxisFields f = LeftAxis(0, 200);
  f.absolute = 0;
  Scale s(f);
  s.scale.Layout(0, 200, kTall);
  // In percent mode the axis shows 0 .. 100 whatever the range is, here 0 .. 200.
  EXPECT_EQ(s.state.displayMin, 0.0);
  EXPECT_EQ(s.state.displayMax, 100.0);
  // The value is placed within the limits passed in: 50 of 0 .. 200 is a quarter, 50 px of 200.
  // The offset counts up from the lower end, while the position counts down from the top, hence
  // 200 - 50 = 150 px below.
  EXPECT_EQ(s.scale.ValueToOffsetScaled(50, 0, 200), 50 * kPx);
  EXPECT_EQ(s.scale.ValueToPositionScaled(50, 0, 200, false), 150 * kPx);
  // Equal limits leave nothing to divide by, and the offset is then 0.
  EXPECT_EQ(s.scale.ValueToOffsetScaled(50, 30, 30), 0);
  EXPECT_FALSE(s.scale.IsAbsolute());

  GraphAxisFields flat = LeftAxis(5, 5);
  flat.absolute = 0;
  Scale z(flat);
  z.scale.Layout(5, 5, kTall);
  // An empty range falls back to 1 px per unit, so later divisions by this figure stay defined.
  EXPECT_EQ(z.state.pixelsPerUnit, 1.0);
  EXPECT_EQ(z.scale.ValueToOffsetScaled(7, 5, 5), 0);
}

TEST(GraphScaleTest, TickIntervals) {
  // No label text: 8 px per label, so 25 labels fit in 200 px.
  GraphAxisFields f = LeftAxis(0, 100);
  Scale nice(f);
  nice.scale.Layout(0, 100, kTall);
  // Ten intervals of 10 units at 2 px per unit are 20 px apart, well within the 25 labels that
  // would fit.
  EXPECT_EQ(nice.state.tickStepValue, 10.0);
  EXPECT_EQ(nice.state.tickStepPx, 20 * kPx);
  EXPECT_EQ(nice.state.firstTickPx, 0);

  f.flags |= GraphAxisFields::kFixedTickStep;
  struct Case {
    uint32_t configured;
    double step;
  } cases[] = {{0, 4.0}, {1, 4.0}, {5, 5.0}, {3, 6.0}};
  // 25 labels over 100 units allow no step below 4. A configured step that is smaller is raised: 1
  // becomes 4 and 3 becomes 6, while 5 stands. 0 leaves the choice to the scale, which takes 4.
  for (const Case& c : cases) {
    f.tickStep = c.configured;
    Scale s(f);
    s.scale.Layout(0, 100, kTall);
    EXPECT_EQ(s.state.tickStepValue, c.step) << c.configured;
  }

  Scale offset(LeftAxis(0.5, 100.5));
  offset.scale.Layout(0.5, 100.5, kTall);
  // Ticks sit on multiples of the step and not at the start of the range. The first multiple of 10
  // after 0.5 is 10, which is 9.5 units or 19 px in.
  EXPECT_NEAR(offset.state.firstTickOffset, 9.5, 1e-9);
  EXPECT_EQ(offset.state.firstTickPx, 19 * kPx);

  Scale zero(LeftAxis(3, 3));
  zero.scale.Layout(3, 3, kTall);
  EXPECT_EQ(zero.state.pixelsPerUnit, 1.0);
}

TEST(GraphScaleTest, GridLinesAreAtLeastEightPixelsApart) {
  GraphAxisFields f = LeftAxis(0, 100);
  f.gridShown = 1;
  f.ownGridStep = 1;
  struct Case {
    uint32_t step;
    int32_t px;
  } cases[] = {{1, 8 * kPx}, {3, 12 * kPx}, {10, 20 * kPx}, {0, 8 * kPx}};
  for (const Case& c : cases) {
    f.gridStep = c.step;
    Scale s(f);
    s.scale.Layout(0, 100, kTall);
    EXPECT_EQ(s.state.gridStepPx, c.px) << c.step;
    EXPECT_EQ(s.state.firstGridPx, 0) << c.step;
  }
  // Without an own interval the grid follows the ticks.
  f.ownGridStep = 0;
  Scale ticks(f);
  ticks.scale.Layout(0, 100, kTall);
  EXPECT_EQ(ticks.state.gridStepPx, ticks.state.tickStepPx);
}

TEST(GraphScaleTest, MarginsFollowTheLabelMetrics) {
  Scale s(LeftAxis(0, 100));
  EXPECT_EQ(s.state.labelOffset, 15 * kPx);
  EXPECT_EQ(s.state.tickLength, 6 * kPx);
  EXPECT_EQ(s.state.lineInset, 2 * kPx);
  // The label size is set by hand, as no text is measured here. The margins are computed from the
  // state when they are asked for.
  s.state.labelWidth = 30 * kPx;
  s.state.labelHeight = 10 * kPx;
  // Beside a vertical axis the start margin holds the label's width and its offset, 30 + 15. The
  // end margin is half a label height, 10 / 2.
  EXPECT_EQ(s.scale.GetStartMargin(), 45 * kPx);
  EXPECT_EQ(s.scale.GetEndMargin(), 5 * kPx);

  GraphAxisFields h = LeftAxis(0, 100);
  h.leftSide = false;
  h.flags = GraphAxisFields::kLabels;
  Scale x(h);
  EXPECT_EQ(x.state.labelOffset, 2 * kPx);
  x.state.labelWidth = 30 * kPx;
  x.state.labelHeight = 10 * kPx;
  // On a horizontal axis the roles change: half the label width, 30 / 2, at the start, and the
  // label height with its offset, 10 + 2, at the end. The offset is 2 px here because there is
  // neither a line nor ticks.
  EXPECT_EQ(x.scale.GetStartMargin(), 15 * kPx);
  EXPECT_EQ(x.scale.GetEndMargin(), 12 * kPx);
}

TEST(GraphScaleTest, TimeScaleTicksOnSampleInstants) {
  GraphAxisFields f;
  f.timeAxis = true;
  f.flags = GraphAxisFields::kTicks;
  f.followPercent = 10;
  GraphAxisSettings settings(f);
  GraphScaleState state;
  const auto period = Trend::ConstDynamic<Trend::Milliseconds>::Seconds(1);
  FakeSeries samples = FakeSeries::Regular(100500, 1000, 20);
  FakeGraph graph;
  GraphTimeScale scale(settings, state, nullptr, nullptr, &period, &samples, &graph);
  state.rangeMin = 90000;
  state.rangeMax = 100000;

  scale.Relayout(CGUIRect(0, 0, 100 * kPx, 20 * kPx));
  // The range is in milliseconds but the scale's unit is the second: 100 px over 10 s is 10 px per
  // unit, and one period is one tick.
  EXPECT_EQ(state.tickStepPx, 10 * kPx);
  EXPECT_EQ(state.firstTickPx, 5 * kPx);  // 90500 is a sample instant
  EXPECT_DOUBLE_EQ(scale.GetPixelsPerUnit(), 10.0);

  // Too narrow for a tick per sample: the interval doubles past the period
  // and the ticks go back to whole multiples.
  scale.Relayout(CGUIRect(0, 0, 50 * kPx, 20 * kPx));
  // A period is 5 px now. Two periods give 10 px, and since 90000 is a multiple of 2000 the first
  // tick falls on the start of the range.
  EXPECT_EQ(state.tickStepPx, 10 * kPx);
  EXPECT_EQ(state.firstTickPx, 0);

  // Following the newest sample with a tenth of the span ahead.
  graph.autoscroll = true;
  // A tenth of 10000 ms is 1000, so the range ends at 100500 + 1000 and keeps its span.
  EXPECT_TRUE(scale.Follow());
  EXPECT_DOUBLE_EQ(state.rangeMin, 91500);
  EXPECT_DOUBLE_EQ(state.rangeMax, 101500);
}

TEST(GraphScaleTest, TimeScaleStaysOnTheData) {
  GraphAxisFields f;
  f.timeAxis = true;
  GraphAxisSettings settings(f);
  GraphScaleState state;
  const auto period = Trend::ConstDynamic<Trend::Milliseconds>::Seconds(1);
  FakeSeries samples = FakeSeries::Regular(10000, 1000, 5);  // 10000 .. 6000
  GraphTimeScale scale(settings, state, nullptr, nullptr, &period, &samples, nullptr);

  state.rangeMin = 0;  // before the oldest sample
  state.rangeMax = 3000;
  // Even with no graph to ask for follow mode, Follow brings a range that shows no sample back to
  // the data. The span of 3000 is kept and the start moves to the oldest sample.
  EXPECT_TRUE(scale.Follow());
  EXPECT_EQ(state.rangeMin, 6000);
  EXPECT_EQ(state.rangeMax, 9000);

  state.rangeMin = 20000;  // after the newest
  state.rangeMax = 23000;
  EXPECT_TRUE(scale.Follow());
  // One period before the newest sample at 10000, so the two newest samples are in view.
  EXPECT_EQ(state.rangeMin, 9000);

  FakeSeries none;
  GraphTimeScale empty(settings, state, nullptr, nullptr, &period, &none, nullptr);
  EXPECT_FALSE(empty.Follow());
}

TEST(GraphScaleTest, SampleScaleStartsNoEarlierThanTheLastSample) {
  GraphAxisFields f = LeftAxis(-5, 5);
  f.leftSide = false;
  f.sampleAxis = true;
  GraphAxisSettings settings(f);
  GraphScaleState state;
  FakeSeries samples({9, 8, 7, 6, 5, 4, 3, 2, 1, 0});
  GraphSampleScale scale(settings, state, nullptr, nullptr, &samples);
  // The range -5 .. 5 is shifted and not cut: the start is raised to 0 and the span of 10 is kept.
  // A second call finds nothing to move and returns false.
  EXPECT_TRUE(scale.Follow());
  EXPECT_EQ(state.rangeMin, 0);
  EXPECT_EQ(state.rangeMax, 10);
  EXPECT_FALSE(scale.Follow());
}
