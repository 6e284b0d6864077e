#include "platform/comm/kq/Simulation/PlcValue.h"

#include "platform/comm/DataModel/Data.h"
#include "platform/comm/DataModel/Duration.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

using kq::Simulation::PlcValue;

TEST(PlcValue, RealsOutOfTheIntegerRangeStayAtItsLimits) {
  const double inf = std::numeric_limits<double>::infinity();
  const std::int64_t minInt = std::numeric_limits<std::int64_t>::min();
  const std::int64_t maxInt = std::numeric_limits<std::int64_t>::max();
  const std::uint64_t maxUInt = std::numeric_limits<std::uint64_t>::max();
  struct Case {
    double real;
    std::int64_t asInt;
    std::uint64_t asUInt;
  } cases[] = {
      {1e300, maxInt, maxUInt},
      {-1e300, minInt, 0},
      {inf, maxInt, maxUInt},
      {-inf, minInt, 0},
      {std::numeric_limits<double>::quiet_NaN(), 0, 0},
      {9223372036854775808.0, maxInt, 9223372036854775808u},
      {18446744073709551616.0, maxInt, maxUInt},
      {-2.5, -2, 0},
      {42.9, 42, 42},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PlcValue::FromReal(c.real).AsInt(), c.asInt) << c.real;
    EXPECT_EQ(PlcValue::FromReal(c.real).AsUInt(), c.asUInt) << c.real;
  }
}

TEST(PlcValue, AHugeInitialValueStoredIntoADurationOrAnUnsignedTagSaturates) {
  DataModel::Data<DataModel::Duration> span{DataModel::Duration(5)};
  kq::Simulation::Store(span, PlcValue::Parse("1e300"));
  EXPECT_EQ(span.GetValue().milliseconds, std::numeric_limits<std::int64_t>::max());
  kq::Simulation::Store(span, PlcValue::Parse("-1e300"));
  EXPECT_EQ(span.GetValue().milliseconds, std::numeric_limits<std::int64_t>::min());

  DataModel::Data<std::uint64_t> counter(7);
  kq::Simulation::Store(counter, PlcValue::Parse("1e300"));
  EXPECT_EQ(counter.GetValue(), std::numeric_limits<std::uint64_t>::max());
}
