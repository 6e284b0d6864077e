/*
 * Turns two parallel series, one of x positions and one of values, into screen points and draws
 * them as lines, filled areas or bars with optional markers. The base class runs each pass: it
 * clips to the plot, computes the limit positions, calls BeginDraw, lets Walk map the samples
 * through MappedValue and the scales, and hands the points to the drawer's DrawPoints. That order
 * matters, because later steps read state left by earlier ones: limit positions, segment marks and
 * stacking sums. Stacked areas also share their sums between curves, so the curve with index 0 has
 * to be drawn first in a pass.
 */
#include "controls/graph/GraphCurveLayer.h"

#include "controls/graph/GraphRuler.h"
#include "controls/graph/GraphScale.h"
#include "project/file/ByteFields.h"
#include "project/values/Value.h"
#include "render/DrawRenderer.h"
#include "tags/store/ValueManager.h"
#include "trend/TagSeries.h"
#include "utility/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace KPN {
namespace Controls {

using DeSer::U16At;
using DeSer::U32At;
using Rnd::Fixed;
using Rnd::FxPoint;
namespace Fx = Rnd::Fx;

namespace {

Value* FindTag(uint32_t id) {
  if (id == GraphCurveLayer::kNoLimit) return nullptr;
  ValueManager* store = ValueManager::Instance();
  return store ? store->GetValue(id) : nullptr;
}

// The top byte of a colour is its alpha, which is lowered to the cap but not raised: 0xFF102030
// with cap 0x80 gives 0x80102030, while 0x40102030 stays as it is.
uint32_t CapAlpha(uint32_t colour, uint8_t cap) {
  const uint32_t alpha = std::min<uint32_t>(colour >> 24, cap);
  return (colour & 0x00FFFFFFu) | (alpha << 24);
}

}  // namespace

// --- markers ----------------------------------------------------------------

GraphCurveMarker::GraphCurveMarker(uint8_t type, uint8_t size)
    : m_type(type),
      m_half(Fx::FromInt(size) / 2),
      m_third(Fx::FromInt(size) / 3),
      m_width((type == kPlus || type == kCross) ? std::max(Fx::FromInt(size) / 5, Fx::One) : Fx::One) {}

// An unknown type yields null, which DrawMarkers takes as a curve without markers, so bad project
// data costs the markers and not the curve.
std::unique_ptr<GraphCurveMarker> GraphCurveMarker::Create(uint8_t type, uint8_t sizePx) {
  if (type > kTriangle) return nullptr;
  return std::unique_ptr<GraphCurveMarker>(new GraphCurveMarker(type, sizePx));
}

// The position is the marker's centre, in fixed point screen coordinates. Plus and cross are drawn
// as two strokes of m_width; the other shapes get an outline one pixel wide.
void GraphCurveMarker::Draw(Fixed x, Fixed y, uint32_t colour) const {
  const Fixed h = m_half;
  // Shapes are given with y upwards, as the marker primitive is built.
  auto P = [x, y](Fixed dx, Fixed dy) { return FxPoint{x + dx, y - dy}; };
  const Rnd::Rect bounds(x - h, y - h, x + h, y + h);
  switch (m_type) {
    case kCircle: DrawRenderer::DrawArc(x - h, y - h, x + h, y + h, 0, 0, 360, colour, Fx::One); break;
    case kPlus:
      DrawRenderer::DrawLine(x, y - h, x, y + h, colour, m_width);
      DrawRenderer::DrawLine(x - h, y, x + h, y, colour, m_width);
      break;
    case kCross:
      DrawRenderer::DrawLine(x - h, y - h, x + h, y + h, colour, m_width);
      DrawRenderer::DrawLine(x - h, y + h, x + h, y - h, colour, m_width);
      break;
    case kSquare: {
      const FxPoint p[4] = {P(h, h), P(-h, h), P(-h, -h), P(h, -h)};
      DrawRenderer::DrawConvexPolygon(bounds, p, 4, Fx::One, colour, colour);
      break;
    }
    case kDiamond: {
      const FxPoint p[4] = {P(0, h), P(-h, 0), P(0, -h), P(h, 0)};
      DrawRenderer::DrawConvexPolygon(bounds, p, 4, Fx::One, colour, colour);
      break;
    }
    // The triangle reaches a third of the size above and below the centre but half of it to each
    // side: size 12 puts the tip 4 pixels up and the base 4 pixels down, 12 pixels wide.
    case kTriangle: {
      const FxPoint p[3] = {P(0, m_third), P(-h, -m_third), P(h, -m_third)};
      DrawRenderer::DrawConvexPolygon(bounds, p, 3, Fx::One, colour, colour);
      break;
    }
    default: break;
  }
}

// --- the curve base ------------------------------------------------------------

GraphCurveLayer::GraphCurveLayer(const GraphCurveSetup& setup)
    : m_xScale(setup.xScale),
      m_yScale(setup.yScale),
      m_ruler(setup.ruler),
      m_first(setup.first),
      m_values(setup.values),
      m_shared(setup.shared ? setup.shared : std::make_shared<GraphCurveShared>()),
      m_kind(setup.kind) {}

GraphCurveLayer::~GraphCurveLayer() = default;

// Reads fields at fixed byte offsets up to the word at 28, so the record must hold at least 32
// bytes. The ruler tag is looked up here and may end up null, in which case UpdateRulerValue does
// nothing.
void GraphCurveLayer::SetupFromRecord(const uint8_t* r, uint32_t limit) {
  const uint8_t flags = r[8];
  SetRulerTag(FindTag(U32At(r, 4)));
  SetupCurve(U32At(r, 16), U32At(r, 20), U32At(r, 24), r[10], (flags & kPointsOnly) != 0, (flags & kLimitDisplay) != 0,
             limit, (flags & kMarkers) != 0, r[11], r[12], U32At(r, 28), r[13]);
}

// The XY record has a single colour, which is used for all three bands, so limits do not show as
// different colours. Its own 16-bit sample count can lower the caller's limit but not raise it,
// and a cap of 255 leaves the colour's alpha unchanged.
void GraphCurveLayer::SetupFromXYRecord(const uint8_t* r, uint32_t limit) {
  const uint8_t flags = r[8];
  const uint32_t colour = U32At(r, 16);
  SetupCurve(colour, colour, colour, r[10], (flags & kPointsOnly) != 0, (flags & kLimitDisplay) != 0,
             std::min<uint32_t>(limit, U16At(r, 14)), (flags & kMarkers) != 0, r[11], r[12], U32At(r, 20), 255);
}

void GraphCurveLayer::SetupCurve(uint32_t colour1, uint32_t colour2, uint32_t colour3, uint8_t widthPx, bool pointsOnly,
                                 bool limitDisplay, uint32_t limit, bool markers, uint8_t markerType,
                                 uint8_t markerSize, uint32_t word, uint8_t opacityCap) {
  // Kept because ColourSource and CheckTag replace colour 2 later and must apply the same cap.
  m_opacityCap = opacityCap;
  const uint32_t colours[3] = {colour1, colour2, colour3};
  for (int i = 0; i < 3; ++i) {
    m_colours[i] = CapAlpha(colours[i], opacityCap);
    // The same capped colour as fractions from 0 to 1, in the order red, green, blue, alpha; 0x80
    // becomes about 0.502.
    m_bandColours[i][0] = ((m_colours[i] >> 16) & 0xFF) / 255.0f;
    m_bandColours[i][1] = ((m_colours[i] >> 8) & 0xFF) / 255.0f;
    m_bandColours[i][2] = (m_colours[i] & 0xFF) / 255.0f;
    m_bandColours[i][3] = (m_colours[i] >> 24) / 255.0f;
  }
  // A width of 0 in the project still gives a line of one pixel.
  m_width = Fx::FromInt(std::max<int>(widthPx, 1));
  m_pointsOnly = pointsOnly;
  m_connect = !pointsOnly;
  m_limitDisplay = limitDisplay;
  m_limit = limit;
  m_word = word;
  m_marker = markers ? GraphCurveMarker::Create(markerType, markerSize) : nullptr;
}

// The word has two meanings: a tag id when dynamic, otherwise the colour itself. If the tag is not
// found, colour 2 keeps its previous value and null is returned.
Value* GraphCurveLayer::ColourSource(bool dynamic, uint32_t word) {
  if (!dynamic) {
    m_colours[1] = CapAlpha(word, m_opacityCap);
    m_colourTag = nullptr;
    return nullptr;
  }
  m_colourTag = FindTag(word);
  if (m_colourTag) m_colours[1] = CapAlpha(static_cast<uint32_t>(m_colourTag->AsDouble()), m_opacityCap);
  return m_colourTag;
}

// Tags are matched by pointer. The null test comes first because m_colourTag is itself null for a
// fixed colour, and two nulls would otherwise count as a match.
bool GraphCurveLayer::CheckTag(const Value* tag) {
  if (tag == nullptr || tag != m_colourTag) return false;
  m_colours[1] = CapAlpha(static_cast<uint32_t>(m_colourTag->AsDouble()), m_opacityCap);
  return false;  // a colour changes no layout
}

// Writes the value under the ruler to the ruler tag. It reads the series directly, so for a
// stacked area the tag gets the curve's own value and not the sum.
void GraphCurveLayer::UpdateRulerValue(bool reset) {
  if (m_ruler == nullptr || m_rulerTag == nullptr || m_first == nullptr) return;
  int64_t index = m_ruler->GetIndex();
  // Without time stamps the ruler counts over the full capacity, while the samples fill only part
  // of it. With capacity 100, 40 samples and ruler index 70 the sample is 40 - 100 + 70 = 10;
  // index 59 gives -1, which is outside. The signed 64-bit arithmetic keeps such results negative
  // instead of wrapping.
  if (!m_first->IsTimeSeries())
    index = int64_t(std::min(m_limit, m_first->GetCount())) - int64_t(m_first->GetCapacity()) + index;
  if (reset || !m_ruler->IsEnabled()) {
    m_rulerTag->Set(0.0);
    m_lastRulerIndex = 0;
    return;
  }
  // An unmoved ruler causes no new write, except on a sample graph, where the tag is written on
  // each call.
  if (index == m_lastRulerIndex && !m_ruler->IsSampleGraph()) return;
  const bool inside = index >= 0 && m_values != nullptr && uint64_t(index) < m_values->GetCapacity();
  m_rulerTag->Set(inside ? m_values->GetValue(uint32_t(index)) : 0.0);
  m_lastRulerIndex = static_cast<int32_t>(index);
}

// Binary search, so the positions must fall steadily with the index. If samples 0 to 2 of 8 lie
// beyond the end, the search stops at 3 and 2 is returned. With no samples the result is 0.
uint32_t GraphCurveLayer::FirstVisibleSample() const {
  if (m_first == nullptr || m_xScale == nullptr) return 0;
  const uint32_t n = std::min(m_first->GetCount(), m_limit);
  if (n == 0) return 0;
  // Samples run from the newest (largest position) to the oldest: find the
  // first that is not beyond the end of the range.
  uint32_t lo = 0, hi = n;
  while (lo < hi) {
    const uint32_t mid = lo + (hi - lo) / 2;
    if (m_xScale->Compare(m_first->GetValue(mid)) > 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  // One sample beyond the end keeps the line running to the plot's edge.
  return lo > 0 ? lo - 1 : 0;
}

// Both edges count as inside.
bool GraphCurveLayer::InsideX(bool force, Fixed x, const CGUIRect& rect) {
  return force || (x >= rect.GetX1() && x <= rect.GetX2());
}

void GraphCurveLayer::ComputeRangePositions() {
  if (m_values == nullptr || m_yScale == nullptr) return;
  double lo = 0.0, hi = 0.0;
  m_values->GetRange1(lo, hi);
  // Y1: the lower limit's line, Y2: the upper one (screen y grows down).
  m_limitY1 = m_yScale->ValueToPositionScaled(lo, lo, hi, false);
  m_limitY2 = m_yScale->ValueToPositionScaled(hi, lo, hi, false);
}

// Numbers the bands from top to bottom: 0 above the upper limit, 1 between, 2 below the lower one.
// A point exactly on a limit belongs to the middle band. The colours run the other way, as band 2
// has m_colours[0].
int GraphCurveLayer::ClassifyY(Fixed y) const {
  if (y < m_limitY2) return 0;
  if (y > m_limitY1) return 2;
  return 1;
}

uint32_t GraphCurveLayer::ColourOf(Fixed y) const {
  if (!m_limitDisplay) return m_colours[1];
  // Below the lower limit: colour 1; above the upper one: colour 3.
  if (y > m_limitY1) return m_colours[0];
  if (y < m_limitY2) return m_colours[2];
  return m_colours[1];
}

// Maps a value using the range of the value series, or 0 to 0 if there is none. m_yScale is not
// tested here, so callers must have made sure it is set, as Walk does.
Fixed GraphCurveLayer::ValueY(double v, bool record) const {
  double lo = 0.0, hi = 0.0;
  if (m_values) m_values->GetRange1(lo, hi);
  return m_yScale->ValueToPositionScaled(v, lo, hi, record);
}

Fixed GraphCurveLayer::ZeroY() const { return ValueY(0.0, false); }

// Uses the marks Walk has fetched where they cover the sample and otherwise asks the series. The
// comparison with m_marksFrom must come first, as the unsigned subtraction would wrap for smaller
// indices.
bool GraphCurveLayer::EndsSegment(uint32_t i) const {
  if (i >= m_marksFrom && i - m_marksFrom < m_marks.size()) return m_marks[i - m_marksFrom] != 0;
  return m_first != nullptr && m_first->IsTimeSeries() && m_first->IsMarked(i);
}

void GraphCurveLayer::Walk(std::vector<FxPoint>& points, std::vector<uint32_t>& samples) {
  points.clear();
  samples.clear();
  m_marks.clear();
  if (m_first == nullptr || m_values == nullptr || m_xScale == nullptr || m_yScale == nullptr) return;
  const uint32_t n = std::min({m_first->GetCount(), m_values->GetCount(), m_limit});
  if (n == 0) return;
  // Only a time series is cut to the visible window; any other series is walked from sample 0
  // through all n samples.
  const bool windowKnown = m_first->IsTimeSeries();
  const uint32_t start = windowKnown ? FirstVisibleSample() : 0;
  points.reserve(n - start);
  samples.reserve(n - start);
  // The samples are read a chunk at a time: a series of a block then takes
  // its lock once a chunk, not several times a sample.
  const uint32_t chunk = 4096;
  std::vector<double> positions(std::min(chunk, n - start)), values(positions.size());
  // Lives outside the chunk loop so that the first sample of a chunk is still checked against the
  // last one of the chunk before.
  double previous = 0.0;
  bool left = false;
  for (uint32_t from = start; from < n && !left; from += chunk) {
    const uint32_t count = std::min(chunk, n - from);
    m_first->GetValues(from, count, positions.data());
    m_values->GetValues(from, count, values.data());
    for (uint32_t k = 0; k < count; ++k) {
      const uint32_t i = from + k;
      // The sample before already lay left of the range: the line has left it.
      if (windowKnown && i > start && m_xScale->Compare(previous) < 0) {
        left = true;
        break;
      }
      previous = positions[k];
      const Fixed x = m_xScale->ValueToPosition(positions[k], false);
      const double v = MappedValue(i, values[k]);
      const Fixed y = ValueY(v, InsideX(false, x, m_plot));
      // The last argument of ValueY is true just for samples whose x lies within the plot; the
      // limit and zero lines pass false.
      points.push_back(FxPoint{x, y});
      samples.push_back(i);
    }
  }
  // The segment ends of the walked samples, for the drawers.
  if (windowKnown && !samples.empty()) {
    m_marksFrom = start;
    // The walked samples are contiguous from start, so mark k belongs to samples[k].
    m_marks.resize(samples.size());
    m_first->GetMarks(start, uint32_t(samples.size()), m_marks.data());
  }
}

bool GraphCurveLayer::Draw(uint32_t visible, uint32_t index, const GraphRects& rects) {
  if (!m_plot.IsValid()) m_plot = rects.absPlot;
  std::vector<FxPoint> points;
  std::vector<uint32_t> samples;
  Rnd::Rect previous;
  // The clip rectangle is narrowed for this curve and must be put back below, or later elements
  // would be cut to this plot.
  DrawRenderer::IntersectCliprect(m_plot, previous);
  if (m_limitDisplay) ComputeRangePositions();
  // Has to run before Walk: a stacked area clears the shared sums here, and Walk then adds to them
  // through MappedValue.
  BeginDraw(visible, index);
  Walk(points, samples);
  if (!points.empty()) DrawPoints(points, samples, visible, index);
  m_marks.clear();
  DrawRenderer::SetCliprect(previous);
  UpdateRulerValue(false);
  return true;
}

void GraphCurveLayer::DrawMarkers(const std::vector<FxPoint>& points) const {
  if (!m_marker) return;
  for (const FxPoint& p : points) m_marker->Draw(p.x, p.y, ColourOf(p.y));
}

// --- lines ---------------------------------------------------------------------------

namespace {

// A run of many more points than pixel columns looks the same drawn through
// the first, lowest, highest and last point of each column, in sample order.
void DrawRun(const CGUIRect& plot, const FxPoint* points, size_t count, uint32_t colour, Fixed width) {
  if (count < 2) return;
  const int64_t columns = std::max<int64_t>(1, Fx::Ceil(plot.GetX2()) - Fx::Floor(plot.GetX1()));
  // With 500 pixel columns, up to 2000 points are drawn as they are; a longer run is reduced to at
  // most four points for each stretch of neighbours in one column.
  if (int64_t(count) <= 4 * columns) {
    DrawRenderer::DrawPolyline(plot, points, uint32_t(count), colour, width, 0);
    return;
  }
  std::vector<FxPoint> reduced;
  reduced.reserve(size_t(columns) * 4 + 4);
  size_t k = 0;
  while (k < count) {
    const int32_t column = Fx::Floor(points[k].x);
    size_t end = k + 1, low = k, high = k;
    while (end < count && Fx::Floor(points[end].x) == column) {
      if (points[end].y < points[low].y) low = end;
      if (points[end].y > points[high].y) high = end;
      ++end;
    }
    // The order of low and high follows the samples, so the line does not double back. For a
    // column of samples 10 to 17 with its extremes at 14 and 12 the picks are 10, 12, 14, 17. They
    // never decrease, so comparing each with the one before is enough to drop duplicates.
    size_t picks[4] = {k, std::min(low, high), std::max(low, high), end - 1};
    for (size_t i = 0; i < 4; ++i)
      if (i == 0 || picks[i] != picks[i - 1]) reduced.push_back(points[picks[i]]);
    k = end;
  }
  DrawRenderer::DrawPolyline(plot, reduced.data(), uint32_t(reduced.size()), colour, width, 0);
}

}  // namespace

// A marked sample ends a solid run, and a dotted line bridges the gap to the next sample. With
// samples 0 to 9 and a mark on 4, 0 to 4 and 5 to 9 are solid and 4 to 5 is dotted. The points
// must not be empty, which Draw checks before calling DrawPoints.
void LineCurveDrawer::DrawRuns(const std::vector<FxPoint>& points, const std::vector<uint32_t>& samples,
                               uint32_t colour) {
  size_t runStart = 0;
  for (size_t k = 1; k < points.size(); ++k) {
    if (!EndsSegment(samples[k - 1])) continue;
    DrawRun(m_plot, &points[runStart], k - runStart, colour, m_width);
    DrawRenderer::DrawDottedLine(points[k - 1].x, points[k - 1].y, points[k].x, points[k].y, colour, m_width);
    runStart = k;
  }
  DrawRun(m_plot, &points[runStart], points.size() - runStart, colour, m_width);
}

void LineCurveDrawer::DrawPoints(const std::vector<FxPoint>& points, const std::vector<uint32_t>& samples, uint32_t,
                                 uint32_t) {
  if (m_connect) {
    if (m_limitDisplay && PaintsBands()) {
      // Each band takes the part of the line that runs through it, in its
      // colour: above the upper limit colour 3, between colour 2, below the
      // lower limit colour 1.
      const Fixed top = m_plot.GetY1(), bottom = m_plot.GetY2() + Fx::One;
      // Clamping to the plot makes a band that lies outside it empty, and the loop skips it. With
      // the plot from 0 to 101 and limits at 30 and 70, the bands are 0 to 30, 30 to 70 and 70 to
      // 101; an upper limit at -20 becomes 0 and removes the first band.
      const Fixed lower = std::max(std::min(m_limitY1, bottom), top);
      const Fixed upper = std::max(std::min(m_limitY2, bottom), top);
      const Fixed edges[4] = {top, upper, lower, bottom};
      const uint32_t colours[3] = {m_colours[2], m_colours[1], m_colours[0]};
      for (int band = 0; band < 3; ++band) {
        if (edges[band + 1] <= edges[band]) continue;
        Rnd::Rect previous;
        DrawRenderer::IntersectCliprect(Rnd::Rect(m_plot.GetX1(), edges[band], m_plot.GetX2(), edges[band + 1]),
                                        previous);
        DrawRuns(points, samples, colours[band]);
        // Restored after each band, since the next one would otherwise be intersected with this
        // one and have nothing left to draw in.
        DrawRenderer::SetCliprect(previous);
      }
    } else {
      // A line with limits and no bands (web) is drawn black, as the bands
      // would have coloured it.
      DrawRuns(points, samples, m_limitDisplay ? 0xFF000000u : m_colours[1]);
    }
  }
  DrawMarkers(points);
}

// --- areas ---------------------------------------------------------------------------

void AreaCurveDrawer::BeginDraw(uint32_t, uint32_t index) {
  if (m_kind == kCurveStackedArea && index == 0) std::fill(m_shared->sums.begin(), m_shared->sums.end(), 0.0);
}

// For kind 2, returns the running sum at this sample index and remembers the sum before it as the
// lower edge. A value of 3 on a sum of 5 stores 5 and returns 8. NaN adds nothing, which leaves
// the curve with no thickness there. Curves are stacked by sample index, not by time.
double AreaCurveDrawer::MappedValue(uint32_t i, double v) {
  if (m_kind != 2) return v;
  std::vector<double>& sums = m_shared->sums;
  if (sums.size() <= i) sums.resize(i + 1, 0.0);
  if (m_previous.size() <= i) m_previous.resize(i + 1, 0.0);
  m_previous[i] = sums[i];
  if (!std::isnan(v)) sums[i] += v;
  return sums[i];
}

// Fills the samples from "from" up to but not including "to"; fewer than two points enclose no
// area.
void AreaCurveDrawer::FillRun(const std::vector<FxPoint>& points, const std::vector<uint32_t>& samples, size_t from,
                              size_t to) {
  if (to - from < 2) return;
  std::vector<FxPoint> polygon(points.begin() + from, points.begin() + to);
  if (m_kind == kCurveStackedArea) {
    // Goes back from the last point to the first along the top of the curves below, closing the
    // shape. The decrement inside the condition lets the unsigned index reach 0 without wrapping.
    for (size_t k = to; k-- > from;) polygon.push_back(FxPoint{points[k].x, ValueY(m_previous[samples[k]], false)});
  } else {
    // An ordinary area is closed by two corners on the zero line, so three samples give six
    // vertices including the repeated first point.
    const Fixed zero = ZeroY();
    polygon.push_back(FxPoint{points[to - 1].x, zero});
    polygon.push_back(FxPoint{points[from].x, zero});
  }
  polygon.push_back(points[from]);
  DrawRenderer::DrawPolygon(m_plot, polygon.data(), uint32_t(polygon.size()), Fx::One, m_colours[1], m_colours[1]);
}

void AreaCurveDrawer::DrawPoints(const std::vector<FxPoint>& points, const std::vector<uint32_t>& samples, uint32_t,
                                 uint32_t) {
  size_t runStart = 0;
  // A curve of points only gets no filling. The filling uses colour 2 throughout; limits colour
  // just the markers.
  if (m_connect) {
    for (size_t k = 1; k < points.size(); ++k) {
      if (!EndsSegment(samples[k - 1])) continue;
      FillRun(points, samples, runStart, k);
      DrawRenderer::DrawDottedLine(points[k - 1].x, points[k - 1].y, points[k].x, points[k].y, m_colours[1], m_width);
      runStart = k;
    }
    FillRun(points, samples, runStart, points.size());
  }
  DrawMarkers(points);
}

// --- bars ----------------------------------------------------------------------------

BarCurveDrawer::Geometry BarCurveDrawer::Arrange(uint32_t slotPx, uint32_t count) {
  Geometry g;
  g.slot = static_cast<uint16_t>(slotPx);
  if (g.slot == 0) g.slot = 1;
  const uint32_t n = std::max<uint32_t>(count, 1);
  g.gap = (n + 1 < g.slot) ? int32_t(g.slot / (n + 1)) : 1;
  g.bar = std::max<int32_t>((int32_t(g.slot) - g.gap) / int32_t(n), 1);
  g.offset = (int32_t(g.slot) - g.bar * int32_t(n)) / 2;
  g.drawn = n > 1 ? g.bar - 1 : g.bar;
  return g;
}

void BarCurveDrawer::DrawPoints(const std::vector<FxPoint>& points, const std::vector<uint32_t>&, uint32_t visible,
                                uint32_t index) {
  // The slot is the pixel distance between neighbouring samples.
  double slot = 0.0;
  if (m_first && m_first->GetCount() >= 2)
    slot = std::fabs(Fx::ToDouble(m_xScale->ValueToPosition(m_first->GetValue(0), false) -
                                  m_xScale->ValueToPosition(m_first->GetValue(1), false)));
  else
    slot = m_xScale->GetPixelsPerUnit();
  // Capped because Arrange keeps the slot in 16 bits, where 70000 would turn into 4464.
  const uint32_t slotPx = slot > 65535.0 ? 65535u : static_cast<uint32_t>(slot);
  const Geometry g = Arrange(slotPx, visible);
  const Fixed baseline = ZeroY();
  for (const FxPoint& p : points) {
    // Bars start at the sample's position and extend to the right, each curve shifted by its
    // index.
    const Fixed x = p.x + Fx::FromInt(int32_t(index) * g.bar + g.offset);
    // The smaller y goes first whichever side of zero the value is on, so negative values hang
    // down from the baseline. The whole bar takes the colour of the band in which its end lies.
    DrawRenderer::FillRect(x, std::min(p.y, baseline), x + Fx::FromInt(g.drawn), std::max(p.y, baseline),
                           ColourOf(p.y));
  }
  DrawMarkers(points);
}

// The caller owns the drawer. Any kind that is not an area or bars falls through to a line, and
// the web flag matters for lines alone.
std::unique_ptr<GraphCurveLayer> MakeCurveDrawer(const GraphCurveSetup& setup, bool web) {
  switch (setup.kind) {
    case kCurveArea:
    case kCurveStackedArea: return std::unique_ptr<GraphCurveLayer>(new AreaCurveDrawer(setup));
    case kCurveBars: return std::unique_ptr<GraphCurveLayer>(new BarCurveDrawer(setup));
    default:
      if (web) return std::unique_ptr<GraphCurveLayer>(new LineCurveDrawer(setup));
      return std::unique_ptr<GraphCurveLayer>(new GlLineCurveDrawer(setup));
  }
}

}  // namespace Controls
}  // namespace KPN
