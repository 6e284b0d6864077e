// A plot with two value axes, a time axis and a ruler drawn by the OpenGL ES
// renderer: axis lines, ticks, grid lines and the ruler land on their
// pixels in their colours.
#include "controls/graph/GraphAxis.h"
#include "controls/graph/GraphCurveLayer.h"
#include "controls/graph/GraphRuler.h"
#include "controls/graph/GraphTimeAxis.h"

#include "tests/controls/foundation/TestScreen.h"
#include "tests/controls/graph/GraphTestSupport.h"
#include "tests/render/PixelFixture.h"
#include "trend/ConstDynamic.h"

#include <array>
#include <string>
#include <cstring>

using namespace KPN::Controls;
using GraphTest::FakeGraph;
using GraphTest::FakeSeries;
using GraphTest::LeftAxis;

namespace {

class GraphPixelTest : public RndTest::PixelTest {
 protected:
  void TearDown() override {
    RndTest::PixelTest::TearDown();
    ValueManager::Destroy();
  }
  int Px(int32_t fixed) const { return fixed >> 16; }
  std::string At(int x, int y) {
    const RndTest::Rgba c = m_ctx.At(x, y);
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
  }
};

}  // namespace

TEST_F(GraphPixelTest, AxesGridAndRulerOnTheirPixels) {
  const RndTest::Rgba blue{0, 0, 255, 255}, grey{128, 128, 128, 255}, red{255, 0, 0, 255}, green{0, 255, 0, 255};
  FakeGraph graph;
  TestScreen screen;
  GraphAxisSetup setup;
  setup.graph = &graph;
  setup.owner = &screen;

  setup.fields = LeftAxis(0, 100);
  setup.fields.flags = GraphAxisFields::kAxisLine | GraphAxisFields::kTicks;
  setup.fields.axisColour = 0xFF0000FFu;
  setup.fields.gridShown = 1;
  setup.fields.gridColour = 0xFF808080u;
  GraphValueAxis left(setup);

  setup.fields = LeftAxis(0, 1);
  setup.fields.leftSide = false;
  setup.fields.rightSide = true;
  setup.fields.flags = GraphAxisFields::kAxisLine | GraphAxisFields::kTicks;
  setup.fields.axisColour = 0xFF00FF00u;
  GraphValueAxis right(setup);

  setup.fields = GraphAxisFields();
  setup.fields.flags = GraphAxisFields::kAxisLine | GraphAxisFields::kTicks;
  setup.fields.axisColour = 0xFFFF0000u;
  setup.fields.span = 12;
  const auto period = Trend::ConstDynamic<Trend::Milliseconds>::Seconds(1);
  FakeSeries samples = FakeSeries::Regular(13411699260000.0, 1000, 30);
  GraphTimeAxis time(setup, &period, &samples, "hh:mm:ss", true);

  std::array<uint8_t, 256> record{};
  const uint32_t none = 0xFFFFFFFFu, colour = 0xFFFFFFFFu;
  std::memcpy(record.data() + GraphRuler::kSaveTimeTagOffset, &none, 4);
  std::memcpy(record.data() + GraphRuler::kColourOffset, &colour, 4);
  record[GraphRuler::kWidthOffset] = 1;

  GraphRects rects;
  rects.absContent = Rnd::PixelRect(0, 0, W, H);
  rects.absPlot = Rnd::PixelRect(40, 10, 160, 110);
  left.GetScale().Relayout(rects.absPlot);
  right.GetScale().Relayout(rects.absPlot);
  time.GetScale().Relayout(rects.absPlot);
  GraphRuler ruler(record.data(), 1000, true, &graph, &screen, &time, &samples);
  ruler.PrepareRuler();

  ASSERT_TRUE(left.Draw(0, 0, rects));
  ASSERT_TRUE(right.Draw(0, 0, rects));
  ASSERT_TRUE(time.Draw(0, 0, rects));
  ASSERT_TRUE(ruler.Draw(0, 0, rects));
  m_ctx.Read();

  // Left axis: line at x 37 (ticks 6 px long, inset 2 px), ticks to x 33,
  // grid lines across the plot at the same heights.
  EXPECT_TRUE(Lit(37, 60, blue)) << At(37, 60);
  const GraphScaleState& ls = left.State();
  ASSERT_GE(ls.tickStepPx, 8 << 16);
  int ticks = 0;
  for (int64_t y = (110 << 16) - ls.firstTickPx; y >= (10 << 16); y -= ls.tickStepPx, ++ticks) {
    const int row = static_cast<int>(y >> 16);
    const int clear = row + 4 < 110 ? row + 4 : row - 4;
    EXPECT_TRUE(Lit(34, row, blue)) << row;
    EXPECT_TRUE(Lit(100, row, grey)) << row;
    EXPECT_TRUE(Dark(34, clear)) << clear;
  }
  EXPECT_GE(ticks, 3);

  // Right axis: its line just right of the plot.
  EXPECT_TRUE(Lit(162, 60, green)) << At(162, 60);

  // Time axis: line below the plot, one tick per sample second.
  EXPECT_TRUE(Lit(100, 112, red)) << At(100, 112);
  const GraphScaleState& ts = time.State();
  EXPECT_EQ(ts.tickStepPx, 10 << 16);
  // Each tick covers a few pixels of its column (the rasterizer may take
  // the column left of an exact pixel edge), and nothing lies between.
  for (int64_t x = (40 << 16) + ts.firstTickPx; x <= (160 << 16); x += ts.tickStepPx) {
    const int column = static_cast<int>(x >> 16);
    EXPECT_GE(In(column - 1, 113, column + 1, 118, red), 3) << column;
    if (column + 5 < 160) {
      EXPECT_TRUE(Dark(column + 5, 115)) << column;
    }
  }

  // The ruler rests on a sample instant, from above the plot to below it.
  const int rulerX = Px(time.GetScale().ValueToPosition(ruler.GetTime(), false));
  EXPECT_TRUE(Lit(rulerX, 60, white)) << rulerX;
  EXPECT_TRUE(Lit(rulerX, 110, white)) << rulerX;
  // Clipped to the plot widened below and at the sides, not above.
  EXPECT_TRUE(Dark(rulerX, 9));
}

namespace {

// Values whose limits are 30 and 70.
class LimitedSeries : public FakeSeries {
 public:
  using FakeSeries::FakeSeries;
  void GetRange1(double& min, double& max) const override {
    min = 30.0;
    max = 70.0;
  }
};

}  // namespace

TEST_F(GraphPixelTest, LimitBandsColourTheLineByRegion) {
  // A plot of 100 x 100 px at (50, 25): X 0..100, Y 0..100.
  GraphAxisFields xf;
  xf.limitFlags = GraphAxisFields::kMinDouble | GraphAxisFields::kMaxDouble;
  GraphTest::PutFloat(xf.minimum, 0);
  GraphTest::PutFloat(xf.maximum, 100);
  GraphAxisSettings xs(xf), ys(LeftAxis(0, 100));
  GraphScaleState xstate, ystate;
  GraphScale x(xs, xstate, nullptr, nullptr), y(ys, ystate, nullptr, nullptr);
  const CGUIRect plot = Rnd::PixelRect(50, 25, 150, 125);
  x.Relayout(plot);
  y.Relayout(plot);
  // A flat run at 10 (below), one at 50 (between), one at 90 (above).
  std::vector<double> times, values;
  for (int i = 0; i <= 10; ++i) {
    times.push_back(100.0 - i * 10.0);
    values.push_back(i < 4 ? 90.0 : (i < 7 ? 50.0 : 10.0));
  }
  FakeSeries t(times);
  LimitedSeries v(values);
  GraphCurveSetup setup;
  setup.xScale = &x;
  setup.yScale = &y;
  setup.first = &t;
  setup.values = &v;
  std::unique_ptr<GraphCurveLayer> line = MakeCurveDrawer(setup, false);
  line->SetupCurve(0xFFFF0000u, 0xFF0000FFu, 0xFF00FF00u, 4, false, true, GraphCurveLayer::kNoLimit, false, 0, 0, 0,
                   255);
  line->Prepare(plot, false, 0, 0);
  GraphRects rects;
  rects.absPlot = rects.absContent = plot;
  ASSERT_TRUE(line->Draw(1, 0, rects));
  m_ctx.Read();
  const RndTest::Rgba blue{0, 0, 255, 255}, green{0, 255, 0, 255};
  // Below the lower limit the colour below (red), between the normal one
  // (blue), above the upper limit the colour above (green).
  EXPECT_TRUE(Lit(60, 115, red)) << At(60, 115);
  EXPECT_TRUE(Lit(100, 75, blue)) << At(100, 75);
  EXPECT_TRUE(Lit(140, 35, green)) << At(140, 35);
  // Away from the line the plot keeps its black.
  EXPECT_TRUE(Dark(100, 50)) << At(100, 50);
  EXPECT_TRUE(Dark(60, 40)) << At(60, 40);
}
