/*
 * Builds a trend, sample or XY graph from its project record and runs its drawing, data updates
 * and touch navigation. The constructor binds a data source, then creates the axes, the ruler and
 * the curves, which hold pointers into one another, so the destructor takes them down in reverse.
 * Data events arrive as posted commands that end in OnNewData or OnRestart. Navigation handlers
 * change the axes or the ruler through the touch elements, then lay out again and publish the time
 * range. DoDraw lays out only when something moved or changed, and draws the elements in the order
 * in which they were registered.
 */
#include "controls/graph/Graph.h"
#include "controls/graph/LinkedTextList.h"
#include "controls/foundation/screens/ScreenContainer.h"

#include "controls/foundation/BackgroundLayer.h"
#include "controls/foundation/FrameLayer.h"
#include "controls/foundation/ScreenContainerAbs.h"
#include "controls/graph/GraphAxis.h"
#include "controls/graph/GraphDataArray.h"
#include "controls/graph/GraphRuler.h"
#include "controls/graph/GraphTimeAxis.h"
#include "platform/guikit/CGUICommandHandler.h"
#include "project/file/ByteFields.h"
#include "project/values/NumericValue.h"
#include "project/values/Value.h"
#include "render/DrawRenderer.h"
#include "tags/store/ValueManager.h"
#include "trend/GraphBlock.h"
#include "trend/GraphBlockManager.h"
#include "trend/TagSeries.h"
#include "utility/Log.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace KPN {
namespace Controls {

using DeSer::U16At;
using DeSer::U32At;
namespace Fx = Rnd::Fx;

namespace {

constexpr int32_t kPx = 0x10000;
// Least room, 4 pixels in 16.16, that Layout keeps for the margins of the axes.
constexpr int32_t kMinRoom = 4 * kPx;
constexpr uint32_t kIndicatorFill = 0x40000000u;

// A graph block as the data source of a graph.
class BlockGraphData : public Trend::GraphData {
 public:
  // Only a reference to the block is kept, so the block has to outlive this object.
  explicit BlockGraphData(Trend::GraphBlock& block)
      : GraphData(block.GetCapacity(), block.GetPeriod(), static_cast<uint8_t>(block.GetSeriesCount())),
        m_block(block) {}
  void AttachControl(Trend::GraphControlAbs* control, bool viewer) override {
    m_block.RegisterGraphControl(control, viewer);
  }
  void DetachControl(Trend::GraphControlAbs* control, bool viewer) override {
    m_block.UnregisterGraphControl(control, viewer);
  }
  Trend::GraphDataSeries* GetChannel0Series(bool viewer) override { return m_block.GetTimeStampSeries(viewer); }
  Trend::GraphDataSeries* FindSeries(uint32_t id, bool viewer) override { return m_block.FindTagSeries(id, viewer); }
  void Clear() override { m_block.ClearBuffer(); }
  int64_t GetPeriodMs() const override { return m_block.GetSamplePeriodMs(); }
  bool IsBusy() const override { return m_block.IsLoading(); }
  void OnTagChanged(DataModel::DataAbs*) override {}

 private:
  Trend::GraphBlock& m_block;
};

// Returns a / b in 16.16: 50 pixels of 200 give 16384, a quarter. The product is formed in 64 bits
// because both arguments are already 16.16 values. An empty plot (b is 0) gives 0 instead of a
// division by zero.
int32_t Fraction(int32_t a, int32_t b) { return b == 0 ? 0 : static_cast<int32_t>((int64_t(a) * 65536) / b); }

// The fields of one axis from the graph record.
struct AxisOffsets {
  // BuildAxes fills these by position, so the order here must match its brace lists.
  size_t limitFlags, minimum, maximum, flags, tickStep, style, colour;
};

GraphAxisFields AxisFields(const uint8_t* r, const AxisOffsets& o, bool xAxis, bool gridFromRecord) {
  GraphAxisFields f;
  const uint16_t flags = U16At(r, o.flags);
  // The low seven bits go to the axis unchanged; bits 0x80 and 0x100 are split off below as auto
  // scale and absolute. An X axis is absolute whatever its record says.
  f.flags = flags & 0x7F;
  f.axisColour = U32At(r, o.colour);
  f.limitFlags = r[o.limitFlags];
  // The limits are copied as raw bytes, because limitFlags decides how they are to be read.
  std::memcpy(f.minimum, r + o.minimum, 8);
  std::memcpy(f.maximum, r + o.maximum, 8);
  f.tickStep = U32At(r, o.tickStep);
  f.autoScale = (flags & 0x80) ? 1 : 0;
  f.absolute = xAxis ? 1 : ((flags & 0x100) ? 1 : 0);
  if (gridFromRecord) {
    // The grid bits of both directions are interleaved in one byte: 0, 2 and 4 for X, 1, 3 and 5
    // for Y. A value of 0x05 shows the X grid with its own step; shifted right once it is 0x02,
    // which has none of the tested bits, so the Y grid stays off.
    const uint8_t grid = r[220] >> (xAxis ? 0 : 1);
    f.gridShown = grid & 0x01;
    f.ownGridStep = (grid & 0x04) ? 1 : 0;
    f.gridStepFloat = (grid & 0x10) != 0;
  }
  f.gridLineWidth = r[xAxis ? 221 : 222];
  f.gridStep = U32At(r, xAxis ? 224 : 228);
  f.gridColour = U32At(r, xAxis ? 232 : 236);
  return f;
}

bool InnerLine(uint16_t flags) {
  return (flags & GraphAxisFields::kAxisLine) && !(flags & GraphAxisFields::kOuterEdge);
}

}  // namespace

// The posted commands hold the graph through this; the graph clears it when
// it detaches or dies, so a command still queued then does nothing.
struct Graph::Life {
  // Valid to read only while a strong reference to the Life is held, since the pointer itself lies
  // inside it.
  Graph* graph;
};

namespace {

class GraphCommand : public CGUICommand {
 public:
  GraphCommand(std::weak_ptr<void> life, Graph** target, bool restart)
      : m_life(std::move(life)), m_target(target), m_restart(restart) {}
  void Do() override {
    // The lock must come first: m_target points into the Life, and reading it after the Life is
    // gone would touch freed memory. Holding the lock also keeps the Life in place if the called
    // method detaches the graph.
    std::shared_ptr<void> alive = m_life.lock();
    if (!alive || *m_target == nullptr) return;
    if (m_restart)
      (*m_target)->OnRestart();
    else
      (*m_target)->OnNewData();
  }

 private:
  std::weak_ptr<void> m_life;
  Graph** m_target;
  bool m_restart;
};

}  // namespace

// The XY bit wins over the source byte. With r[4] = 0x01 and r[5] = 3 the result is an XY graph,
// which BindDataSource then feeds from tag arrays; without that bit the same r[5] gives a sample
// graph.
Graph::Kind Graph::KindOf(const uint8_t* r) {
  if (r[4] & 0x01) return kXYGraph;
  if (r[5] >= 2) return kSampleGraph;
  return kTimeGraph;
}

Graph::Graph(CGUICompositeObject* parent, ScreenContainerAbs* owner, const GraphEnvironment& environment,
             const uint8_t* header, const std::vector<uint8_t>& record, const std::vector<uint8_t>& curves)
    : GestureControl(parent, owner, header),
      m_env(environment),
      m_kind(KindOf(record.data())),
      m_record(record),
      m_life(std::make_shared<Life>(Life{this})),
      m_curveShared(std::make_shared<GraphCurveShared>()) {
  // Brings the record to its full size with zeros, so that the fixed offsets read below lie inside
  // it. The pointer is taken afterwards, since resizing may move the bytes.
  m_record.resize(kRecordSize, 0);
  const uint8_t* r = m_record.data();
  // All curves count as visible until a visibility tag or a caller hides them.
  m_visible.set();
  m_curveCount = r[10];
  m_plotColour = U32At(r, 20);
  m_indicatorColour = U32At(r, 200);
  m_menuColour = U32At(r, 28);
  m_menuButtons = r[6];
  m_curveStyle = r[7];
  m_viewer = r[5] == 1;
  m_touchNavigation = (r[4] & 0x08) != 0;
  m_menuAllowed = (r[4] & 0x04) != 0;
  m_indicatorShown = (r[4] & 0x10) != 0;
  m_indicatorShowsAutoscroll = (r[4] & 0x20) != 0;
  SetTypeId(1007);

  // Autoscroll starts switched on, except for XY graphs and under kindOne.
  const unsigned char follow = (m_kind != kXYGraph && !m_env.kindOne) ? 1 : 0;
  m_autoscrollValue = std::make_shared<NumericValue<unsigned char>>(follow);
  m_startValue = std::make_shared<NumericValue<uint64_t>>(0);
  m_stopValue = std::make_shared<NumericValue<uint64_t>>(0);
  m_rulerValue = std::make_shared<NumericValue<uint64_t>>(0);

  const size_t curveSize = m_kind == kXYGraph ? kXYCurveRecordSize : kCurveRecordSize;
  // Takes no more curves than the bytes hold: a record that names 5 curves but brings 3 whole
  // curve records gives 3.
  const uint32_t count = std::min<uint32_t>(m_curveCount, uint32_t(curves.size() / curveSize));
  BindDataSource(r, curves.data(), count, curveSize);

  m_objectIndex = header ? U32At(header, kIndexOffset) : 0;
  SetIndex(static_cast<int32_t>(m_objectIndex));
  if (m_env.frameSettings) {
    std::unique_ptr<Layer> frame =
        CreateFrameLayer(this, *m_env.frameSettings, header ? header[kFrameKindOffset] : 0, 1);
    // m_frame is only an observer; ownership passes to the layer list by the release below. The
    // factory may return null, and then the background is added with no frame.
    m_frame = frame.get();
    AddLayer(new BackgroundLayer(this, m_frame, U32At(r, 24), 0xFFC0C0C0u, false));
    if (m_frame) {
      SetFrameLayer(m_frame);
      AddFrameLayer(frame.release());
    }
  } else {
    AddLayer(new BackgroundLayer(this, nullptr, U32At(r, 24), 0xFFC0C0C0u, false));
  }
  m_menu = GetGraphHooks().MakeMenuToggle(*this, m_env.clickDelayMs);
  // The fallback object keeps m_menu non-null while the graph lives, and the touch handlers call
  // it without a test.
  if (!m_menu) m_menu.reset(new GraphMenuToggleAbs);
  // Without a data source the graph draws only its frame and background.
  if (!m_data) return;

  // The axes come first because the curves take the addresses of their scales. Everything that
  // needs m_data follows the early return, so a graph without a source has null axes and no ruler.
  BuildAxes(r);
  GetGraphHooks().Register(*this);
  BuildCurves(r, curves.data(), count, curveSize);
  // Registered after the axes and curves, the ruler is drawn over them, and Offer, which runs
  // backwards, asks it first.
  if (m_ruler) RegisterElement(m_ruler.get(), m_ruler.get(), false, nullptr);
  // Visibility tags of the curves the data source has.
  for (size_t i = 0; i < m_curveInfos.size() && i < m_data->GetSeriesCount(); ++i)
    Subscribe(m_curveInfos[i].visibilityTag);
}

Graph::~Graph() {
  Detach();
  // Detach returns early for a graph that was never attached, so the Life is dropped here as well.
  m_life.reset();
  if (m_menu) m_menu->Close();
  m_menu.reset();
  GetGraphHooks().Unregister(*this);
  m_linkedItems.clear();
  // A tag subscribed several times is listed several times and is released as often.
  for (Value* tag : m_subscribed) UnsubscribeTag(tag);
  // The drawing and navigation lists hold plain pointers and are emptied before their targets die.
  // The curves point to scales and the ruler, and the ruler was given the X axis, so they go in
  // this order, with the axes last.
  m_drawables.clear();
  m_navigation.clear();
  m_curves.clear();
  m_ruler.reset();
  m_rightAxis.reset();
  m_leftAxis.reset();
  m_xAxis.reset();
}

void Graph::Subscribe(Value* tag) {
  if (tag == nullptr) return;
  SubscribeTag(tag);
  m_subscribed.push_back(tag);
}

void Graph::BindDataSource(const uint8_t* r, const uint8_t* curves, uint32_t count, size_t curveSize) {
  // Time graphs always read a recording block. An XY graph does so too unless r[5] is 3, in which
  // case it falls through to the tag arrays like a sample graph.
  const bool blockMode = m_kind == kTimeGraph || (m_kind == kXYGraph && r[5] != 3);
  if (blockMode) {
    const uint16_t id = U16At(r, 0);
    m_block = m_env.blocks ? m_env.blocks->FindGraphBlock(id) : nullptr;
    if (m_block == nullptr) {
      KPN_LOG(kq::Logger::Log::Error, "Graph") << "Graph block not found: " << id << "\n";
      if (m_env.systemMessage) m_env.systemMessage("Graph block not found", id);
      // Leaves m_data null, and the constructor then stops before it builds axes and curves.
      return;
    }
    m_data.reset(new BlockGraphData(*m_block));
    return;
  }
  std::vector<uint32_t> yIds, xIds;
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* c = curves + i * curveSize;
    if (m_kind == kXYGraph) {
      yIds.push_back(U32At(c, 4));
      // An XY curve record starts with the X tag, followed by the Y tag; other curve records start
      // with the Y tag.
      xIds.push_back(U32At(c, 0));
    } else {
      yIds.push_back(U32At(c, 0));
    }
  }
  // One Y tag with a filled array is enough to create the source; X tags alone are not.
  bool known = false;
  for (uint32_t id : yIds)
    if (id < m_env.tagArrays.size() && m_env.tagArrays[id].count > 0) known = true;
  if (known) {
    GraphDataArray::XRecord x;
    x.start = U32At(r, 212);
    x.step = U32At(r, 216);
    x.mode = U16At(r, 90);
    m_data.reset(new GraphDataArray(GetOwner(), m_env.tagArrays, x, m_kind == kXYGraph, yIds, xIds, m_env.store));
    return;
  }
  KPN_LOG(kq::Logger::Log::Error, "Graph") << "Graph data array not found\n";
  if (m_env.systemMessage) m_env.systemMessage("Graph data array not found", -1);
}

Trend::GraphDataSeries* Graph::Channel0() { return m_data ? m_data->GetChannel0Series(m_viewer) : nullptr; }

Trend::GraphDataSeries* Graph::FindSeries(uint32_t id) {
  if (!m_data) return nullptr;
  return m_data->FindSeries(id, m_viewer);
}

// The order of calls matters: m_drawables is walked forwards for drawing and m_navigation
// backwards for touches. Only axes passed with autoScale set are reached by SetAutoScale and by
// the automatic ranging in DoDraw.
void Graph::RegisterElement(GraphElement* element, GraphTouchElement* touch, bool autoScale, GraphAxis* axis) {
  m_drawables.push_back(element);
  if (touch) m_navigation.push_back(touch);
  if (autoScale && axis) m_autoScale.push_back(axis);
}

void Graph::BuildAxes(const uint8_t* r) {
  const uint16_t xFlags = U16At(r, 84), leftFlags = U16At(r, 86), rightFlags = U16At(r, 88);
  GraphAxisSetup setup;
  setup.graph = this;
  setup.owner = GetOwner();
  setup.store = m_env.store;

  // X axis.
  setup.fields = AxisFields(r, {32, 36, 44, 84, 92, 104, 200}, true, true);
  setup.labelStyle = r + 104;
  // Bits 1 and 2 of r[8] tell whether the left and the right axis exist. The X axis is extended on
  // a side only if that axis exists and draws its line inside the edge.
  setup.extendStart = InnerLine(leftFlags) && (r[8] & 1);
  setup.extendEnd = InnerLine(rightFlags) && (r[8] & 2);
  Trend::GraphDataSeries* channel0 = Channel0();
  if (m_kind == kTimeGraph) {
    setup.fields.timeAxis = true;
    // A time axis takes its extent from the span, so auto scale and the recorded limits are
    // cleared.
    setup.fields.autoScale = 0;
    setup.fields.limitFlags = 0;
    std::memset(setup.fields.minimum, 0, sizeof setup.fields.minimum);
    std::memset(setup.fields.maximum, 0, sizeof setup.fields.maximum);
    setup.fields.span = double(U32At(r, 16));
    setup.fields.followPercent = m_env.kindOne ? 0 : r[9];
    const std::string format = m_env.projectText ? m_env.projectText(U32At(r, 12)) : std::string();
    m_xAxis.reset(new GraphTimeAxis(setup, &m_data->GetPeriod(), channel0, format, m_env.kindOne));
  } else if (m_kind == kSampleGraph) {
    setup.fields.sampleAxis = true;
    setup.fields.autoScale = 0;
    // The axis spans intervals, not samples: 100 samples run from 0 to 99. Curve style 3 gets one
    // more, so the end becomes 100. A missing or empty series gives a range of at least one.
    uint32_t n = channel0 && channel0->GetCapacity() > 0 ? channel0->GetCapacity() - 1 : 1;
    if (m_curveStyle == 3) ++n;
    double lo = 0.0, hi = double(n);
    if (U16At(r, 90) != 3) {
      // Start and step of the record replace the sample numbers: start 10, step 2 and n = 99 give
      // 10 to 208.
      lo = double(U32At(r, 212));
      hi = lo + double(U32At(r, 216)) * n;
    }
    // Marks the limits copied below as doubles, to match the eight bytes written.
    setup.fields.limitFlags = GraphAxisFields::kMinDouble | GraphAxisFields::kMaxDouble;
    std::memcpy(setup.fields.minimum, &lo, 8);
    std::memcpy(setup.fields.maximum, &hi, 8);
    m_xAxis.reset(new GraphSampleAxis(setup, channel0, 1, 0xFFFFFFFFu));
  } else {
    m_xAxis.reset(new GraphXValueAxis(setup));
  }
  // Only an XY graph can auto scale its X axis; for the other kinds the flag has no effect.
  RegisterElement(m_xAxis.get(), m_xAxis.get(), m_kind == kXYGraph && (xFlags & 0x80), m_xAxis.get());

  // The ruler of time and sample graphs.
  if (m_kind != kXYGraph && r[248] != 1)
    m_ruler.reset(new GraphRuler(r, m_data->GetPeriodMs(), m_kind == kTimeGraph, this, GetOwner(), m_xAxis.get(),
                                 channel0, m_env.store));

  // At this point the X axis and the ruler are in place, but the value axes and curves are not.
  GetGraphHooks().ResolvePendingLinks(*this);

  setup.extendStart = false;
  setup.extendEnd = InnerLine(xFlags);
  if (r[8] & 0x01) {
    setup.fields = AxisFields(r, {33, 52, 60, 86, 96, 136, 204}, false, true);
    setup.fields.leftSide = true;
    setup.labelStyle = r + 136;
    m_leftAxis.reset(new GraphValueAxis(setup));
    RegisterElement(m_leftAxis.get(), m_leftAxis.get(), (leftFlags & 0x80) != 0, m_leftAxis.get());
  }
  if (r[8] & 0x02) {
    // Both value axes share one set of grid bits, so the right axis takes them only when there is
    // no left axis. Otherwise the Y grid would be set up twice.
    setup.fields = AxisFields(r, {34, 68, 76, 88, 100, 168, 208}, false, !m_leftAxis);
    setup.fields.rightSide = true;
    setup.labelStyle = r + 168;
    m_rightAxis.reset(new GraphValueAxis(setup));
    RegisterElement(m_rightAxis.get(), m_rightAxis.get(), (rightFlags & 0x80) != 0, m_rightAxis.get());
  }
}

void Graph::BuildCurves(const uint8_t* r, const uint8_t* curves, uint32_t count, size_t curveSize) {
  (void)r;
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* c = curves + i * curveSize;
    const uint8_t flags = c[8];
    GraphCurveSetup setup;
    setup.kind = m_curveStyle;
    setup.shared = m_curveShared;
    setup.xScale = &m_xAxis->GetScale();
    // XY curves always use the left axis. Other curves choose the right one by bit 0x08, and the
    // result is null when the graph lacks that axis.
    GraphAxis* yAxis = m_kind == kXYGraph ? m_leftAxis.get() : ((flags & 0x08) ? m_rightAxis.get() : m_leftAxis.get());
    Trend::GraphDataSeries* xSeries = nullptr;
    Trend::GraphDataSeries* ySeries = nullptr;
    if (m_kind == kXYGraph) {
      xSeries = FindSeries(U32At(c, 0));
      ySeries = FindSeries(U32At(c, 4));
    } else {
      xSeries = Channel0();
      ySeries = FindSeries(U32At(c, 0));
    }
    // The curves are named by their series; a live time graph's curves too,
    // so that its menu and its legend can tell them apart.
    if (m_viewer || m_kind == kTimeGraph) {
      // For an XY curve this names Y and then X. For other curves the first entry is null and is
      // skipped, so only the Y series is named.
      for (Trend::GraphDataSeries* s : {m_kind == kXYGraph ? ySeries : nullptr, m_kind == kXYGraph ? xSeries : ySeries})
        if (s && m_env.projectText) m_curveNames.push_back(m_env.projectText(s->GetNameReference()));
    }
    if (m_kind != kXYGraph && ySeries) {
      // The range limits can come from tags, so a change of either has to reach OnTagChanged.
      Subscribe(ySeries->GetRange1MinTag());
      Subscribe(ySeries->GetRange1MaxTag());
    }
    // A curve on an axis the graph lacks cannot be scaled: it is left out
    // of the drawing but keeps its number.
    GraphCurveInfo info;
    info.flags = flags;
    info.lineWidth = c[10];
    info.colour = U32At(c, m_kind == kXYGraph ? 16 : 20);
    info.word = U32At(c, m_kind == kXYGraph ? 20 : 28);
    const uint32_t visibilityId = U32At(c, m_kind == kXYGraph ? 28 : 36);
    // The environment's own store takes precedence over the global value manager.
    ValueStoreAbs* store = m_env.store ? m_env.store : static_cast<ValueStoreAbs*>(ValueManager::Instance());
    info.visibilityTag = (visibilityId != kNoTag && store) ? store->GetValue(visibilityId) : nullptr;
    if (yAxis) {
      setup.yScale = &yAxis->GetScale();
      setup.ruler = m_ruler.get();
      setup.first = xSeries;
      setup.values = ySeries;
      std::shared_ptr<GraphCurveLayer> layer(MakeCurveDrawer(setup, m_env.web).release());
      if (m_kind == kXYGraph)
        layer->SetupFromXYRecord(c, layer->GetSampleLimit());
      else
        layer->SetupFromRecord(c, layer->GetSampleLimit());
      if (flags & 0x10) Subscribe(layer->ColourSource((flags & 0x20) != 0, U32At(c, m_kind == kXYGraph ? 24 : 32)));
      info.marker = layer->GetMarker();
      m_curves.push_back(layer);
      // Only a plain pointer goes into the drawing list; m_curves shares ownership of the layer
      // and keeps it alive.
      m_drawables.push_back(layer.get());
    } else {
      KPN_LOG(kq::Logger::Log::Warning, "Graph") << "Curve " << i << " names a Y axis the graph has not\n";
    }
    // Added even when no layer was made, so that an index into m_curveInfos remains the curve's
    // place in the record.
    m_curveInfos.push_back(info);
  }
}

// --- the recording side ---------------------------------------------------------------

void Graph::PostNewData() {
  // A detached graph has no Life, so nothing is queued until Attach creates a new one.
  if (!m_life) return;
  CGUICommandHandler::Instance().AddCommand(
      std::make_shared<GraphCommand>(std::weak_ptr<void>(m_life), &m_life->graph, false));
}

void Graph::PostRestart() {
  if (!m_life) return;
  CGUICommandHandler::Instance().AddCommand(
      std::make_shared<GraphCommand>(std::weak_ptr<void>(m_life), &m_life->graph, true));
}

void Graph::SetBusy(bool busy) {
  m_busy = busy;
  // Only the end of the busy state asks for a redraw; while busy, DoDraw leaves the curves out.
  if (!busy) Invalidate();
}

void Graph::Invalidate() { InvalidateArea(); }

void Graph::SetAutoScale(bool on) {
  for (GraphAxis* axis : m_autoScale) axis->SetAxisAutoScale(on);
  Invalidate();
}

void Graph::AutoScaleOff() {
  for (GraphAxis* axis : m_autoScale) axis->SetAxisAutoScale(false);
  Invalidate();
}

// Appends in order and skips names already present, so several graphs can add to one list.
void Graph::AppendCurveNames(std::vector<std::string>& names) const {
  for (const std::string& name : m_curveNames)
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
}

double Graph::GetStartTime() const { return m_xAxis ? m_xAxis->State().rangeMin : 0.0; }
double Graph::GetStopTime() const { return m_xAxis ? m_xAxis->State().rangeMax : 0.0; }
double Graph::GetRulerTime() const { return m_ruler ? m_ruler->GetTime() : 0.0; }

namespace {
uint64_t ToU64(double v) {
  // Written as a negated test so that NaN gives 0, as zero and negative values do.
  if (!(v > 0.0)) return 0;
  // The constant rounds to 2^64 as a double, so any value that would not fit is caught before the
  // cast. Smaller values lose their fraction: 1234.9 gives 1234.
  if (v >= 18446744073709551615.0) return UINT64_MAX;
  return static_cast<uint64_t>(v);
}
}  // namespace

// Copies the axis range and the ruler time into the value objects that others read. It has to run
// after each change of the axes or the ruler, or those values stay behind the picture.
void Graph::RefreshTimeRange() {
  if (m_kind == kTimeGraph && m_xAxis) {
    m_startValue->Set(ToU64(m_xAxis->State().rangeMin));
    m_stopValue->Set(ToU64(m_xAxis->State().rangeMax));
  }
  if (m_kind != kXYGraph && m_ruler) m_rulerValue->Set(ToU64(m_ruler->GetTime()));
  Invalidate();
}

bool Graph::GetAutoscroll() const { return m_autoscrollValue->AsBool(); }

void Graph::SetAutoscroll(bool on) { m_autoscrollValue->Set(static_cast<unsigned char>(on ? 1 : 0)); }

void Graph::SetRulerTime(double time) {
  // Sets only the published value and does not move the ruler; the next RefreshTimeRange writes
  // the ruler's own time over it.
  if (m_kind != kXYGraph && m_rulerValue) m_rulerValue->Set(ToU64(time));
}

void Graph::Attach() {
  if (!m_data || m_attached) return;
  // Detach dropped the Life, so a graph that is attached again needs a new one before it can post
  // commands.
  if (!m_life) m_life = std::make_shared<Life>(Life{this});
  m_attached = true;
  m_data->AttachControl(this, m_viewer);
  RefreshTimeRange();
  // A curve list linked to this graph shows and switches its curves; the
  // graph's own visibility tags then stand back.
  auto* screen = dynamic_cast<ScreenContainer*>(GetOwner());
  m_companion = screen ? FindGraphScrollArea(*screen, uint32_t(GetIndex())) : nullptr;
  // Forced, because no tag has changed yet and the current values must be applied once. With a
  // companion found above, the call returns without effect.
  ApplyCurveVisibilityTags(nullptr, true);
}

void Graph::Detach() {
  if (!m_data || !m_attached) return;
  m_data->DetachControl(this, m_viewer);
  m_attached = false;
  m_companion = nullptr;
  // Commands posted before the detach must not run on a detached graph.
  m_life.reset();
}

void Graph::OnRestart() {
  for (GraphAxis* axis : m_autoScale) axis->SetAxisAutoScale(true);
  Invalidate();
  // Zoom and scrolling are reset without a refresh of their own; the single Relayout below covers
  // both and must come after them.
  ResetZoom(kNoPosition, kNoPosition, false);
  if (m_xAxis) m_xAxis->ScrollToOldest(true);
  Relayout();
  RefreshTimeRange();
  m_busy = false;
  Invalidate();
}

void Graph::OnNewData() {
  if (m_kind == kTimeGraph && m_block) {
    Trend::GraphDataSeries* times = m_block->GetTimeStampSeries(false);
    // A count of exactly 1 means the first sample of a recording, so the view goes to the start.
    // The refresh is left to the two calls below, and following stays as it is.
    if (times && times->GetCount() == 1) ScrollToStart(false, false);
  }
  Relayout();
  RefreshTimeRange();
}

// --- curves -------------------------------------------------------------------------

bool Graph::IsCurveVisible(uint32_t curve) const { return curve < kCurveBits && m_visible.test(curve); }
void Graph::ShowCurve(uint32_t curve) {
  if (curve < kCurveBits) m_visible.set(curve);
}
void Graph::HideCurve(uint32_t curve) {
  if (curve < kCurveBits) m_visible.reset(curve);
}
void Graph::ToggleCurve(uint32_t curve) {
  if (curve < kCurveBits) m_visible.flip(curve);
}
uint8_t Graph::GetCurveFlags(uint32_t curve) const {
  return curve < m_curveInfos.size() ? m_curveInfos[curve].flags : 0;
}
// Numbers the curves by their order among the drawables, just as DoDraw does, so both agree on
// which one a visibility bit means.
uint16_t Graph::CountVisibleCurves() const {
  uint16_t n = 0;
  uint32_t c = 0;
  for (GraphElement* e : m_drawables) {
    if (!e->IsCurve()) continue;
    if (IsCurveVisible(c)) ++n;
    ++c;
  }
  return n;
}

void Graph::ApplyCurveVisibilityTags(const DataModel::DataAbs* data, bool force) {
  if (!m_data || m_companion) return;
  bool applied = false;
  for (uint32_t i = 0; i < m_data->GetSeriesCount() && i < m_curveInfos.size(); ++i) {
    const GraphCurveInfo& info = m_curveInfos[i];
    if (!info.visibilityTag || !(info.flags & 0x40)) continue;
    if (!force && !Concerns(info.visibilityTag, data)) continue;
    // Bit 0x40 enables the tag and bit 0x80 inverts it. With 0x80 clear, a true tag shows the
    // curve and a false one hides it; with 0x80 set, a true tag hides it.
    if (info.visibilityTag->AsBool() == ((info.flags & 0x80) != 0))
      HideCurve(i);
    else
      ShowCurve(i);
    applied = true;
  }
  if (applied) RefreshTimeRange();
}

void Graph::OnTagChanged(DataModel::DataAbs* data) {
  const bool geometry = ApplyGeometryTags(data, false);
  ApplyStateConditions(data, false);
  const bool visibility = ApplyVisibilityConditions(data, false);
  // The layout is only marked here and done by the next DoDraw, so several changes in a row cost
  // one layout.
  if (geometry || visibility) m_relayoutNeeded = true;
  // The position or visibility behind an open menu has changed, so it is closed.
  if (visibility && m_menu && m_menu->IsOpen()) {
    m_menu->Close();
    Invalidate();
  }
  ApplyCurveVisibilityTags(data, false);
  Value* tag = nullptr;
  for (Value* t : m_subscribed)
    if (Concerns(t, data)) tag = t;
  if (tag)
    for (GraphElement* e : m_drawables)
      if (e->CheckTag(tag)) m_relayoutNeeded = true;
  // Redraws for any tag, including those that need no new layout, such as a colour.
  Invalidate();
}

// --- menu hooks --------------------------------------------------------------------

void Graph::ClearPendingPress() {
  m_pressPending = false;
  m_pressX = m_pressY = 0;
}

void Graph::OnMenuActivity(bool refresh) {
  if (m_menu && m_menu->IsOpen()) {
    // An open menu is kept open and the times are published whatever refresh says; refresh matters
    // only when it is closed.
    m_menu->KeepOpen();
    RefreshTimeRange();
  } else if (refresh) {
    RefreshTimeRange();
  }
}

void Graph::InvalidateMenuHost() {
  if (m_companion && m_menu && m_menu->IsOpen()) m_companion->InvalidateArea();
}

// --- layout and drawing --------------------------------------------------------------

CGUIRect Graph::GetContentRect(bool relative) const {
  CGUIRect r = relative ? GetRelRect() : GetAbsRect();
  // The border is taken off all four sides; without a frame the content is the whole control.
  const int32_t border = m_frame ? m_frame->GetBorderWidth() : 0;
  return CGUIRect(r.GetX1() + border, r.GetY1() + border, r.GetX2() - border, r.GetY2() - border);
}

void Graph::Layout(const CGUIRect& content, const CGUIRect& rel) {
  GraphScale* x = m_xAxis ? &m_xAxis->GetScale() : nullptr;
  GraphScale* left = m_leftAxis ? &m_leftAxis->GetScale() : nullptr;
  GraphScale* right = m_rightAxis ? &m_rightAxis->GetScale() : nullptr;
  const int32_t xe = x ? x->GetEndMargin() : 0;
  const int32_t lv = left ? std::max(left->GetEndMargin(), kMinRoom) : 0;
  const int32_t rv = right ? std::max(right->GetEndMargin(), kMinRoom) : 0;
  // Both value axes share the larger end margin so that their plots have the same top and bottom.
  // With 6 and 10 pixels, 10 are left free at the top; an X axis that needs 20 raises the bottom
  // edge by 20.
  const int32_t m = std::max(lv, rv);
  const int32_t top = content.GetY1() + m;
  const int32_t bottom = content.GetY2() - std::max(xe, m);
  CGUIRect margins(content.GetX1(), top, content.GetX2(), bottom);
  // The value axes are laid out first, with the height fixed, because their start margins decide
  // how much width the X axis gets.
  if (left) left->Relayout(margins);
  if (right) right->Relayout(margins);
  const int32_t lh = left ? left->GetStartMargin() : 0;
  const int32_t rh = right ? right->GetStartMargin() : 0;
  int32_t xh = x ? std::max(x->GetStartMargin(), kMinRoom) : kMinRoom;
  auto Horizontal = [&]() {
    margins = CGUIRect(content.GetX1() + std::max(xh, lh), top, content.GetX2() - std::max(xh, rh), bottom);
    if (x) x->Relayout(margins);
  };
  Horizontal();
  if (x) {
    // Laying out the X axis can enlarge its own start margin, for example from 4 to 12 pixels. The
    // width is then taken again once with the larger value; a smaller one is ignored, so the step
    // cannot swing back and forth.
    const int32_t again = std::max(x->GetStartMargin(), kMinRoom);
    if (again > xh) {
      xh = again;
      Horizontal();
    }
  }
  // When the margins are larger than the control the corners would change places; sorting them
  // keeps the rectangle upright.
  auto Ordered = [](int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    return CGUIRect(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
  };
  m_plot = Ordered(margins.GetX1(), margins.GetY1(), margins.GetX2(), margins.GetY2());
  m_relPlot = Ordered(rel.GetX1() + std::max(xh, lh), rel.GetY1() + m, rel.GetX2() - std::max(xh, rh),
                      rel.GetY2() - std::max(xe, m));
}

void Graph::Relayout() {
  Layout(GetContentRect(false), GetContentRect(true));
  // Remembered so that DoDraw can tell when the control has moved since the last layout.
  m_lastRect = GetAbsRect();
}

eC_Bool Graph::DoDraw() {
  const bool busy = m_busy || (m_data && m_data->IsBusy());
  GraphRects rects;
  rects.absContent = GetContentRect(false);
  rects.relContent = GetContentRect(true);
  double minimum = 0.0, maximum = 0.0;
  if (!busy && m_data) {
    const CGUIRect now = GetAbsRect();
    if (m_relayoutNeeded || now.GetX1() != m_lastRect.GetX1() || now.GetY1() != m_lastRect.GetY1()) {
      Relayout();
      // Clears the marks of this layout, so that a mark found at the end of the drawing was set
      // after it.
      for (GraphAxis* a : {m_xAxis.get(), m_leftAxis.get(), m_rightAxis.get()})
        if (a) a->GetScale().ClearChanged();
    }
  }
  rects.absPlot = m_plot;
  rects.relPlot = m_relPlot;
  // Runs over all elements before any is drawn, since Prepare needs the common minimum and maximum
  // of the whole graph.
  if (!busy && m_data)
    for (GraphElement* e : m_drawables) {
      e->Arrange(rects);
      e->CollectRange(minimum, maximum);
    }
  DrawState();
  if (!m_data) return true;
  DrawRenderer::FillRect(m_plot.GetX1(), m_plot.GetY1(), m_plot.GetX2(), m_plot.GetY2(), m_plotColour);
  const uint32_t visible = CountVisibleCurves();
  // Emptied before the curves are drawn, so that AutoRange below works on this pass and not on
  // older values.
  if (!busy)
    for (GraphAxis* a : m_autoScale) a->GetScale().ResetObserved();
  if (m_kind == kSampleGraph && m_ruler) m_ruler->SetSampleGraph(true);
  const bool dataArray = m_block == nullptr;
  // c numbers all curves and v only the drawn ones. With curves 0 to 2 and curve 1 hidden, curve 2
  // is drawn with c = 2 and v = 1, out of 2 visible.
  uint32_t c = 0, v = 0;
  for (GraphElement* e : m_drawables) {
    // Only sources without a recording block are polled here; block graphs hear of new data
    // through posted commands.
    if (dataArray) e->UpdateFromSource();
    if (!e->IsCurve()) {
      if (!e->Draw(visible, v, rects)) return false;
      continue;
    }
    // While busy, the axes and the ruler are still drawn but the curves are not.
    if (busy) {
      ++c;
      continue;
    }
    e->Prepare(m_plot, m_relayoutNeeded, minimum, maximum);
    if (IsCurveVisible(c)) {
      if (!e->Draw(visible, v, rects)) return false;
      ++v;
    } else {
      // A hidden curve has been prepared like the others and is told that it was passed over.
      e->Skip();
    }
    ++c;
  }
  DrawStateIndicator();
  if (!busy) {
    // A range needs at least two samples. An axis that changes its range here asks for another
    // draw, because this picture still shows the old one.
    if (m_data->GetCapacity() >= 2)
      for (GraphAxis* a : m_autoScale)
        if (a->GetScale().AutoRange(m_plot)) Invalidate();
    bool changed = false;
    for (GraphAxis* a : {m_xAxis.get(), m_leftAxis.get(), m_rightAxis.get()})
      if (a && a->GetScale().IsChanged()) changed = true;
    // A scale that changed during the drawing causes a layout next time; otherwise the request is
    // done. While busy the flag is left alone, so a pending layout is not lost.
    m_relayoutNeeded = changed;
  }
  return true;
}

void Graph::DrawStateIndicator() {
  if (!m_indicatorShown || m_block == nullptr) return;
  const int32_t side = kIndicatorPx * kPx;
  const int32_t x1 = m_plot.GetX2() - side, y1 = m_plot.GetY1(), x2 = m_plot.GetX2(), y2 = m_plot.GetY1() + side;
  // Keeps the colour of the record but replaces its top byte with 0xC0.
  const uint32_t colour = (m_indicatorColour & 0x00FFFFFFu) | 0xC0000000u;
  DrawRenderer::FillRect(x1, y1, x2, y2, kIndicatorFill);
  DrawRenderer::DrawRect(x1, y1, x2, y2, colour, kPx);
  // A stopped recording shows a filled square, inset by 4 pixels; a running one shows a triangle
  // that points right.
  if (!m_block->IsRecording()) {
    DrawRenderer::FillRect(x1 + 4 * kPx, y1 + 4 * kPx, x2 - 4 * kPx, y2 - 4 * kPx, colour);
    return;
  }
  const int32_t a = x1 + 3 * kPx, b = y1 + 3 * kPx, c = x2 - 3 * kPx, d = y2 - 3 * kPx;
  // The first corner is repeated so that the polyline closes; the polygon uses only the first
  // three points.
  const Rnd::FxPoint triangle[4] = {{a, b}, {a, d}, {c, (b + d) / 2}, {a, b}};
  const Rnd::Rect bounds(a, b, c, d);
  // The triangle is an outline only if the indicator shows autoscroll and autoscroll is off.
  if (m_indicatorShowsAutoscroll && !GetAutoscroll())
    DrawRenderer::DrawPolyline(bounds, triangle, 4, colour, 2 * kPx, 0);
  else
    DrawRenderer::DrawPolygon(bounds, triangle, 3, kPx, colour, colour);
}

// --- navigation ------------------------------------------------------------------------

int32_t Graph::PlotWidth() const { return m_plot.GetX2() - m_plot.GetX1(); }
int32_t Graph::PlotHeight() const { return m_plot.GetY2() - m_plot.GetY1(); }

void Graph::ToRelativePosition(int32_t x, int32_t y, int32_t& rx, int32_t& ry) const {
  // Starts at the middle (0.5), which stays for kNoPosition and for points on or outside the plot
  // edge. Y is turned round so that it grows upwards: 50 pixels below the top of a plot 200 high
  // gives 0.75, or 49152.
  rx = ry = 0x8000;
  if (x != kNoPosition && m_plot.GetX1() < x && x < m_plot.GetX2()) rx = Fraction(x - m_plot.GetX1(), PlotWidth());
  if (y != kNoPosition && m_plot.GetY1() < y && y < m_plot.GetY2())
    ry = 0x10000 - Fraction(y - m_plot.GetY1(), PlotHeight());
}

void Graph::Offer(const std::function<bool(GraphTouchElement&)>& call) {
  // The last element registered is asked first, and the first that returns true ends the search.
  for (auto it = m_navigation.rbegin(); it != m_navigation.rend(); ++it)
    if (call(**it)) return;
}

void Graph::RefreshStep() {
  Relayout();
  RefreshTimeRange();
}

void Graph::Scroll(int32_t fx, int32_t fy) {
  // Unlike a drag, this goes to every element, so all axes move together.
  for (GraphTouchElement* e : m_navigation) e->Scroll(fx, fy);
  RefreshStep();
}

void Graph::Zoom(int32_t factor, int32_t x, int32_t y) {
  if (factor == 0) return;
  // Auto scale is switched off first, or the next draw could replace the zoomed range.
  AutoScaleOff();
  int32_t rx, ry;
  ToRelativePosition(x, y, rx, ry);
  for (GraphTouchElement* e : m_navigation) e->Zoom(factor, rx, ry);
  RefreshStep();
}

void Graph::ResetZoom(int32_t x, int32_t y, bool refresh) {
  int32_t rx, ry;
  ToRelativePosition(x, y, rx, ry);
  for (GraphTouchElement* e : m_navigation) e->ResetZoom(rx, ry);
  // OnRestart passes false because it does the refresh itself after further changes.
  if (refresh) RefreshStep();
}

void Graph::ScrollToStart(bool refresh, bool stopFollow) {
  if (m_xAxis) m_xAxis->ScrollToOldest(stopFollow);
  if (refresh) RefreshStep();
}

void Graph::ScrollToEnd() {
  if (m_xAxis) m_xAxis->ScrollToNewest();
  if (m_ruler) m_ruler->RulerToNewest();
  RefreshStep();
}

void Graph::MoveRuler(int32_t fraction) {
  if (!m_ruler) return;
  m_ruler->MoveRuler(fraction);
  RefreshStep();
}

void Graph::StepRuler(bool towardsNewer) {
  if (!m_ruler) return;
  m_ruler->StepRuler(towardsNewer);
  RefreshStep();
}

void Graph::RulerToStart() {
  if (!m_ruler) return;
  // Following is stopped before the ruler moves, so that the axis does not run on to the newest
  // data.
  if (m_xAxis) m_xAxis->SetFollow(false);
  m_ruler->RulerToOldest();
  RefreshStep();
}

void Graph::RulerToEnd() {
  if (!m_ruler) return;
  m_ruler->RulerToNewest();
  RefreshStep();
}

bool Graph::DoButtonDown(const eC_Value& x, const eC_Value& y) {
  m_menu->Cancel();
  // The press is recorded even without touch navigation, since DoClick needs it to arm the menu.
  m_pressPending = true;
  m_pressX = x;
  m_pressY = y;
  if (!m_touchNavigation) return false;
  Offer([&](GraphTouchElement& e) { return e.OnPress(x, y); });
  return true;
}

bool Graph::DoButtonUp(const eC_Value& x, const eC_Value& y) {
  m_menu->Cancel();
  if (m_pressPending) ClearPendingPress();
  if (!m_touchNavigation) return false;
  Offer([&](GraphTouchElement& e) { return e.OnRelease(x, y); });
  RefreshTimeRange();
  return true;
}

bool Graph::DoClick(const eC_Value& x, const eC_Value& y) {
  // Arms the menu only if the finger stayed within 5 pixels in both directions: 4 pixels pass,
  // exactly 5 do not.
  if (m_pressPending && std::abs(x - m_pressX) < 5 * kPx && std::abs(y - m_pressY) < 5 * kPx) m_menu->Arm();
  if (m_pressPending) ClearPendingPress();
  if (!m_touchNavigation) return false;
  Offer([&](GraphTouchElement& e) { return e.OnClick(x, y); });
  RefreshTimeRange();
  return true;
}

eC_Bool Graph::DoDoubleClick(const eC_Value& x, const eC_Value& y) {
  // The first click may have armed the menu; the double click takes that back.
  m_menu->Cancel();
  ClearPendingPress();
  if (!m_touchNavigation) return false;
  AutoScaleOff();
  int32_t rx, ry;
  ToRelativePosition(x, y, rx, ry);
  Offer([&](GraphTouchElement& e) { return e.ToggleZoom(rx, ry); });
  RefreshStep();
  return true;
}

bool Graph::DoDrag(const eC_Value& dx, const eC_Value& dy, const eC_Value& x, const eC_Value& y) {
  if (!m_touchNavigation) return false;
  // The distance becomes a share of the plot: 20 pixels of 200 give 6553. dy is negated because
  // screen Y grows downwards and the axis upwards.
  const int32_t fx = Fraction(dx, PlotWidth()), fy = Fraction(-dy, PlotHeight());
  const bool inGesture = IsInGesture();
  Offer([&](GraphTouchElement& e) { return e.Drag(fx, fy, x, y, inGesture); });
  RefreshStep();
  return true;
}

eC_Bool Graph::DoScale(const eC_Value& x, const eC_Value& y, const eC_Value& factor) {
  if (!m_touchNavigation) return false;
  // The kit's own scale event goes the way of a pinch whose centre does not move.
  OnPinch(x, y, factor, 0, 0);
  return true;
}

void Graph::OnPinch(int32_t x, int32_t y, int32_t factor, int32_t dx, int32_t dy) {
  if (!m_touchNavigation) return;
  const int32_t fx = Fraction(dx, PlotWidth()), fy = Fraction(-dy, PlotHeight());
  AutoScaleOff();
  int32_t rx, ry;
  ToRelativePosition(x, y, rx, ry);
  // Only one element takes the pinch. The factor is the old distance over the new one, so
  // spreading fingers give less than 0x10000.
  Offer([&](GraphTouchElement& e) { return e.GestureZoom(rx, ry, factor, fx, fy); });
  RefreshStep();
}

void Graph::OnGestureState(int32_t) {
  // Reached from ResetGesture; a press that became a gesture must not count as a click later.
  ClearPendingPress();
  if (!m_touchNavigation) return;
  Offer([](GraphTouchElement& e) { return e.GestureEnd(); });
  RefreshTimeRange();
}

void Graph::OnPan(int32_t x, int32_t y, int32_t info, int32_t distance) {
  if (!m_touchNavigation) return;
  const int32_t fx = Fraction(distance, PlotWidth());
  // Only the horizontal share is computed; the vertical one is passed as 0, and the direction code
  // goes on unchanged.
  Offer([&](GraphTouchElement& e) { return e.GesturePan(x, y, info, fx, 0); });
}

}  // namespace Controls
}  // namespace KPN
