/*
 * Turns lines of a given width into triangle vertices in 16.16 coordinates, appended to the
 * caller's list. MakeSegment gives each leg a direction and two edges half a width from its centre
 * line, and Join works out the vertices where two legs meet. StrokePolyline chains these into one
 * strip, whose vertices lie on the left and right edges in turn on a normal join. StrokeSegments
 * makes separate triangles, and StrokeRadial needs no joins because it offsets each point along
 * its ray from a centre.
 */
#include "render/LineStroker.h"

#include <limits>

namespace Rnd {

namespace {

// cos(4.97 degrees): a join whose legs are closer than that folds back.
constexpr Fixed ReversalCosine = 0xFF0A;

// Nearly parallel edges can cross far outside the 32-bit range; the result then stops at the limit
// instead of wrapping to the other side.
Fixed Clamp32(int64_t v) {
  if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<Fixed>(v);
}

FxPoint Add(FxPoint a, FxPoint b) { return {a.x + b.x, a.y + b.y}; }
FxPoint Sub(FxPoint a, FxPoint b) { return {a.x - b.x, a.y - b.y}; }
FxPoint Scale(FxPoint v, Fixed s) { return {Fx::Mul(v.x, s), Fx::Mul(v.y, s)}; }

// A zero vector has no direction and stays zero, which also avoids dividing by zero.
FxPoint Unit(FxPoint v) {
  const Fixed len = Fx::SqrtSumOfSquares(v.x, v.y);
  if (len == 0) return {0, 0};
  return {Fx::Div(v.x, len), Fx::Div(v.y, len)};
}

// Cross and dot product of two vectors, kept in 64 bits (16.16 scale).
int64_t Cross(FxPoint a, FxPoint b) {
  return (static_cast<int64_t>(a.x) * b.y - static_cast<int64_t>(a.y) * b.x) >> 16;
}
int64_t Dot(FxPoint a, FxPoint b) { return (static_cast<int64_t>(a.x) * b.x + static_cast<int64_t>(a.y) * b.y) >> 16; }

struct Segment {
  FxPoint p0, p1, d, u, n, left, right;
};

// For a leg from (0,0) to (10,0) and half 2, u is (1,0), n is (0,-2), left is (0,-2) and right is
// (0,2). Both lie at p0; adding d gives the far end.
Segment MakeSegment(FxPoint p0, FxPoint p1, Fixed half) {
  Segment s;
  s.p0 = p0;
  s.p1 = p1;
  s.d = Sub(p1, p0);
  s.u = Unit(s.d);
  s.n = {Fx::Mul(half, s.u.y), Fx::Mul(half, -s.u.x)};
  s.left = Add(p0, s.n);
  s.right = Sub(p0, s.n);
  return s;
}

// Parameter s (16.16, in units of u) of the crossing of the lines p + s*u
// and q + t*v; false when they are parallel.
bool LineParam(FxPoint p, FxPoint u, FxPoint q, FxPoint v, int64_t& s) {
  const int64_t den = Cross(u, v);
  if (den == 0) return false;
  // Taking the cross product of both sides with v removes t. Multiplying by 65536 before the
  // division keeps the quotient in 16.16.
  s = Cross(Sub(q, p), v) * 65536 / den;
  return true;
}

FxPoint PointAt(FxPoint p, FxPoint u, int64_t s) {
  return {Clamp32(p.x + ((s * u.x) >> 16)), Clamp32(p.y + ((s * u.y) >> 16))};
}

// Parallel lines return q with a parameter of 0, which sends Join to its fallback.
FxPoint Intersect(FxPoint p, FxPoint u, FxPoint q, FxPoint v, int64_t* param = nullptr) {
  int64_t s = 0;
  if (!LineParam(p, u, q, v, s)) {
    if (param) *param = 0;
    return q;
  }
  if (param) *param = s;
  return PointAt(p, u, s);
}

// Expects b to start where a ends, and both to have some length.
void Join(const Segment& a, const Segment& b, Fixed half, std::vector<FxPoint>& out) {
  const FxPoint j = b.p0;
  int64_t t0 = 0;
  if (!LineParam(j, b.u, a.left, a.u, t0)) {
    // Parallel legs have no corner to compute: the line either runs straight on or turns right
    // back, in which case b's left edge lies on a's right side.
    if (Dot(a.u, b.u) > 0) {
      out.push_back(b.right);
      out.push_back(b.left);
      out.push_back(j);
      out.push_back(b.right);
    } else {
      out.push_back(b.left);
      out.push_back(b.right);
    }
    return;
  }
  // The legs almost cover each other here. The right edges cross at the mirror image, through j,
  // of the point where the left edges cross, so one intersection gives both vertices.
  if (Dot({-a.u.x, -a.u.y}, b.u) > ReversalCosine) {
    const FxPoint x = Intersect(a.left, a.u, b.left, b.u);
    out.push_back(x);
    out.push_back({2 * j.x - x.x, 2 * j.y - x.y});
    return;
  }
  // The outer corner is cut off by a line at distance half from j, square to the bisector. For
  // legs (0,0)-(10,0)-(10,-10) and half 2, the inner corner is (8,-2) and the cut meets the outer
  // edges near (10.83,2) and (12,0.83), where a full corner would reach (12,2).
  const FxPoint ub = Unit(Sub(b.u, a.u));
  const FxPoint m = Sub(j, Scale(ub, half));
  const FxPoint lb = {ub.y, -ub.x};
  const FxPoint aRight = Sub(a.p0, a.n);
  const FxPoint bRight = Sub(b.p0, b.n);
  auto fallback = [&] {
    out.push_back(b.right);
    out.push_back(b.left);
    out.push_back(b.left);
    out.push_back(b.right);
  };
  int64_t t = 0;
  // t0 tells where b's centre line crosses a's left edge: ahead of j means a turn to the left, so
  // the left edges form the inner corner; otherwise the right ones do.
  if (t0 >= 0) {
    const FxPoint x = Intersect(a.left, a.u, b.left, b.u, &t);
    // The inner corner lies at or behind the start of a, so a is too short for it and b's plain
    // starting edge is used.
    if (t <= 0) return fallback();
    out.push_back(x);
    out.push_back(Intersect(m, lb, aRight, a.u));
    out.push_back(x);
    out.push_back(Intersect(m, lb, bRight, b.u));
  } else {
    const FxPoint x = Intersect(aRight, a.u, bRight, b.u, &t);
    if (t <= 0) return fallback();
    out.push_back(Intersect(m, lb, a.left, a.u));
    out.push_back(x);
    out.push_back(Intersect(m, lb, b.left, b.u));
    out.push_back(x);
  }
}

}  // namespace

int LineStroker::StrokeSegments(const FxPoint* points, uint32_t count, Fixed width, std::vector<FxPoint>& out) {
  if (count < 2) return TooFewPoints;
  const Fixed half = width / 2;
  // Points are taken in pairs, six vertices for each; an odd last point is left out.
  for (uint32_t i = 0; i + 1 < count; i += 2) {
    const Segment s = MakeSegment(points[i], points[i + 1], half);
    const FxPoint p0m = Sub(s.p0, s.n), p0p = Add(s.p0, s.n);
    const FxPoint p1p = Add(s.p1, s.n), p1m = Sub(s.p1, s.n);
    out.insert(out.end(), {p0m, p0p, p1p, p0m, p1p, p1m});
  }
  return Ok;
}

void LineStroker::StrokeRadial(const FxPoint* points, FxPoint centre, uint32_t count, Fixed width,
                               std::vector<FxPoint>& out) {
  if (count < 2) return;
  const Fixed half = width / 2;
  FxPoint n{0, 0};
  for (uint32_t i = 0; i < count; ++i) {
    const FxPoint ray = Sub(points[i], centre);
    // A point on the centre has no ray and takes the previous offset, or none if it comes first.
    // With centre (0,0) and width 4, the point (10,0) gives (12,0) and (8,0).
    if (ray.x != 0 || ray.y != 0) n = Scale(Unit(ray), half);
    out.push_back(Add(points[i], n));
    out.push_back(Sub(points[i], n));
  }
}

// The error codes are returned before anything is appended, so out is unchanged on failure.
int LineStroker::StrokePolyline(const FxPoint* points, uint32_t count, int mode, Fixed width,
                                std::vector<FxPoint>& out) {
  if (mode != Closed && mode != Open) return BadMode;
  if (count < 2) return TooFewPoints;
  const Fixed half = width / 2;

  if (mode == Open) {
    uint32_t i = 1;
    while (i < count && points[i] == points[0]) ++i;
    if (i == count) return AllCoincide;
    Segment cur = MakeSegment(points[0], points[i], half);
    out.push_back(cur.left);
    out.push_back(cur.right);
    for (++i; i < count; ++i) {
      // A repeated point would make a leg without direction, which Join cannot use.
      if (points[i] == cur.p1) continue;
      const Segment next = MakeSegment(cur.p1, points[i], half);
      Join(cur, next, half, out);
      cur = next;
    }
    out.push_back(Add(cur.left, cur.d));
    out.push_back(Add(cur.right, cur.d));
    return Ok;
  }

  const FxPoint last = points[count - 1];
  uint32_t i = 0;
  while (i < count && points[i] == last) ++i;
  if (i == count) return AllCoincide;
  // The closing leg runs from the last point to the first one that differs from it, so input that
  // repeats its first point at the end adds no empty leg.
  const Segment closing = MakeSegment(last, points[i], half);
  uint32_t k = i + 1;
  while (k < count && points[k] == points[i]) ++k;
  if (k == count) {
    out.push_back(closing.left);
    out.push_back(closing.right);
    out.push_back(Add(closing.left, closing.d));
    out.push_back(Add(closing.right, closing.d));
    return Ok;
  }
  // The list may already hold other vertices, so the start of this outline is remembered.
  const size_t start = out.size();
  Segment cur = MakeSegment(points[i], points[k], half);
  Join(closing, cur, half, out);
  for (++k; k < count; ++k) {
    if (points[k] == cur.p1) continue;
    const Segment next = MakeSegment(cur.p1, points[k], half);
    Join(cur, next, half, out);
    cur = next;
  }
  Join(cur, closing, half, out);
  // Repeating the outline's first two vertices joins the end of the strip to its beginning.
  const FxPoint first0 = out[start], first1 = out[start + 1];
  out.push_back(first0);
  out.push_back(first1);
  return Ok;
}

Rect LineStroker::BoundingBox(const FxPoint* vertices, uint32_t count) {
  Fixed minX = std::numeric_limits<int32_t>::max(), minY = std::numeric_limits<int32_t>::max();
  // Starting at the smallest positive 16.16 value keeps the right and bottom edges at pixel 1 or
  // beyond.
  Fixed maxX = 1, maxY = 1;
  for (uint32_t i = 0; i < count; ++i) {
    minX = std::min(minX, vertices[i].x);
    minY = std::min(minY, vertices[i].y);
    maxX = std::max(maxX, vertices[i].x);
    maxY = std::max(maxY, vertices[i].y);
  }
  // Rounds outwards to whole pixels: 2.25 to 7.5 becomes 2 to 8.
  return Rect(Fx::FromInt(Fx::Floor(minX)), Fx::FromInt(Fx::Floor(minY)), Fx::FromInt(Fx::Ceil(maxX)),
              Fx::FromInt(Fx::Ceil(maxY)));
}

}  // namespace Rnd
