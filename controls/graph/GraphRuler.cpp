/*
 * Holds a time on the graph's x axis and the index of the sample nearest to it, where index 0 is
 * the newest sample, times fall as the index rises, and -1 means no sample is near. Steps, jumps,
 * moves and drags change the time first, then publish it to the optional tag and to the graph.
 * PrepareRuler brings index and time back in line with the present samples and range, and Draw
 * only reads the result. Pixel widths are 16.16 fixed point.
 */
#include "controls/graph/GraphRuler.h"

#include "controls/buttons/ValueActions.h"
#include "controls/foundation/BackgroundLayer.h"
#include "controls/foundation/ScreenContainerAbs.h"
#include "controls/graph/GraphAbs.h"
#include "controls/graph/GraphAxis.h"
#include "project/file/ByteFields.h"
#include "project/values/Value.h"
#include "render/DrawRenderer.h"
#include "tags/store/ValueManager.h"
#include "trend/TagSeries.h"
#include "utility/Log.h"
#include "utility/ShutDownError.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace KPN {
namespace Controls {

namespace {

const int32_t kPixel = 0x10000;

// Uses the given store, or the global one when it is null. A missing tag is logged and thrown, so
// callers get a non-null pointer, and a ruler with a wrong tag id is not constructed.
Value* FindTag(ValueStoreAbs* store, uint32_t id, const char* what) {
  ValueStoreAbs* values = store ? store : static_cast<ValueStoreAbs*>(ValueManager::Instance());
  Value* tag = values ? values->GetValue(id) : nullptr;
  if (!tag) {
    const std::string text = std::string("Graph ruler: ") + what + " tag not found";
    KPN_LOG(kq::Logger::Log::Error, "Graph") << text << "\n";
    throw Exception(text);
  }
  return tag;
}

}  // namespace

GraphRuler::GraphRuler(const uint8_t* record, int64_t samplePeriodMs, bool integerTimes, GraphAbs* graph,
                       ScreenContainerAbs* owner, GraphAxis* xAxis, Trend::GraphDataSeries* series,
                       ValueStoreAbs* store)
    : m_colour(DeSer::U32At(record, kColourOffset)),
      m_width(static_cast<int32_t>(record[kWidthOffset]) * kPixel),
      m_grabWidth(m_width + 2 * kPixel),
      m_graph(graph),
      m_owner(owner),
      m_halfPeriod(static_cast<double>(samplePeriodMs) * 0.5),
      m_integerTimes(integerTimes),
      m_xAxis(xAxis),
      m_series(series) {
  // Mode 0 is always on and mode 2 follows a tag; other modes leave m_enabled at its initial
  // value.
  const uint8_t mode = record[kEnableModeOffset];
  if (mode == 0) {
    m_enabled = true;
  } else if (mode == 2) {
    m_enableTag = FindTag(store, DeSer::U32At(record, kEnableTagOffset), "Enable");
    m_enabled = m_enableTag->GetBool();
  }
  const uint32_t saveId = DeSer::U32At(record, kSaveTimeTagOffset);
  if (saveId != kNoTag) m_saveTimeTag = FindTag(store, saveId, "Save time");
  // Subscribed after both lookups: if the second one throws, the destructor does not run, and an
  // earlier subscription would be left pointing at an unfinished ruler.
  if (m_enableTag && m_owner) m_owner->SubscribeTag(m_enableTag, this);

  const GraphScaleState& x = m_xAxis->State();
  // Starts a third of the way into the range: 3000 for a range of 0 to 9000.
  m_time = x.rangeMin + (x.rangeMax - x.rangeMin) * (1.0 / 3.0);
  m_index = -1;
  PublishTime();
}

GraphRuler::~GraphRuler() {
  if (m_enableTag && m_owner) m_owner->UnsubscribeTag(m_enableTag, this);
}

uint32_t GraphRuler::Count() const { return m_series ? m_series->GetCount() : 0; }

// Does no check of its own: a series must be present and i must lie between 0 and Count() - 1.
double GraphRuler::Position(int32_t i) const { return m_series->GetValue(static_cast<uint32_t>(i)); }

// Binary search over falling times that ends early at a sample within half a period. With samples
// 500, 400, 300, 200, 100, a half period of 50 and t = 230, it tries index 2 (300, too new), then
// index 3 (200, 30 away) and returns 3.
int32_t GraphRuler::NearestIndex(double t) const {
  const uint32_t count = Count();
  if (count == 0 || std::isnan(t)) return -1;
  int64_t lo = 0, hi = int64_t(count) - 1;
  // Starts at the last known index while it is still valid, since the ruler usually moves a short
  // way.
  int64_t mid = m_index != -1 && m_index < int64_t(count) ? m_index : int64_t(count / 2);
  while (hi - lo > 1) {
    const double p = Position(static_cast<int32_t>(mid));
    if (std::fabs(p - t) <= m_halfPeriod) return static_cast<int32_t>(mid);
    // A sample older than t means the target has a smaller index, so the upper bound comes down.
    if (p < t)
      hi = mid;
    else if (p > t)
      lo = mid;
    mid = (lo + hi) / 2;
  }
  const double newer = Position(static_cast<int32_t>(lo));
  const double older = Position(static_cast<int32_t>(hi));
  // Outside the samples the limits differ: half a period past the newer neighbour, a whole one
  // past the older. For samples 500 and 400 with a half period of 50, 550 and 300 give -1 while
  // 310 still gives index 1. A tie at 450 goes to the newer sample.
  if (t >= newer + m_halfPeriod || t <= older - 2.0 * m_halfPeriod) return -1;
  return static_cast<int32_t>((newer + older) / 2.0 <= t ? lo : hi);
}

void GraphRuler::PublishTime() {
  if (m_saveTimeTag) {
    Utility::LabelFormatter* formatter = m_xAxis->GetFormatter();
    if (formatter) {
      std::string text;
      if (m_integerTimes) {
        // Converting a double outside the range of uint64_t is undefined in C++, so negative times
        // and NaN become 0 and too large ones the maximum.
        const uint64_t ms = m_time > 0.0 ? (m_time >= 18446744073709551615.0 ? std::numeric_limits<uint64_t>::max()
                                                                             : static_cast<uint64_t>(m_time))
                                         : 0;
        text = formatter->Format(&ms);
      } else {
        text = formatter->Format(&m_time);
      }
      // A changed time goes on to the PLC, as a written tag would.
      const bool changed = m_saveTimeTag->ToString() != text;
      // The comparison has to come before this Set; afterwards the texts would match and no change
      // would be sent.
      m_saveTimeTag->Set(text);
      if (changed) WriteToCommunication(*m_saveTimeTag);
    }
  }
  // The graph gets the unformatted time even without a tag or formatter.
  if (m_graph) m_graph->SetRulerTime(m_time);
}

// Moves the range just far enough to show the ruler. Past the newer end this needs a sample under
// the ruler; past the older end it does not.
void GraphRuler::KeepVisible() {
  const GraphScaleState& x = m_xAxis->State();
  if (m_index != -1 && m_time > x.rangeMax) m_xAxis->GetScale().MoveEndTo(m_time);
  if (m_time < x.rangeMin) m_xAxis->GetScale().MoveStartTo(m_time);
}

void GraphRuler::StepRuler(bool towardsNewer) {
  const uint32_t count = Count();
  if (count == 0) return;
  // At the newest or oldest sample, a further step in that direction does nothing.
  if (towardsNewer && m_index == 0) return;
  if (!towardsNewer && m_index == int32_t(count) - 1) return;
  int32_t next;
  // Without a valid index either direction goes to the newest sample.
  if (m_index == -1 || m_index >= int32_t(count))
    next = 0;
  else
    next = towardsNewer ? m_index - 1 : m_index + 1;
  m_time = Position(next);
  m_index = NearestIndex(m_time);
  PublishTime();
  KeepVisible();
}

void GraphRuler::RulerToOldest() {
  const uint32_t count = Count();
  if (count == 0) return;
  m_time = Position(int32_t(count) - 1);
  m_index = NearestIndex(m_time);
  PublishTime();
  KeepVisible();
}

void GraphRuler::RulerToNewest() {
  if (Count() == 0) return;
  m_time = Position(0);
  m_index = NearestIndex(m_time);
  PublishTime();
  KeepVisible();
}

void GraphRuler::MoveRuler(int32_t fraction) {
  const GraphScaleState& x = m_xAxis->State();
  // The fraction counts 65536ths of the visible range: 16384 on a range of 60000 moves the ruler
  // by 15000.
  m_time += (x.rangeMax - x.rangeMin) * (fraction / 65536.0);
  m_index = NearestIndex(m_time);
  PublishTime();
  // The free time has been published already; with a sample nearby, the sample's time is published
  // after it and stays.
  if (m_index != -1) {
    m_time = Position(m_index);
    PublishTime();
  }
  KeepVisible();
}

bool GraphRuler::GrabRuler(int32_t press) {
  if (!m_enabled) return false;
  const int64_t x = m_xAxis->GetScale().ValueToPosition(m_time, false);
  bool hit;
  // A wide band in curve style 3 is hit only between its own edges. Otherwise a press less than 20
  // px to either side counts, which makes a thin line easy to catch.
  if (m_graph && m_graph->GetCurveStyle() == 3 && m_width > 10 * kPixel)
    hit = x <= press && press <= x + m_width;
  else
    hit = (std::llabs(int64_t(press) - x) >> 16) < 20;
  if (!hit) return false;
  m_grabbed = true;
  // Following is switched off for the drag, and ReleaseRuler does not switch it on again.
  m_xAxis->SetFollow(false);
  return true;
}

// Moves the time freely between samples and leaves m_index alone; PrepareRuler looks the index up
// again, and ReleaseRuler snaps to the index found last.
bool GraphRuler::DragRuler(int32_t delta) {
  if (!m_grabbed) return false;
  const GraphScaleState& x = m_xAxis->State();
  m_time += (x.rangeMax - x.rangeMin) * (delta / 65536.0);
  // The range goes along with a ruler pulled out of it.
  if (m_time < x.rangeMin || m_time > x.rangeMax) m_xAxis->Scroll(delta, 0);
  PublishTime();
  return true;
}

bool GraphRuler::ReleaseRuler() {
  if (!m_grabbed) return false;
  m_grabbed = false;
  if (m_index != -1) m_time = Position(m_index);
  PublishTime();
  return true;
}

// Puts a ruler that lies outside the range on a sample near the edge; towardsOlder is 1 at the
// newer edge and -1 at the older. With a range of 500 to 1000 and samples 1040 and 940 one period
// of 100 apart, edge 1000 finds 1040, which lies outside, so the ruler takes 940.
void GraphRuler::SnapInside(double edge, int towardsOlder) {
  const GraphScaleState& x = m_xAxis->State();
  const int64_t count = Count();
  int32_t g = NearestIndex(edge);
  // With no sample near the edge, the ruler stands on the edge itself.
  if (g == -1 || g >= count) {
    m_time = edge;
    m_index = NearestIndex(m_time);
    PublishTime();
    g = m_index;
  }
  if (g == -1 || g >= count) return;
  const double p0 = Position(g);
  const int64_t next = int64_t(g) + towardsOlder;
  const double p1 = next >= 0 && next < count ? Position(static_cast<int32_t>(next)) : p0;
  // The next sample back into the range when the edge's own lies outside.
  const bool beyond = towardsOlder > 0 ? p0 > x.rangeMax : p0 < x.rangeMin;
  const bool nextInside = towardsOlder > 0 ? p1 >= x.rangeMin : p1 <= x.rangeMax;
  if (p0 >= x.rangeMin && p0 <= x.rangeMax)
    m_time = p0;
  else if (beyond && nextInside)
    m_time = p1;
  m_index = NearestIndex(m_time);
  PublishTime();
}

void GraphRuler::PrepareRuler() {
  if (!m_enabled) return;
  const GraphScaleState& x = m_xAxis->State();
  // Indexes count from the newest sample, so each new sample shifts them; the time is what
  // identifies the ruler's place.
  m_index = NearestIndex(m_time);
  if (m_time > x.rangeMax)
    SnapInside(x.rangeMax, 1);
  else if (m_time < x.rangeMin)
    SnapInside(x.rangeMin, -1);
  // A pending snap is carried out once, after the range check, so it uses the final index.
  if (m_snapPending) {
    if (m_index != -1) m_time = Position(m_index);
    PublishTime();
    m_snapPending = false;
  }
}

void GraphRuler::SetBandWidth(int32_t width) {
  m_bandMode = true;
  m_width = width;
  m_grabWidth = width + 2 * kPixel;
}

bool GraphRuler::Draw(uint32_t, uint32_t, const GraphRects& rects) {
  if (!m_enabled) return true;
  const CGUIRect& plot = rects.absPlot;
  const int32_t x = m_xAxis->GetScale().ValueToPosition(m_time, false);
  ClipGuard clip(CGUIRect(plot.GetX1() - kPixel, plot.GetY1(), plot.GetX2() + kPixel, plot.GetY2() + kPixel));
  const uint32_t colour = m_grabbed ? m_grabColour : m_colour;
  const int32_t width = m_grabbed ? m_grabWidth : m_width;
  // A band keeps the low 24 bits of the colour and gets 0x40 as its top byte; a line uses the
  // colour unchanged.
  if (m_bandMode)
    DrawRenderer::FillRect(x, plot.GetY1() - kPixel, x + width, plot.GetY2() + kPixel,
                           (colour & 0x00FFFFFFu) | 0x40000000u);
  else
    DrawRenderer::DrawLine(x, plot.GetY1() - kPixel, x, plot.GetY2() + kPixel, colour, width);
  return true;
}

void GraphRuler::UpdateFromSource() {
  if (m_series) m_series->BindView(nullptr);
}

void GraphRuler::OnTagChanged(DataModel::DataAbs* data) {
  // Changes of other data are ignored, as are calls when no enable tag is set.
  if (!m_enableTag || data != m_enableTag->GetData()) return;
  m_enabled = m_enableTag->GetBool();
  if (m_enabled && m_index != -1) {
    m_time = Position(m_index);
    PublishTime();
  }
  // Done for switching off as well as on.
  if (m_graph) {
    m_graph->Relayout();
    m_graph->RefreshTimeRange();
  }
}

}  // namespace Controls
}  // namespace KPN
