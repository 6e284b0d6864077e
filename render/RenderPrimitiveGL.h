// Render primitive of the OpenGL ES back-end: points in a buffer object,
// thick lines stroked into triangles, drawn with OpenGL ES 1.x.
#pragma once

#include "render/RenderPrimitiveAbs.h"
#include "render/StoragePrimitive.h"

#include <memory>

namespace Rnd {

class RenderPrimitiveGL : public RenderPrimitiveAbs {
 public:
  static constexpr uint32_t AutomaticSegments = 0x7FFF;

  RenderPrimitiveGL() = default;
  ~RenderPrimitiveGL() override;

  bool SetPoints(const FxPoint* points, uint32_t count, int kind) override;
  bool Allocate(uint32_t count) override;
  bool BuildArc(const Rect& rect, uint32_t segments, bool filled, Fixed lineWidth, Fixed startAngle, Fixed endAngle,
                Fixed rotation) override;
  void SetTranslation(const FxPoint& point) override;
  void SetRotation(const FxMatrix2& matrix) override;
  void SetRotationAndTranslation(const FxMatrix2& matrix, const FxPoint& point) override;
  void SetSmooth(bool flag) override;
  void SetThinLines(bool flag) override { m_thinLines = flag; }
  bool GetThinLines() const override { return m_thinLines; }
  void SetLineWidth(Fixed width) override;
  void GetKind(int& kind) const override;
  bool GetPoints(std::vector<FxPoint>& points) const override;
  uint16_t GetPointCount() const override;
  bool IsFilled() const override;
  void Draw() override;
  bool GetPointBuffer(const FxPoint*& points) const override;
  void Invalidate() override;
  void SetKind(int kind) override;

  // Rounded rectangle as a point list: centre, four quarter arcs, the
  // first arc point again (kind line loop).
  bool BuildRoundRect(const Rect& rect, Fixed lineWidth, Fixed radiusX, Fixed radiusY);

  void SetSkipFirstTwo(bool flag) { m_skipFirstTwo = flag; }
  void SetProjectionCorrection(bool flag) { m_projectionCorrection = flag; }
  // Draws from client memory instead of a buffer object: for a primitive
  // drawn once, whose buffer object would be made and deleted for one draw.
  void SetClientArray(bool flag) { m_clientArray = flag; }
  // Drawn with one unit per pixel and pixel centres at half units (the
  // screen projection, an identity model-view, the whole-screen
  // viewport): a filled arc leaves out its triangles that hold no pixel
  // centre.
  void SetPixelGrid(bool flag) { m_pixelGrid = flag; }
  FxPoint Centre() const { return m_centre; }
  // Number of source points (GetPointCount stops at 65535).
  uint32_t PointCount() const { return m_storage ? static_cast<uint32_t>(m_storage->points.size()) : 0; }
  // Number of vertices in the buffer object (after the last upload).
  uint32_t VertexCount() const { return m_storage ? m_storage->vertexCount : 0; }
  int DrawMode() const { return m_storage ? m_storage->mode : 0; }

  // Segment count that BuildArc chooses for the automatic setting.
  static uint32_t AutoSegments(Fixed rx, Fixed ry, Fixed sweep);
  // Rim segments per run of a filled arc drawn as runs instead of a fan
  // (0: as a fan), for radii rx, ry and segments of stepDegrees.
  static uint32_t FanRun(Fixed rx, Fixed ry, double stepDegrees);

 private:
  StoragePrimitive& Storage();
  void DrawPass(GLsizei count, int mode);
  // One draw of the uploaded vertices in the current colour.
  void DrawArrays(GLsizei count, int mode);

  std::unique_ptr<StoragePrimitive> m_storage;
  bool m_thinLines = false;
  bool m_projectionCorrection = false;
  bool m_radialStroke = false;
  bool m_skipFirstTwo = false;
  bool m_clientArray = false;
  bool m_pixelGrid = false;
  FxPoint m_centre;
};

}  // namespace Rnd
