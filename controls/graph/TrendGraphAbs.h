// The operations of a trend graph control that the graph special functions,
// the graph menu and the link registry call (GUI thread only). Positions
// and fractions are 16.16 values; -1 (the raw word) as a position means
// "no position", which the graph reads as the plot's centre.
#pragma once

#include "controls/graph/GraphAbs.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Value;
class CGUIObject;

namespace Trend {
class GraphBlock;
class GraphData;
}  // namespace Trend

namespace KPN {
namespace Controls {

class GraphCurveMarker;
class ScreenContainerAbs;

// What the graph keeps of each curve for its menu's curve entries.
struct GraphCurveInfo {
  // Borrowed from the curve layer; null when the curve shows no markers.
  const GraphCurveMarker* marker = nullptr;
  uint8_t flags = 0;
  uint32_t colour = 0;
  uint8_t lineWidth = 0;
  uint32_t word = 0;
  // Null when the record names no visibility tag.
  Value* visibilityTag = nullptr;
};

class TrendGraphAbs : public GraphAbs {
 public:
  static constexpr uint32_t kCurveBits = 255;
  static constexpr int32_t kNoPosition = -1;

  // Kind of graph.
  virtual bool IsTimeGraph() const = 0;
  virtual bool IsSampleGraph() const = 0;
  virtual bool IsXYGraph() const = 0;
  // Shows the graph block's viewer buffer (record byte 5 is 1).
  virtual bool IsViewer() const = 0;
  virtual bool HasRuler() const = 0;

  // The graph block in graph-block mode, else the data array; null when
  // the graph has no data source.
  virtual Trend::GraphData* GetDataSource() = 0;
  // The graph block in graph-block mode, else null.
  virtual Trend::GraphBlock* GetGraphBlock() = 0;
  // The object id of the screen object (the graph's index on its screen).
  virtual uint32_t GetObjectIndex() const = 0;
  // The kit object of the control (its rectangle, its parent).
  virtual CGUIObject& GetGuiObject() = 0;
  virtual ScreenContainerAbs* GetOwner() const = 0;

  // Navigation; every operation ends with a relayout and a refresh of the
  // time values (the ruler operations only when the graph has a ruler).
  virtual void Scroll(int32_t fractionX, int32_t fractionY) = 0;
  // factor below 1.0 zooms in; 0 does nothing.
  virtual void Zoom(int32_t factor, int32_t x, int32_t y) = 0;
  virtual void ResetZoom(int32_t x, int32_t y, bool refresh) = 0;
  virtual void ScrollToStart(bool refresh, bool stopFollow) = 0;
  virtual void ScrollToEnd() = 0;
  virtual void MoveRuler(int32_t fraction) = 0;
  // towardsNewer false: one sample older.
  virtual void StepRuler(bool towardsNewer) = 0;
  virtual void RulerToStart() = 0;
  virtual void RulerToEnd() = 0;
  // Runs the restart of the recording on the GUI thread now (automatic
  // scaling back on, zoom reset, oldest sample shown).
  virtual void OnRestart() = 0;
  virtual void OnNewData() = 0;

  // Curve visibility: 255 bits, numbers of 255 or more read as hidden and
  // are ignored by the setters. Nothing is redrawn.
  virtual bool IsCurveVisible(uint32_t curve) const = 0;
  virtual void ShowCurve(uint32_t curve) = 0;
  virtual void HideCurve(uint32_t curve) = 0;
  virtual void ToggleCurve(uint32_t curve) = 0;
  virtual uint8_t GetCurveFlags(uint32_t curve) const = 0;
  virtual uint16_t CountVisibleCurves() const = 0;
  virtual const std::vector<GraphCurveInfo>& GetCurveInfos() const = 0;
  // The curve names of a viewer graph (empty otherwise).
  virtual const std::vector<std::string>& GetCurveNames() const = 0;

  // The values that linked buttons show: autoscroll state (unsigned char),
  // start, stop and ruler time (unsigned 64-bit milliseconds).
  virtual const std::shared_ptr<Value>& GetAutoscrollValue() const = 0;
  virtual const std::shared_ptr<Value>& GetStartTimeValue() const = 0;
  virtual const std::shared_ptr<Value>& GetStopTimeValue() const = 0;
  virtual const std::shared_ptr<Value>& GetRulerTimeValue() const = 0;
  virtual double GetStartTime() const = 0;
  virtual double GetStopTime() const = 0;
  virtual double GetRulerTime() const = 0;

  // Menu support: record byte 6 (which buttons), byte 28 (colour), byte 4
  // bit 2 (allowed).
  virtual uint8_t GetMenuButtons() const = 0;
  virtual uint32_t GetMenuColour() const = 0;
  virtual bool IsMenuAllowed() const = 0;
  // A tap is pressed and not yet released or clicked.
  virtual bool IsPressPending() const = 0;
  virtual void ClearPendingPress() = 0;
  // The menu's items report use: keeps an open menu open and refreshes.
  virtual void OnMenuActivity(bool refresh) = 0;
  // With the menu open: redraws the companion control (legend) if any.
  virtual void InvalidateMenuHost() = 0;
  // Buttons linked to this graph (not owned); emptied at destruction.
  virtual void AddLinkedItem(void* item) = 0;
};

}  // namespace Controls
}  // namespace KPN
