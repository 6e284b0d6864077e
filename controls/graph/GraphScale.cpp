/*
 * Turns axis values into screen positions in 16.16 fixed-point pixels and derives ticks, grid and
 * label room from the range. Layout runs SetRange, ComputeGrid and MeasureLabels in that order,
 * and they pass their results on through the shared GraphScaleState. Drawing then goes through
 * ValueToPosition, which can record the values it sees; AutoRange fits a new range to them and
 * lays out again. The time and sample scales call Follow before they compute ticks, so that the
 * range is on the data first.
 */
#include "controls/graph/GraphScale.h"

#include "controls/foundation/TextElement.h"
#include "controls/graph/GraphAbs.h"
#include "trend/ConstDynamic.h"
#include "trend/TagSeries.h"
#include "utility/FixedPoint.h"
#include "utility/LabelFormatter.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace KPN {
namespace Controls {

namespace {

const int32_t kPixel = 0x10000;

int32_t Px(int n) { return n * kPixel; }

int32_t Fix(double v) { return Utility::DoubleToFixed16(v); }

// Saturates, so that a value far outside the range ends at the limit of int32_t instead of
// wrapping round to the other side of the screen.
int32_t Clamp32(int64_t v) {
  return static_cast<int32_t>(std::max<int64_t>(std::numeric_limits<int32_t>::min(),
                                                std::min<int64_t>(std::numeric_limits<int32_t>::max(), v)));
}

// Pixels per unit for a length over a span; 1.0 when the span is empty (or
// the quotient is no finite number).
double PixelsPerUnit(int32_t length, double span) {
  if (span == 0.0) return 1.0;
  const double ppu = static_cast<float>(length / 65536.0) / span;
  return std::isfinite(ppu) ? ppu : 1.0;
}

}  // namespace

GraphScale::GraphScale(GraphAxisSettings& settings, GraphScaleState& state, TextElement* text,
                       Utility::LabelFormatter* formatter)
    : m_settings(settings), m_state(state), m_text(text), m_formatter(formatter) {
  m_state.rangeMin = m_settings.minimum.Read();
  m_state.rangeMax = m_settings.maximum.Read();
  // A virtual call inside a constructor runs this class's own version, so an override in a derived
  // scale would not be used here.
  InitLabelMetrics();
}

double GraphScale::NiceStep(double span, int minCount, int maxCount) {
  if (!(span > 0.0) || !std::isfinite(span)) return 1.0;
  double base = std::pow(10.0, std::floor(std::log10(span)));
  // Example: span 30 with counts 5 to 10 starts at base 10, which would give too few ticks, so
  // base becomes 1. Multipliers 1 and 2 cover only 10 and 20; 5 covers 50, and the step is 5.
  if (span < minCount * base) base *= 0.1;
  for (int multiplier : {1, 2, 5})
    if (0.999 * span <= multiplier * maxCount * base) return multiplier * base;
  // Reached when even 5 is too small: span 70 with maxCount 1 gives 100.
  return 10.0 * base;
}

double GraphScale::FirstMultipleOffset(double min, double step) {
  if (!(step > 0.0) || !std::isfinite(step)) return 0.0;
  // The result is a distance from min, not an axis value: min 12 and step 5 give 15 - 12 = 3, and
  // min -7 gives 2. A min that is already a multiple gives 0.
  return std::floor(min / step + 0.9999999999) * step - min;
}

int32_t GraphScale::Length(const CGUIRect& rect, bool vertical) {
  return vertical ? rect.GetHeight() : rect.GetWidth();
}

// Label room counts in full only for labels shown outside the graph: their width at the start of a
// vertical axis, their height at the end of a horizontal one. The other margin is half a label.
int32_t GraphScale::GetStartMargin() const {
  if (!IsVertical()) return m_state.labelWidth / 2;
  if (m_settings.labelsShown && !m_settings.labelsInside) return m_state.labelOffset + m_state.labelWidth;
  return m_state.labelOffset;
}

int32_t GraphScale::GetEndMargin() const {
  if (IsVertical()) return m_state.labelHeight / 2;
  if (m_settings.labelsShown && !m_settings.labelsInside) return m_state.labelOffset + m_state.labelHeight;
  return m_state.labelOffset;
}

int32_t GraphScale::ValueToOffsetScaled(double v, double lo, double hi) const {
  if (m_settings.percent) {
    if (hi == lo) return 0;
    // With limits 20 and 40 the value 30 becomes 50, which is then placed on the percent display
    // range.
    v = 100.0 * (v - lo) / (hi - lo);
  }
  return ValueToOffset(v);
}

int32_t GraphScale::ValueToOffset(double v) const { return Fix((v - m_state.displayMin) * m_state.pixelsPerUnit); }

int32_t GraphScale::ValueToPositionScaled(double v, double lo, double hi, bool record) {
  if (m_settings.percent) {
    // Equal limits would divide by zero; the value goes to the start of the axis and is not
    // recorded.
    if (hi == lo) return m_state.origin;
    v = 100.0 * (v - lo) / (hi - lo);
  }
  return ValueToPosition(v, record);
}

int32_t GraphScale::ValueToPosition(double v, bool record) {
  const int64_t offset = ValueToOffset(v);
  // Screen Y grows downwards and a vertical axis has its origin at the lower edge, so the offset
  // is subtracted there. The sum is made in 64 bits because origin and offset together can exceed
  // 32.
  const int32_t position = Clamp32(IsVertical() ? int64_t(m_state.origin) - offset : int64_t(m_state.origin) + offset);
  if (record && m_settings.autoScale && !std::isnan(v)) {
    m_state.observedMin = std::min(m_state.observedMin, v);
    m_state.observedMax = std::max(m_state.observedMax, v);
  }
  return position;
}

void GraphScale::Relayout(const CGUIRect& rect) {
  if (m_autoRanged)
    Layout(m_state.displayMin, m_state.displayMax, rect);
  else
    Layout(m_state.rangeMin, m_state.rangeMax, rect);
}

void GraphScale::Layout(double min, double max, const CGUIRect& rect) {
  const bool vertical = IsVertical();
  m_state.origin = vertical ? rect.GetY2() : rect.GetX1();
  // This is the label size left by an earlier layout; MeasureLabels updates the width only at the
  // end, so a new width affects the tick count at the next layout. Without a size yet, 8 pixels
  // stand in.
  int32_t extent = vertical ? m_state.labelHeight : m_state.labelWidth;
  if (extent <= 0) extent = Px(8);
  const int32_t length = Length(rect, vertical);
  // SetRange must come first: ComputeGrid may copy its tick interval, and MeasureLabels walks from
  // its first tick.
  SetRange(min, max, length, extent);
  ComputeGrid(length);
  if (m_settings.labelsShown) MeasureLabels(rect);
}

// The tick part assigns and the axis line part adds, so their order matters. A vertical axis with
// both gets a label offset of 15 pixels, a tick length of 6 and a line inset of 2.
void GraphScale::InitLabelMetrics() {
  if (m_settings.ticksShown) {
    m_state.labelOffset = Px(12);
    m_state.lineInset = Px(1);
    m_state.tickLength = IsVertical() ? Px(5) : Px(6);
  } else {
    m_state.labelOffset = Px(2);
  }
  if (m_settings.axisLineShown) {
    m_state.labelOffset += Px(3);
    m_state.tickLength += Px(1);
    m_state.lineInset += Px(1);
  }
}

void GraphScale::ApplyRange(int32_t length, int32_t labelExtent) {
  SetRange(m_state.rangeMin, m_state.rangeMax, length, labelExtent);
}

void GraphScale::SetRange(double min, double max, int32_t length, int32_t labelExtent) {
  m_state.rangeMin = min;
  m_state.rangeMax = max;
  // Has to precede the span, because ticks and pixels per unit are counted in display units, which
  // are percentages in percent mode.
  UpdateDisplayRange();
  const double span = m_state.displayMax - m_state.displayMin;
  m_state.pixelsPerUnit = PixelsPerUnit(length, span);
  // With nothing to draw at intervals the tick fields keep their former values; only the range and
  // the pixels per unit are new.
  if (!m_settings.ticksShown && !m_settings.labelsShown && !m_settings.gridShown) return;

  int n = labelExtent > 0 ? length / labelExtent : 0;
  double step;
  if (m_settings.fixedTickStep) {
    // The configured step is doubled until its ticks fit: span 100, step 5 and room for 10 labels
    // give 20 intervals, then 10 with step 10. Doubling keeps ticks on multiples of the configured
    // step.
    const int fit = std::max(n, 1);
    step = m_settings.tickStep != 0.0 ? m_settings.tickStep : span / fit;
    if (step > 0.0 && std::isfinite(step))
      while (span / step > fit) step *= 2.0;
  } else {
    // At most ten automatic ticks, however long the axis is.
    n = std::min(n, 10);
    step = NiceStep(span, n / 2, n);
  }
  // A span of nothing (or crossed limits) still gets a usable interval.
  if (!(step > 0.0) || !std::isfinite(step)) step = 1.0;
  const double offset = FirstMultipleOffset(m_state.displayMin, step);
  if (m_settings.labelsShown) {
    m_state.tickStepValue = step;
    m_state.firstTickOffset = offset;
  }
  m_state.tickStepPx = Fix(m_state.pixelsPerUnit * step);
  m_state.firstTickPx = Fix(m_state.pixelsPerUnit * offset);
}

void GraphScale::ComputeGrid(int32_t length) {
  if (!m_settings.gridShown) return;
  // Sharing the tick values keeps grid lines on the ticks even where SetRange had to double the
  // fixed step.
  if (!m_settings.ownGridStep || (m_settings.fixedTickStep && m_settings.gridStep == m_settings.tickStep)) {
    m_state.gridStepPx = m_state.tickStepPx;
    m_state.firstGridPx = m_state.firstTickPx;
    return;
  }
  const double ppu = PixelsPerUnit(length, m_state.displayMax - m_state.displayMin);
  int32_t step = Fix(m_settings.gridStep * ppu);
  // A step of zero would never grow in the loop below, so it is replaced first. Lines closer than
  // 8 pixels are thinned by doubling: 3 pixels become 6, then 12.
  if (step <= 0) step = Px(8);
  while (step < Px(8)) step *= 2;
  m_state.gridStepPx = step;
  m_state.firstGridPx = Fix(FirstMultipleOffset(m_state.displayMin, m_settings.gridStep) * ppu);
}

// Leaves the measured text in the shared text element, so a caller that draws afterwards must set
// its own text again.
int32_t GraphScale::LabelWidth(double value) {
  if (!m_formatter || !m_text) return 0;
  m_text->SetText(m_formatter->Format(&value));
  return m_text->GetTextWidth();
}

void GraphScale::MeasureLabels(const CGUIRect& rect) {
  const bool vertical = IsVertical();
  const int64_t freeLength = vertical ? int64_t(rect.GetY2()) - m_state.firstTickPx - rect.GetY1()
                                      : int64_t(rect.GetX2()) - (int64_t(rect.GetX1()) + m_state.firstTickPx);
  int32_t width = 0;
  // The first tick already lies beyond the end of the axis; the label of zero serves as an
  // estimate.
  if (freeLength < 0) {
    width = LabelWidth(0.0);
  } else {
    const int32_t k = m_state.tickStepPx >> 16;
    // Tick intervals under one pixel round down to 0 and cannot divide the length; only the
    // padding is reserved then.
    if (k != 0) {
      const double first = m_state.displayMin + m_state.firstTickOffset;
      const int64_t count = (freeLength >> 16) / k;
      const double last = first + static_cast<double>(count) * m_state.tickStepValue;
      width = std::max(LabelWidth(first), LabelWidth(last));
      // The widest label need not be at an end: between 0 and 10 with step 2.5, the text 7.5 can
      // be wider than 10. A vertical axis therefore also measures the neighbours of both ends.
      if (vertical) {
        width = std::max(width, LabelWidth(first + m_state.tickStepValue));
        width = std::max(width, LabelWidth(last - m_state.tickStepValue));
      }
    }
  }
  m_state.labelWidth = width + m_state.labelPadding;
}

// Both limits count as inside, and so does NaN, which fails both comparisons.
int GraphScale::Compare(double v) const {
  if (v < m_state.rangeMin) return -1;
  if (v > m_state.rangeMax) return 1;
  return 0;
}

double GraphScale::GetPixelsPerUnit() const { return m_state.pixelsPerUnit; }

void GraphScale::ResetObserved() {
  if (m_settings.autoScale) m_state.ClearObserved();
}

bool GraphScale::AutoRange(const CGUIRect& rect) {
  if (!m_settings.autoScale) return false;
  GraphScaleState& s = m_state;
  if (s.ObservedEmpty()) return false;
  if (s.observedMin == 0.0 && s.observedMax == 0.0) return false;
  // Skips the layout when the data has not moved since the last fit. The force flag overrides only
  // this test, not the empty and all-zero tests above.
  if (s.observedMin == s.lastMin && s.observedMax == s.lastMax && !m_forceAutoRange) return false;
  m_forceAutoRange = false;
  s.lastMin = s.observedMin;
  s.lastMax = s.observedMax;

  double margin = 0.01 * s.observedMax;
  if (m_settings.fixedTickStep) margin = std::max(margin, m_settings.tickStep / 2.0);
  const double span = std::fabs(s.observedMax - s.observedMin);
  // Observed 20 to 80 gives a margin of 6 and the range 14 to 86. A constant 50 without a fixed
  // step keeps the one percent margin and gets 49.5 to 50.5, so the span is not empty.
  if (span >= margin) margin = 0.1 * span;
  double min, max;
  if (margin == 0.0) {
    min = m_settings.minimum.Read();
    max = m_settings.maximum.Read();
  } else {
    min = s.observedMin - margin;
    max = s.observedMax + margin;
    // Data without negative values gets no negative start: 2 to 80 would begin at -5.8 and begins
    // at 0.
    if (min < 0.0 && s.observedMin >= 0.0) min = 0.0;
  }
  Layout(min, max, rect);
  m_autoRanged = true;
  s.changed = true;
  return true;
}

// Does not write m_settings.autoScale. Switching on forces the next AutoRange to fit even if the
// observed values are unchanged; switching off makes Relayout use the stored range again.
void GraphScale::SetAutoScale(bool on) {
  if (on) {
    m_state.lastMin = 0.0;
    m_state.lastMax = 0.0;
    m_forceAutoRange = true;
  } else {
    m_autoRanged = false;
    m_state.rangeMin = m_state.displayMin;
    m_state.rangeMax = m_state.displayMax;
    m_forceAutoRange = false;
  }
}

void GraphScale::UpdateDisplayRange() {
  if (!m_settings.percent) {
    m_state.displayMin = m_state.rangeMin;
    m_state.displayMax = m_state.rangeMax;
    return;
  }
  const double lo = m_settings.minimum.Read();
  const double hi = m_settings.maximum.Read();
  if (hi == lo) {
    // No percent of an empty interval: everything sits at the start.
    m_state.displayMin = 0.0;
    m_state.displayMax = 0.0;
    return;
  }
  // Limits 0 and 200 with range 50 to 150 display 25 to 75 percent.
  const double k = 100.0 / (hi - lo);
  m_state.displayMin = k * (m_state.rangeMin - lo);
  m_state.displayMax = k * (m_state.rangeMax - lo);
}

void GraphScale::MoveStartTo(double x) {
  // The span is taken before either limit changes, so it survives the move and pixelsPerUnit stays
  // valid. Tick offsets stay as they were until the next SetRange.
  const double span = m_state.rangeMax - m_state.rangeMin;
  m_state.rangeMin = x;
  m_state.rangeMax = x + span;
  UpdateDisplayRange();
}

void GraphScale::MoveEndTo(double x) {
  const double span = m_state.rangeMax - m_state.rangeMin;
  m_state.rangeMax = x;
  m_state.rangeMin = x - span;
  UpdateDisplayRange();
}

// ------------------------------------------------------------- time scale

GraphTimeScale::GraphTimeScale(GraphAxisSettings& settings, GraphScaleState& state, TextElement* text,
                               Utility::LabelFormatter* formatter,
                               const Trend::ConstDynamic<Trend::Milliseconds>* period,
                               const Trend::GraphDataSeries* source, GraphAbs* graph)
    : GraphScale(settings, state, text, formatter), m_period(period), m_source(source), m_graph(graph) {}

double GraphTimeScale::Period() const { return m_period ? static_cast<double>(m_period->GetMilliseconds()) : 0.0; }

double GraphTimeScale::GetPixelsPerUnit() const { return m_state.pixelsPerUnit * Period(); }

void GraphTimeScale::SetRange(double min, double max, int32_t length, int32_t) {
  const double period = Period();
  // When Follow moves the range, the arguments are out of date and the moved limits replace them.
  if (m_source && m_source->GetCount() > 0 && Follow()) {
    min = m_state.rangeMin;
    max = m_state.rangeMax;
  }
  m_state.displayMin = min;
  m_state.displayMax = max;
  m_state.pixelsPerUnit = PixelsPerUnit(length, max - min);
  const double tolerance = (length / 65536.0) * 0.00001;

  double step = m_settings.fixedTickStep ? m_settings.tickStep : period;
  if (!(step > 0.0) || !std::isfinite(step)) step = max > min ? max - min : 1.0;
  uint32_t n = Utility::SaturateToUInt32((max - min) / step);
  const uint32_t fit = static_cast<uint32_t>(std::max(length, 0) / Px(8));
  // One hour at a period of 1000 ms is 3600 ticks; 400 pixels have room for 50, so seven halvings
  // leave 28 ticks at a step of 128000 ms.
  while (n > fit) {
    step *= 2.0;
    n /= 2;
  }
  double offset;
  if (step > period) {
    offset = FirstMultipleOffset(min, step);
  } else {
    // Ticks on sample instants.
    double a = std::fmod(m_state.rangeMin, step);
    if (step - a < tolerance) a = 0.0;
    double t = m_source && m_source->GetCount() > 0 ? m_source->GetValue(0) : 0.0;
    if (t == 0.0) t = m_state.rangeMin;
    // Range start 10300, step 1000 and newest sample 20500: a is 300, the remainder of 20200 is
    // 200, and the first tick falls on 10500, in line with the samples.
    double b = std::fmod(t - a, step);
    // fmod keeps the sign of its first argument, so a newest sample before the range start gives a
    // negative remainder that is moved up by one step.
    if (b < 0.0) b += step;
    offset = step - b < tolerance ? 0.0 : b;
  }
  m_state.tickStepPx = Fix(m_state.pixelsPerUnit * step);
  m_state.firstTickPx = Fix(m_state.pixelsPerUnit * offset);
}

bool GraphTimeScale::Follow() {
  if (!m_source) return false;
  const uint32_t count = m_source->GetCount();
  if (count == 0) return false;
  GraphScaleState& s = m_state;
  const double span = s.rangeMax - s.rangeMin;
  const double newest = m_source->GetValue(0);
  bool moved = false;
  // Range 0 to 100, newest sample 100 and a follow fraction of 0.25 give 25 to 125, leaving a
  // quarter free for coming samples.
  if (m_graph && m_graph->GetAutoscroll() && newest >= s.rangeMax) {
    const double ahead = span * m_settings.followFraction;
    s.rangeMin = newest - span + ahead;
    s.rangeMax = newest + ahead;
    moved = true;
  }
  // Index 0 is the newest sample and count - 1 the oldest. This check comes after autoscroll and
  // overrides it, so the range does not start before the data.
  const double oldest = m_source->GetValue(count - 1);
  if (oldest > s.rangeMin) {
    s.rangeMin = oldest;
    s.rangeMax = oldest + span;
    moved = true;
  }
  if (count >= 2) {
    const double t = newest - Period();
    // Brings back a range that starts later than one period before the newest sample; 50 ms of
    // slack leaves small differences alone.
    if (s.rangeMin > t + 50.0) {
      s.rangeMin = t;
      s.rangeMax = t + span;
      moved = true;
    }
  }
  return moved;
}

// ----------------------------------------------------------- sample scale

GraphSampleScale::GraphSampleScale(GraphAxisSettings& settings, GraphScaleState& state, TextElement* text,
                                   Utility::LabelFormatter* formatter, const Trend::GraphDataSeries* source)
    : GraphScale(settings, state, text, formatter), m_source(source) {}

void GraphSampleScale::ApplyRange(int32_t length, int32_t labelExtent) {
  // Must run before the base call, which computes ticks from the range that Follow may have moved.
  if (m_source && m_source->GetCount() > 0) Follow();
  GraphScale::ApplyRange(length, labelExtent);
}

bool GraphSampleScale::Follow() {
  if (!m_source || m_source->GetCount() == 0) return false;
  const double last = m_source->GetValue(m_source->GetCount() - 1);
  if (!(m_state.rangeMin < last)) return false;
  // The span is kept: range 5 to 55 with the last sample at 20 becomes 20 to 70.
  MoveStartTo(last);
  return true;
}

}  // namespace Controls
}  // namespace KPN
