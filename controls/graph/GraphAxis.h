// The axes of a trend graph: each draws its line, ticks, grid and labels,
// keeps its range in step with optional limit tags and lets the user pan
// and zoom it, with kinetic scrolling after a fling. GraphValueAxis is a Y
// axis, GraphXValueAxis the X axis of an XY graph, GraphSampleAxis the X
// axis over a data source; the time axis is in GraphTimeAxis.h.
#pragma once

#include "controls/foundation/GraphAxisSettings.h"
#include "controls/foundation/GraphScaleState.h"
#include "controls/foundation/ScreenControl.h"
#include "controls/foundation/TextElement.h"
#include "controls/graph/GraphElement.h"
#include "controls/graph/GraphScale.h"
#include "platform/guikit/CGUIAnimatable.h"
#include "utility/LabelFormatter.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ValueStoreAbs;

namespace Trend {
class GraphDataSeries;
}

namespace KPN {
namespace Controls {

class GraphAbs;

// What the graph control hands every axis.
struct GraphAxisSetup {
  GraphAbs* graph = nullptr;
  // The container through which the limit tags are subscribed.
  ScreenContainerAbs* owner = nullptr;
  GraphAxisFields fields;
  // The 32-byte text style record of the labels; null: default font.
  const uint8_t* labelStyle = nullptr;
  bool extendStart = false;
  bool extendEnd = false;
  // Where limit tags are looked up; null: the process's value store.
  ValueStoreAbs* store = nullptr;
};

class GraphAxis : public ScreenControl, public GraphElement, public GraphTouchElement, public CGUIAnimatable {
 public:
  // Period of the kinetic scrolling steps.
  static constexpr unsigned kKineticPeriodMs = 40;

  ~GraphAxis() override;

  virtual double ScrollToOldest(bool stopFollow);
  virtual void ScrollToNewest() {}
  virtual void SetFollow(bool) {}
  void SetAxisAutoScale(bool on);
  void SetupLabels();
  CGUIRect GetLineRect(const CGUIRect& plot) const;
  virtual CGUIRect GetLabelRect(const CGUIRect& outer, const CGUIRect& plot) const;
  void DrawTicks(const CGUIRect& rect, int32_t step, int32_t first, uint32_t colour, int32_t width);
  void DrawAxis(const CGUIRect& lineRect);
  virtual void DrawLabels(const CGUIRect& labelRect, const CGUIRect& clip) = 0;
  void DrawGrid(const CGUIRect& plot);
  virtual void UpdateFromData() { SetFollow(false); }

  // GraphElement
  bool Draw(uint32_t visible, uint32_t index, const GraphRects& rects) override;

  // GraphTouchElement
  bool ToggleZoom(int32_t x, int32_t y) override;
  bool OnPress(int32_t x, int32_t y) override;
  bool Scroll(int32_t fractionX, int32_t fractionY) override;
  bool Zoom(int32_t factor, int32_t x, int32_t y) override;
  bool ResetZoom(int32_t x, int32_t y) override;
  bool Drag(int32_t fractionX, int32_t fractionY, int32_t, int32_t, bool skip) override;
  bool GesturePan(int32_t x, int32_t y, int32_t info, int32_t fractionX, int32_t) override;
  bool GestureZoom(int32_t x, int32_t y, int32_t factor, int32_t fractionX, int32_t fractionY) override;

  // One kinetic scrolling step.
  void DoAnimate(const eC_Value& times) override;

  // The limit tags' changes.
  void OnTagChanged(DataModel::DataAbs* data) override;

  GraphScale& GetScale() { return *m_scale; }
  GraphAxisSettings& Settings() { return m_settings; }
  GraphScaleState& State() { return m_state; }
  int32_t GetZoomFactor() const { return m_zoom; }
  TextElement& LabelText() { return m_labelText; }
  Utility::LabelFormatter* GetFormatter() const { return m_formatter.get(); }
  bool IsKineticRunning() const { return m_animating; }
  bool IsStopRequested() const { return m_stopRequest; }
  int32_t GetKineticSpeed() const { return m_speed; }
  bool IsVertical() const { return m_settings.IsVertical(); }

 protected:
  explicit GraphAxis(const GraphAxisSetup& setup);

  // Moves the range to start at the position of sample i of the series,
  // span kept.
  void StartAtSample(const Trend::GraphDataSeries& series, uint32_t i);
  // Writes the range to limit tags that differ, remembering the echo.
  void WriteLimitsBack();
  // Half a sample in pixels on horizontal axes of bar graphs, else 0.
  int32_t HalfSampleShift() const;
  // Draws one label text at the position, clipped.
  void DrawLabel(const std::string& text, int32_t x, int32_t y, const CGUIRect& clip);
  // Horizontal labels centred on their ticks, from the first tick on.
  void DrawHorizontalLabels(const CGUIRect& labelRect, const CGUIRect& clip, int32_t shift);

  GraphAbs* m_graph;
  GraphAxisSettings m_settings;
  GraphScaleState m_state;
  std::unique_ptr<GraphScale> m_scale;
  int32_t m_zoom = 0x10000;
  TextElement m_labelText;
  std::unique_ptr<Utility::LabelFormatter> m_formatter;
  const uint8_t* m_labelStyle;
  int32_t m_direction = 0;
  int32_t m_speed = 0;
  bool m_animating = false;
  bool m_stopRequest = false;
  bool m_minEcho = false;
  bool m_maxEcho = false;
  bool m_extendStart;
  bool m_extendEnd;
};

// Left or right Y axis.
class GraphValueAxis : public GraphAxis {
 public:
  explicit GraphValueAxis(const GraphAxisSetup& setup);
  CGUIRect GetLabelRect(const CGUIRect& outer, const CGUIRect& plot) const override;
  void DrawLabels(const CGUIRect& labelRect, const CGUIRect& clip) override;
};

// X axis of an XY graph.
class GraphXValueAxis : public GraphAxis {
 public:
  explicit GraphXValueAxis(const GraphAxisSetup& setup);
  void DrawLabels(const CGUIRect& labelRect, const CGUIRect& clip) override;
};

// X axis of a graph over a data source; its labels are numbers, runtime texts
// by number or the comma-separated list of a string tag, and empty in any
// other mode.
class GraphSampleAxis : public GraphAxis {
 public:
  enum LabelMode : uint16_t { kLabelNumbers = 1, kLabelRuntimeTexts = 2, kLabelTagList = 3 };

  GraphSampleAxis(const GraphAxisSetup& setup, const Trend::GraphDataSeries* source, uint16_t labelMode,
                  uint32_t stringTagId);
  ~GraphSampleAxis() override;

  double ScrollToOldest(bool stopFollow) override;
  void ScrollToNewest() override;
  void DrawLabels(const CGUIRect& labelRect, const CGUIRect& clip) override;
  void OnTagChanged(DataModel::DataAbs* data) override;
  const std::vector<std::string>& GetTextList() const { return m_texts; }

  // The pieces of the text between commas; a non-empty rest after the last
  // comma is the last piece.
  static std::vector<std::string> SplitList(const std::string& text);

 private:
  const Trend::GraphDataSeries* m_source;
  Value* m_listTag = nullptr;
  std::vector<std::string> m_texts;
};

}  // namespace Controls
}  // namespace KPN
