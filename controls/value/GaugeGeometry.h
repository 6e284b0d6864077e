// The geometry of a gauge's round scale: normalised start and sweep angles
// with their sines and cosines, the arc's extreme points and extents, the
// largest radius and centre that fit the client area with room for needle,
// value text and labels, and the radii of the scale line, range arcs,
// ticks, labels and needle. All numbers are 16.16 fixed point; the gauge
// sets the inputs and places its parts from the outputs.
#pragma once

#include <cstdint>

#include "platform/guikit/GUITypes.h"

namespace KPN {
namespace Controls {

struct GaugeGeometry {
  // An angle with its sine and cosine.
  struct Point {
    eC_Value degrees = 0, radians = 0, sine = 0, cosine = 0;
  };
  // Left, right, bottom, top.
  struct Sides {
    eC_Value left = 0, right = 0, bottom = 0, top = 0;
  };
  struct Position {
    eC_Value x = 0, y = 0;
  };

  // Inputs.
  eC_Value gap = 0;  // margin round the needle tip, distance of the value text
  eC_Value labelHeight = 0, labelWidth = 0;
  eC_Value valueTextHeight = 0, valueTextWidth = 0;
  // Where the value text stands next to the centre.
  enum ValuePosition : uint8_t { kValueAbove = 0, kValueBelow = 1, kValueLeft = 2, kValueRight = 3 };
  uint8_t valuePosition = kValueAbove;
  bool ticksInside = false;
  eC_Value maxTickLength = 0;
  eC_Value needleWidth = 0;
  eC_Value needleLengthOffset = 0;
  eC_Value scaleLineWidth = 0;
  eC_Value needleTailRatio = 0;
  bool rangesInside = false;
  eC_Value rangeWidth = 0;
  eC_Value labelOffset = 0;
  bool labelsInside = false;
  bool labelsShown = false;

  // Outputs.
  Sides extents;  // reach from the centre for radius 1
  Point topPoint, bottomPoint, leftPoint, rightPoint;
  Point start, end;
  eC_Value sweepAngle = 0, sweepAngleRad = 0;
  uint8_t counterClockwise = 0;
  eC_Value scaleRadius = 0, rangeRadius = 0, tickRadius = 0, labelRadius = 0, needleLength = 0;
  eC_Value radius = 0;
  eC_Value centreX = 0, centreY = 0;
  bool radiusFitFailed = false, ringFitFailed = false;

  // Degrees (16.16) to radians (16.16).
  static eC_Value Radians(eC_Value degrees);

  // start and sweep in degrees; the direction byte is kept also when the
  // block is refused (start outside -32768..32767, negative sweep).
  bool SetScaleAngles(float startDegrees, float sweepDegrees, uint8_t direction);
  void FindExtremePoints();
  void ComputeScaleExtents();
  Sides GetNeedleTipExtents(const Point& point) const;
  Sides GetValueTextMargins() const;
  Position GetValueTextPosition() const;
  // The client rectangle in the gauge's coordinates. A client area that
  // cannot hold the needle, an extent sum of 0 or a radius of 0 fail.
  bool FitScale(eC_Value x1, eC_Value y1, eC_Value x2, eC_Value y2);
  bool ComputeRingRadii();
  // Fits into the gauge's size less frame width + 5 pixels on each side.
  bool FitToClientArea(eC_Value width, eC_Value height, eC_Value frameWidth);
  bool LayoutFailed() const { return radiusFitFailed || ringFitFailed; }
};

}  // namespace Controls
}  // namespace KPN
