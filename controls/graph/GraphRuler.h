// The ruler of a time or sample graph: a line (or translucent band) at one
// time of the X axis that rests on a sample. The user drags it or moves it
// by special functions; its time goes to the graph control and, as text,
// to an optional string tag, and an optional bool tag switches it.
#pragma once

#include "controls/graph/GraphElement.h"
#include "tags/store/UpdateObserver.h"

#include <cstdint>

class Value;
class ValueStoreAbs;

namespace Trend {
class GraphDataSeries;
}

namespace KPN {
namespace Controls {

class GraphAbs;
class GraphAxis;
class ScreenContainerAbs;

class GraphRuler : public UpdateObserver, public GraphElement, public GraphTouchElement {
 public:
  // Offsets in the 256-byte graph record.
  enum RecordOffset {
    kSaveTimeTagOffset = 240,
    kEnableTagOffset = 244,
    kEnableModeOffset = 248,
    kWidthOffset = 249,
    kColourOffset = 252,
  };
  static constexpr uint32_t kGrabColour = 0xFF800000u;
  static constexpr uint32_t kNoTag = 0xFFFFFFFFu;

  // Throws Exception "Graph ruler: Enable tag not found" or "Graph ruler:
  // Save time tag not found" for a tag the store does not have. Tags are
  // subscribed through the owner; store null: the process's value store.
  GraphRuler(const uint8_t* record, int64_t samplePeriodMs, bool integerTimes, GraphAbs* graph,
             ScreenContainerAbs* owner, GraphAxis* xAxis, Trend::GraphDataSeries* series,
             ValueStoreAbs* store = nullptr);
  ~GraphRuler() override;

  // Sample index at the time, -1 for none.
  int32_t NearestIndex(double t) const;
  void PublishTime();
  void StepRuler(bool towardsNewer);
  void RulerToOldest();
  void RulerToNewest();
  void MoveRuler(int32_t fraction);
  bool GrabRuler(int32_t press);
  bool DragRuler(int32_t delta);
  bool ReleaseRuler();
  void PrepareRuler();
  void SetBandWidth(int32_t width);
  void SetSampleGraph(bool on) { m_sampleGraph = on; }

  // GraphElement
  void Arrange(const GraphRects&) override { PrepareRuler(); }
  bool Draw(uint32_t visible, uint32_t index, const GraphRects& rects) override;
  void UpdateFromSource() override;

  // GraphTouchElement
  bool OnClick(int32_t, int32_t) override { return ReleaseRuler(); }
  bool OnPress(int32_t x, int32_t) override { return GrabRuler(x); }
  bool OnRelease(int32_t x, int32_t y) override { return OnClick(x, y); }
  bool Drag(int32_t fractionX, int32_t, int32_t, int32_t, bool) override { return DragRuler(fractionX); }
  bool GesturePan(int32_t, int32_t, int32_t, int32_t, int32_t) override { return m_grabbed; }

  // UpdateObserver: the enable tag.
  void OnTagChanged(DataModel::DataAbs* data) override;

  bool IsEnabled() const { return m_enabled; }
  bool IsGrabbed() const { return m_grabbed; }
  bool IsBandMode() const { return m_bandMode; }
  bool IsSampleGraph() const { return m_sampleGraph; }
  double GetTime() const { return m_time; }
  void SetTime(double time) { m_time = time; }
  int32_t GetIndex() const { return m_index; }

 private:
  double Position(int32_t i) const;
  uint32_t Count() const;
  void KeepVisible();
  // Puts a ruler that lies beyond the edge of the X range on the sample at
  // that edge (towardsOlder: +1 at the newer end, -1 at the older one).
  void SnapInside(double edge, int towardsOlder);

  bool m_enabled = false;
  bool m_bandMode = false;
  bool m_snapPending = true;
  Value* m_enableTag = nullptr;
  Value* m_saveTimeTag = nullptr;
  uint32_t m_colour;
  uint32_t m_grabColour = kGrabColour;
  int32_t m_width;
  int32_t m_grabWidth;
  GraphAbs* m_graph;
  ScreenContainerAbs* m_owner;
  double m_time = 0.0;
  double m_halfPeriod;
  bool m_grabbed = false;
  bool m_integerTimes;
  bool m_sampleGraph = false;
  GraphAxis* m_xAxis;
  Trend::GraphDataSeries* m_series;
  int32_t m_index = -1;
};

}  // namespace Controls
}  // namespace KPN
