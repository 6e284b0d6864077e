// What the axes, scales, ruler and data sources of a trend graph ask of the
// graph control that holds them; the graph control implements it.
#pragma once

#include "trend/GraphControlAbs.h"

#include <cstdint>

namespace KPN {
namespace Controls {

class GraphAbs : public Trend::GraphControlAbs {
 public:
  // Follow mode: the time range moves on with new samples.
  virtual bool GetAutoscroll() const = 0;
  virtual void SetAutoscroll(bool on) = 0;
  // 3: bars, drawn half a sample wide on each side of their sample.
  virtual uint8_t GetCurveStyle() const = 0;
  // Lays the graph out again and redraws it.
  virtual void Relayout() = 0;
  // The time under the ruler, for the linked ruler-time texts.
  virtual void SetRulerTime(double time) = 0;
};

}  // namespace Controls
}  // namespace KPN
