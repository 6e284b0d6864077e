// One row of a trend graph's legend: the curve's sample line and name, and,
// for a switchable curve, a touch that shows or hides the curve and writes
// its state to the curve's switch tag (a tag change switches it as well).
#pragma once

#include "controls/foundation/ScreenControl.h"
#include "controls/foundation/VisualProperties.h"

#include <cstdint>
#include <string>

class Value;

namespace KPN {
namespace Controls {

// The curve operations of a graph that legend rows use; the graph control
// implements them.
class GraphCurvesAbs {
 public:
  virtual ~GraphCurvesAbs() = default;
  virtual bool IsCurveShown(uint32_t curve) const = 0;
  virtual void ShowCurve(uint32_t curve, bool shown) = 0;
  virtual void RedrawGraph() = 0;
  // Whether the legend shows a sample line of each curve.
  virtual bool ShowsCurveSamples() const = 0;
};

// What a graph's curve entry gives its row.
struct CurveLegendEntry {
  static constexpr uint8_t kOnValue = 0x80;
  static constexpr uint8_t kSwitchable = 0x40;
  uint8_t flags = 0;
  uint32_t colour = 0xFF000000u;
  uint8_t sampleWidth = 0;  // pixels; 0: 1 px
  Value* switchTag = nullptr;
};

class CurveLegendRow : public ScreenControl {
 public:
  static constexpr int kMarginPx = 6;
  static constexpr int kSampleLengthPx = 36;
  static constexpr int kMinTextWidthForSamplePx = 50;

  // rect is relative to the parent; style is a 32-byte text style record
  // (null: the default text properties). locked: touches switch nothing.
  CurveLegendRow(CGUICompositeObject* parent, ScreenContainerAbs* owner, GraphCurvesAbs* graph, uint32_t curve,
                 const CurveLegendEntry& entry, const uint8_t* style, const CGUIRect& rect, const std::string& text,
                 bool locked);
  ~CurveLegendRow() override;

  // The switch tag's changes.
  void OnTagChanged(DataModel::DataAbs* data) override;
  bool DoClick(const eC_Value& x, const eC_Value& y) override;
  eC_Bool DoDraw() override;

  bool HasSampleLine() const { return m_sampleLine; }
  bool IsSwitchable() const { return m_switchable; }
  int32_t GetTextWidth() const { return m_textWidth; }

 private:
  GraphCurvesAbs* m_graph;
  uint32_t m_curve;
  uint32_t m_colour;
  Value* m_switchTag;
  bool m_onValue;
  bool m_switchable;
  bool m_locked;
  int32_t m_sampleWidth;
  int32_t m_margin;
  int32_t m_textWidth;
  bool m_sampleLine = false;
  VisualProperties m_text;
  std::string m_label;
};

}  // namespace Controls
}  // namespace KPN
