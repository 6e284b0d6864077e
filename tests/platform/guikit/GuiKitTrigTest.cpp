// The kit's fixed-point sine and cosine: table steps of 1/8192 turn.
#include "platform/guikit/eC_Trig.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(GuiKitTrig, AxisAnglesGiveExactValues) {
  const eC_Value one = 0x10000;
  struct Case {
    eC_Value angle, sine, cosine;
  } const cases[] = {
      {0, 0, one},
      {0x1921F, one, 0},
      {0x3243F, 0, -one},
      {0x4B65E, -one, 0},
      {eC_TwoPi, 0, one},
      {-0x1921F, -one, 0},
      {3 * eC_TwoPi + 0x1921F, one, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    EXPECT_EQ(eC_Sin(c.angle), c.sine);
    EXPECT_EQ(eC_Cos(c.angle), c.cosine);
  }
}

TEST(GuiKitTrig, ValuesStayWithinOneTableStepOfTheTrueFunctions) {
  // One step is 2 pi / 8192 radians: the value moves by at most that much.
  const double step = 2 * std::acos(-1.0) / 8192;
  for (eC_Value a = -500000; a < 500000; a += 997) {
    const double x = a / 65536.0;
    EXPECT_NEAR(eC_Sin(a) / 65536.0, std::sin(x), step) << a;
    EXPECT_NEAR(eC_Cos(a) / 65536.0, std::cos(x), step) << a;
  }
  // 315 degrees: about -0.707.
  EXPECT_NEAR(eC_Sin(360303) / 65536.0, -0.7071, 0.001);
}
