// 16.16 conversions and products, including the inputs that leave the
// 32-bit range and NaN.
#include "utility/FixedPoint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace KPN::Utility;

TEST(FixedPointTest, IntegersShiftOnThe32BitPattern) {
  struct Case {
    int in;
    int32_t raw;
  } cases[] = {{0, 0}, {1, 65536}, {-1, -65536}, {32767, 2147418112}, {32768, -2147483647 - 1}, {40000, -1673527296}};
  for (const Case& c : cases) {
    Fixed16 out = 7;
    EXPECT_EQ(&IntToFixed16(out, c.in), &out);
    EXPECT_EQ(out, c.raw) << c.in;
  }
}

TEST(FixedPointTest, FloatsTruncateTowardZeroAndSaturate) {
  struct Case {
    float in;
    int32_t raw;
  } cases[] = {
      {1.5f, 98304},
      {-2.75f, -180224},
      {-0.000001f, 0},
      {0.01f, 655},
      {1.0e6f, 2147483647},
      {-1.0e6f, -2147483647 - 1},
      {std::numeric_limits<float>::infinity(), 2147483647},
      {-std::numeric_limits<float>::infinity(), -2147483647 - 1},
      {std::numeric_limits<float>::quiet_NaN(), 0},
  };
  for (const Case& c : cases) {
    Fixed16 out = 7;
    EXPECT_EQ(FloatToFixed16(out, c.in), c.raw) << c.in;
  }
  EXPECT_EQ(DoubleToFixed16(1.0e300), 2147483647);
  EXPECT_EQ(DoubleToFixed16(std::nan("")), 0);
}

TEST(FixedPointTest, ProductsShiftTowardMinusInfinity) {
  struct Case {
    int32_t a, b, raw;
  } cases[] = {
      {32768, 32768, 16384},      // 0.5 * 0.5
      {-32768, 1, -1},            // -0.5 * raw 1
      {65536, -123456, -123456},  // 1.0 leaves the other unchanged
      {-123456, 65536, -123456}, {1, 1, 0}, {-1, 1, -1},
  };
  for (const Case& c : cases) {
    Fixed16 out = 7;
    EXPECT_EQ(&MulFixed16(c.a, out, c.b), &out);
    EXPECT_EQ(out, c.raw) << c.a << " * " << c.b;
  }
}

TEST(FixedPointTest, PercentAndReciprocalKeepTheirTruncation) {
  const Fixed16 percent = ToFixed16(0.01f);
  EXPECT_EQ(percent, 655);
  EXPECT_EQ(Mul16(ToFixed16(10), percent), 6550);
  EXPECT_EQ(ReciprocalFixed16(3), 21845);
  EXPECT_EQ(ReciprocalFixed16(1), 65536);
  EXPECT_EQ(ReciprocalFixed16(0), 0);
}

TEST(FixedPointTest, DoublesSaturateIntoIntegers) {
  EXPECT_EQ(SaturateToInt32(1e20), 2147483647);
  EXPECT_EQ(SaturateToInt32(-1e20), -2147483647 - 1);
  EXPECT_EQ(SaturateToInt32(-2.9), -2);
  EXPECT_EQ(SaturateToInt32(std::nan("")), 0);
  EXPECT_EQ(SaturateToUInt32(-5.0), 0u);
  EXPECT_EQ(SaturateToUInt32(7.9), 7u);
}
