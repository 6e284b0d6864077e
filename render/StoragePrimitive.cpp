#include "render/StoragePrimitive.h"

#include "render/FloatVertices.h"
#include "render/GLFunctions.h"
#include "render/LineStroker.h"
#include "render/RenderLog.h"
#include "render/RenderPrimitiveAbs.h"

#include <algorithm>
#include <cmath>

namespace Rnd {

StoragePrimitive::StoragePrimitive() { SetIdentity(); }

StoragePrimitive::~StoragePrimitive() {
  if (buffer != 0) gl().glDeleteBuffers(1, &buffer);
}

void StoragePrimitive::SetIdentity() {
  for (int i = 0; i < 16; ++i) matrix[i] = (i % 5 == 0) ? Fx::One : 0;
}

namespace {

uint16_t Vertex(uint32_t rim) { return static_cast<uint16_t>(rim + 1); }  // the centre comes first

// The rim points lo..hi of a run form a thin convex polygon; it is halved
// at its middle point again and again, so that its smallest triangles lie
// along the rim.
void RunTriangles(uint32_t lo, uint32_t hi, std::vector<uint16_t>& out) {
  if (hi - lo < 2) return;
  const uint32_t mid = (lo + hi) / 2;
  out.push_back(Vertex(lo));
  out.push_back(Vertex(mid));
  out.push_back(Vertex(hi));
  RunTriangles(lo, mid, out);
  RunTriangles(mid, hi, out);
}

// The triangles of a filled arc's fan with the same outline: each run of
// rim segments becomes one triangle from the centre to the run's ends and
// the triangles of the run's polygon. The region, and so every covered
// pixel, is the fan's (each pixel centre lies in exactly one triangle of
// either set); but long slivers that all meet at the centre make the
// rasterizer visit the blocks near the centre once per segment, the runs'
// triangles mostly stay within one block.
void ArcTriangles(uint32_t count, uint32_t run, std::vector<uint16_t>& out) {
  out.clear();
  const uint32_t segments = count - 2;  // centre, then segments + 1 rim points
  out.reserve(3 * segments);
  for (uint32_t k = 0; k < segments; k += run) {
    const uint32_t end = std::min(k + run, segments);
    out.push_back(0);
    out.push_back(Vertex(k));
    out.push_back(Vertex(end));
    RunTriangles(k, end, out);
  }
}

// Whether a pixel centre (half-integer coordinates) lies in the triangle or
// nearer to it than the vertices can move when the rasterizer snaps them to
// its grid. A triangle of some size is taken to hold one without looking.
bool NearAPixelCentre(FxPoint a, FxPoint b, FxPoint c) {
  constexpr double margin = 1.0 / 32;
  const double x[3] = {Fx::ToDouble(a.x), Fx::ToDouble(b.x), Fx::ToDouble(c.x)};
  const double y[3] = {Fx::ToDouble(a.y), Fx::ToDouble(b.y), Fx::ToDouble(c.y)};
  const double minX = std::min({x[0], x[1], x[2]}) - margin, maxX = std::max({x[0], x[1], x[2]}) + margin;
  const double minY = std::min({y[0], y[1], y[2]}) - margin, maxY = std::max({y[0], y[1], y[2]}) + margin;
  if (maxX - minX > 8 || maxY - minY > 8) return true;
  const double firstX = std::ceil(minX - 0.5) + 0.5, firstY = std::ceil(minY - 0.5) + 0.5;
  if (firstX > maxX || firstY > maxY) return false;  // no pixel centre in reach at all
  const double area = (x[1] - x[0]) * (y[2] - y[0]) - (y[1] - y[0]) * (x[2] - x[0]);
  if (std::fabs(area) > 2) return true;
  const double side = area >= 0 ? 1 : -1;
  // Each edge as a x + b y + c >= -margin for the points on its inner
  // side or near it, with (a, b) of unit length.
  double ea[3], eb[3], ec[3];
  for (int i = 0; i < 3; ++i) {
    const int j = (i + 1) % 3;
    const double ex = x[j] - x[i], ey = y[j] - y[i];
    const double length = std::sqrt(ex * ex + ey * ey);
    if (length == 0) {
      ea[i] = eb[i] = ec[i] = 0;  // a point: the other two edges bound it
      continue;
    }
    ea[i] = -side * ey / length;
    eb[i] = side * ex / length;
    ec[i] = -(ea[i] * x[i] + eb[i] * y[i]);
  }
  for (double py = firstY; py <= maxY; py += 1)
    for (double px = firstX; px <= maxX; px += 1)
      if (ea[0] * px + eb[0] * py + ec[0] >= -margin && ea[1] * px + eb[1] * py + ec[1] >= -margin &&
          ea[2] * px + eb[2] * py + ec[2] >= -margin)
        return true;
  return false;
}

}  // namespace

const std::vector<uint16_t>& StoragePrimitive::CoveringIndices() {
  if (!coveringReady) {
    coveringIndices.clear();
    coveringIndices.reserve(indices.size());
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
      const uint16_t* v = &indices[t];
      // The triangles from the centre stay; a run's triangle that
      // holds no pixel centre colours no pixel.
      if (v[0] == 0 || NearAPixelCentre(vertices[v[0]], vertices[v[1]], vertices[v[2]]))
        coveringIndices.insert(coveringIndices.end(), v, v + 3);
    }
    coveringReady = true;
  }
  return coveringIndices;
}

void StoragePrimitive::Upload(bool thinLines, bool radialStroke, FxPoint centre, bool clientArray) {
  const uint32_t count = static_cast<uint32_t>(points.size());
  std::vector<FxPoint> stroked;
  const FxPoint* data = points.data();
  uint32_t n = count;
  if (kind > KindTriangleFan || kind < 0) {
    if (RenderLog::Enabled(LogError, "StoragePrimitive"))
      RenderLog::Write(LogError, "StoragePrimitive", "Unknown source OGL type\n");
    return;
  }
  if ((kind == KindLines || kind == KindLineLoop || kind == KindLineStrip) && !thinLines && lineWidth >= 0x18000) {
    stroked.reserve(kind == KindLines ? 6 * count : 4 * count + 2);
    if (kind == KindLines) {
      LineStroker::StrokeSegments(points.data(), count, lineWidth, stroked);
      mode = KindTriangles;
    } else {
      if (radialStroke)
        LineStroker::StrokeRadial(points.data(), centre, count, lineWidth, stroked);
      else
        LineStroker::StrokePolyline(points.data(), count,
                                    kind == KindLineLoop ? LineStroker::Closed : LineStroker::Open, lineWidth, stroked);
      mode = KindTriangleStrip;
    }
    data = stroked.data();
    n = static_cast<uint32_t>(stroked.size());
  } else {
    mode = kind;
  }
  indices.clear();
  coveringReady = false;
  if (clientArray && kind == KindTriangleFan && fanRun > 1 && count >= 3 && count <= 0xFFFF) {
    ArcTriangles(count, fanRun, indices);
    mode = KindTriangles;
  }
  inClientArray = clientArray;
  if (clientArray) {
    if (data != vertices.data()) {
      if (data == stroked.data())
        vertices.swap(stroked);
      else
        vertices.assign(data, data + n);
    }
    ToVertexFloats(vertices.data(), vertices.size(), vertexFloats);
    vertexCount = n;
    return;
  }
  const GLFunctions& g = gl();
  // The buffer object is made with the first upload, so that a primitive
  // that only computes points never touches the driver.
  if (buffer == 0) g.glGenBuffers(1, &buffer);
  g.glBindBuffer(GL_ARRAY_BUFFER, buffer);
  g.glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(n) * 8, data, GL_STATIC_DRAW);
  g.glBindBuffer(GL_ARRAY_BUFFER, 0);
  vertexCount = n;
}

}  // namespace Rnd
