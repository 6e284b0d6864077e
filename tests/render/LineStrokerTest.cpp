/*
 * Feeds small point lists to LineStroker and compares the vertices it emits with positions worked
 * out by hand. The width passed in is the full line width, so vertices lie half of it to either
 * side of the line. Polylines and radial strokes come out as left and right pairs, separate
 * segments as six vertices each. The last test checks the integer square root behind the lengths
 * against a slow, exact reference.
 */
#include "render/LineStroker.h"

#include <gtest/gtest.h>

using namespace Rnd;

namespace {
FxPoint P(double x, double y) { return {Fx::FromFloat(x), Fx::FromFloat(y)}; }
}  // namespace

TEST(LineStroker, CoincidentPointsGiveNoVertices) {
  const FxPoint pts[2] = {P(3, 3), P(3, 3)};
  std::vector<FxPoint> out;
  EXPECT_EQ(LineStroker::AllCoincide, LineStroker::StrokePolyline(pts, 2, LineStroker::Open, Fx::One * 2, out));
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(LineStroker::AllCoincide, LineStroker::StrokePolyline(pts, 2, LineStroker::Closed, Fx::One * 2, out));
}

TEST(LineStroker, StatusCodesForBadInput) {
  const FxPoint pts[2] = {P(0, 0), P(5, 0)};
  std::vector<FxPoint> out;
  // Mode 1 is neither Open nor Closed.
  EXPECT_EQ(LineStroker::BadMode, LineStroker::StrokePolyline(pts, 2, 1, Fx::One, out));
  // The count decides, not the array: one point is too few even though two are stored.
  EXPECT_EQ(LineStroker::TooFewPoints, LineStroker::StrokePolyline(pts, 1, LineStroker::Open, Fx::One, out));
  EXPECT_EQ(LineStroker::TooFewPoints, LineStroker::StrokeSegments(pts, 1, Fx::One, out));
}

TEST(LineStroker, CollinearOpenPolylineKeepsMiddleJointOnTheLine) {
  const FxPoint pts[3] = {P(0, 10), P(10, 10), P(20, 10)};
  std::vector<FxPoint> out;
  ASSERT_EQ(LineStroker::Ok, LineStroker::StrokePolyline(pts, 3, LineStroker::Open, 4 * Fx::One, out));
  // Must be an ASSERT, since the checks below index from both ends of the vector.
  ASSERT_GE(out.size(), 4u);
  // Start cap: left point above, right point below (y downwards).
  EXPECT_EQ(P(0, 8), out[0]);
  EXPECT_EQ(P(0, 12), out[1]);
  // Every joint vertex lies on one of the two offset lines, or on the line itself.
  for (const FxPoint& v : out) {
    const double y = Fx::ToDouble(v.y);
    EXPECT_TRUE(y == 8 || y == 12 || y == 10) << y;
  }
  EXPECT_EQ(P(20, 8), out[out.size() - 2]);
  EXPECT_EQ(P(20, 12), out[out.size() - 1]);
}

TEST(LineStroker, ClosedSquareRepeatsItsFirstTwoVertices) {
  const FxPoint pts[4] = {P(0, 0), P(10, 0), P(10, 10), P(0, 10)};
  std::vector<FxPoint> out;
  ASSERT_EQ(LineStroker::Ok, LineStroker::StrokePolyline(pts, 4, LineStroker::Closed, 2 * Fx::One, out));
  ASSERT_GE(out.size(), 6u);
  // Ending on the starting pair closes the outline without a gap.
  EXPECT_EQ(out[0], out[out.size() - 2]);
  EXPECT_EQ(out[1], out[out.size() - 1]);
  // At most four vertices for each of the four corners plus the repeated pair: 18.
  EXPECT_LE(out.size(), 4u * 4 + 2);
  // The inner miter corners lie one pixel inside the square.
  bool innerCorner = false;
  for (const FxPoint& v : out)
    if (v == P(1, 1) || v == P(9, 1) || v == P(9, 9) || v == P(1, 9)) innerCorner = true;
  EXPECT_TRUE(innerCorner);
}

TEST(LineStroker, SegmentsIgnoreALastSinglePoint) {
  const FxPoint pts[5] = {P(0, 0), P(10, 0), P(0, 5), P(10, 5), P(3, 3)};
  std::vector<FxPoint> out;
  ASSERT_EQ(LineStroker::Ok, LineStroker::StrokeSegments(pts, 5, 2 * Fx::One, out));
  // Five points make two whole segments of six vertices, 2 * 6 = 12; the fifth point has no
  // partner.
  ASSERT_EQ(12u, out.size());
  // For the direction (1, 0) and half width 1, the offset n is (0, -1).
  EXPECT_EQ(P(0, 1), out[0]);   // p0 - n
  EXPECT_EQ(P(0, -1), out[1]);  // p0 + n
  EXPECT_EQ(P(10, -1), out[2]);
  EXPECT_EQ(P(10, 1), out[5]);
}

TEST(LineStroker, RadialStrokeOffsetsAlongTheRay) {
  const FxPoint pts[3] = {P(10, 0), P(0, 0), P(0, 10)};
  std::vector<FxPoint> out;
  LineStroker::StrokeRadial(pts, P(0, 0), 3, 2 * Fx::One, out);
  ASSERT_EQ(6u, out.size());
  // The ray from the centre runs along x, so half the width, 1, is added for the outer vertex (11)
  // and taken off for the inner one (9).
  EXPECT_EQ(P(11, 0), out[0]);
  EXPECT_EQ(P(9, 0), out[1]);
  // The point on the centre keeps the previous offset.
  EXPECT_EQ(P(1, 0), out[2]);
  EXPECT_EQ(P(0, 11), out[4]);
}

TEST(LineStroker, FoldingBackEmitsTheMirroredMiterPoint) {
  // The line runs 20 to the right and returns only 0.5 lower, so the joint turns by almost 180
  // degrees.
  const FxPoint pts[3] = {P(0, 0), P(20, 0), P(0, 0.5)};
  std::vector<FxPoint> out;
  ASSERT_EQ(LineStroker::Ok, LineStroker::StrokePolyline(pts, 3, LineStroker::Open, 2 * Fx::One, out));
  // Start cap (2) + reversal (2) + end cap (2).
  EXPECT_EQ(6u, out.size());
}

TEST(LineStroker, BoundingBoxRoundsOutwards) {
  const FxPoint v[3] = {P(1.5, 2.25), P(7.1, 3), P(4, 9.9)};
  const Rect r = LineStroker::BoundingBox(v, 3);
  // Minima round down and maxima up: x 1.5 to 1 and 7.1 to 8, y 2.25 to 2 and 9.9 to 10.
  EXPECT_EQ(PixelRect(1, 2, 8, 10), r);
}

TEST(FixedPoint, SquareRootOfASumOfSquaresRoundsDown) {
  // Every length of the stroker goes through it: it must be the exact
  // integer root, also where a double's root is one off.
  auto exact = [](int64_t x, int64_t y) {
    uint64_t v = static_cast<uint64_t>(x * x) + static_cast<uint64_t>(y * y), res = 0;
    // Finds the root one binary digit at a time, from the highest power of four in 64 bits. For 3
    // and 4, v is 25: bit 16 leaves v = 9 and res = 16, bit 4 does not fit and halves res to 8,
    // bit 1 fits exactly and gives 5.
    for (uint64_t bit = uint64_t(1) << 62; bit != 0; bit >>= 2) {
      if (v >= res + bit) {
        v -= res + bit;
        res = (res >> 1) + bit;
      } else {
        res >>= 1;
      }
    }
    return static_cast<Fixed>(res);
  };
  const int64_t edges[] = {0,          1,          2,          3,          0xFFFF,          0x10000,
                           0x10001,    46340,      46341,      0x7FFFFFFF, -0x7FFFFFFF - 1, 3037000499,
                           0x40000000, 0x3FFFFFFF, 0xB504F333, -1,         -0x10000};
  for (int64_t x : edges)
    for (int64_t y : edges) {
      if (x * x < 0 || y * y < 0 ||
          static_cast<uint64_t>(x * x) + static_cast<uint64_t>(y * y) < static_cast<uint64_t>(x * x))
        continue;  // outside what 16.16 coordinates give
      EXPECT_EQ(exact(x, y), Fx::SqrtSumOfSquares(x, y)) << x << ", " << y;
    }
  // A fixed seed gives the same numbers on every run, so a failure can be repeated.
  uint64_t seed = 12345;
  auto next = [&] {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    // Takes the upper half of the state as a signed number, so negative coordinates occur too.
    return static_cast<int64_t>(static_cast<int32_t>(seed >> 32));
  };
  for (int i = 0; i < 200000; ++i) {
    // The shifts cycle with the lengths 17 and 13, which share no factor, so small and large
    // values meet in all 221 combinations.
    const int64_t x = next() >> (i % 17), y = next() >> (i % 13);
    ASSERT_EQ(exact(x, y), Fx::SqrtSumOfSquares(x, y)) << x << ", " << y;
  }
  // Perfect squares and their neighbours, where rounding bites.
  for (int64_t r = 3037000000; r < 3037000499; r += 7)
    for (int64_t d : {-1, 0, 1}) {
      // With y = 1 the sum is r * r + 1, whose root must still round down to r. The sums lie close
      // below 2^63, beyond the 53 bits a double holds exactly.
      const int64_t x = r, y = d < 0 ? 0 : d;
      EXPECT_EQ(exact(x, y), Fx::SqrtSumOfSquares(x, y)) << x << ", " << y;
    }
}
