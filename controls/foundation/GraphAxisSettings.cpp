/*
 * Turns an axis record into ready settings: flags become booleans, the limits become constants or
 * tag-backed values, and steps become doubles. The constructor then settles the span, which may
 * replace or write a limit.
 */
#include "controls/foundation/GraphAxisSettings.h"

#include <cstring>

namespace KPN {
namespace Controls {

namespace {

// The same 32 bits hold an integer or a float: 0x3F800000 is 1.0 with the flag and 1065353216
// without. The memcpy reinterprets the bits without breaking aliasing rules.
double Interval(uint32_t field, bool isFloat) {
  if (!isFloat) return static_cast<double>(field);
  float f;
  std::memcpy(&f, &field, sizeof f);
  return static_cast<double>(f);
}

}  // namespace

GraphAxisSettings::GraphAxisSettings(const GraphAxisFields& f, ValueStoreAbs* store)
    : leftSide(f.leftSide),
      rightSide(f.rightSide),
      timeAxis(f.timeAxis),
      sampleAxis(f.sampleAxis),
      axisColour(f.axisColour),
      gridColour(f.gridColour),
      gridLineWidth(f.gridLineWidth),
      ticksShown(f.flags & GraphAxisFields::kTicks),
      axisLineShown(f.flags & GraphAxisFields::kAxisLine),
      labelsShown(f.flags & GraphAxisFields::kLabels),
      lineOnOuterEdge(f.flags & GraphAxisFields::kOuterEdge),
      labelsInside(f.flags & GraphAxisFields::kLabelsInside),
      gridShown(f.gridShown != 0),
      percent(f.absolute == 0),
      autoScaleAllowed(f.autoScale != 0),
      autoScale(f.autoScale != 0),
      fixedTickStep(f.flags & GraphAxisFields::kFixedTickStep),
      ownGridStep(f.ownGridStep != 0),
      minimum(f.minimum, f.limitFlags & GraphAxisFields::kMinTag, f.limitFlags & GraphAxisFields::kMinDouble, store),
      maximum(f.maximum, f.limitFlags & GraphAxisFields::kMaxTag, f.limitFlags & GraphAxisFields::kMaxDouble, store),
      span(f.span),
      followFraction(f.followPercent * 0.01) {
  if (fixedTickStep) tickStep = Interval(f.tickStep, f.flags & GraphAxisFields::kTickStepFloat);
  if (ownGridStep) gridStep = Interval(f.gridStep, f.gridStepFloat);

  // A time axis on neither side keeps the record's span, so 60 becomes 60000, and its limits are
  // not read.
  if (timeAxis && !leftSide && !rightSide) {
    // The record gives seconds; the time axis counts milliseconds.
    tickStep *= 1000.0;
    gridStep *= 1000.0;
    span *= 1000.0;
    return;
  }
  const double min = minimum.Read();
  const double max = maximum.Read();
  if (max > min) {
    span = max - min;
  } else if (sampleAxis) {
    // With both limits at 5, the maximum becomes a constant 6. Even a tag-backed maximum is
    // replaced here, so its tag is not written.
    maximum = ConstDynamicValue::Constant(static_cast<float>(min + 1.0));
    span = 1.0;
  } else if (maximum.IsTag()) {
    // This changes the tag itself, not just the axis; the maximum is preferred when both limits
    // are tags.
    maximum.Write(min + 1.0);
    span = 1.0;
  } else if (minimum.IsTag()) {
    minimum.Write(max - 1.0);
    span = 1.0;
  } else {
    // Two constant limits stay as configured, so the span is not positive here.
    span = max - min;
  }
}

}  // namespace Controls
}  // namespace KPN
