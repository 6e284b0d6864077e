// A reusable vertex list (polyline, arc, rounded rectangle) that a control
// builds once and has the renderer model draw as often as needed.
#pragma once

#include "render/Fixed.h"
#include "render/KitTypes.h"

#include <cstdint>
#include <vector>

namespace Rnd {

// Drawing modes of a primitive, equal to the OpenGL ES modes.
enum PrimitiveKind {
  KindPoints = 0,
  KindLines = 1,
  KindLineLoop = 2,
  KindLineStrip = 3,
  KindTriangles = 4,
  KindTriangleStrip = 5,
  KindTriangleFan = 6,
  KindEllipse = 7
};

// 2 x 2 matrix in 16.16: x' = a x + b y, y' = c x + d y.
struct FxMatrix2 {
  Fixed a = Fx::One, b = 0, c = 0, d = Fx::One;
};

class RenderPrimitiveAbs {
 public:
  virtual ~RenderPrimitiveAbs() = default;
  virtual bool SetPoints(const FxPoint* points, uint32_t count, int kind) = 0;
  virtual bool Allocate(uint32_t count) = 0;
  // rect, segment count (0x7FFF automatic), filled, line width, start and
  // end angle and rotation in 16.16 degrees.
  virtual bool BuildArc(const Rect& rect, uint32_t segments, bool filled, Fixed lineWidth, Fixed startAngle,
                        Fixed endAngle, Fixed rotation) = 0;
  virtual void SetTranslation(const FxPoint& point) = 0;
  virtual void SetRotation(const FxMatrix2& matrix) = 0;
  virtual void SetRotationAndTranslation(const FxMatrix2& matrix, const FxPoint& point) = 0;
  virtual void SetSmooth(bool flag) = 0;
  virtual void SetThinLines(bool flag) = 0;
  virtual bool GetThinLines() const = 0;
  virtual void SetLineWidth(Fixed width) = 0;
  virtual void GetKind(int& kind) const = 0;
  virtual bool GetPoints(std::vector<FxPoint>& points) const = 0;
  virtual uint16_t GetPointCount() const = 0;
  virtual bool IsFilled() const = 0;
  virtual void Draw() = 0;
  virtual bool GetPointBuffer(const FxPoint*& points) const = 0;
  virtual void Invalidate() = 0;
  virtual void SetKind(int kind) = 0;
};

}  // namespace Rnd
