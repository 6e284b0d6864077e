// The gauge's scale geometry: angles, extreme points and extents, the fit
// of radius and centre into the client area and the radii of the rings.
#include "controls/value/GaugeGeometry.h"

#include <gtest/gtest.h>

using KPN::Controls::GaugeGeometry;

namespace {
// One unit in 16.16 fixed point, so 50 * kOne is exactly 50 pixels or degrees.
const eC_Value kOne = 0x10000;
double D(eC_Value v) { return v / 65536.0; }
}  // namespace

// Start -45 becomes 315 and the end is 315 + 270 = 585. The bottom of the circle, at 270 or 630
// degrees, lies outside that sweep, so the lowest point is the start itself, with a sine of about
// -0.707.
TEST(GaugeGeometry, StartAndSweepBecomeNormalisedAnglesWithAxisExtremes) {
  GaugeGeometry g;
  ASSERT_TRUE(g.SetScaleAngles(-45, 270, 1));
  EXPECT_EQ(g.start.degrees, 315 * kOne);
  EXPECT_EQ(g.end.degrees, 585 * kOne);
  // The arc passes 360, 450 and 540 degrees.
  EXPECT_EQ(g.rightPoint.degrees, 0);
  EXPECT_EQ(g.topPoint.degrees, 90 * kOne);
  EXPECT_EQ(g.leftPoint.degrees, 180 * kOne);
  EXPECT_EQ(g.bottomPoint.degrees, g.start.degrees);
  g.ComputeScaleExtents();
  EXPECT_EQ(g.extents.left, kOne);
  EXPECT_EQ(g.extents.right, kOne);
  EXPECT_EQ(g.extents.top, kOne);
  EXPECT_NEAR(D(g.extents.bottom), 0.707, 0.004);  // degrees to radians by 1143 / 65536
}

TEST(GaugeGeometry, AnglesAreNormalisedAndBadBlocksRefusedKeepingTheDirection) {
  // 400 wraps to 40 and -32768 to 352 (92 turns added). A sweep of 500 is cut to 360, so 10 ends
  // at 370. Refused input leaves both angles at 0, yet the direction 7 is stored.
  struct Case {
    float start, sweep;
    bool accepted;
    int startDegrees, endDegrees;
  } const cases[] = {
      {400, 90, true, 40, 130}, {-360, 90, true, 0, 90}, {10, 500, true, 10, 370},
      {40000, 90, false, 0, 0}, {10, -1, false, 0, 0},   {-32768, 0, true, 352, 352},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    GaugeGeometry g;
    EXPECT_EQ(g.SetScaleAngles(c.start, c.sweep, 7), c.accepted);
    EXPECT_EQ(g.counterClockwise, 7);
    EXPECT_EQ(g.start.degrees, c.startDegrees * kOne);
    EXPECT_EQ(g.end.degrees, c.endDegrees * kOne);
  }
  GaugeGeometry zero;
  zero.SetScaleAngles(0, 30, 0);
  EXPECT_EQ(zero.rightPoint.cosine, kOne) << "a start at 0 is the right axis point";
}

TEST(GaugeGeometry, AFullCircleFitsItsRadiusAndCentre) {
  GaugeGeometry g;
  g.SetScaleAngles(0, 360, 1);
  g.ComputeScaleExtents();
  // All four extents are 1, so the height allows 100 / 2 = 50 and the width 200 / 2 = 100; the
  // smaller one wins.
  ASSERT_TRUE(g.FitScale(0, 0, 200 * kOne, 100 * kOne));
  EXPECT_EQ(g.radius, 50 * kOne);
  EXPECT_EQ(g.centreX, 100 * kOne);
  EXPECT_EQ(g.centreY, 50 * kOne);

  // Labels outside take twice their height and width first.
  g.labelHeight = 10 * kOne, g.labelWidth = 30 * kOne;
  // The height left is 100 - 2 * 10 = 80, which gives radius 40; the width left, 200 - 2 * 30 =
  // 140, would allow 70.
  g.ComputeScaleExtents();
  ASSERT_TRUE(g.FitScale(0, 0, 200 * kOne, 100 * kOne));
  EXPECT_EQ(g.radius, 40 * kOne);
  g.labelsInside = true;
  g.ComputeScaleExtents();
  ASSERT_TRUE(g.FitScale(0, 0, 200 * kOne, 100 * kOne));
  EXPECT_EQ(g.radius, 50 * kOne);
}

TEST(GaugeGeometry, ValueTextMarginsAndPositionsByPlacement) {
  GaugeGeometry g;
  g.valueTextWidth = 40 * kOne, g.valueTextHeight = 10 * kOne, g.gap = 3 * kOne;
  // The half pixel in centreX shows that positions come out whole: 100.5 - 20 = 80.5 gives 80. A
  // text beside the centre takes 40 + 3 = 43 on its side and half its height, 5, above and below.
  g.centreX = 100 * kOne + 0x8000, g.centreY = 50 * kOne;
  struct Case {
    uint8_t position;
    int left, right, bottom, top, x, y;
  } const cases[] = {
      {0, 20, 20, 0, 13, 80, 37}, {1, 20, 20, 13, 0, 80, 53}, {2, 43, 0, 5, 5, 57, 45},
      {3, 0, 43, 5, 5, 103, 45},  {4, 0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.position));
    g.valuePosition = c.position;
    const GaugeGeometry::Sides m = g.GetValueTextMargins();
    EXPECT_EQ(m.left, c.left * kOne);
    EXPECT_EQ(m.right, c.right * kOne);
    EXPECT_EQ(m.bottom, c.bottom * kOne);
    EXPECT_EQ(m.top, c.top * kOne);
    const GaugeGeometry::Position p = g.GetValueTextPosition();
    EXPECT_EQ(p.x, c.x * kOne);
    EXPECT_EQ(p.y, c.y * kOne);
  }
}

TEST(GaugeGeometry, ANarrowAreaFailsAndGrowingItFitsAgain) {
  GaugeGeometry g;
  g.SetScaleAngles(-45, 270, 1);
  g.needleWidth = 10 * kOne, g.gap = 20 * kOne;
  g.ComputeScaleExtents();
  // The same object is fitted twice, because a failure must not stick: the second, wider area has
  // to clear the failed state.
  EXPECT_FALSE(g.FitToClientArea(45 * kOne, 200 * kOne, 0));
  EXPECT_TRUE(g.radiusFitFailed);
  g.ComputeScaleExtents();
  EXPECT_TRUE(g.FitToClientArea(200 * kOne, 200 * kOne, 0));
  EXPECT_FALSE(g.LayoutFailed());
}

TEST(GaugeGeometry, AZeroExtentSumIsAFailedFitNotADivision) {
  GaugeGeometry g;  // angles refused: every extent 0
  g.SetScaleAngles(99999, 10, 1);
  g.ComputeScaleExtents();
  EXPECT_FALSE(g.FitScale(0, 0, 100 * kOne, 100 * kOne));
  // A single point at angle 0 has no vertical spread, so top and bottom add up to 0 although the
  // angles were accepted.
  GaugeGeometry point;  // a zero sweep on the right axis, no tail
  point.SetScaleAngles(0, 0, 1);
  point.ComputeScaleExtents();
  EXPECT_FALSE(point.FitScale(0, 0, 100 * kOne, 100 * kOne));
}

TEST(GaugeGeometry, RingRadiiFollowTheScaleLineTicksRangesAndLabels) {
  GaugeGeometry g;
  g.radius = 100 * kOne;
  g.scaleLineWidth = 2 * kOne;
  g.maxTickLength = 8 * kOne;
  g.rangeWidth = 4 * kOne;
  g.needleLengthOffset = -5 * kOne;
  g.labelsShown = true, g.labelOffset = 3 * kOne, g.labelHeight = 10 * kOne;
  // Ticks and ranges outside, labels outside.
  ASSERT_TRUE(g.ComputeRingRadii());
  // Ticks and label offset need 11 outside the line, leaving 100 - 11 = 89. Ranges add 4 to that,
  // the needle offset takes 5 away, and the labels go half the diagonal of a 10 by 10 square
  // (7.07) further out.
  EXPECT_EQ(g.scaleRadius, 89 * kOne);  // outer = 8 + 3
  EXPECT_EQ(g.tickRadius, 89 * kOne);
  EXPECT_EQ(g.rangeRadius, 93 * kOne);
  EXPECT_EQ(g.needleLength, 84 * kOne);
  EXPECT_NEAR(D(g.labelRadius), 89 + 11 + 7.07, 0.01);
  // Everything inside.
  g.ticksInside = g.rangesInside = g.labelsInside = true;
  ASSERT_TRUE(g.ComputeRingRadii());
  EXPECT_EQ(g.scaleRadius, 100 * kOne);
  // Inside, ticks and ranges begin below the 2 wide scale line, at 100 - 2.
  EXPECT_EQ(g.tickRadius, 98 * kOne);
  EXPECT_EQ(g.rangeRadius, 98 * kOne);
  EXPECT_NEAR(D(g.labelRadius), 100 - 10 + 3 - 7.07, 0.01);
  // Rings wider than the radius, and huge labels, fail without wrapping.
  g.radius = 5 * kOne;
  EXPECT_FALSE(g.ComputeRingRadii());
  // 16.16 values end just below 32768, so a wrapped result would turn up as a negative label
  // radius.
  g.radius = 20000 * kOne, g.labelHeight = 5000 * kOne;
  g.ComputeRingRadii();
  EXPECT_GT(g.labelRadius, 0);
}
