#include "render/RenderPrimitiveGL.h"

#include "render/CurrentColourArray.h"
#include "render/DrawBatch.h"
#include "render/GLContextState.h"
#include "render/GLFunctions.h"
#include "render/GLLineWidth.h"
#include "render/GLStateRestore.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Rnd {

RenderPrimitiveGL::~RenderPrimitiveGL() = default;

StoragePrimitive& RenderPrimitiveGL::Storage() {
  if (!m_storage) m_storage = std::make_unique<StoragePrimitive>();
  return *m_storage;
}

bool RenderPrimitiveGL::Allocate(uint32_t count) {
  try {
    StoragePrimitive& s = Storage();
    if (s.points.size() != count) {
      s.points.assign(count, FxPoint{});
      s.vertexCount = 0;
    }
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool RenderPrimitiveGL::SetPoints(const FxPoint* points, uint32_t count, int kind) {
  if (!Allocate(count)) return false;
  std::copy(points, points + count, m_storage->points.begin());
  m_storage->fanRun = 0;
  SetKind(kind);
  Invalidate();
  return true;
}

uint32_t RenderPrimitiveGL::AutoSegments(Fixed rx, Fixed ry, Fixed sweep) {
  const double k = std::ceil(2.0 * (Fx::ToDouble(rx) + Fx::ToDouble(ry)));
  if (sweep >= 360 * Fx::One) return static_cast<uint32_t>(std::max(8.0, k));
  return static_cast<uint32_t>(std::ceil(k * Fx::ToDouble(sweep) / 360.0));
}

uint32_t RenderPrimitiveGL::FanRun(Fixed rx, Fixed ry, double stepDegrees) {
  if (!(stepDegrees > 0)) return 0;
  // A run spans at most a quarter turn, so that the triangle from the
  // centre to its ends lies inside the fan.
  const uint32_t run = static_cast<uint32_t>(90.0 / stepDegrees);
  if (run < 2) return 0;
  // Each rim point must stand clearly outside the chord of its two
  // neighbours (on an ellipse by at least min(rx, ry) (1 - cos step)),
  // so that snapping the vertices to the rasterizer's 1/256 pixel grid
  // cannot fold a small triangle of a run over; flat or huge arcs, whose
  // rim is straighter than that, stay a fan.
  const double r = std::min(std::fabs(Fx::ToDouble(rx)), std::fabs(Fx::ToDouble(ry)));
  if (r * (1 - std::cos(stepDegrees * M_PI / 180.0)) < 5.0 / 256) return 0;
  return run;
}

bool RenderPrimitiveGL::BuildArc(const Rect& rect, uint32_t segments, bool filled, Fixed lineWidth, Fixed startAngle,
                                 Fixed endAngle, Fixed rotation) {
  const Fixed hx = (rect.GetX2() - rect.GetX1()) / 2;
  const Fixed hy = (rect.GetY2() - rect.GetY1()) / 2;
  Fixed rx = hx, ry = hy;
  if (lineWidth >= hx || lineWidth >= hy) {
    filled = true;
  } else {
    rx = hx - lineWidth / 2;
    ry = hy - lineWidth / 2;
  }
  m_centre = {rect.GetX1() + hx, rect.GetY1() + hy};

  Fixed start = std::min(startAngle, endAngle);
  Fixed sweep = std::abs(endAngle - startAngle);
  const bool full = sweep >= 360 * Fx::One;
  if (full) {
    start = 0;
    sweep = 360 * Fx::One;
  }
  m_radialStroke = !full;

  const uint32_t n = segments == AutomaticSegments ? AutoSegments(rx, ry, sweep) : segments;
  if (n == 0) return false;

  uint32_t count = filled ? n + 2 : (full ? n : n + 1);
  if (!Allocate(count)) return false;
  std::vector<FxPoint>& pts = m_storage->points;

  const double step = Fx::ToDouble(sweep) / n * M_PI / 180.0;
  const double a0 = Fx::ToDouble(start) * M_PI / 180.0;
  const double rot = Fx::ToDouble(rotation) * M_PI / 180.0;
  const double crot = std::cos(rot), srot = std::sin(rot);
  auto pointAt = [&](uint32_t i) {
    const double a = a0 + step * i;
    double dx = Fx::ToDouble(rx) * std::cos(a);
    double dy = -Fx::ToDouble(ry) * std::sin(a);
    if (rotation != 0) {
      const double tx = dx * crot - dy * srot;
      dy = dx * srot + dy * crot;
      dx = tx;
    }
    return FxPoint{m_centre.x + Fx::FromFloat(dx), m_centre.y + Fx::FromFloat(dy)};
  };

  m_storage->fanRun = filled ? FanRun(rx, ry, Fx::ToDouble(sweep) / n) : 0;
  uint32_t at = 0;
  if (filled) pts[at++] = m_centre;
  const uint32_t onEllipse = full ? n : n + 1;
  for (uint32_t i = 0; i < onEllipse; ++i) pts[at++] = pointAt(i);
  if (filled && full) pts[at++] = pts[1];
  m_storage->kind = filled ? KindTriangleFan : (full ? KindLineLoop : KindLineStrip);
  if (!filled) m_storage->lineWidth = lineWidth;
  Invalidate();
  return true;
}

bool RenderPrimitiveGL::BuildRoundRect(const Rect& rect, Fixed w, Fixed radiusX, Fixed radiusY) {
  const Fixed x1 = rect.GetX1() + w / 2, y1 = rect.GetY1() + w / 2;
  const Fixed x2 = rect.GetX2() - w / 2, y2 = rect.GetY2() - w / 2;
  const Fixed width = x2 - x1, height = y2 - y1;
  if (width < 2 * Fx::One || height < 2 * Fx::One) return false;
  const Fixed rx = std::max<Fixed>(0, std::min(radiusX, (width - Fx::One - w) / 2));
  const Fixed ry = std::max<Fixed>(0, std::min(radiusY, (height - Fx::One - w) / 2));
  const Rect boxes[4] = {
      Rect(x2 - 2 * rx, y1, x2, y1 + 2 * ry),  // top right: 0..90
      Rect(x1, y1, x1 + 2 * rx, y1 + 2 * ry),  // top left: 90..180
      Rect(x1, y2 - 2 * ry, x1 + 2 * rx, y2),  // bottom left: 180..270
      Rect(x2 - 2 * rx, y2 - 2 * ry, x2, y2),  // bottom right: 270..360
  };
  // The corners take the automatic count of a quarter arc.
  const uint32_t segments = AutoSegments(rx, ry, 90 * Fx::One);
  std::vector<FxPoint> all;
  all.reserve(4 * (segments + 1) + 2);
  all.push_back({x1 + width / 2, y1 + height / 2});
  size_t m = 0;
  RenderPrimitiveGL arc;
  for (int q = 0; q < 4; ++q) {
    const size_t start = all.size();
    if (arc.BuildArc(boxes[q], segments, false, 0, q * 90 * Fx::One, (q + 1) * 90 * Fx::One, 0)) {
      const std::vector<FxPoint>& arcPoints = arc.m_storage->points;
      all.insert(all.end(), arcPoints.begin(), arcPoints.end());
    }
    if (all.size() == start) {
      // A zero radius leaves the corner itself.
      all.push_back({(boxes[q].GetX1() + boxes[q].GetX2()) / 2, (boxes[q].GetY1() + boxes[q].GetY2()) / 2});
    }
    if (q == 0) m = all.size() - start;
    all.resize(start + m, all.back());
  }
  all.push_back(all[1]);
  m_radialStroke = false;
  if (!SetPoints(all.data(), static_cast<uint32_t>(all.size()), KindLineLoop)) return false;
  m_storage->lineWidth = w;
  return true;
}

void RenderPrimitiveGL::SetTranslation(const FxPoint& point) {
  StoragePrimitive& s = Storage();
  s.SetIdentity();
  s.matrix[12] = point.x;
  s.matrix[13] = point.y;
  s.hasMatrix = true;
}

void RenderPrimitiveGL::SetRotation(const FxMatrix2& m) {
  StoragePrimitive& s = Storage();
  s.SetIdentity();
  // Column-major: the first column holds (a, c), the second (b, d).
  s.matrix[0] = m.a;
  s.matrix[1] = m.c;
  s.matrix[4] = m.b;
  s.matrix[5] = m.d;
  s.hasMatrix = true;
}

void RenderPrimitiveGL::SetRotationAndTranslation(const FxMatrix2& m, const FxPoint& point) {
  SetRotation(m);
  m_storage->matrix[12] = point.x;
  m_storage->matrix[13] = point.y;
}

void RenderPrimitiveGL::SetSmooth(bool flag) { Storage().smooth = flag; }

void RenderPrimitiveGL::SetLineWidth(Fixed width) { Storage().lineWidth = width; }

void RenderPrimitiveGL::GetKind(int& kind) const { kind = m_storage ? m_storage->kind : 0; }

bool RenderPrimitiveGL::GetPoints(std::vector<FxPoint>&) const {
  throw std::logic_error("RenderPrimitiveGL: function not implemented");
}

uint16_t RenderPrimitiveGL::GetPointCount() const {
  return m_storage ? static_cast<uint16_t>(m_storage->points.size()) : 0;
}

bool RenderPrimitiveGL::IsFilled() const {
  const int k = m_storage ? m_storage->kind : 0;
  return k == KindTriangles || k == KindTriangleStrip || k == KindTriangleFan;
}

bool RenderPrimitiveGL::GetPointBuffer(const FxPoint*& points) const {
  if (!m_storage) return false;
  points = m_storage->points.data();
  return true;
}

void RenderPrimitiveGL::Invalidate() {
  if (m_storage) m_storage->vertexCount = 0;
}

void RenderPrimitiveGL::SetKind(int kind) { Storage().kind = kind; }

void RenderPrimitiveGL::DrawPass(GLsizei count, int mode) {
  if (m_storage->inClientArray && !m_storage->smooth && !m_storage->hasMatrix && !m_projectionCorrection) {
    // A single pass from client memory may join the draws held for the
    // frame (the smooth passes draw again from the same vertex array).
    const std::vector<uint16_t>* indices = nullptr;
    if (!m_storage->indices.empty()) indices = m_pixelGrid ? &m_storage->CoveringIndices() : &m_storage->indices;
    const std::size_t vertices =
        indices ? m_storage->vertexFloats.size() / 2 : static_cast<std::size_t>(std::max<GLsizei>(count, 0));
    if (DrawBatch::Add(static_cast<GLenum>(mode), m_storage->vertexFloats.data(), nullptr, vertices,
                       indices ? indices->data() : nullptr, indices ? indices->size() : 0))
      return;
  } else {
    DrawBatch::Flush();
  }
  const GLFunctions& g = gl();
  g.glEnableClientState(GL_VERTEX_ARRAY);
  if (m_storage->inClientArray) {
    g.glVertexPointer(2, GL_FLOAT, 0, m_storage->vertexFloats.data());
  } else {
    g.glBindBuffer(GL_ARRAY_BUFFER, m_storage->buffer);
    g.glVertexPointer(2, GL_FIXED, 0, nullptr);
  }
  DrawArrays(count, mode);
}

void RenderPrimitiveGL::DrawArrays(GLsizei count, int mode) {
  const GLFunctions& g = gl();
  if (m_storage->inClientArray && !m_storage->indices.empty()) {
    // The smooth passes are drawn shifted by a quarter pixel, off the
    // grid that the covering triangles were chosen on.
    const std::vector<uint16_t>& indices =
        m_pixelGrid && !m_storage->smooth ? m_storage->CoveringIndices() : m_storage->indices;
    CurrentColourArray colours(count);
    g.glDrawElements(static_cast<GLenum>(mode), static_cast<GLsizei>(indices.size()), GL_UNSIGNED_SHORT,
                     indices.data());
    return;
  }
  if (!m_storage->inClientArray) {
    // The current colour, not a colour array: next to vertices in a
    // buffer object a client-side colour array costs the driver more
    // than it saves.
    g.glDrawArrays(static_cast<GLenum>(mode), 0, count);
    return;
  }
  // From client memory the colour goes as an array, as with the model's
  // other shapes: a draw that switches the colour array off and the next
  // one that switches it on again cost llvmpipe more than the array.
  CurrentColourArray colours(count);
  g.glDrawArrays(static_cast<GLenum>(mode), 0, count);
}

void RenderPrimitiveGL::Draw() {
  if (!m_storage) return;
  StoragePrimitive& s = *m_storage;
  const GLFunctions& g = gl();
  std::vector<FxPoint> saved;
  const uint32_t fanRun = s.fanRun;
  if (m_skipFirstTwo) {
    saved = s.points;
    if (s.points.size() >= 2) s.points.erase(s.points.begin(), s.points.begin() + 2);
    s.vertexCount = 0;
    s.fanRun = 0;  // without its centre the list is no arc's fan
  }
  if (s.vertexCount == 0 || s.inClientArray != m_clientArray)
    s.Upload(m_thinLines, m_radialStroke, m_centre, m_clientArray);
  std::unique_ptr<BlendingSection> blending;
  if (s.smooth) {
    blending = std::make_unique<BlendingSection>();
    g.glEnable(GL_LINE_SMOOTH);
  }
  if (m_thinLines)
    g.glLineWidth(Fx::ToFloat(s.lineWidth));
  else if (s.mode == KindLines || s.mode == KindLineLoop || s.mode == KindLineStrip)
    GLLineWidth::Apply(GLLineWidth::Get());
  if (m_projectionCorrection) {
    g.glMatrixMode(GL_PROJECTION);
    g.glPushMatrix();
    g.glMultMatrixx(GLContextState::Instance().yFlip);
    g.glMatrixMode(GL_MODELVIEW);
  }
  if (s.hasMatrix) {
    g.glMatrixMode(GL_MODELVIEW);
    g.glLoadMatrixx(s.matrix);
  }
  const GLsizei count = static_cast<GLsizei>(s.vertexCount);
  DrawPass(count, s.mode);
  if (s.smooth) {
    GLfloat colour[4] = {0, 0, 0, 0};
    g.glGetFloatv(GL_CURRENT_COLOR, colour);
    g.glColor4f(colour[0], colour[1], colour[2], colour[3] * 0.25f);
    static const float offsets[4][2] = {{0.25f, 0.25f}, {-0.25f, 0.25f}, {-0.25f, -0.25f}, {0.25f, -0.25f}};
    for (const auto& o : offsets) {
      g.glPushMatrix();
      g.glTranslatef(o[0], o[1], 0);
      DrawArrays(count, s.mode);
      g.glPopMatrix();
    }
    g.glColor4f(colour[0], colour[1], colour[2], colour[3]);
  }
  // The vertex array stays on for a draw from client memory (the drawing
  // operation's GLStateRestore puts back what it found).
  if (!s.inClientArray) {
    g.glDisableClientState(GL_VERTEX_ARRAY);
    g.glBindBuffer(GL_ARRAY_BUFFER, 0);
  }
  if (s.hasMatrix) g.glLoadIdentity();
  if (m_projectionCorrection) {
    g.glMatrixMode(GL_PROJECTION);
    g.glPopMatrix();
    g.glMatrixMode(GL_MODELVIEW);
  }
  if (s.smooth) {
    blending.reset();
    g.glDisable(GL_LINE_SMOOTH);
  }
  if (m_skipFirstTwo) {
    s.points = std::move(saved);
    s.vertexCount = 0;
    s.fanRun = fanRun;
  }
}

}  // namespace Rnd
