/*
 * Builds a time axis on a GraphTimeScale, places its range on the samples, and scrolls, zooms and
 * labels it. The range lives in m_state, which axis and scale share, so a change made here is seen
 * by the scale at its next layout. Follow mode belongs to the graph: the axis switches it, and the
 * scale's Follow acts on it.
 */
#include "controls/graph/GraphTimeAxis.h"

#include "controls/graph/GraphAbs.h"
#include "controls/graph/GraphTimeFormat.h"
#include "trend/ConstDynamic.h"
#include "trend/TagSeries.h"
#include "utility/FixedPoint.h"

#include <cmath>
#include <limits>

namespace KPN {
namespace Controls {

namespace {

GraphAxisSetup TimeSetup(GraphAxisSetup setup, bool kindOne) {
  setup.fields.leftSide = false;
  setup.fields.rightSide = false;
  setup.fields.timeAxis = true;
  setup.fields.autoScale = 0;
  if (kindOne) setup.fields.followPercent = 0;
  return setup;
}

// Times are formatted as unsigned milliseconds; what lies outside gives
// the nearest end.
uint64_t ToMilliseconds(double v) {
  // Written as a negation so that NaN also gives 0. The next test is needed because converting a
  // double beyond the uint64_t range is undefined.
  if (!(v > 0.0)) return 0;
  if (v >= 18446744073709551615.0) return std::numeric_limits<uint64_t>::max();
  return static_cast<uint64_t>(v);
}

}  // namespace

GraphTimeAxis::GraphTimeAxis(const GraphAxisSetup& setup, const Trend::ConstDynamic<Trend::Milliseconds>* period,
                             const Trend::GraphDataSeries* source, const std::string& formatName, bool kindOne)
    : GraphAxis(TimeSetup(setup, kindOne)), m_period(period), m_source(source) {
  m_settings.autoScaleAllowed = false;
  m_settings.autoScale = false;
  m_formatter = CreateGraphTimeFormatter(formatName);
  // The scale keeps a plain pointer to the formatter, so m_formatter must exist first and must not
  // be replaced while the scale lives.
  m_scale.reset(new GraphTimeScale(m_settings, m_state, &m_labelText, m_formatter.get(), period, source, m_graph));
  SetupLabels();
  // Must follow the creation of the scale, whose constructor writes both range limits.
  m_state.rangeMax = m_state.rangeMin + m_settings.span;
  PlaceOnData(kindOne);
}

double GraphTimeAxis::PeriodMs() const { return m_period ? static_cast<double>(m_period->GetMilliseconds()) : 0.0; }

void GraphTimeAxis::PlaceOnData(bool kindOne) {
  if (!m_source) return;
  const uint32_t count = m_source->GetCount();
  if (count == 0) return;
  const double span = m_state.rangeMax - m_state.rangeMin;
  const double newest = m_source->GetValue(0);
  // Newest 100000, span 60000 and fraction 0.25 give the target 40000 for kind one and 55000
  // otherwise.
  const double target = kindOne ? newest - span : newest - (span - m_settings.followFraction * span);
  uint32_t i = 0;
  while (i < count && m_source->GetValue(i) > target) ++i;
  // The loop stops at the first sample at or before the target; one step back picks the next newer
  // one. With samples every 10000 and target 55000 the range starts at 60000, not 50000.
  if (!kindOne && i > 0) --i;
  // If all samples are newer than the target, the range starts at the oldest.
  if (i > count - 1) i = count - 1;
  m_state.rangeMin = m_source->GetValue(i);
  m_state.rangeMax = m_state.rangeMin + span;
}

double GraphTimeAxis::ScrollToOldest(bool stopFollow) {
  // Following ends first, since the scale's Follow could otherwise pull the range back to the
  // newest sample.
  if (stopFollow) SetFollow(false);
  if (m_source && m_source->GetCount() > 0) StartAtSample(*m_source, m_source->GetCount() - 1);
  return m_state.rangeMin;
}

void GraphTimeAxis::ScrollToNewest() {
  SetFollow(true);
  if (!m_source || m_source->GetCount() == 0) return;
  // Starts at the second newest sample, so that the latest interval is in view.
  StartAtSample(*m_source, m_source->GetCount() == 1 ? 0 : 1);
}

void GraphTimeAxis::SetFollow(bool on) {
  if (m_graph) m_graph->SetAutoscroll(on);
}

void GraphTimeAxis::UpdateFromData() {
  if (!m_source || m_source->GetCount() == 0) return;
  const double newest = m_source->GetValue(0);
  const double oldest = m_source->GetValue(m_source->GetCount() - 1);
  const double period = PeriodMs();
  // Follow mode is derived from the range: it goes off when the newest sample lies past the end
  // and on again once the range reaches it.
  SetFollow(m_state.rangeMax >= newest);
  if (oldest > m_state.rangeMin || newest - period < m_state.rangeMin) m_stopRequest = true;
}

bool GraphTimeAxis::Zoom(int32_t factor, int32_t x, int32_t) {
  double e = factor / 65536.0;
  const double span = m_state.rangeMax - m_state.rangeMin;
  if (!(span > 0.0)) return false;
  double newSpan = span * e;
  const double period = PeriodMs();
  // Period 1000 and span 6000 at factor 0.5 would give 3000; the span becomes 4000 instead. The
  // factor is recomputed so that m_zoom takes in the zoom really applied.
  if (e < 1.0 && newSpan < 4.0 * period) {
    newSpan = 4.0 * period;
    e = newSpan / span;
  } else if (e > 1.0 && newSpan > kMaxSpanMs) {
    newSpan = kMaxSpanMs;
    e = newSpan / span;
  }
  Utility::MulFixed16(m_zoom, m_zoom, Utility::DoubleToFixed16(e));
  // x is the touched fraction of the axis, and the time there stays in place: 0 to 8000 halved at
  // 0.25 becomes 1000 to 5000, with 2000 still at a quarter.
  m_state.rangeMin += (span - newSpan) * (x / 65536.0);
  m_state.rangeMax = m_state.rangeMin + newSpan;
  m_scale->Follow();
  return false;
}

void GraphTimeAxis::DrawLabels(const CGUIRect& area, const CGUIRect& clip) {
  const uint64_t start = ToMilliseconds(m_state.rangeMin);
  const std::string startText = m_formatter->Format(&start);
  m_labelText.SetText(startText);
  const int32_t startWidth = m_labelText.GetTextWidth();
  DrawLabel(startText, area.GetX1(), area.GetY1(), clip);
  // Avoids a division by zero when the text has no width.
  if (startWidth <= 0) return;
  // Room is counted in widths of the start label: 250 pixels with labels of 100 give 2, so start
  // and end are drawn but no middle.
  const int32_t n = area.GetWidth() / startWidth;
  if (n > 1) {
    const uint64_t end = ToMilliseconds(m_state.rangeMax);
    const std::string text = m_formatter->Format(&end);
    m_labelText.SetText(text);
    DrawLabel(text, area.GetX2() - m_labelText.GetTextWidth(), area.GetY1(), clip);
  }
  if (n > 2) {
    const uint64_t middle = ToMilliseconds((m_state.rangeMin + m_state.rangeMax) * 0.5);
    const std::string text = m_formatter->Format(&middle);
    m_labelText.SetText(text);
    const int32_t centre = area.GetX1() + area.GetWidth() / 2;
    DrawLabel(text, centre - m_labelText.GetTextWidth() / 2, area.GetY1(), clip);
  }
}

}  // namespace Controls
}  // namespace KPN
