// kdx on a private virtual display with a generated project whose start
// screen holds a time graph over a recording block of two PLC tags: the
// curves appear where their values put them, a real double tap zooms, a
// drag of one plot width scrolls the samples out of the plot and back, and
// a finger that grabs the ruler within 20 px moves it and writes its time
// to the PLC's string tag.
#include "KdxOnDisplay.h"

#include "tests/fixtures/GraphSectionWriter.h"
#include "tests/fixtures/PanelItems.h"
#include "tests/fixtures/ProjectWriter.h"
#include "tests/fixtures/ScreenWriter.h"
#include "tests/fixtures/TrendGraphRecord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <utility>
#include <thread>
#include <vector>

namespace {

using AppTest::Near;
using Picture = Fixtures::VirtualDisplay::Picture;

const uint32_t kRed = 0xFF0000, kBlue = 0x0000FF, kGreen = 0x00FF00, kWhite = 0xFFFFFF;
// The graph item.
const int kLeft = 100, kTop = 60, kRight = 500, kBottom = 360;

// The rows and columns of one colour inside the graph item.
struct Found {
  int count = 0;
  int minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1;
  double meanY = 0.0;
  int mainY = -1;  // the row with most pixels: where a flat line runs
};

Found Find(const Picture& p, uint32_t colour, int tolerance = 60) {
  Found f;
  double sum = 0.0;
  int best = 0;
  for (int y = kTop; y < kBottom; ++y) {
    int row = 0;
    for (int x = kLeft; x < kRight; ++x)
      if (Near(p.At(x, y), colour, tolerance)) {
        ++f.count;
        ++row;
        f.minX = std::min(f.minX, x), f.maxX = std::max(f.maxX, x);
        f.minY = std::min(f.minY, y), f.maxY = std::max(f.maxY, y);
        sum += y;
      }
    if (row > best) best = row, f.mainY = y;
  }
  if (f.count) f.meanY = sum / f.count;
  return f;
}

// The white plot area: its top and bottom rows along a column, its left
// and right along a row.
struct Plot {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
};

Plot FindPlot(const Picture& p) {
  Plot plot;
  const AppTest::Box area = AppTest::AreaAround(p, {kLeft, kTop, kRight, kBottom}, (kLeft + kRight) / 2 - 37,
                                                (kTop + kBottom) / 2 + 13, kWhite);
  plot.left = area.left, plot.top = area.top, plot.right = area.right, plot.bottom = area.bottom;
  return plot;
}

class KdxTrendGraph : public AppTest::KdxOnDisplay {
 protected:
  KdxTrendGraph() : AppTest::KdxOnDisplay("KdxTrendGraph") {}

  int firstA = 40;
  uint32_t span = 40;
  // A start trigger that holds for the tags' values before the first read
  // (Run equal to 0), and no stop trigger: the block records from its
  // creation on, before the PLC's first values have arrived.
  bool fromStart = false;

  void WriteProject() override {
    Fixtures::ProjectWriter writer = plc.Project("graphs", {"Value.A=" + std::to_string(firstA), "Value.B=55",
                                                            std::string("Value.Run=") + (fromStart ? "0" : "1")});
    const uint32_t a = writer.AddCommTag(0, "A", Fixtures::SpecOf(Fixtures::CodeInt32));
    const uint32_t b = writer.AddCommTag(0, "B", Fixtures::SpecOf(Fixtures::CodeInt32));
    const uint32_t run = writer.AddCommTag(0, "Run", Fixtures::SpecOf(Fixtures::CodeInt32));
    Fixtures::TagSpec text = Fixtures::SpecOf(Fixtures::CodeString);
    text.word6 = 40;
    const uint32_t rulerTime = writer.AddCommTag(0, "RT", text);

    // One block, a sample a second while Run is 1, stopped when it is 0.
    Fixtures::GraphBlockSpec block;
    block.id = 1;
    block.capacity = 100;
    block.tags = {{a, 0xFFFFFFFF}, {b, 0xFFFFFFFF}};
    if (fromStart) {
      block.start = {run, 0, 0};
    } else {
      block.start = {run, 1, 0};
      block.stop = {run, 0, 0};
    }
    Fixtures::GraphSectionWriter section;
    section.Add(block);
    section.AddTo(writer);

    Fixtures::TrendGraphSpec graph;
    graph.blockId = 1;
    graph.flags = 0x08 | 0x10;  // touch navigation, indicator
    graph.spanSeconds = span;
    graph.plotColour = 0xFFFFFFFFu;
    graph.background = 0xFFC0C0C0u;
    graph.leftMin = 0, graph.leftMax = 100;
    graph.rulerMode = 0;
    graph.rulerSaveTag = rulerTime;
    graph.rulerWidth = 2;
    graph.rulerColour = 0xFF00FF00u;
    Fixtures::TrendCurveSpec curve;
    curve.lineWidth = 3;
    curve.tagId = a;
    curve.colours[1] = 0xFFFF0000u;
    graph.curves.push_back(curve);
    curve.tagId = b;
    curve.colours[1] = 0xFF0000FFu;
    graph.curves.push_back(curve);
    Fixtures::ItemSpec item = Fixtures::TrendGraphItem(1, {kLeft, kTop, kRight, kBottom}, graph);
    Fixtures::ScreenSpec screen;
    screen.kind = 5;
    screen.name = "Graph";
    screen.items.push_back(item);
    writer.AddScreenFile(1, "Graph_1.kvs", Fixtures::BuildScreenFile(screen), 0, 0);
    writer.SetStartScreen(1);
    writer.WriteTo(project);
  }

  // Waits for both curves over at least that many pixels of width, then
  // stops the recording so that the picture holds still.
  bool CurvesRecorded(int width) {
    return Watch("curves", 60000, [&](const Picture& p) {
      const Found red = Find(p, kRed), blue = Find(p, kBlue);
      return red.count > 0 && blue.count > 0 && red.maxX - red.minX >= width && blue.maxX - blue.minX >= width;
    });
  }
  void StopRecording() {
    ASSERT_TRUE(plc.Writes("Run=0\n"));
    // One more period lets the last sample land.
    Picture last = display->Capture(0, 0, 800, 480);
    ASSERT_TRUE(AppTest::WaitFor(20000, [&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(1500));
      Picture now = display->Capture(0, 0, 800, 480);
      const bool same = now.rgba == last.rgba;
      last = now;
      return same;
    }));
  }
  std::string Drag(int x1, int y, int x2) const {
    std::string moves =
        "mousemove " + std::to_string(x1) + " " + std::to_string(y) + " sleep 0.3 mousedown 1 sleep 0.2";
    const int steps = 8;
    for (int i = 1; i <= steps; ++i)
      moves += " mousemove " + std::to_string(x1 + (x2 - x1) * i / steps) + " " + std::to_string(y) + " sleep 0.1";
    return moves + " sleep 0.3 mouseup 1";
  }
  int RulerX(const Picture& p) const {
    const Found g = Find(p, kGreen);
    return g.count ? (g.minX + g.maxX) / 2 : -1;
  }
};

}  // namespace

TEST_F(KdxTrendGraph, CurvesSitWhereTheirValuesPutThem) {
  Start();
  ASSERT_TRUE(CurvesRecorded(20)) << process->Stderr() << Log();
  const Picture p = display->Capture(0, 0, 800, 480);
  const Plot plot = FindPlot(p);
  ASSERT_GT(plot.Height(), 150);
  const Found red = Find(p, kRed), blue = Find(p, kBlue);
  // 40 and 55 of 0..100, measured from the plot's bottom edge (the first
  // sample may predate the PLC's values and rise from 0).
  EXPECT_NEAR(plot.bottom - 0.40 * plot.Height(), red.mainY, 3.0);
  EXPECT_NEAR(plot.bottom - 0.55 * plot.Height(), blue.mainY, 3.0);
  EXPECT_TRUE(red.minX >= plot.left && red.maxX <= plot.right);
}

class KdxTrendGraphFromStart : public KdxTrendGraph {
 protected:
  KdxTrendGraphFromStart() { fromStart = true; }
};

// The first sample of a block that records from the start waits for the
// PLC's values: no curve rises from 0 to its value.
TEST_F(KdxTrendGraphFromStart, TheFirstSampleIsThePlcsValueNotZero) {
  Start();
  ASSERT_TRUE(CurvesRecorded(20)) << process->Stderr() << Log();
  const Picture p = display->Capture(0, 0, 800, 480);
  const Plot plot = FindPlot(p);
  ASSERT_GT(plot.Height(), 150);
  for (const auto& curve : {std::make_pair(kRed, 0.40), std::make_pair(kBlue, 0.55)}) {
    const Found found = Find(p, curve.first);
    const double level = plot.bottom - curve.second * plot.Height();
    EXPECT_NEAR(level, found.mainY, 3.0);
    // A line three pixels wide, nothing below it.
    EXPECT_LE(found.maxY, level + 5) << "a curve reaches down towards 0";
  }
}

class KdxTrendGraphNavigation : public KdxTrendGraph {
 protected:
  KdxTrendGraphNavigation() {
    firstA = 30;
    span = 8;
  }
};

TEST_F(KdxTrendGraphNavigation, ADragScrollsByItsSpanAndADoubleTapZooms) {
  if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool missing";
  Start();
  // About ten seconds of A at 30, then ten at 45: the 8-second view that
  // follows the newest sample shows only 45.
  ASSERT_TRUE(CurvesRecorded(1)) << process->Stderr() << Log();
  std::this_thread::sleep_for(std::chrono::seconds(9));
  ASSERT_TRUE(plc.Writes("Run=1\nA=45\n"));
  std::this_thread::sleep_for(std::chrono::seconds(10));
  StopRecording();
  Picture p = display->Capture(0, 0, 800, 480);
  const Plot plot = FindPlot(p);
  ASSERT_GT(plot.Height(), 150);
  const int y30 = int(plot.bottom - 0.30 * plot.Height()), y45 = int(plot.bottom - 0.45 * plot.Height());
  auto RedAt = [&](const Picture& q, int y, int& minX, int& maxX) {
    minX = 1 << 30, maxX = -1;
    for (int x = plot.left; x < plot.right; ++x)
      for (int dy = -2; dy <= 2; ++dy)
        if (Near(q.At(x, y + dy), kRed, 60)) minX = std::min(minX, x), maxX = std::max(maxX, x);
    return maxX >= 0;
  };
  int minX, maxX;
  ASSERT_TRUE(RedAt(p, y45, minX, maxX));
  ASSERT_FALSE(RedAt(p, y30, minX, maxX));
  // Drags start away from the ruler, which a finger within 20 px grabs.
  const int ruler = RulerX(p);
  const int row = plot.top + 10;
  const int from = (ruler >= 0 && ruler < plot.left + 40) ? plot.left + 45 : plot.left + 5;

  // One plot width to the right shows the span before: the older 30s fill
  // the plot from its left edge and the step to 45 lies about two seconds
  // of eight from the right edge.
  ASSERT_EQ(0, Xdotool(Drag(from, row, from + plot.Width())));
  EXPECT_TRUE(Watch("scrolled", 20000, [&](const Picture& q) {
    int a, b, c, d;
    if (!RedAt(q, y30, a, b)) return false;
    const bool step = !RedAt(q, y45, c, d) || (c > plot.left + plot.Width() / 2);
    return a <= plot.left + 6 && b > plot.left + plot.Width() / 2 && b < plot.right - 6 && step;
  }));
  // The same drag back: the newest span again.
  const int ruler2 = RulerX(display->Capture(0, 0, 800, 480));
  const int back = (ruler2 >= 0 && ruler2 > plot.right - 40) ? plot.right - 45 : plot.right - 5;
  ASSERT_EQ(0, Xdotool(Drag(back, row, back - plot.Width())));
  EXPECT_TRUE(Watch("scrolled-back", 20000, [&](const Picture& q) {
    int a, b;
    return RedAt(q, y45, a, b) && !RedAt(q, y30, a, b);
  }));

  // A double tap half way up zooms in by two: the gap between the curves
  // (45 and 55) doubles.
  p = display->Capture(0, 0, 800, 480);
  const double gap = Find(p, kRed).mainY - Find(p, kBlue).mainY;
  const int cx = plot.left + plot.Width() / 2 + 17, cy = plot.top + plot.Height() / 2;
  ASSERT_EQ(0, Xdotool("mousemove " + std::to_string(cx) + " " + std::to_string(cy) +
                       " sleep 0.3 click --repeat 2 --delay 120 1"));
  EXPECT_TRUE(Watch("zoomed", 20000, [&](const Picture& q) {
    const Found r = Find(q, kRed), b = Find(q, kBlue);
    return r.count > 0 && b.count > 0 && std::abs((r.mainY - b.mainY) - 2 * gap) <= 4;
  }));
}

TEST_F(KdxTrendGraph, AGrabWithinTwentyPixelsMovesTheRulerAndWritesItsTime) {
  if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool missing";
  Start();
  ASSERT_TRUE(CurvesRecorded(40)) << process->Stderr() << Log();
  StopRecording();
  Picture p = display->Capture(0, 0, 800, 480);
  const Plot plot = FindPlot(p);
  // The ruler: grabbed 10 px beside its line and pulled 30 px towards the
  // newer samples, where it rests on a sample; its time goes to the PLC.
  const int ruler = RulerX(p);
  if (ruler < 0) Watch("no-ruler", 0, [](const Picture&) { return false; });
  ASSERT_GE(ruler, plot.left - 3) << "no ruler";
  const std::size_t seen = plc.Record().size();
  const int y = plot.top + plot.Height() / 2 + 30;
  // 25 px away the finger misses it: the ruler stays.
  ASSERT_EQ(0, Xdotool(Drag(ruler + 25, y, ruler + 55)));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_NEAR(ruler, RulerX(display->Capture(0, 0, 800, 480)), 2);
  ASSERT_EQ(0, Xdotool(Drag(ruler + 10, y, ruler + 40)));
  EXPECT_TRUE(Watch("ruler-moved", 20000, [&](const Picture& q) {
    const int now = RulerX(q);
    return now > 0 && std::abs(now - (ruler + 30)) <= 6;
  }));
  EXPECT_TRUE(AppTest::WaitFor(20000, [&] { return plc.Record().find("write RT=", seen) != std::string::npos; }))
      << plc.Record();
}
