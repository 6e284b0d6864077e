// One curve of a trend graph: its colours, width, markers and sample limit
// from the curve record, its two scales and series, and the drawing of its
// samples. GraphCurveLayer walks the visible samples into points; the
// drawers below it turn the points into lines, areas, stacked areas or
// bars. MakeCurveDrawer picks the drawer for a curve style.
#pragma once

#include "controls/graph/GraphElement.h"
#include "render/Fixed.h"

#include <cstdint>
#include <memory>
#include <vector>

class Value;

namespace Trend {
class GraphDataSeries;
}

namespace KPN {
namespace Controls {

class GraphRuler;
class GraphScale;

// A point marker centred on a sample.
class GraphCurveMarker {
 public:
  enum Type : uint8_t { kCircle = 0, kPlus = 1, kSquare = 2, kCross = 3, kDiamond = 4, kTriangle = 5 };
  // Null for a type without a shape.
  static std::unique_ptr<GraphCurveMarker> Create(uint8_t type, uint8_t sizePx);
  void Draw(Rnd::Fixed x, Rnd::Fixed y, uint32_t colour) const;
  uint8_t GetType() const { return m_type; }
  // Width of the line shapes (plus, cross): a fifth of the size, at least 1 px.
  Rnd::Fixed GetLineWidth() const { return m_width; }

 private:
  GraphCurveMarker(uint8_t type, uint8_t size);
  uint8_t m_type;
  Rnd::Fixed m_half;
  Rnd::Fixed m_third;
  Rnd::Fixed m_width;
};

// What the curves of one graph share: the running sums of stacked areas.
struct GraphCurveShared {
  std::vector<double> sums;
};

// The curve styles; any other style draws a line.
enum GraphCurveKind : uint8_t { kCurveLine = 0, kCurveArea = 1, kCurveStackedArea = 2, kCurveBars = 3 };

// Everything a curve is made with.
struct GraphCurveSetup {
  GraphScale* xScale = nullptr;
  GraphScale* yScale = nullptr;
  GraphRuler* ruler = nullptr;
  // Time graphs: the time stamps; sample and XY graphs: the X series.
  const Trend::GraphDataSeries* first = nullptr;
  const Trend::GraphDataSeries* values = nullptr;
  std::shared_ptr<GraphCurveShared> shared;
  uint8_t kind = kCurveLine;
};

class GraphCurveLayer : public GraphElement {
 public:
  static constexpr uint32_t kNoLimit = 0xFFFFFFFFu;
  // Curve record flag bits read by the layer.
  enum Flag : uint8_t { kLimitDisplay = 0x01, kMarkers = 0x02, kPointsOnly = 0x04 };

  explicit GraphCurveLayer(const GraphCurveSetup& setup);
  ~GraphCurveLayer() override;

  // The 40-byte record of time and sample graphs; the ruler value tag is
  // looked up in the tag store (null when unknown).
  void SetupFromRecord(const uint8_t* record, uint32_t limit);
  // The 32-byte record of XY graphs: the smaller of limit and the record's.
  void SetupFromXYRecord(const uint8_t* record, uint32_t limit);
  void SetupCurve(uint32_t colour1, uint32_t colour2, uint32_t colour3, uint8_t widthPx, bool pointsOnly,
                  bool limitDisplay, uint32_t limit, bool markers, uint8_t markerType, uint8_t markerSize,
                  uint32_t word, uint8_t opacityCap);
  // A tag colour (dynamic): the tag's current value, else the word itself;
  // answers the colour tag (null for a constant).
  Value* ColourSource(bool dynamic, uint32_t word);
  // Re-reads the colour tag after it changed.
  bool CheckTag(const Value* tag) override;
  void SetRulerTag(Value* tag) { m_rulerTag = tag; }
  void UpdateRulerValue(bool reset);

  // Index of the first sample (newest first) that the X range reaches.
  uint32_t FirstVisibleSample() const;
  static bool InsideX(bool force, Rnd::Fixed x, const CGUIRect& rect);
  void ComputeRangePositions();
  // 0 above the upper limit line, 2 below the lower one, 1 between.
  int ClassifyY(Rnd::Fixed y) const;

  // GraphElement
  bool IsCurve() const override { return true; }
  void Prepare(const CGUIRect& plot, bool, double, double) override { m_plot = plot; }
  bool Draw(uint32_t visible, uint32_t index, const GraphRects& rects) override;
  void Skip() override { UpdateRulerValue(false); }

  const GraphCurveMarker* GetMarker() const { return m_marker.get(); }
  uint32_t GetNormalColour() const { return m_colours[1]; }
  uint32_t GetColour(int i) const { return m_colours[i]; }
  Rnd::Fixed GetLineWidth() const { return m_width; }
  uint32_t GetSampleLimit() const { return m_limit; }
  bool IsLimitDisplay() const { return m_limitDisplay; }
  bool ConnectsPoints() const { return m_connect; }
  uint8_t GetKind() const { return m_kind; }
  Rnd::Fixed GetLimitY1() const { return m_limitY1; }
  Rnd::Fixed GetLimitY2() const { return m_limitY2; }

 protected:
  // One draw of the curve over the points of the walk; visible: number of
  // visible curves, index: this curve's place among them.
  virtual void DrawPoints(const std::vector<Rnd::FxPoint>& points, const std::vector<uint32_t>& samples,
                          uint32_t visible, uint32_t index) = 0;
  // Before the walk of one draw.
  virtual void BeginDraw(uint32_t visible, uint32_t index) { (void)visible, (void)index; }
  // Value of sample i as drawn (stacked areas add the curves below).
  virtual double MappedValue(uint32_t i, double v) {
    (void)i;
    return v;
  }
  // The samples of one draw: positions and sample indexes, clipped to the
  // sample limit and to the X range.
  void Walk(std::vector<Rnd::FxPoint>& points, std::vector<uint32_t>& samples);
  bool EndsSegment(uint32_t i) const;
  Rnd::Fixed ZeroY() const;
  Rnd::Fixed ValueY(double v, bool record) const;
  void DrawMarkers(const std::vector<Rnd::FxPoint>& points) const;
  uint32_t ColourOf(Rnd::Fixed y) const;

  GraphScale* m_xScale;
  GraphScale* m_yScale;
  GraphRuler* m_ruler;
  const Trend::GraphDataSeries* m_first;
  const Trend::GraphDataSeries* m_values;
  // The segment ends of the samples of the walk being drawn, from sample
  // m_marksFrom on; empty outside a draw.
  std::vector<unsigned char> m_marks;
  uint32_t m_marksFrom = 0;
  std::shared_ptr<GraphCurveShared> m_shared;
  uint32_t m_colours[3] = {0xFF000000u, 0xFF000000u, 0xFF000000u};
  float m_bandColours[3][4] = {};
  Rnd::Fixed m_width = Rnd::Fx::One;
  bool m_pointsOnly = false;
  bool m_limitDisplay = false;
  bool m_connect = true;
  std::unique_ptr<GraphCurveMarker> m_marker;
  Value* m_rulerTag = nullptr;
  Value* m_colourTag = nullptr;
  uint32_t m_limit = kNoLimit;
  int32_t m_lastRulerIndex = 0;
  uint32_t m_word = kNoLimit;
  uint8_t m_opacityCap = 255;
  Rnd::Fixed m_limitY1 = 0;
  Rnd::Fixed m_limitY2 = 0;
  CGUIRect m_plot;
  uint8_t m_kind;
};

class LineCurveDrawer : public GraphCurveLayer {
 public:
  using GraphCurveLayer::GraphCurveLayer;

 protected:
  void DrawPoints(const std::vector<Rnd::FxPoint>& points, const std::vector<uint32_t>& samples, uint32_t visible,
                  uint32_t index) override;
  // Whether limit bands colour the line (the panel) or not (web).
  virtual bool PaintsBands() const { return false; }

 private:
  void DrawRuns(const std::vector<Rnd::FxPoint>& points, const std::vector<uint32_t>& samples, uint32_t colour);
};

// The panel's line curve: the limit bands colour the line by region.
class GlLineCurveDrawer : public LineCurveDrawer {
 public:
  using LineCurveDrawer::LineCurveDrawer;

 protected:
  bool PaintsBands() const override { return true; }
};

class AreaCurveDrawer : public GraphCurveLayer {
 public:
  using GraphCurveLayer::GraphCurveLayer;

 protected:
  void DrawPoints(const std::vector<Rnd::FxPoint>& points, const std::vector<uint32_t>& samples, uint32_t visible,
                  uint32_t index) override;
  double MappedValue(uint32_t i, double v) override;
  // The first stacked curve starts from zero sums.
  void BeginDraw(uint32_t visible, uint32_t index) override;

 private:
  void FillRun(const std::vector<Rnd::FxPoint>& points, const std::vector<uint32_t>& samples, size_t from, size_t to);
  std::vector<double> m_previous;
};

class BarCurveDrawer : public GraphCurveLayer {
 public:
  using GraphCurveLayer::GraphCurveLayer;

  struct Geometry {
    uint16_t slot;
    int32_t gap;
    int32_t bar;
    int32_t offset;
    int32_t drawn;  // the bar less the 1 px gap when there are several
  };
  // Bars of count curves in a slot of slotPx pixels.
  static Geometry Arrange(uint32_t slotPx, uint32_t count);

 protected:
  void DrawPoints(const std::vector<Rnd::FxPoint>& points, const std::vector<uint32_t>& samples, uint32_t visible,
                  uint32_t index) override;
};

// The drawer of the curve's style: a line with limit bands on the panel,
// without in a web process.
std::unique_ptr<GraphCurveLayer> MakeCurveDrawer(const GraphCurveSetup& setup, bool web);

}  // namespace Controls
}  // namespace KPN
