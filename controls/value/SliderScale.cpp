/*
 * Derives a slider's span, factor and divisor from its value range and travel, and turns values
 * into whole positions with them.
 */
#include "controls/value/SliderScale.h"

#include <cmath>

namespace KPN {
namespace Controls {

double SliderNearest(double v) {
  if (v > 0) return std::trunc(v + 0.50001);
  if (v < 0) return std::trunc(v - 0.50001);
  return v;
}

int32_t SliderSaturate(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return 2147483647;
  if (v <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int32_t>(v);
}

SliderScale SliderScale::Compute(double minimum, double maximum, double travel) {
  SliderScale s;
  s.minimum = minimum, s.maximum = maximum;
  double r = std::fabs(maximum - minimum);
  if (r == 0) r = 1;
  if (std::isinf(r)) {
    // Finite limits can differ by more than a double holds; a tenth of each fits, and PositionOf
    // divides values by 10 to match.
    s.minimum *= 0.1, s.maximum *= 0.1, s.divisor = 10;
    r = std::fabs(s.maximum - s.minimum);
    if (r == 0) r = 1;
  }
  const double pixels = std::trunc(std::fabs(travel));
  // A range of 10 over 200 pixels gets factor 2000 and span 20000; a range of 1000 keeps factor 1.
  if (r < pixels || r >= 32767) {
    s.factor = 20000 / r;
    if (s.factor == 0) s.factor = 1;
  }
  s.span = SliderSaturate(SliderNearest((s.maximum - s.minimum) * s.factor));
  if (s.span < 1) s.span = 1;
  return s;
}

int32_t SliderScale::PositionOf(double value, bool integer) const {
  const double p = (value / divisor - minimum) * factor;
  return SliderSaturate(integer ? SliderNearest(p) : std::trunc(p));
}

}  // namespace Controls
}  // namespace KPN
