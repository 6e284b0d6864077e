/*
 * Checks the layout, conversions and sharing of the memory that holds the graph samples. A segment
 * is added for a block id, then columns by tag id and type code, and values are written by slot. A
 * second object with the same prefix attaches to the first one's memory.
 */
#include "tests/trend/TrendTestSupport.h"
#include "trend/GraphSharedMemory.h"
#include "utility/ShutDownError.h"

#include <gtest/gtest.h>

using Trend::GraphSharedMemory;

namespace {

// Process id and counter give each call its own name, so no test attaches to the memory of
// another.
std::string Prefix() {
  static int n = 0;
  return "kaveno-shm-test-" + std::to_string(getpid()) + "-" + std::to_string(n++) + "-";
}

TEST(GraphSharedMemory, SegmentAndColumnSizes) {
  EXPECT_EQ(916u, GraphSharedMemory::SegmentSize(100));
  // The sizes fit 4 + 100 * 2 and 4 + 100 * 8 bytes; mark lengths round up to a multiple of eight.
  EXPECT_EQ(204u, GraphSharedMemory::ColumnSize(100, 4));
  EXPECT_EQ(804u, GraphSharedMemory::ColumnSize(100, 12));
  EXPECT_EQ(8u, GraphSharedMemory::MarkLength(5));
  EXPECT_EQ(8u, GraphSharedMemory::MarkLength(8));

  GraphSharedMemory m(916 + 204 + 804, 1, false, Prefix());
  ASSERT_TRUE(m.AddSegment(100, 7));
  ASSERT_TRUE(m.AddColumn(7, 1, 4));
  ASSERT_TRUE(m.AddColumn(7, 2, 12));
  EXPECT_EQ(916u + 204 + 804, m.GetUsed());
  EXPECT_EQ(1u, m.GetColumn(7, 1)->GetTagId());
}

TEST(GraphSharedMemory, NoWritePastTheMapping) {
  GraphSharedMemory m(100, 1, false, Prefix());
  // The segment needs 916 bytes and the mapping has 100; a refused segment uses no room.
  EXPECT_FALSE(m.AddSegment(100, 7));
  EXPECT_EQ(0u, m.GetUsed());
}

TEST(GraphSharedMemory, ConversionsIntoColumns) {
  GraphSharedMemory m(4096, 1, false, Prefix());
  // Values are clamped to the column's range and lose their fraction toward zero: -200 becomes
  // -128 and 65535.9 becomes 65535. For code 2 anything but zero gives 1.
  ASSERT_TRUE(m.AddSegment(10, 1));
  struct Case {
    int code;
    double in, out;
  } cases[] = {{5, 1.5, 1},
               {5, -1.5, -1},
               {8, -1.5, 0},
               {8, 65535.9, 65535},
               {2, 0.5, 1},
               {2, 0.0, 0},
               {3, -200, -128},
               {11, 0.1, double(0.1f)},
               {12, 0.1, 0.1},
               {10, 3e9, 3e9},
               {9, 4294967296.0, 4294967295.0}};
  std::uint32_t tag = 1;
  for (const Case& c : cases) {
    ASSERT_TRUE(m.AddColumn(1, tag, c.code));
    Trend::SharedColumnAbs* col = m.GetColumn(1, tag++);
    col->SetValue(c.in, 3);
    EXPECT_EQ(c.out, col->GetValue(3)) << "type " << c.code << " value " << c.in;
    // Ten slots end at index 9; a read past them gives 0.
    EXPECT_EQ(0.0, col->GetValue(10));
  }
  EXPECT_THROW(m.AddColumn(1, 99, 13), Exception);
}

TEST(GraphSharedMemory, AttachingKeepsTheRuntimesData) {
  const std::string prefix = Prefix();
  GraphSharedMemory runtime(4096, 1, false, prefix);
  ASSERT_TRUE(runtime.AddSegment(10, 3));
  ASSERT_TRUE(runtime.AddColumn(3, 42, 12));
  runtime.GetColumn(3, 42)->SetValue(2.5, 4);

  GraphSharedMemory web(4096, 1, true, prefix);
  ASSERT_TRUE(web.AddSegment(10, 3));
  ASSERT_TRUE(web.AddColumn(3, 42, 12));
  // Adding the same segment and column while attached finds the existing ones and does not clear
  // them.
  EXPECT_EQ(42u, web.GetColumn(3, 42)->GetTagId());
  EXPECT_EQ(2.5, web.GetColumn(3, 42)->GetValue(4));
}

TEST(GraphSharedMemory, AttachWithoutRuntimeFails) {
  EXPECT_THROW(GraphSharedMemory(4096, 1, true, Prefix()), Exception);
}

}  // namespace
