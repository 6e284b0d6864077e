// The curve drawers of trend graphs against a recording renderer: what each
// curve style draws, how many samples, where, and that the clip is left as
// it was found.
#include "controls/graph/GraphCurveLayer.h"
#include "controls/graph/GraphScale.h"

#include "tests/controls/foundation/RecordingRenderer.h"
#include "tests/controls/graph/GraphTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace KPN::Controls;
using GraphTest::FakeSeries;
using GraphTest::kPx;

namespace {

class ShapeModel : public TestRender::RecordingModel {
 public:
  void DrawPolyline(const Rnd::Rect&, const Rnd::FxPoint*, uint32_t count, uint8_t) override {
    polylinePoints += count;
    calls.push_back("polyline " + std::to_string(count) + " " + Colour());
  }
  void DrawPolygon(const Rnd::Rect&, const Rnd::FxPoint* points, uint32_t count, const Rnd::Fixed&, uint32_t fill,
                   uint32_t) override {
    std::string line = "polygon " + std::to_string(count);
    for (uint32_t i = 0; i < count; ++i) line += " " + TestRender::Px(points[i].x) + "," + TestRender::Px(points[i].y);
    colour = fill;
    calls.push_back(line + " " + Colour());
  }
  uint32_t polylinePoints = 0;
};

// A plot of 100 x 100 px at (0, 0): X 0..100 (one unit a pixel), Y 0..100
// upwards.
struct Plot {
  Plot() {
    xFields.flags = 0;
    xFields.limitFlags = GraphAxisFields::kMinDouble | GraphAxisFields::kMaxDouble;
    GraphTest::PutFloat(xFields.minimum, 0);
    GraphTest::PutFloat(xFields.maximum, 100);
    xSettings.reset(new GraphAxisSettings(xFields));
    ySettings.reset(new GraphAxisSettings(GraphTest::LeftAxis(0, 100)));
    xScale.reset(new GraphScale(*xSettings, xState, nullptr, nullptr));
    yScale.reset(new GraphScale(*ySettings, yState, nullptr, nullptr));
    xScale->Relayout(rect);
    yScale->Relayout(rect);
  }
  GraphCurveSetup Setup(const FakeSeries& xs, const FakeSeries& ys, uint8_t kind) {
    GraphCurveSetup s;
    s.xScale = xScale.get();
    s.yScale = yScale.get();
    s.first = &xs;
    s.values = &ys;
    s.kind = kind;
    s.shared = shared;
    return s;
  }
  GraphRects Rects() const {
    GraphRects r;
    r.absPlot = r.absContent = rect;
    return r;
  }
  CGUIRect rect = Rnd::PixelRect(0, 0, 100, 100);
  GraphAxisFields xFields;
  std::unique_ptr<GraphAxisSettings> xSettings, ySettings;
  GraphScaleState xState, yState;
  std::unique_ptr<GraphScale> xScale, yScale;
  std::shared_ptr<GraphCurveShared> shared = std::make_shared<GraphCurveShared>();
};

struct Recording {
  Recording() : model(boost::make_shared<ShapeModel>()) {
    Rnd::ResetRendererModel();
    Rnd::SetRendererModel(model);
  }
  ~Recording() { Rnd::ResetRendererModel(); }
  boost::shared_ptr<ShapeModel> model;
};

// An X series of count samples, newest (largest x) first, 2 px apart.
FakeSeries Times(int count) { return FakeSeries::Regular(2.0 * (count - 1), 2.0, count); }

std::unique_ptr<GraphCurveLayer> Curve(Plot& plot, const FakeSeries& xs, const FakeSeries& ys, uint8_t kind,
                                       uint32_t limit = GraphCurveLayer::kNoLimit) {
  std::unique_ptr<GraphCurveLayer> c = MakeCurveDrawer(plot.Setup(xs, ys, kind), true);
  c->SetupCurve(0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 1, false, false, limit, false, 0, 0, 0, 255);
  c->Prepare(plot.rect, false, 0, 0);
  return c;
}

}  // namespace

TEST(CurveDrawer, StylesMapToTheirDrawers) {
  Plot plot;
  FakeSeries xs = Times(3), ys({1, 2, 3});
  struct Case {
    uint8_t kind;
    bool web;
    bool line, gl, area, bar;
  } cases[] = {
      {0, false, true, true, false, false},  {0, true, true, false, false, false},
      {1, false, false, false, true, false}, {2, true, false, false, true, false},
      {3, false, false, false, false, true}, {7, false, true, true, false, false},
  };
  for (const Case& c : cases) {
    std::unique_ptr<GraphCurveLayer> layer = MakeCurveDrawer(plot.Setup(xs, ys, c.kind), c.web);
    EXPECT_EQ(c.line, dynamic_cast<LineCurveDrawer*>(layer.get()) != nullptr) << int(c.kind);
    EXPECT_EQ(c.gl, dynamic_cast<GlLineCurveDrawer*>(layer.get()) != nullptr) << int(c.kind);
    EXPECT_EQ(c.area, dynamic_cast<AreaCurveDrawer*>(layer.get()) != nullptr) << int(c.kind);
    EXPECT_EQ(c.bar, dynamic_cast<BarCurveDrawer*>(layer.get()) != nullptr) << int(c.kind);
    EXPECT_TRUE(layer->IsCurve());
  }
}

TEST(CurveDrawer, EveryStyleLeavesTheClipAsItWas) {
  for (uint8_t kind : {0, 1, 2, 3}) {
    for (int count : {0, 5}) {
      Recording rec;
      const Rnd::Rect before = Rnd::PixelRect(10, 20, 300, 400);
      rec.model->clip = before;
      Plot plot;
      FakeSeries xs = Times(count), ys(std::vector<double>(size_t(count), 50.0));
      Curve(plot, xs, ys, kind)->Draw(1, 0, plot.Rects());
      const Rnd::Rect after = rec.model->clip;
      EXPECT_EQ(before.GetX1(), after.GetX1()) << int(kind) << " " << count;
      EXPECT_EQ(before.GetY2(), after.GetY2()) << int(kind) << " " << count;
      if (count == 0) {
        EXPECT_TRUE(rec.model->calls.empty()) << int(kind);
      }
    }
  }
}

TEST(CurveDrawer, TheSampleLimitCapsTheSamplesDrawn) {
  Recording rec;
  Plot plot;
  // 50 samples 2 px apart fill the plot; only the newest 10 are drawn.
  FakeSeries xs = Times(50), ys(std::vector<double>(50, 50.0));
  Curve(plot, xs, ys, 0, 10)->Draw(1, 0, plot.Rects());
  EXPECT_EQ(10u, rec.model->polylinePoints);
}

TEST(CurveDrawer, ALineRunsThroughItsSamplesInTheNormalColour) {
  Recording rec;
  Plot plot;
  FakeSeries xs = Times(3), ys({10, 20, 30});
  Curve(plot, xs, ys, 0)->Draw(1, 0, plot.Rects());
  ASSERT_EQ(1u, rec.model->calls.size());
  EXPECT_EQ("polyline 3 FF00FF00", rec.model->calls[0]);
}

TEST(CurveDrawer, BarsShareTheirSlot) {
  struct Case {
    uint32_t slot, count;
    int32_t gap, bar, offset, drawn;
  } cases[] = {
      {30, 2, 10, 10, 5, 9},  // two curves in 30 px
      {0, 1, 1, 1, 0, 1},     // a slot of 0 counts as 1
      {1, 1, 1, 1, 0, 1},    {10, 1, 5, 5, 2, 5}, {3, 3, 1, 1, 0, 0},
  };
  for (const Case& c : cases) {
    const BarCurveDrawer::Geometry g = BarCurveDrawer::Arrange(c.slot, c.count);
    EXPECT_EQ(c.gap, g.gap) << c.slot << "/" << c.count;
    EXPECT_EQ(c.bar, g.bar) << c.slot << "/" << c.count;
    EXPECT_EQ(c.offset, g.offset) << c.slot << "/" << c.count;
    EXPECT_EQ(c.drawn, g.drawn) << c.slot << "/" << c.count;
    EXPECT_GE(g.slot, 1);
  }
}

TEST(CurveDrawer, TheSecondBarCurveStandsOneBarToTheRight) {
  Plot plot;
  // Samples 30 px apart: a slot of 30 px shared by two curves.
  FakeSeries xs({60, 30}), a({50, 50}), b({20, 20});
  std::vector<std::string> first, second;
  {
    Recording rec;
    Curve(plot, xs, a, 3)->Draw(2, 0, plot.Rects());
    first = rec.model->calls;
  }
  {
    Recording rec;
    Curve(plot, xs, b, 3)->Draw(2, 1, plot.Rects());
    second = rec.model->calls;
  }
  ASSERT_EQ(2u, first.size());
  ASSERT_EQ(2u, second.size());
  // x + offset 5 (+ one bar of 10 for the second), 9 px wide, down to 0.
  EXPECT_EQ("fill 65,50 74,100 FF00FF00", first[0]);
  EXPECT_EQ("fill 75,80 84,100 FF00FF00", second[0]);
}

TEST(CurveDrawer, StackedAreasAccumulateFromCurveZero) {
  Plot plot;
  FakeSeries xs = Times(2), a({10, 10}), b({20, 30});
  std::unique_ptr<GraphCurveLayer> lower = Curve(plot, xs, a, 2), upper = Curve(plot, xs, b, 2);
  // Sums left from an earlier draw do not count.
  plot.shared->sums = {100, 100};
  Recording rec;
  lower->Draw(2, 0, plot.Rects());
  upper->Draw(2, 1, plot.Rects());
  ASSERT_EQ(2u, rec.model->calls.size());
  // Lower: its run (y 90) closed along the zero line.
  EXPECT_EQ("polygon 5 2,90 0,90 0,100 2,100 2,90 FF00FF00", rec.model->calls[0]);
  // Upper: 10 + 20 and 10 + 30, closed back along the lower curve's top.
  EXPECT_EQ("polygon 5 2,70 0,60 0,90 2,90 2,70 FF00FF00", rec.model->calls[1]);
}

TEST(CurveDrawer, OpacityCapLimitsEveryColour) {
  Plot plot;
  FakeSeries xs = Times(2), ys({1, 2});
  std::unique_ptr<GraphCurveLayer> c = MakeCurveDrawer(plot.Setup(xs, ys, 0), true);
  c->SetupCurve(0xFF112233u, 0x40112233u, 0xFFFFFFFFu, 1, false, false, GraphCurveLayer::kNoLimit, false, 0, 0, 0,
                0x80);
  EXPECT_EQ(0x80112233u, c->GetColour(0));
  EXPECT_EQ(0x40112233u, c->GetColour(1));
  EXPECT_EQ(0x80FFFFFFu, c->GetColour(2));
}

TEST(CurveDrawer, MarkerLineWidths) {
  EXPECT_EQ(kPx, GraphCurveMarker::Create(GraphCurveMarker::kPlus, 4)->GetLineWidth());
  EXPECT_EQ(2 * kPx, GraphCurveMarker::Create(GraphCurveMarker::kCross, 10)->GetLineWidth());
  EXPECT_EQ(nullptr, GraphCurveMarker::Create(6, 10));
}

// The calls of a line over 10, 20, 30 with limit display, panel or web.
std::vector<std::string> LimitLineCalls(bool web) {
  Recording rec;
  Plot plot;
  FakeSeries xs = Times(3), ys({10, 20, 30});
  std::unique_ptr<GraphCurveLayer> c = MakeCurveDrawer(plot.Setup(xs, ys, 0), web);
  c->SetupCurve(0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 1, false, true, GraphCurveLayer::kNoLimit, false, 0, 0, 0, 255);
  c->Prepare(plot.rect, false, 0, 0);
  c->Draw(1, 0, plot.Rects());
  return rec.model->calls;
}

TEST(CurveDrawer, PanelLimitBandsColourTheLineBandByBand) {
  // The series' limits are unbounded: only the middle band has room, in the
  // normal colour; no rectangles are filled.
  EXPECT_EQ(std::vector<std::string>{"polyline 3 FF00FF00"}, LimitLineCalls(false));
}

TEST(CurveDrawer, AWebLineCurvePaintsNoBands) {
  // Drawn black, as bands would colour it, and no band is painted.
  EXPECT_EQ(std::vector<std::string>{"polyline 3 FF000000"}, LimitLineCalls(true));
}

TEST(CurveDrawer, ARunOfManyMorePointsThanColumnsKeepsItsShapeWithFewerPoints) {
  Recording rec;
  Plot plot;
  // 1,000 samples a tenth of a pixel apart over 100 px, alternating 10/90.
  std::vector<double> xs, ys;
  for (int i = 0; i < 1000; ++i) {
    xs.push_back(99.9 - i * 0.1);
    ys.push_back(i % 2 ? 10.0 : 90.0);
  }
  FakeSeries x(xs), y(ys);
  Curve(plot, x, y, 0)->Draw(1, 0, plot.Rects());
  ASSERT_EQ(1u, rec.model->calls.size());
  EXPECT_LE(rec.model->polylinePoints, 400u);
  EXPECT_GE(rec.model->polylinePoints, 200u);
}
