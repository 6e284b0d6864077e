// Fixed-point vertices handed to the driver as floats must land on exactly
// the pixels that the same vertices in fixed point cover.
#include "GLTestContext.h"

#include "render/FloatVertices.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

constexpr int W = 800;
constexpr int H = 480;

// Many thin triangles at all kinds of sub-pixel positions, so that a
// vertex moved by a fraction of a pixel's 1/256 changes some pixel.
std::vector<Rnd::FxPoint> Triangles() {
  std::vector<Rnd::FxPoint> points;
  uint32_t state = 12345;
  auto next = [&state](uint32_t range) {
    state = state * 1664525u + 1013904223u;
    return static_cast<Rnd::Fixed>((state >> 4) % range);
  };
  for (int i = 0; i < 3000; ++i) {
    const Rnd::Fixed x = next(W << 16), y = next(H << 16);
    points.push_back({x, y});
    points.push_back({x + next(20 << 16), y + next(3 << 16)});
    points.push_back({x + next(5 << 16), y + next(20 << 16)});
  }
  return points;
}

std::vector<uint8_t> Drawn(RndTest::GLTestContext& ctx, const std::vector<Rnd::FxPoint>& points,
                           void (*setPointer)(const std::vector<Rnd::FxPoint>&)) {
  ctx.Clear(0, 0, 0, 1);
  glColor4ub(255, 255, 255, 255);
  setPointer(points);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(points.size()));
  ctx.Read();
  return ctx.Pixels();
}

size_t Differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  size_t n = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
  return n;
}

}  // namespace

TEST(FloatVertices, FixedPointVerticesBecomeTheFloatsTheDriverMakesOfThem) {
  RndTest::GLTestContext ctx(W, H);
  if (!ctx.Ok()) GTEST_SKIP() << "no off-screen OpenGL ES context: " << ctx.Error();
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrthof(0, W, H, 0, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glEnableClientState(GL_VERTEX_ARRAY);
  const std::vector<Rnd::FxPoint> points = Triangles();

  const std::vector<uint8_t> fixed =
      Drawn(ctx, points, [](const std::vector<Rnd::FxPoint>& p) { glVertexPointer(2, GL_FIXED, 0, p.data()); });
  const std::vector<uint8_t> converted =
      Drawn(ctx, points, [](const std::vector<Rnd::FxPoint>& p) { Rnd::FixedPointsVertexPointer(p.data(), p.size()); });
  EXPECT_EQ(0u, Differing(fixed, converted));

  // The plain reading of 16.16 (a 1/65536 scale) moves edge pixels of the
  // same triangles: the geometry is fine enough to tell the two apart.
  static std::vector<GLfloat> plain;
  const std::vector<uint8_t> naive = Drawn(ctx, points, [](const std::vector<Rnd::FxPoint>& p) {
    plain.clear();
    for (const Rnd::FxPoint& q : p) {
      plain.push_back(static_cast<GLfloat>(q.x / 65536.0));
      plain.push_back(static_cast<GLfloat>(q.y / 65536.0));
    }
    glVertexPointer(2, GL_FLOAT, 0, plain.data());
  });
  EXPECT_LT(0u, Differing(fixed, naive));
  glDisableClientState(GL_VERTEX_ARRAY);
}
