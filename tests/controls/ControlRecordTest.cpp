/*
 * Builds a control record from a rectangle and two option bytes and compares its raw bytes with an
 * expected layout, then reads the rectangle back. The layout is checked over the full record size,
 * so a value written to a wrong offset shows up as a nonzero byte.
 */
#include <gtest/gtest.h>

#include "controls/foundation/ControlRecord.h"

using KPN::Controls::ControlRecord;

namespace {

struct RecordCase {
  ControlRecord::Rect rect;
  uint8_t first, second;
  // Bytes 14..21, little-endian.
  uint8_t rectBytes[8];
};

class ControlRecordTest : public ::testing::TestWithParam<RecordCase> {};

TEST_P(ControlRecordTest, HoldsRectangleAndOptionsAndZerosElsewhere) {
  const RecordCase& c = GetParam();
  ControlRecord record(c.rect, c.first, c.second);
  const uint8_t* bytes = record.Data();
  for (size_t i = 0; i < ControlRecord::kSize; ++i) {
    if (i >= 14 && i < 22)
      EXPECT_EQ(bytes[i], c.rectBytes[i - 14]) << "offset " << i;
    else if (i == 22)
      EXPECT_EQ(bytes[i], c.first);
    else if (i == 23)
      EXPECT_EQ(bytes[i], c.second);
    else
      EXPECT_EQ(bytes[i], 0) << "offset " << i;
  }
  // Reading back proves that the sign survives the two-byte form: FF FF must return as -1 and not
  // as 65535.
  const ControlRecord::Rect back = record.GetRect();
  EXPECT_EQ(back.x1, c.rect.x1);
  EXPECT_EQ(back.y1, c.rect.y1);
  EXPECT_EQ(back.x2, c.rect.x2);
  EXPECT_EQ(back.y2, c.rect.y2);
}

// The last case tells the byte order apart: 300 is 0x012C and is stored as 2C 01, and -32768 is
// stored as 00 80.
INSTANTIATE_TEST_SUITE_P(Callers, ControlRecordTest,
                         ::testing::Values(
                             // A run-time control.
                             RecordCase{{0, 0, 100, 40}, 0, 1, {0, 0, 0, 0, 100, 0, 40, 0}},
                             // The system window's button.
                             RecordCase{{0, 0, 60, 60}, 5, 0, {0, 0, 0, 0, 60, 0, 60, 0}},
                             // Values above one byte and below zero keep both bytes.
                             RecordCase{
                                 {-1, 300, 0x7FFF, -32768}, 0, 1, {0xFF, 0xFF, 0x2C, 0x01, 0xFF, 0x7F, 0x00, 0x80}}));

}  // namespace
