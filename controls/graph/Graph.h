// The trend graph control (screen item `ItemType::TrendGraph`): curves of one data
// source (a graph block's live or viewer samples, or a graph data array)
// in a plot area framed by an X axis (time, sample or value axis), up to two
// Y axes, a ruler and a state indicator. It lays its parts out, drives their
// drawing and hands them touches, gestures and the special functions'
// navigation; updates from the recording threads reach it through posted
// commands that never outlive it.
#pragma once

#include "controls/graph/GestureControl.h"
#include "controls/graph/GraphCurveLayer.h"
#include "controls/graph/GraphHooks.h"
#include "controls/graph/TrendGraphAbs.h"
#include "controls/foundation/TableColors.h"
#include "trend/GraphData.h"

#include <bitset>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class GraphBlockManager;
class ValueStoreAbs;

namespace KPN {
namespace Controls {

class GraphAxis;
class GraphRuler;
class Layer;
class LinkedTextList;

// What a graph takes from its process.
struct GraphEnvironment {
  ::GraphBlockManager* blocks = nullptr;
  // The project's tag array table (data-array graphs).
  std::vector<Trend::TagArrayEntry> tagArrays;
  const TableColors* frameSettings = nullptr;
  // Texts of the project by id (time format names, series names).
  std::function<std::string(uint32_t)> projectText;
  // Raises a system message: error text and code (-1: none).
  std::function<void(const std::string&, int64_t)> systemMessage;
  uint32_t clickDelayMs = 300;
  // The screen of kind one shows the newest span and does not follow.
  bool kindOne = false;
  // A web process: line curves without limit bands.
  bool web = false;
  // Tags are looked up here; null: the process's value store.
  ValueStoreAbs* store = nullptr;
};

class Graph : public GestureControl, public TrendGraphAbs {
 public:
  static constexpr size_t kRecordSize = 256;
  static constexpr size_t kCurveRecordSize = 40;
  static constexpr size_t kXYCurveRecordSize = 32;
  static constexpr uint32_t kMenuCloseMs = 3000;
  static constexpr int32_t kIndicatorPx = 18;

  enum Kind { kTimeGraph, kSampleGraph, kXYGraph };
  static Kind KindOf(const uint8_t* record);

  // header: the 104-byte control property record; record: the 256-byte
  // graph record; curves: the curve records that follow it. A missing data
  // source raises its system message and leaves an empty graph that draws
  // its frame and background only.
  Graph(CGUICompositeObject* parent, ScreenContainerAbs* owner, const GraphEnvironment& environment,
        const uint8_t* header, const std::vector<uint8_t>& record, const std::vector<uint8_t>& curves);
  ~Graph() override;

  // GraphControlAbs (recording side)
  void PostNewData() override;
  void PostRestart() override;
  void SetBusy(bool busy) override;
  void SetAutoScale(bool on) override;
  void Invalidate() override;
  void AppendCurveNames(std::vector<std::string>& names) const override;
  void RefreshTimeRange() override;

  // GraphAbs
  bool GetAutoscroll() const override;
  void SetAutoscroll(bool on) override;
  uint8_t GetCurveStyle() const override { return m_curveStyle; }
  void Relayout() override;
  void SetRulerTime(double time) override;

  // TrendGraphAbs
  bool IsTimeGraph() const override { return m_kind == kTimeGraph; }
  bool IsSampleGraph() const override { return m_kind == kSampleGraph; }
  bool IsXYGraph() const override { return m_kind == kXYGraph; }
  bool IsViewer() const override { return m_viewer; }
  bool HasRuler() const override { return m_ruler != nullptr; }
  Trend::GraphData* GetDataSource() override { return m_data.get(); }
  Trend::GraphBlock* GetGraphBlock() override { return m_block; }
  uint32_t GetObjectIndex() const override { return m_objectIndex; }
  using GestureControl::GetGuiObject;
  CGUIObject& GetGuiObject() override { return *this; }
  ScreenContainerAbs* GetOwner() const override { return Control::GetOwner(); }
  void Scroll(int32_t fractionX, int32_t fractionY) override;
  void Zoom(int32_t factor, int32_t x, int32_t y) override;
  void ResetZoom(int32_t x, int32_t y, bool refresh) override;
  void ScrollToStart(bool refresh, bool stopFollow) override;
  void ScrollToEnd() override;
  void MoveRuler(int32_t fraction) override;
  void StepRuler(bool towardsNewer) override;
  void RulerToStart() override;
  void RulerToEnd() override;
  void OnRestart() override;
  void OnNewData() override;
  bool IsCurveVisible(uint32_t curve) const override;
  void ShowCurve(uint32_t curve) override;
  void HideCurve(uint32_t curve) override;
  void ToggleCurve(uint32_t curve) override;
  uint8_t GetCurveFlags(uint32_t curve) const override;
  uint16_t CountVisibleCurves() const override;
  const std::vector<GraphCurveInfo>& GetCurveInfos() const override { return m_curveInfos; }
  const std::vector<std::string>& GetCurveNames() const override { return m_curveNames; }
  const std::shared_ptr<Value>& GetAutoscrollValue() const override { return m_autoscrollValue; }
  const std::shared_ptr<Value>& GetStartTimeValue() const override { return m_startValue; }
  const std::shared_ptr<Value>& GetStopTimeValue() const override { return m_stopValue; }
  const std::shared_ptr<Value>& GetRulerTimeValue() const override { return m_rulerValue; }
  double GetStartTime() const override;
  double GetStopTime() const override;
  double GetRulerTime() const override;
  uint8_t GetMenuButtons() const override { return m_menuButtons; }
  uint32_t GetMenuColour() const override { return m_menuColour; }
  bool IsMenuAllowed() const override { return m_menuAllowed; }
  bool IsPressPending() const override { return m_pressPending; }
  void ClearPendingPress() override;
  void OnMenuActivity(bool refresh) override;
  void InvalidateMenuHost() override;
  void AddLinkedItem(void* item) override { m_linkedItems.push_back(item); }

  // Screen activation: attached to the data source, which then posts.
  void OnScreenActivated() override { Attach(); }
  void OnScreenLeft() override { Detach(); }
  void Attach();
  void Detach();
  bool IsAttached() const { return m_attached; }

  void OnTagChanged(DataModel::DataAbs* data) override;
  void ApplyCurveVisibilityTags(const DataModel::DataAbs* data, bool force);

  // Drawing (the kit's draw notification) and layout.
  eC_Bool DoDraw() override;
  void Layout(const CGUIRect& absContent, const CGUIRect& relContent);
  CGUIRect GetContentRect(bool relative) const;
  void DrawStateIndicator();
  const CGUIRect& GetPlotRect() const { return m_plot; }
  bool IsRelayoutNeeded() const { return m_relayoutNeeded; }

  // Input.
  bool DoButtonDown(const eC_Value& x, const eC_Value& y) override;
  bool DoButtonUp(const eC_Value& x, const eC_Value& y) override;
  bool DoClick(const eC_Value& x, const eC_Value& y) override;
  bool DoDrag(const eC_Value& dx, const eC_Value& dy, const eC_Value& x, const eC_Value& y) override;
  eC_Bool DoDoubleClick(const eC_Value& x, const eC_Value& y) override;
  eC_Bool DoScale(const eC_Value& x, const eC_Value& y, const eC_Value& factor) override;
  void OnPinch(int32_t x, int32_t y, int32_t factor, int32_t dx, int32_t dy) override;
  void OnGestureState(int32_t state) override;
  void OnPan(int32_t x, int32_t y, int32_t info, int32_t distance) override;
  // 0.5 for no position and for positions on or outside the plot's edges;
  // y counts from the bottom.
  void ToRelativePosition(int32_t x, int32_t y, int32_t& rx, int32_t& ry) const;

  GraphAxis* GetXAxis() const { return m_xAxis.get(); }
  GraphAxis* GetLeftAxis() const { return m_leftAxis.get(); }
  GraphAxis* GetRightAxis() const { return m_rightAxis.get(); }
  GraphRuler* GetRuler() const { return m_ruler.get(); }
  const std::vector<std::shared_ptr<GraphCurveLayer>>& GetCurves() const { return m_curves; }
  bool IsBusy() const { return m_busy; }
  GraphMenuToggleAbs& GetMenuToggle() { return *m_menu; }

 private:
  struct Life;
  void BindDataSource(const uint8_t* record, const uint8_t* curves, uint32_t count, size_t curveSize);
  void BuildAxes(const uint8_t* record);
  void BuildCurves(const uint8_t* record, const uint8_t* curves, uint32_t count, size_t curveSize);
  void RegisterElement(GraphElement* element, GraphTouchElement* touch, bool autoScale, GraphAxis* axis);
  void Offer(const std::function<bool(GraphTouchElement&)>& call);
  void RefreshStep();
  void AutoScaleOff();
  Trend::GraphDataSeries* Channel0();
  Trend::GraphDataSeries* FindSeries(uint32_t id);
  void Subscribe(Value* tag);
  int32_t PlotWidth() const;
  int32_t PlotHeight() const;

  GraphEnvironment m_env;
  Kind m_kind;
  // The axes keep pointers into it (label styles).
  std::vector<uint8_t> m_record;
  std::shared_ptr<Life> m_life;
  std::unique_ptr<Trend::GraphData> m_data;
  Trend::GraphBlock* m_block = nullptr;
  std::unique_ptr<GraphAxis> m_xAxis, m_leftAxis, m_rightAxis;
  std::unique_ptr<GraphRuler> m_ruler;
  std::vector<std::shared_ptr<GraphCurveLayer>> m_curves;
  std::shared_ptr<GraphCurveShared> m_curveShared;
  std::vector<GraphElement*> m_drawables;
  std::vector<GraphTouchElement*> m_navigation;
  std::vector<GraphAxis*> m_autoScale;
  std::bitset<kCurveBits> m_visible;
  std::vector<GraphCurveInfo> m_curveInfos;
  std::vector<std::string> m_curveNames;
  std::vector<Value*> m_subscribed;
  std::vector<void*> m_linkedItems;
  std::shared_ptr<Value> m_autoscrollValue, m_startValue, m_stopValue, m_rulerValue;
  std::unique_ptr<GraphMenuToggleAbs> m_menu;
  // The curve list linked to this graph on its screen, found at attach.
  LinkedTextList* m_companion = nullptr;
  Layer* m_frame = nullptr;
  CGUIRect m_plot;
  CGUIRect m_relPlot;
  CGUIRect m_lastRect;
  uint32_t m_objectIndex = 0;
  uint32_t m_curveCount = 0;
  uint32_t m_plotColour = 0;
  uint32_t m_indicatorColour = 0;
  uint32_t m_menuColour = 0;
  uint8_t m_menuButtons = 0;
  uint8_t m_curveStyle = 0;
  int32_t m_pressX = 0, m_pressY = 0;
  bool m_viewer = false;
  bool m_touchNavigation = false;
  bool m_menuAllowed = false;
  bool m_indicatorShown = false;
  bool m_indicatorShowsAutoscroll = false;
  bool m_pressPending = false;
  bool m_relayoutNeeded = true;
  bool m_busy = false;
  bool m_attached = false;
};

}  // namespace Controls
}  // namespace KPN
