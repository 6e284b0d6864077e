/*
 * Checks the geometry that Build makes from a point list and a width, and how Cross classifies two
 * segments. The Build tests identify the kind of joint by exact vertex and index counts, since
 * three indices make one triangle. Distances are compared with a small tolerance because
 * coordinates are held in fixed point.
 */
#include "render/PolylineMesh.h"
#include "render/RenderLog.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Rnd;

namespace {
FxPoint P(double x, double y) { return {Fx::FromFloat(x), Fx::FromFloat(y)}; }
double Dist(FxPoint a, FxPoint b) { return std::hypot(Fx::ToDouble(a.x - b.x), Fx::ToDouble(a.y - b.y)); }
}  // namespace

TEST(PolylineMesh, ThinPolylineStaysALineStrip) {
  const FxPoint pts[3] = {P(0, 0), P(10, 0), P(10, 10)};
  PolylineMesh mesh;
  mesh.Build(pts, 3, Fx::FromFloat(6.9));
  EXPECT_EQ(3u, mesh.Vertices().size());
  EXPECT_TRUE(mesh.Indices().empty());
}

// The six indices are two triangles, 1-0-2 and 3-1-2, sharing the edge 1-2. Vertices 0 and 1 lie
// across the line at one end, so their distance is the width.
TEST(PolylineMesh, TwoPointsMakeOneQuadOfTheFullWidth) {
  const FxPoint pts[2] = {P(10, 10), P(50, 10)};
  PolylineMesh mesh;
  mesh.Build(pts, 2, 8 * Fx::One);
  ASSERT_EQ(4u, mesh.Vertices().size());
  EXPECT_EQ((std::vector<uint16_t>{1, 0, 2, 3, 1, 2}), mesh.Indices());
  EXPECT_NEAR(8.0, Dist(mesh.Vertices()[0], mesh.Vertices()[1]), 0.01);
}

TEST(PolylineMesh, NearlyEqualEndsCountAsClosedAndAreLogged) {
  std::vector<std::string> lines;
  RenderLog::SetLogSink([](int, const std::string&) { return true; },
                        [&](int, const std::string& channel, const std::string& text) {
                          if (channel == "PolylinePrimitive") lines.push_back(text);
                        });
  const FxPoint pts[4] = {P(0, 0), P(40, 0), P(40, 40), P(0.4, 0)};
  PolylineMesh mesh;
  mesh.Build(pts, 4, 8 * Fx::One);
  // The sink holds a reference to the local lines, so it is removed before the assertions, one of
  // which can leave the test early.
  RenderLog::SetLogSink(nullptr, nullptr);
  EXPECT_TRUE(mesh.IsClosed());
  ASSERT_EQ(1u, lines.size());
  EXPECT_EQ(0u, lines[0].find("[0, 0] == ["));
}

TEST(PolylineMesh, CollinearJointTakesThePlainCase) {
  const FxPoint pts[3] = {P(0, 0), P(20, 0), P(40, 0)};
  PolylineMesh mesh;
  mesh.Build(pts, 3, 8 * Fx::One);
  EXPECT_EQ(8u, mesh.Vertices().size());
  // Two separate quads: 2 x 4 vertices and 2 x 6 indices, with no triangles added for the joint.
  EXPECT_EQ(12u, mesh.Indices().size());
}

TEST(PolylineMesh, RightAngleKeepsItsMiter) {
  const FxPoint pts[3] = {P(0, 0), P(100, 0), P(100, 100)};
  PolylineMesh mesh;
  mesh.Build(pts, 3, 8 * Fx::One);
  EXPECT_EQ(8u, mesh.Vertices().size());
  // Six triangles, two more than the collinear joint has with the same eight vertices.
  EXPECT_EQ(18u, mesh.Indices().size());
  // The outer miter point lies about 5.7 px from the corner.
  bool found = false;
  // Half the width is 4, so the miter point is 4 * sqrt(2) = 5.657 from the corner.
  for (const FxPoint& v : mesh.Vertices())
    if (std::fabs(Dist(v, P(100, 0)) - 5.657) < 0.05) found = true;
  EXPECT_TRUE(found);
}

TEST(PolylineMesh, FoldingCornerBecomesABevel) {
  // The path turns back at under 2 degrees, where a full miter would reach about 267 px. The bevel
  // has five triangles, one fewer than the right angle.
  const FxPoint pts[3] = {P(0, 0), P(100, 0), P(0, 3)};
  PolylineMesh mesh;
  mesh.Build(pts, 3, 8 * Fx::One);
  EXPECT_EQ(15u, mesh.Indices().size());
}

TEST(PolylineMesh, JointCountFollowsOpenAndClosed) {
  const FxPoint open[4] = {P(0, 0), P(50, 0), P(50, 50), P(0, 50)};
  PolylineMesh mesh;
  mesh.Build(open, 4, 8 * Fx::One);
  EXPECT_EQ(2 * 8u, mesh.Vertices().size());  // two right-angle joints
  const FxPoint closed[5] = {P(0, 0), P(50, 0), P(50, 50), P(0, 50), P(0, 0)};
  mesh.Build(closed, 5, 8 * Fx::One);
  EXPECT_TRUE(mesh.IsClosed());
  EXPECT_EQ(4 * 8u, mesh.Vertices().size());  // corners p1, p2, p3, p4
  // The last point is 0.28 px from the first, so this path counts as closed too.
  const FxPoint closed4[4] = {P(0, 0), P(50, 0), P(50, 50), P(0.2, 0.2)};
  mesh.Build(closed4, 4, 8 * Fx::One);
  EXPECT_EQ(3 * 8u, mesh.Vertices().size());  // three joints
}

TEST(PolylineMesh, CrossingCases) {
  FxPoint x;
  EXPECT_EQ(PolylineMesh::OnBoth, PolylineMesh::Cross(P(0, 0), P(10, 0), P(5, -5), P(5, 5), x));
  EXPECT_EQ(P(5, 0), x);
  EXPECT_EQ(PolylineMesh::Parallel, PolylineMesh::Cross(P(0, 0), P(10, 0), P(0, 5), P(10, 5), x));
  EXPECT_EQ(PolylineMesh::Collinear, PolylineMesh::Cross(P(0, 0), P(10, 0), P(20, 0), P(30, 0), x));
  EXPECT_EQ(P(5, 0), x);
  // The lines meet at (15, 0), past the first segment's end at x = 10 but within the second.
  EXPECT_EQ(PolylineMesh::OutsideFirst, PolylineMesh::Cross(P(0, 0), P(10, 0), P(15, -5), P(15, 5), x));
  EXPECT_EQ(PolylineMesh::OutsideSecond, PolylineMesh::Cross(P(0, 0), P(10, 0), P(5, 1), P(5, 5), x));
  // The lines meet at (-5, 0), before the start of both segments.
  EXPECT_EQ(PolylineMesh::OutsideBoth, PolylineMesh::Cross(P(0, 0), P(10, 0), P(-5, 1), P(-5, 5), x));
}
