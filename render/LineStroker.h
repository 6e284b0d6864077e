// Turns thick lines into triangles in 16.16 fixed point: separate segments,
// a radial stroke around a centre (arcs) and joined open or closed
// polylines as one triangle strip.
#pragma once

#include "render/Fixed.h"
#include "render/KitTypes.h"

#include <cstdint>
#include <vector>

namespace Rnd {

class LineStroker {
 public:
  enum Status { Ok = 0, AllCoincide = 1, TooFewPoints = 2, BadMode = 4 };
  enum Mode { Closed = 2, Open = 3 };

  // Six vertices (two triangles) per pair of points; a last single point
  // is ignored.
  static int StrokeSegments(const FxPoint* points, uint32_t count, Fixed width, std::vector<FxPoint>& out);
  // Two vertices per point, offset along the ray from the centre.
  static void StrokeRadial(const FxPoint* points, FxPoint centre, uint32_t count, Fixed width,
                           std::vector<FxPoint>& out);
  // A triangle strip along the polyline with joins at every corner.
  static int StrokePolyline(const FxPoint* points, uint32_t count, int mode, Fixed width, std::vector<FxPoint>& out);
  // Whole-pixel box around the vertices (floor of the minimum, ceiling of
  // the maximum).
  static Rect BoundingBox(const FxPoint* vertices, uint32_t count);
};

}  // namespace Rnd
