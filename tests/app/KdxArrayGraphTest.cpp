// kdx on a private virtual display with a generated project whose start
// screen holds a graph over array tags of the simulated PLC: the project's
// tag array table leads the graph to the element tags, the curve runs
// through the elements' values at their indexes, and a PLC change of
// elements is redrawn.
#include "KdxOnDisplay.h"

#include "utility/ByteOrder.h"
#include "KdxPicture.h"

#include "tests/fixtures/ProjectWriter.h"
#include "tests/fixtures/ScreenWriter.h"
#include "tests/fixtures/TrendGraphRecord.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using AppTest::Near;
using Picture = Fixtures::VirtualDisplay::Picture;

const uint32_t kRed = 0xFF0000, kWhite = 0xFFFFFF;
// The graph item.
const int kLeft = 100, kTop = 60, kRight = 500, kBottom = 360;
// Where the table keeps the arrays (their array tags' ids).
const uint16_t kYArray = 900, kXArray = 901;
const uint16_t kElements = 5;

// The white plot area, found from its middle.
struct Plot {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  // The row of a value of 0..100 and the column of a fraction of the width.
  double Row(double value) const { return bottom - value / 100.0 * Height(); }
  int Column(double fraction) const { return int(std::lround(left + fraction * Width())); }
};

Plot FindPlot(const Picture& p) {
  Plot plot;
  const AppTest::Box area = AppTest::AreaAround(p, {kLeft, kTop, kRight, kBottom}, (kLeft + kRight) / 2 - 37,
                                                (kTop + kBottom) / 2 + 13, kWhite);
  plot.left = area.left, plot.top = area.top, plot.right = area.right, plot.bottom = area.bottom;
  return plot;
}

// The mean row of the curve's pixels in one column; -1 when there are none.
double CurveRowAt(const Picture& p, int x) {
  double sum = 0.0;
  int n = 0;
  for (int y = kTop; y < kBottom; ++y)
    if (Near(p.At(x, y), kRed, 60)) sum += y, ++n;
  return n ? sum / n : -1.0;
}

std::string Elements(const std::string& array, const std::vector<int>& values) {
  std::string lines;
  for (size_t i = 0; i < values.size(); ++i)
    lines += array + "[" + std::to_string(i) + "]=" + std::to_string(values[i]) + "\n";
  return lines;
}

class KdxArrayGraph : public AppTest::KdxOnDisplay {
 protected:
  KdxArrayGraph() : AppTest::KdxOnDisplay("KdxArrayGraph", false) {}

  bool xy = false;

  void WriteProject() override {
    std::vector<std::string> values;
    // Y: 20 20 20 20 80; X (XY graph): 0 25 50 75 100.
    for (int i = 0; i < kElements; ++i) {
      values.push_back("Value.Y[" + std::to_string(i) + "]=" + (i == kElements - 1 ? "80" : "20"));
      values.push_back("Value.X[" + std::to_string(i) + "]=" + std::to_string(25 * i));
    }
    Fixtures::ProjectWriter writer = plc.Project("arrays", values);
    const uint32_t y = writer.AddArray(0, "Y", Fixtures::CodeInt32, kElements);
    const uint32_t x = writer.AddArray(0, "X", Fixtures::CodeInt32, kElements);
    writer.AddTagArray(kYArray, int32_t(y), kElements);
    writer.AddTagArray(kXArray, int32_t(x), kElements);

    Fixtures::TrendGraphSpec graph;
    graph.flags = xy ? 0x01 : 0x00;
    graph.source = xy ? 3 : 2;  // the data array
    graph.plotColour = 0xFFFFFFFFu;
    graph.background = 0xFFC0C0C0u;
    graph.leftMin = 0, graph.leftMax = 100;
    graph.rulerMode = 1;
    Fixtures::TrendCurveSpec curve;
    curve.lineWidth = 3;
    curve.tagId = xy ? kXArray : kYArray;
    curve.secondTagId = kYArray;
    curve.colours[1] = 0xFFFF0000u;
    graph.curves.push_back(curve);
    Fixtures::Bytes record = Fixtures::TrendGraphRecord(graph);
    KPN::Utility::WriteLe16At(record, 90, 3);  // the X values count the elements 0, 1, 2, ...
    if (xy) {
      // A value axis of 0..100 under the X values.
      record[32] = 0x0A;
      Fixtures::PutDouble(record, 36, 0.0);
      Fixtures::PutDouble(record, 44, 100.0);
    }
    const Fixtures::Bytes curves = Fixtures::TrendCurveRecords(graph);
    record.insert(record.end(), curves.begin(), curves.end());

    Fixtures::ItemSpec item = AppTest::ItemAt(1007, 1, {kLeft, kTop, kRight, kBottom}, record, 3, {});
    item.frameKind = 0;
    Fixtures::ScreenSpec screen;
    screen.kind = 5;
    screen.name = "Arrays";
    screen.items.push_back(item);
    writer.AddScreenFile(1, "Arrays_1.kvs", Fixtures::BuildScreenFile(screen), 0, 0);
    writer.SetStartScreen(1);
    writer.WriteTo(project);
  }

  // The curve passes each (fraction of the width, value) within tolerance.
  bool Passes(const Picture& p, const Plot& plot, const std::vector<std::pair<double, double>>& points) const {
    for (const auto& point : points) {
      const double row = CurveRowAt(p, plot.Column(point.first));
      if (row < 0 || std::abs(row - plot.Row(point.second)) > 4.0) return false;
    }
    return true;
  }

  void ShowsTheElementsAndTheirChange() {
    Start();
    ASSERT_TRUE(WaitForFirstScreen()) << process->Stderr() << Log();
    Plot plot;
    // 20 at elements 0 to 3, rising to 80 at element 4 on the right edge.
    const std::vector<std::pair<double, double>> first = {{0.125, 20}, {0.5, 20}, {0.625, 20}, {0.875, 50}};
    ASSERT_TRUE(Watch("elements", 60000,
                      [&](const Picture& p) {
                        plot = FindPlot(p);
                        return plot.Height() > 150 && Passes(p, plot, first);
                      }))
        << process->Stderr() << Log();
    EXPECT_EQ(Log().find("Graph data array not found"), std::string::npos);

    // The PLC sets the first two elements to 80 at once: the curve now
    // starts at 80, falls to 20 at element 2 and rises again.
    ASSERT_TRUE(plc.Writes(Elements("Y", {80, 80})));
    const std::vector<std::pair<double, double>> changed = {{0.125, 80}, {0.375, 50}, {0.625, 20}, {0.875, 50}};
    EXPECT_TRUE(Watch("changed", 20000, [&](const Picture& p) { return Passes(p, plot, changed); }));
  }
};

class KdxXYArrayGraph : public KdxArrayGraph {
 protected:
  KdxXYArrayGraph() { xy = true; }
};

}  // namespace

TEST_F(KdxArrayGraph, ASampleGraphDrawsTheElementsOfItsArrayAndTheirChanges) { ShowsTheElementsAndTheirChange(); }

TEST_F(KdxXYArrayGraph, AnXYGraphDrawsYElementsOverXElementsAndTheirChanges) { ShowsTheElementsAndTheirChange(); }
