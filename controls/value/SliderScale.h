// The mapping between a slider's integer positions and its values: the
// working range, the positions per value unit and the divisor that keeps
// an infinite range finite.
#pragma once

#include <cstdint>

namespace KPN {
namespace Controls {

// Adds 0.50001 away from zero, then truncates toward zero.
double SliderNearest(double v);
// Saturates to the 32-bit signed range (NaN gives 0).
int32_t SliderSaturate(double v);

struct SliderScale {
  double minimum = 0, maximum = 1;
  double factor = 1, divisor = 1;
  int32_t span = 1;  // positions 0..span

  // travel: the knob's travel in pixels.
  static SliderScale Compute(double minimum, double maximum, double travel);
  // integer: rounded to the nearest, else truncated.
  int32_t PositionOf(double value, bool integer) const;
  double ValueAt(int32_t position) const { return (position / factor + minimum) * divisor; }
};

}  // namespace Controls
}  // namespace KPN
