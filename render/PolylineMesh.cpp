/*
 * Turns a list of 16.16 points into a polyline mesh and sends it to OpenGL ES. Build copies a thin
 * line's points unchanged; for a thick one it passes the corners to Joint, which offsets both arms
 * by half the width, intersects the offset edges with Cross and appends triangles through
 * AddPiece. An empty index list is what makes Draw use a line strip instead of triangles, so Build
 * has to run first.
 */
#include "render/PolylineMesh.h"

#include "render/DrawBatch.h"

#include "render/CurrentColourArray.h"
#include "render/FloatVertices.h"
#include "render/GLFunctions.h"
#include "render/RenderLog.h"

#include <cstdlib>
#include <string>

namespace Rnd {

namespace {

FxPoint Add(FxPoint a, FxPoint b) { return {a.x + b.x, a.y + b.y}; }
FxPoint Sub(FxPoint a, FxPoint b) { return {a.x - b.x, a.y - b.y}; }
FxPoint Scale(FxPoint v, Fixed s) { return {Fx::Mul(v.x, s), Fx::Mul(v.y, s)}; }

Fixed Length(FxPoint v) { return Fx::SqrtSumOfSquares(v.x, v.y); }

FxPoint Unit(FxPoint v) {
  const Fixed len = Length(v);
  if (len < 1) return v;
  return {Fx::Div(v.x, len), Fx::Div(v.y, len)};
}

// Turns v a quarter, (x, y) to (-y, x), and scales it to length one: (20, 0) gives (0, 1). A zero
// vector stays zero, so a repeated point gets no offset.
FxPoint LeftNormal(FxPoint v) {
  const FxPoint n{-v.y, v.x};
  const Fixed len = Length(v);
  if (len < 1) return n;
  return {Fx::Div(n.x, len), Fx::Div(n.y, len)};
}

// u x v in 16.16, kept in 64 bits so that long segments do not overflow.
int64_t CrossProduct(FxPoint u, FxPoint v) {
  return (static_cast<int64_t>(u.x) * v.y - static_cast<int64_t>(u.y) * v.x) >> 16;
}

bool Near(int64_t v) { return v >= -5 && v <= 5; }
bool Outside(int64_t t) { return t < 0 || t > Fx::One; }

}  // namespace

// Solves p0 + t r = p2 + sp s by cross products: t = (s x w) / (r x s), sp = (r x w) / (r x s).
// The segments meet when both fractions lie in 0..1, ends included; otherwise the point lies on an
// extension.
int PolylineMesh::Cross(FxPoint p0, FxPoint p1, FxPoint p2, FxPoint p3, FxPoint& point) {
  const FxPoint r = Sub(p1, p0), s = Sub(p3, p2), w = Sub(p0, p2);
  const int64_t d = CrossProduct(r, s);
  const int64_t nt = CrossProduct(s, w);
  const int64_t ns = CrossProduct(r, w);
  // Has to come before the parallel test, which would match here too. Lines on top of each other
  // have no single crossing, so the middle of p0-p1 stands in.
  if (Near(d) && Near(nt) && Near(ns)) {
    point = {static_cast<Fixed>((static_cast<int64_t>(p0.x) + p1.x) / 2),
             static_cast<Fixed>((static_cast<int64_t>(p0.y) + p1.y) / 2)};
    return Collinear;
  }
  if (Near(d)) {
    point = {0, 0};
    return Parallel;
  }
  // Near(d) has returned by now, so d is not zero. With nt = 1.0 and d = 2.0, t is 32768, a half
  // in 16.16.
  const int64_t t = nt * 65536 / d;
  const int64_t sp = ns * 65536 / d;
  point = {static_cast<Fixed>(p0.x + ((t * r.x) >> 16)), static_cast<Fixed>(p0.y + ((t * r.y) >> 16))};
  const bool tOut = Outside(t), sOut = Outside(sp);
  if (tOut && sOut) return OutsideBoth;
  if (tOut) return OutsideFirst;
  if (sOut) return OutsideSecond;
  return OnBoth;
}

void PolylineMesh::AddPiece(std::initializer_list<uint16_t> indices, std::initializer_list<FxPoint> vertices) {
  // Taken before the vertices are appended: with 8 already present, a piece's local index 1
  // becomes 9.
  const uint16_t base = static_cast<uint16_t>(m_vertices.size());
  for (uint16_t i : indices) m_indices.push_back(static_cast<uint16_t>(i + base));
  m_vertices.insert(m_vertices.end(), vertices);
}

void PolylineMesh::AddPiece(const std::vector<uint16_t>& indices, const std::vector<FxPoint>& vertices) {
  const uint16_t base = static_cast<uint16_t>(m_vertices.size());
  for (uint16_t i : indices) m_indices.push_back(static_cast<uint16_t>(i + base));
  m_vertices.insert(m_vertices.end(), vertices.begin(), vertices.end());
}

// Builds the corner at b. For a = (0, 0), b = (20, 0), c = (20, 20) and width 8, o1 is (0, 4) and
// o2 is (-4, 0). The bisector g points towards o1, so the left side is the inner one; x is (16, 4)
// and y, the miter tip, is (24, -4).
void PolylineMesh::Joint(FxPoint a, FxPoint b, FxPoint c) {
  const Fixed half = m_width / 2;
  const FxPoint o1 = Scale(LeftNormal(Sub(b, a)), half);
  const FxPoint o2 = Scale(LeftNormal(Sub(c, b)), half);
  const FxPoint g = Unit(Add(Unit(Sub(a, b)), Unit(Sub(c, b))));
  const bool leftInner = Fx::Mul(g.x, o1.x) + Fx::Mul(g.y, o1.y) > 0;

  FxPoint x, y;
  const int leftCode = Cross(Add(a, o1), Add(b, o1), Add(b, o2), Add(c, o2), x);
  // A straight run, an exact reversal or a repeated point ends here, with a separate quad for each
  // arm. The right edges have the same directions as the left, so past this test they are not
  // parallel either.
  if (leftCode == Parallel || leftCode == Collinear) {
    AddPiece({1, 0, 2, 3, 1, 2, 5, 4, 7, 4, 6, 7},
             {Add(a, o1), Sub(a, o1), Add(b, o1), Sub(b, o1), Add(b, o2), Sub(b, o2), Add(c, o2), Sub(c, o2)});
    return;
  }
  const int rightCode = Cross(Sub(a, o1), Sub(b, o1), Sub(b, o2), Sub(c, o2), y);
  const FxPoint outer = leftInner ? y : x;
  // The tip may lie up to five widths from b, 40 px at width 8; sharper bends are cut off.
  const bool bevel = Length(Sub(outer, b)) > Fx::Mul(m_width, m_miterLimit);
  // If the arms are too short for their inner edges to meet, the lists below use b and the plain
  // edge ends instead of the inner crossing.
  const bool innerOnBoth = (leftInner ? leftCode : rightCode) == OnBoth;

  if (leftInner && innerOnBoth) {
    const std::initializer_list<FxPoint> v{Add(a, o1), Sub(a, o1), x,          Sub(b, o1),
                                           y,          Sub(b, o2), Add(c, o2), Sub(c, o2)};
    // The bevel leaves out the triangle 4, 3, 5 that reaches the tip; the vertex stays in the
    // list, so both cases share one numbering.
    if (bevel)
      AddPiece({1, 0, 2, 3, 1, 2, 3, 2, 5, 5, 2, 7, 2, 6, 7}, v);
    else
      AddPiece({1, 0, 2, 3, 1, 2, 4, 3, 5, 3, 2, 5, 5, 2, 7, 2, 6, 7}, v);
  } else if (leftInner) {
    const std::initializer_list<FxPoint> v{Add(a, o1), Sub(a, o1), Add(b, o1), Sub(b, o1), y,
                                           b,          Add(b, o2), Sub(b, o2), Add(c, o2), Sub(c, o2)};
    if (bevel)
      AddPiece({1, 0, 2, 3, 1, 2, 3, 5, 7, 7, 6, 9, 6, 8, 9}, v);
    else
      AddPiece({1, 0, 2, 3, 1, 2, 4, 3, 5, 4, 5, 7, 7, 6, 9, 6, 8, 9}, v);
  } else if (innerOnBoth) {
    const std::initializer_list<FxPoint> v{Add(a, o1), Sub(a, o1), Add(b, o1), y,
                                           x,          Add(b, o2), Add(c, o2), Sub(c, o2)};
    if (bevel)
      AddPiece({1, 0, 3, 0, 2, 3, 3, 2, 5, 3, 5, 6, 7, 3, 6}, v);
    else
      AddPiece({1, 0, 3, 0, 2, 3, 3, 2, 5, 2, 4, 5, 3, 5, 6, 7, 3, 6}, v);
  } else {
    const std::initializer_list<FxPoint> v{Add(a, o1), Sub(a, o1), Add(b, o1), Sub(b, o1), x,
                                           b,          Add(b, o2), Sub(b, o2), Add(c, o2), Sub(c, o2)};
    if (bevel)
      AddPiece({1, 0, 2, 3, 1, 2, 5, 2, 6, 7, 6, 9, 6, 8, 9}, v);
    else
      AddPiece({1, 0, 2, 3, 1, 2, 4, 2, 5, 4, 5, 6, 7, 6, 9, 6, 8, 9}, v);
  }
}

void PolylineMesh::Build(const FxPoint* points, uint32_t count, Fixed width) {
  m_miterLimit = 5 * Fx::One;
  m_width = width;
  m_closed = false;
  m_indices.clear();
  m_vertices.clear();
  if (width < 7 * Fx::One) {
    m_vertices.assign(points, points + count);
    return;
  }
  if (count == 0) return;
  const FxPoint first = points[0], last = points[count - 1];
  m_closed = std::abs(first.x - last.x) < Fx::Half && std::abs(first.y - last.y) < Fx::Half;
  if (m_closed && RenderLog::Enabled(LogDebug, "PolylinePrimitive")) {
    RenderLog::Write(LogDebug, "PolylinePrimitive",
                     "[" + std::to_string(first.x) + ", " + std::to_string(first.y) + "] == [" +
                         std::to_string(last.x) + ", " + std::to_string(last.y) + "]");
  }
  if (count == 1) return;
  if (count == 2) {
    const FxPoint o = Scale(LeftNormal(Sub(points[1], points[0])), width / 2);
    AddPiece({1, 0, 2, 3, 1, 2}, {Add(points[0], o), Sub(points[0], o), Add(points[1], o), Sub(points[1], o)});
    return;
  }
  if (count == 3) {
    Joint(points[0], points[1], points[2]);
    return;
  }
  // Inner segments are split at their middles, so that neighbouring joints meet there. The sum is
  // taken in 64 bits to avoid overflow.
  auto mid = [&](uint32_t i) {
    return FxPoint{static_cast<Fixed>((static_cast<int64_t>(points[i].x) + points[i + 1].x) / 2),
                   static_cast<Fixed>((static_cast<int64_t>(points[i].y) + points[i + 1].y) / 2)};
  };
  const uint32_t n = count;
  if (!m_closed) {
    Joint(points[0], points[1], mid(1));
    for (uint32_t i = 2; i <= n - 3; ++i) Joint(mid(i - 1), points[i], mid(i));
    Joint(mid(n - 3), points[n - 2], points[n - 1]);
  } else {
    // The last point repeats the first, so the joint at n - 1 also forms corner 0: 4 points give
    // three joints, at 1, 2 and 3.
    Joint(mid(0), points[1], mid(1));
    for (uint32_t i = 2; i <= n - 2; ++i) Joint(mid(i - 1), points[i], mid(i));
    Joint(mid(n - 2), points[n - 1], mid(0));
  }
}

void PolylineMesh::Draw() const {
  if (m_vertices.empty()) return;
  const GLFunctions& g = gl();
  // If the batch does not take the mesh, control falls through to the direct draw below.
  if (DrawBatch::Open()) {
    if (m_indices.empty()) {
      // Only lines have a GL width; triangles leave it alone.
      g.glLineWidth(Fx::ToFloat(m_width));
      if (DrawBatch::Add(GL_LINE_STRIP, m_vertices.data(), nullptr, m_vertices.size())) return;
    } else if (DrawBatch::Add(GL_TRIANGLES, m_vertices.data(), nullptr, m_vertices.size(), m_indices.data(),
                              m_indices.size())) {
      return;
    }
  }
  // Drawn straight from the mesh's own arrays: a buffer object made and
  // deleted for one draw costs more than it saves.
  CurrentColourArray colours(static_cast<GLsizei>(m_vertices.size()));
  g.glEnableClientState(GL_VERTEX_ARRAY);
  FixedPointsVertexPointer(m_vertices.data(), m_vertices.size());
  if (m_indices.empty()) {
    // Only lines have a GL width; triangles leave it alone.
    if (!DrawBatch::Open()) g.glLineWidth(Fx::ToFloat(m_width));
    g.glDrawArrays(GL_LINE_STRIP, 0, static_cast<GLsizei>(m_vertices.size()));
  } else {
    g.glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(m_indices.size()), GL_UNSIGNED_SHORT, m_indices.data());
  }
  // The vertex array stays on: the drawing operation puts back what it
  // found.
}

}  // namespace Rnd
