/*
 * Draws the axes of a trend graph (line, ticks, grid and labels) and moves their value range on
 * scroll, zoom, gestures and tag changes. The base class holds the settings and a shared state
 * that the scale object also works on; input changes the range in that state, then the scale
 * updates the display range and the limits go back to their tags. Drawing reads tick steps and
 * offsets from the same state. The derived constructors create the formatter and then the scale,
 * so the base methods that use the scale need a fully built axis. Pixel positions, fractions and
 * zoom factors are 16.16 fixed point, while range values are doubles.
 */
#include "controls/graph/GraphAxis.h"

#include "controls/foundation/BackgroundLayer.h"
#include "controls/graph/GraphAbs.h"
#include "project/values/Value.h"
#include "render/DrawRenderer.h"
#include "render/Fixed.h"
#include "tags/store/ValueManager.h"
#include "trend/TagSeries.h"
#include "utility/FixedPoint.h"
#include "utility/NumberFormatter.h"
#include "utility/TextListFormatter.h"
#include "utility/TextProviderFormatter.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace KPN {
namespace Controls {

namespace {

// Both constants are 1.0 in 16.16 fixed point; kPixel is used for lengths and positions, kOne for
// factors.
const int32_t kPixel = 0x10000;
const int32_t kOne = 0x10000;
// Upper bound of the ticks or labels of one pass, whatever the intervals.
const int kMaxMarks = 4096;

double Fraction(int32_t fixed) { return fixed / 65536.0; }

// The smallest int32_t has no positive counterpart, so it becomes the largest value instead of
// overflowing.
int32_t Negate(int32_t v) {
  return v == std::numeric_limits<int32_t>::min() ? std::numeric_limits<int32_t>::max() : -v;
}

// Rounds to the nearest whole pixel: 0x18000 (1.5) becomes 0x20000, 0x17FFF becomes 0x10000. The
// 64-bit input lets callers add offsets without wrapping; the result is then clamped, with an
// upper bound that is itself a whole pixel.
int32_t Snap(int64_t v) {
  const int64_t snapped = (v + 0x8000) & ~int64_t(0xFFFF);
  return static_cast<int32_t>(std::max<int64_t>(
      std::numeric_limits<int32_t>::min(), std::min<int64_t>(std::numeric_limits<int32_t>::max() & ~0xFFFF, snapped)));
}

// Labels for modes without a source of texts.
class EmptyLabelFormatter : public Utility::LabelFormatter {
 public:
  const std::string& Format(const void*) override { return m_empty; }

 private:
  std::string m_empty;
};

}  // namespace

GraphAxis::GraphAxis(const GraphAxisSetup& setup)
    : ScreenControl(nullptr, setup.owner),
      m_graph(setup.graph),
      m_settings(setup.fields, setup.store),
      m_labelText(this, ".E", setup.labelStyle),
      m_labelStyle(setup.labelStyle),
      m_extendStart(setup.extendStart),
      m_extendEnd(setup.extendEnd) {
  SetupLabels();
  // The limits of a horizontal time axis are not watched; a change of their tags does not reach
  // OnTagChanged through these subscriptions.
  const bool subscribe = IsVertical() || !m_settings.timeAxis;
  if (subscribe && m_settings.minimum.IsTag()) SubscribeTag(m_settings.minimum.GetTag());
  if (subscribe && m_settings.maximum.IsTag()) SubscribeTag(m_settings.maximum.GetTag());
}

GraphAxis::~GraphAxis() {
  StopAnimation();
  if (m_settings.minimum.IsTag()) UnsubscribeTag(m_settings.minimum.GetTag());
  if (m_settings.maximum.IsTag()) UnsubscribeTag(m_settings.maximum.GetTag());
}

// Measures a sample text to get the label height and half a label's width as padding. With hidden
// labels a fixed height of 13 pixels stands in, and the padding is left as it is.
void GraphAxis::SetupLabels() {
  if (!m_settings.labelsShown) {
    m_state.labelHeight = 13 * kPixel;
    return;
  }
  m_labelText.SetStyle(m_labelStyle);
  m_labelText.SetText(".E");
  m_labelText.UpdateLayout();
  m_state.labelPadding = m_labelText.GetTextWidth() / 2;
  m_state.labelHeight = m_labelText.GetTextHeight();
}

// Where the settings do not allow auto scaling the call is ignored, for switching off as well as
// on.
void GraphAxis::SetAxisAutoScale(bool on) {
  if (!m_settings.autoScaleAllowed) return;
  m_settings.autoScale = on;
  m_scale->SetAutoScale(on);
}

double GraphAxis::ScrollToOldest(bool) { return m_state.rangeMin; }

// Moves the range so that it begins at sample i and keeps its span: 10..30 with a sample value of
// 100 becomes 100..120. The index must be below the series' count; the callers check for an empty
// series.
void GraphAxis::StartAtSample(const Trend::GraphDataSeries& series, uint32_t i) {
  const double span = m_state.rangeMax - m_state.rangeMin;
  m_state.rangeMin = series.GetValue(i);
  m_state.rangeMax = m_state.rangeMin + span;
  m_scale->UpdateDisplayRange();
}

// The band beside the plot that holds the ticks, with the axis line on one of its edges. On the
// left, a plot edge at 50 px, a tick length of 6 and an inset of 1 give 43..48. The extra pixel of
// distance applies to the left side only.
CGUIRect GraphAxis::GetLineRect(const CGUIRect& plot) const {
  int64_t x1 = plot.GetX1(), y1 = plot.GetY1(), x2 = plot.GetX2(), y2 = plot.GetY2();
  if (m_settings.leftSide) {
    x1 = int64_t(plot.GetX1()) - m_state.tickLength - kPixel;
    x2 = int64_t(plot.GetX1()) - m_state.lineInset - kPixel;
  } else if (m_settings.rightSide) {
    x1 = int64_t(plot.GetX2()) + m_state.lineInset;
    x2 = int64_t(plot.GetX2()) + m_state.tickLength;
  } else {
    y1 = int64_t(plot.GetY2()) + m_state.lineInset;
    y2 = int64_t(plot.GetY2()) + m_state.tickLength;
  }
  return CGUIRect(Snap(x1), Snap(y1), Snap(x2), Snap(y2));
}

CGUIRect GraphAxis::GetLabelRect(const CGUIRect& outer, const CGUIRect& plot) const {
  // Horizontal axes: the band of one label height at the bottom.
  return CGUIRect(plot.GetX1(), outer.GetY2() - m_state.labelHeight, plot.GetX2(), outer.GetY2());
}

// Bars are centred on their sample, so horizontal ticks and labels move by half a unit: at 20
// pixels per unit the shift is 10 pixels. Other curve styles and vertical axes get 0.
int32_t GraphAxis::HalfSampleShift() const {
  if (IsVertical() || !m_graph || m_graph->GetCurveStyle() != 3) return 0;
  return Utility::DoubleToFixed16(m_scale->GetPixelsPerUnit() / 2.0);
}

void GraphAxis::DrawTicks(const CGUIRect& rect, int32_t step, int32_t first, uint32_t colour, int32_t width) {
  // Also keeps zero and negative steps away from the division and the loops below.
  if (step < kPixel) return;
  const int32_t shift = HalfSampleShift();
  // With the line on the outer edge the marks reach one pixel further, over the line's own width.
  const int32_t longer = m_settings.lineOnOuterEdge ? kPixel : 0;
  std::vector<Rnd::FxPoint> points;
  const int64_t length = IsVertical() ? rect.GetHeight() : rect.GetWidth();
  // Two points per mark, and two marks more than whole steps fit: 100 px at a step of 20 reserves
  // 7 marks, or 14 points. The cap of 4096 marks keeps the point count within the uint16_t passed
  // to the renderer.
  points.reserve(static_cast<size_t>(std::min<int64_t>(kMaxMarks, std::max<int64_t>(0, length / step) + 2)) * 2);
  if (IsVertical()) {
    // Near edge first: the right edge of a left axis, the left of a right.
    const int32_t nearX = m_settings.leftSide ? rect.GetX2() : rect.GetX1();
    const int32_t farX = m_settings.leftSide ? rect.GetX1() - longer : rect.GetX2() + longer;
    // Runs upward from the bottom edge, with one pixel of tolerance so that rounding does not lose
    // a mark on the far edge. The 64-bit counter cannot wrap when it steps past the int32_t range.
    for (int64_t y = int64_t(rect.GetY2()) - first + shift; y >= int64_t(rect.GetY1()) - kPixel; y -= step) {
      if (points.size() >= size_t(kMaxMarks) * 2) break;
      points.push_back({nearX, static_cast<int32_t>(y)});
      points.push_back({farX, static_cast<int32_t>(y)});
    }
  } else {
    for (int64_t x = int64_t(rect.GetX1()) + first + shift; x <= int64_t(rect.GetX2()) + kPixel; x += step) {
      if (points.size() >= size_t(kMaxMarks) * 2) break;
      points.push_back({static_cast<int32_t>(x), rect.GetY1()});
      points.push_back({static_cast<int32_t>(x), rect.GetY2() + longer});
    }
  }
  if (points.empty()) return;
  DrawRenderer::DrawLineStrip(points.data(), static_cast<uint16_t>(points.size()), colour, width);
}

void GraphAxis::DrawAxis(const CGUIRect& r) {
  if (m_settings.axisLineShown) {
    const bool outer = m_settings.lineOnOuterEdge;
    const int32_t before = m_extendStart && !outer ? 2 * kPixel : 0;
    if (IsVertical()) {
      // The inner line lies on the edge facing the plot: right for a left axis, left for a right
      // axis. The outer setting swaps the two.
      const bool atRight = m_settings.leftSide != outer;
      const int32_t x = atRight ? r.GetX2() : r.GetX1();
      const int32_t after = m_extendEnd && !outer ? 3 * kPixel : 0;
      DrawRenderer::DrawLine(x, r.GetY1() - before, x, r.GetY2() + after, m_settings.axisColour, kPixel);
    } else {
      const int32_t y = outer ? r.GetY2() : r.GetY1();
      DrawRenderer::DrawLine(r.GetX1() - before, y, r.GetX2(), y, m_settings.axisColour, kPixel);
    }
  }
  if (m_settings.ticksShown) DrawTicks(r, m_state.tickStepPx, m_state.firstTickPx, m_settings.axisColour, kPixel);
}

// Grid lines are ticks drawn across the whole plot with their own step. Limiting the width to
// 0x7FFF keeps the product with kPixel inside int32_t.
void GraphAxis::DrawGrid(const CGUIRect& plot) {
  DrawTicks(plot, m_state.gridStepPx, m_state.firstGridPx, m_settings.gridColour,
            static_cast<int32_t>(std::min<uint32_t>(m_settings.gridLineWidth, 0x7FFF)) * kPixel);
}

bool GraphAxis::Draw(uint32_t, uint32_t, const GraphRects& rects) {
  // A tick step below one pixel stops the whole axis, including line, grid and labels, and is
  // reported as false.
  if (m_settings.ticksShown && m_state.tickStepPx < kPixel) return false;
  const CGUIRect& plot = rects.absPlot;
  if (m_settings.ticksShown || m_settings.axisLineShown) DrawAxis(GetLineRect(plot));
  if (m_settings.gridShown) DrawGrid(plot);
  // The second rectangle is the clip area. For a horizontal axis it is the same band over the full
  // content width, so a label centred on a tick at the plot's edge may overhang the plot.
  if (m_settings.labelsShown)
    DrawLabels(GetLabelRect(rects.absContent, plot), GetLabelRect(rects.absContent, rects.absContent));
  return true;
}

void GraphAxis::DrawLabel(const std::string& text, int32_t x, int32_t y, const CGUIRect& clip) {
  m_labelText.SetText(text);
  m_labelText.SetPosition(x, y);
  ClipGuard guard(clip);
  m_labelText.Draw();
}

void GraphAxis::DrawHorizontalLabels(const CGUIRect& area, const CGUIRect& clip, int32_t shift) {
  // Labels closer than a pixel would only pile up.
  if (m_state.tickStepPx < kPixel || !m_formatter) return;
  // Value and position advance side by side, so each label shows the value of its tick: a display
  // minimum of 0, an offset of 5 and a step of 10 give 5, 15, 25.
  double value = m_state.displayMin + m_state.firstTickOffset;
  int64_t position = int64_t(area.GetX1()) + m_state.firstTickPx + shift;
  for (int n = 0; n < kMaxMarks && position <= area.GetX2(); ++n) {
    // The text has to be set before the call below, because its width is needed to centre it on
    // the tick.
    m_labelText.SetText(m_formatter->Format(&value));
    DrawLabel(m_formatter->Format(&value), static_cast<int32_t>(position - m_labelText.GetTextWidth() / 2),
              area.GetY1(), clip);
    value += m_state.tickStepValue;
    position += m_state.tickStepPx;
  }
}

// Writes a limit only when it differs from its tag. The range is narrowed to float first, so a
// limit of 0.1 matches a tag holding the float nearest to 0.1. The echo flag makes OnTagChanged
// drop one notification for that tag, which would otherwise replace the range with the value read
// back and change the span that ResetZoom returns to.
void GraphAxis::WriteLimitsBack() {
  const ConstDynamicValue& min = m_settings.minimum;
  const ConstDynamicValue& max = m_settings.maximum;
  if (min.IsTag() && static_cast<float>(m_state.rangeMin) != min.Read()) {
    min.Write(m_state.rangeMin);
    m_minEcho = true;
  }
  if (max.IsTag() && static_cast<float>(m_state.rangeMax) != max.Read()) {
    max.Write(m_state.rangeMax);
    m_maxEcho = true;
  }
  m_scale->UpdateDisplayRange();
}

void GraphAxis::OnTagChanged(DataModel::DataAbs* data) {
  Value* minTag = m_settings.minimum.GetTag();
  Value* maxTag = m_settings.maximum.GetTag();
  const bool isMin = minTag && data == minTag->GetData();
  const bool isMax = maxTag && data == maxTag->GetData();
  if (!isMin && !isMax) {
    ScreenControl::OnTagChanged(data);
    return;
  }
  if (isMin && m_minEcho) {
    m_minEcho = false;
    return;
  }
  // A tag that serves as both limits is handled as the minimum, so the maximum's echo flag is not
  // looked at for it.
  if (!isMin && m_maxEcho) {
    m_maxEcho = false;
    return;
  }
  m_state.rangeMin = m_settings.minimum.Read();
  m_state.rangeMax = m_settings.maximum.Read();
  // An empty or inverted range is repaired by moving the limit that changed: with a maximum of 50,
  // a minimum set to 80 becomes 49 and is written to the tag.
  if (m_state.rangeMin >= m_state.rangeMax) {
    if (isMin) {
      m_state.rangeMin = m_state.rangeMax - 1.0;
      m_minEcho = m_settings.minimum.Write(m_state.rangeMin);
    } else {
      m_state.rangeMax = m_state.rangeMin + 1.0;
      m_maxEcho = m_settings.maximum.Write(m_state.rangeMax);
    }
  }
  // This span becomes the unzoomed one that ResetZoom restores.
  m_settings.span = m_state.rangeMax - m_state.rangeMin;
  // The limits are subscribed in the base constructor, before a derived constructor has created
  // the scale.
  if (m_scale) m_scale->UpdateDisplayRange();
  if (m_graph) m_graph->Relayout();
}

// Shifts the range by a fraction of its span: 0..200 scrolled by 0x4000 (0.25) becomes 50..250,
// before the data update that follows. Any vertical part ends auto scaling.
bool GraphAxis::Scroll(int32_t fractionX, int32_t fractionY) {
  if (fractionY != 0) SetAxisAutoScale(false);
  const double d = Fraction(IsVertical() ? fractionY : fractionX);
  const double x = (m_state.rangeMax - m_state.rangeMin) * d;
  m_state.rangeMin += x;
  m_state.rangeMax += x;
  UpdateFromData();
  m_scale->Follow();
  WriteLimitsBack();
  return false;
}

// Scales the span by the factor around a fixed point: 0..100 with factor 0.5 at x = 0.25 becomes
// 12.5..62.5, and the value 25 stays at a quarter of the axis. Factors below one zoom in. Vertical
// time and sample axes do not zoom.
bool GraphAxis::Zoom(int32_t factor, int32_t x, int32_t y) {
  if (IsVertical() && (m_settings.timeAxis || m_settings.sampleAxis)) return false;
  const double e = Fraction(factor);
  // The centre along the axis: vertical axes grow upward from the bottom.
  const double f = IsVertical() ? 1.0 - Fraction(y) : Fraction(x);
  const double span = m_state.rangeMax - m_state.rangeMin;
  const double newSpan = span * e;
  // Each limit blocks one direction only, so a span already beyond it can still be zoomed back.
  if (e < 1.0 && newSpan < 0.0001) return false;
  if (e > 1.0 && newSpan > 1000000.0) return false;
  // Refuses a zoom that would bring the tick step below one sample: a step of 1 cannot be halved.
  if (!IsVertical() && m_settings.sampleAxis && e * m_state.tickStepValue < 1.0) return false;
  m_state.rangeMin += (span - newSpan) * f;
  m_state.rangeMax = m_state.rangeMin + newSpan;
  Utility::MulFixed16(m_zoom, m_zoom, factor);
  m_scale->Follow();
  WriteLimitsBack();
  return false;
}

// Restores the configured span around the touched point. With a span of 100, 12.5..62.5 reset at x
// = 0.25 returns to 0..100.
bool GraphAxis::ResetZoom(int32_t x, int32_t y) {
  const double f = IsVertical() ? 1.0 - Fraction(y) : Fraction(x);
  m_zoom = kOne;
  m_state.rangeMin += f * ((m_state.rangeMax - m_state.rangeMin) - m_settings.span);
  m_state.rangeMax = m_state.rangeMin + m_settings.span;
  WriteLimitsBack();
  m_scale->UpdateDisplayRange();
  m_scale->Follow();
  return false;
}

// Any zoom other than exactly one is reset. A zoom refused at a limit leaves the factor at one, so
// the next toggle tries to zoom again.
bool GraphAxis::ToggleZoom(int32_t x, int32_t y) {
  if (m_zoom == kOne)
    Zoom(kOne / 2, x, y);
  else
    ResetZoom(x, y);
  return false;
}

// Only sets a flag; a running kinetic scroll ends at its next DoAnimate step.
bool GraphAxis::OnPress(int32_t, int32_t) {
  m_stopRequest = true;
  return false;
}

// The range moves against the finger, so the curves appear to move with it.
bool GraphAxis::Drag(int32_t fractionX, int32_t fractionY, int32_t, int32_t, bool skip) {
  if (!skip) Scroll(Negate(fractionX), Negate(fractionY));
  return false;
}

bool GraphAxis::GesturePan(int32_t, int32_t, int32_t info, int32_t fractionX, int32_t) {
  if (IsVertical()) return false;
  m_direction = info;
  // The first kinetic step is a fifteenth of the pan: half the width (32768) gives 2184.
  m_speed = fractionX / 15;
  StartAnimation(kKineticPeriodMs);
  m_animating = true;
  // A press sets this flag; left set, it would end the animation at its first step.
  m_stopRequest = false;
  return false;
}

// Pans first, then zooms around the given point. Follow is switched off last, after Scroll and
// Zoom have both called the scale's Follow.
bool GraphAxis::GestureZoom(int32_t x, int32_t y, int32_t factor, int32_t fractionX, int32_t fractionY) {
  Scroll(Negate(fractionX), Negate(fractionY));
  if (factor != kOne) Zoom(factor, x, y);
  SetFollow(false);
  return false;
}

void GraphAxis::DoAnimate(const eC_Value&) {
  // Each step keeps about 90 percent of the speed, 2184 then 1965 then 1768, until it falls below
  // 327, about 0.5 percent of the span. Direction 2 scrolls towards lower values, 4 towards higher
  // ones; any other direction stops at once.
  if (m_speed >= 327 && !m_stopRequest && (m_direction == 2 || m_direction == 4)) {
    Scroll(m_direction == 2 ? -m_speed : m_speed, 0);
    m_speed = static_cast<int32_t>(int64_t(m_speed) * 58982 / 65536);
    if (m_graph) m_graph->RefreshTimeRange();
    return;
  }
  StopAnimation();
  m_animating = false;
}

// ------------------------------------------------------------- value axes

GraphValueAxis::GraphValueAxis(const GraphAxisSetup& setup) : GraphAxis(setup) {
  if (m_settings.percent)
    m_formatter.reset(new Utility::NumberFormatter(Utility::NumberFormatter::UnitAfter, "%%"));
  else
    m_formatter.reset(new Utility::NumberFormatter(Utility::NumberFormatter::NumberOnly, ""));
  // The scale receives raw pointers to the label text and the formatter, so the formatter has to
  // exist first.
  m_scale.reset(new GraphScale(m_settings, m_state, &m_labelText, m_formatter.get()));
}

CGUIRect GraphValueAxis::GetLabelRect(const CGUIRect& outer, const CGUIRect& plot) const {
  const int32_t top = plot.GetY1();
  // Half a label height below the plot leaves room for a label centred on its bottom edge.
  const int32_t bottom = plot.GetY2() + m_state.labelHeight / 2;
  const int32_t width = m_state.labelWidth;
  if (m_settings.labelsInside) {
    if (m_settings.leftSide) return CGUIRect(plot.GetX1(), top, plot.GetX1() + width, bottom);
    return CGUIRect(plot.GetX2() - width, top, plot.GetX2(), bottom);
  }
  if (m_settings.leftSide) return CGUIRect(outer.GetX1(), top, outer.GetX1() + width, bottom);
  return CGUIRect(outer.GetX2() - width, top, outer.GetX2(), bottom);
}

void GraphValueAxis::DrawLabels(const CGUIRect& area, const CGUIRect& clip) {
  if (m_state.tickStepPx < kPixel) return;
  double value = m_state.displayMin + m_state.firstTickOffset;
  // This is the label's top edge, chosen to centre it on the tick. With the plot's bottom at 200,
  // a label height of 12 and a first tick at 10, the area ends at 206 and the label covers
  // 184..196, centred on 190.
  int64_t position = int64_t(area.GetY2()) - m_state.firstTickPx - m_state.labelHeight;
  if (position < 0) return;
  const int64_t top = int64_t(area.GetY1()) - m_state.labelHeight / 2;
  // The limit lies half a label above the area, so a label centred on the plot's top edge is still
  // drawn.
  for (int n = 0; n < kMaxMarks && ((position + kPixel / 2) & ~int64_t(0xFFFF)) >= top; ++n) {
    const std::string& text = m_formatter->Format(&value);
    m_labelText.SetText(text);
    // Labels stand against the axis line.
    const int32_t x = m_settings.leftSide ? area.GetX2() - m_labelText.GetTextWidth() : area.GetX1();
    DrawLabel(text, x, static_cast<int32_t>(position), clip);
    value += m_state.tickStepValue;
    position -= m_state.tickStepPx;
  }
}

GraphXValueAxis::GraphXValueAxis(const GraphAxisSetup& setup) : GraphAxis(setup) {
  m_formatter.reset(new Utility::NumberFormatter(Utility::NumberFormatter::NumberOnly, ""));
  m_scale.reset(new GraphScale(m_settings, m_state, &m_labelText, m_formatter.get()));
}

void GraphXValueAxis::DrawLabels(const CGUIRect& area, const CGUIRect& clip) { DrawHorizontalLabels(area, clip, 0); }

// ------------------------------------------------------------ sample axis

GraphSampleAxis::GraphSampleAxis(const GraphAxisSetup& setup, const Trend::GraphDataSeries* source, uint16_t labelMode,
                                 uint32_t stringTagId)
    : GraphAxis(setup), m_source(source) {
  // The mode picks the source of the label texts; unknown modes get empty labels. A tag list
  // without a tag or store leaves the list of texts empty.
  switch (labelMode) {
    case kLabelNumbers:
      m_formatter.reset(new Utility::NumberFormatter(Utility::NumberFormatter::NumberOnly, ""));
      break;
    case kLabelRuntimeTexts: m_formatter.reset(new Utility::TextProviderFormatter(0)); break;
    case kLabelTagList: {
      ValueStoreAbs* store = setup.store ? setup.store : static_cast<ValueStoreAbs*>(ValueManager::Instance());
      m_listTag = stringTagId == kNoTag || !store ? nullptr : store->GetValue(stringTagId);
      if (m_listTag) {
        m_texts = SplitList(m_listTag->ToString());
        SubscribeTag(m_listTag);
      }
      // The formatter works on m_texts by address, so a changed list reaches it without a new
      // formatter.
      m_formatter.reset(new Utility::TextListFormatter(&m_texts));
      break;
    }
    default: m_formatter.reset(new EmptyLabelFormatter()); break;
  }
  m_scale.reset(new GraphSampleScale(m_settings, m_state, &m_labelText, m_formatter.get(), source));
}

GraphSampleAxis::~GraphSampleAxis() { UnsubscribeTag(m_listTag); }

// Splits at commas and keeps empty pieces except a trailing one: "a,,b" gives three pieces, "a,"
// gives one and an empty text gives none.
std::vector<std::string> GraphSampleAxis::SplitList(const std::string& text) {
  std::vector<std::string> pieces;
  std::string::size_type start = 0;
  for (;;) {
    const std::string::size_type comma = text.find(',', start);
    if (comma == std::string::npos) break;
    pieces.push_back(text.substr(start, comma - start));
    start = comma + 1;
  }
  if (start < text.size()) pieces.push_back(text.substr(start));
  return pieces;
}

double GraphSampleAxis::ScrollToOldest(bool) {
  if (!m_source || m_source->GetCount() == 0) return m_state.rangeMin;
  // Samples are indexed from the newest at 0, so the last index is the oldest.
  StartAtSample(*m_source, m_source->GetCount() - 1);
  return m_state.rangeMin;
}

void GraphSampleAxis::ScrollToNewest() {
  if (!m_source || m_source->GetCount() == 0) return;
  // Starts at the second newest sample, so that the newest lies inside the range and not on its
  // start. A lone sample is itself the start.
  StartAtSample(*m_source, m_source->GetCount() == 1 ? 0 : 1);
}

void GraphSampleAxis::DrawLabels(const CGUIRect& area, const CGUIRect& clip) {
  // The same shift as DrawTicks applies, which keeps the labels under their ticks when the curves
  // are bars.
  DrawHorizontalLabels(area, clip, HalfSampleShift());
}

void GraphSampleAxis::OnTagChanged(DataModel::DataAbs* data) {
  if (m_listTag && data == m_listTag->GetData()) {
    // New texts can change the label sizes, hence the relayout. Tags other than the list go to the
    // base class, which handles the limits.
    m_texts = SplitList(m_listTag->ToString());
    if (m_graph) m_graph->Relayout();
    return;
  }
  GraphAxis::OnTagChanged(data);
}

}  // namespace Controls
}  // namespace KPN
