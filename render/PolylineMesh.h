// Thick polyline as indexed triangles (from 7 px width) with miter or
// bevel joints; thinner polylines stay a plain line strip.
#pragma once

#include "render/Fixed.h"

#include <cstdint>
#include <vector>

namespace Rnd {

class PolylineMesh {
 public:
  // Crossing of segment p0-p1 with p2-p3: the case code and the point.
  enum Crossing { Parallel = 0, OnBoth = 1, Collinear = 2, OutsideFirst = 3, OutsideSecond = 4, OutsideBoth = 5 };
  static int Cross(FxPoint p0, FxPoint p1, FxPoint p2, FxPoint p3, FxPoint& point);

  void Build(const FxPoint* points, uint32_t count, Fixed width);
  // Draws the mesh from its own arrays in the current colour.
  void Draw() const;

  const std::vector<FxPoint>& Vertices() const { return m_vertices; }
  const std::vector<uint16_t>& Indices() const { return m_indices; }
  bool IsClosed() const { return m_closed; }

 private:
  void AddPiece(std::initializer_list<uint16_t> indices, std::initializer_list<FxPoint> vertices);
  void AddPiece(const std::vector<uint16_t>& indices, const std::vector<FxPoint>& vertices);
  void Joint(FxPoint a, FxPoint b, FxPoint c);

  Fixed m_miterLimit = 5 * Fx::One;
  Fixed m_width = 0;
  bool m_closed = false;
  std::vector<FxPoint> m_vertices;
  std::vector<uint16_t> m_indices;
};

}  // namespace Rnd
