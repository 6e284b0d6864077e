// A plot with two value axes, a time axis and a ruler drawn by the OpenGL ES
// renderer: axis lines, ticks, grid lines and the ruler land on their
// pixels in their colours.
#include "controls/graph/GraphAxis.h"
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
    const RndTest::Rgba c = ctx_.At(x, y);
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
  ctx_.Read();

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
