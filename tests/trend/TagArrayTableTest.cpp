// The tag array table over the loaded 8-byte records: the signed first
// element and the count of each entry, and the answers beyond the table.
#include "trend/TagArrayTable.h"

#include <gtest/gtest.h>

TEST(TagArrayTableTest, RecordsDecodeToFirstElementAndCount) {
  // Bytes 6 and 7 are not read.
  const Trend::TagArrayTable table({0xABCD000500000028ull, 0x0000FFFFFFFFFFFBull});
  ASSERT_EQ(table.Size(), 2u);
  EXPECT_EQ(table.GetFirstElement(0), 40);
  EXPECT_EQ(table.GetElementCount(0), 5u);
  EXPECT_EQ(table.GetFirstElement(1), -5);
  EXPECT_EQ(table.GetElementCount(1), 0xFFFFu);
  EXPECT_EQ(table.GetElementCount(2), 0u);
  EXPECT_EQ(table.GetFirstElement(2), -1);
  EXPECT_EQ(Trend::TagArrayTable().GetElementCount(0), 0u);
}
