#include "platform/guikit/eC_Trig.h"

#include <array>
#include <cmath>

namespace {

const std::array<eC_Value, eC_TrigSteps>& Table() {
  static const std::array<eC_Value, eC_TrigSteps> table = [] {
    std::array<eC_Value, eC_TrigSteps> t{};
    const double pi = std::acos(-1.0);
    for (int i = 0; i < eC_TrigSteps; ++i)
      t[i] = static_cast<eC_Value>(std::lround(std::sin(2.0 * pi * i / eC_TrigSteps) * 65536.0));
    return t;
  }();
  return table;
}

// The table step nearest to the angle, folded into one turn.
int StepOf(eC_Value radians) {
  const int64_t scaled = static_cast<int64_t>(radians) * eC_TrigSteps;
  int64_t step = scaled >= 0 ? (scaled + eC_TwoPi / 2) / eC_TwoPi : -((-scaled + eC_TwoPi / 2) / eC_TwoPi);
  step %= eC_TrigSteps;
  if (step < 0) step += eC_TrigSteps;
  return static_cast<int>(step);
}

}  // namespace

eC_Value eC_Sin(eC_Value radians) { return Table()[StepOf(radians)]; }

eC_Value eC_Cos(eC_Value radians) { return Table()[(StepOf(radians) + eC_TrigSteps / 4) % eC_TrigSteps]; }
