// The scale of one graph axis: maps axis values to screen positions,
// chooses tick and grid intervals and the room labels need, records the
// values drawn in one pass and fits the range to them. GraphTimeScale and
// GraphSampleScale follow the samples of a data source.
#pragma once

#include "controls/foundation/GraphAxisSettings.h"
#include "controls/foundation/GraphScaleState.h"
#include "platform/guikit/CGUIRect.h"

#include <cstdint>

namespace KPN {
namespace Utility {
class LabelFormatter;
}
}  // namespace KPN

namespace Trend {
class GraphDataSeries;
struct Milliseconds;
template <class T>
class ConstDynamic;
}  // namespace Trend

namespace KPN {
namespace Controls {

class GraphAbs;
class TextElement;

class GraphScale {
 public:
  // Takes the range from the configured limits and sets the label metrics.
  GraphScale(GraphAxisSettings& settings, GraphScaleState& state, TextElement* text,
             Utility::LabelFormatter* formatter);
  virtual ~GraphScale() = default;

  // Tick interval for a span: the first of 1, 2 and 5 times a power of ten
  // with which at most maxCount ticks cover the span.
  static double NiceStep(double span, int minCount, int maxCount);

  virtual int32_t GetStartMargin() const;
  virtual int32_t GetEndMargin() const;
  // Percent mode places v between the limits lo and hi (offset 0 when they
  // are equal).
  virtual int32_t ValueToOffsetScaled(double v, double lo, double hi) const;
  virtual int32_t ValueToOffset(double v) const;
  virtual int32_t ValueToPositionScaled(double v, double lo, double hi, bool record);
  // Screen position of v; with record (and automatic scaling on) v widens
  // the observed range.
  virtual int32_t ValueToPosition(double v, bool record);
  virtual void Relayout(const CGUIRect& rect);
  virtual void Layout(double min, double max, const CGUIRect& rect);
  virtual void InitLabelMetrics();
  virtual void ApplyRange(int32_t length, int32_t labelExtent);
  virtual void SetRange(double min, double max, int32_t length, int32_t labelExtent);
  virtual void ComputeGrid(int32_t length);
  virtual void MeasureLabels(const CGUIRect& rect);
  int Compare(double v) const;
  // Moves the range onto the data; true when it moved.
  virtual bool Follow() { return false; }
  virtual double GetPixelsPerUnit() const;
  void ResetObserved();
  // Fits the range to the observed values; true when it changed.
  virtual bool AutoRange(const CGUIRect& rect);
  void SetAutoScale(bool on);
  bool IsAbsolute() const { return !m_settings.percent; }
  bool IsChanged() const { return m_state.changed; }
  void ClearChanged() { m_state.changed = false; }
  virtual void UpdateDisplayRange();

  void MoveStartTo(double x);
  void MoveEndTo(double x);
  double GetMaximum() const { return m_state.rangeMax; }
  bool IsAutoRanged() const { return m_autoRanged; }
  bool IsVertical() const { return m_settings.IsVertical(); }
  GraphScaleState& State() { return m_state; }
  const GraphScaleState& State() const { return m_state; }

 protected:
  // Width of the label of the value in the axis's text element.
  int32_t LabelWidth(double value);
  // The first multiple of step at or above min, less min (a tolerance of
  // 1e-10 steps); 0 for a step that is not positive.
  static double FirstMultipleOffset(double min, double step);
  static int32_t Length(const CGUIRect& rect, bool vertical);

  GraphAxisSettings& m_settings;
  GraphScaleState& m_state;
  TextElement* m_text;
  Utility::LabelFormatter* m_formatter;
  bool m_autoRanged = false;
  bool m_forceAutoRange = false;
};

// Scale of the time axis of a time graph: the tick interval comes from the
// sampling period, ticks sit on sample instants, the range follows the
// newest sample; labels are not measured.
class GraphTimeScale : public GraphScale {
 public:
  GraphTimeScale(GraphAxisSettings& settings, GraphScaleState& state, TextElement* text,
                 Utility::LabelFormatter* formatter, const Trend::ConstDynamic<Trend::Milliseconds>* period,
                 const Trend::GraphDataSeries* source, GraphAbs* graph);

  void SetRange(double min, double max, int32_t length, int32_t labelExtent) override;
  void MeasureLabels(const CGUIRect&) override {}
  bool Follow() override;
  // Pixels per sampling period.
  double GetPixelsPerUnit() const override;
  double Period() const;

 private:
  const Trend::ConstDynamic<Trend::Milliseconds>* m_period;
  const Trend::GraphDataSeries* m_source;
  GraphAbs* m_graph;
};

// Scale of the X axis of a graph over a data source: the range never
// starts before the last sample.
class GraphSampleScale : public GraphScale {
 public:
  GraphSampleScale(GraphAxisSettings& settings, GraphScaleState& state, TextElement* text,
                   Utility::LabelFormatter* formatter, const Trend::GraphDataSeries* source);

  void ApplyRange(int32_t length, int32_t labelExtent) override;
  bool Follow() override;

 private:
  const Trend::GraphDataSeries* m_source;
};

}  // namespace Controls
}  // namespace KPN
