// The byte-order helpers: the bytes each writer puts down, the values each
// reader takes back, and fields at an offset that stay inside their vector.
#include "utility/ByteOrder.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

using namespace KPN::Utility;

namespace {
typedef std::vector<uint8_t> Bytes;
}  // namespace

TEST(ByteOrder, WritersPutTheBytesInOrder) {
  Bytes b;
  AppendLe16(b, 0x1234);
  AppendLe32(b, 0x89ABCDEFu);
  AppendBe16(b, 0x1234);
  AppendBe32(b, 0x89ABCDEFu);
  EXPECT_EQ(Bytes({0x34, 0x12, 0xEF, 0xCD, 0xAB, 0x89, 0x12, 0x34, 0x89, 0xAB, 0xCD, 0xEF}), b);
  EXPECT_EQ(0x1234, ReadLe16(&b[0]));
  EXPECT_EQ(0x89ABCDEFu, ReadLe32(&b[2]));
  EXPECT_EQ(0x1234, ReadBe16(&b[6]));
  EXPECT_EQ(0x89ABCDEFu, ReadBe32(&b[8]));
  EXPECT_EQ(0x89ABCDEFu, U32At(b.data(), 2));
}

TEST(ByteOrder, FieldsAtAnOffsetInsideTheVector) {
  Bytes b(8, 0xEE);
  WriteLe16At(b, 0, 0x1234);
  WriteLe32At(b, 4, 0x89ABCDEFu);
  EXPECT_EQ(Bytes({0x34, 0x12, 0xEE, 0xEE, 0xEF, 0xCD, 0xAB, 0x89}), b);
  WriteLe16At(b, 6, 0xBEEF);
  EXPECT_EQ(0xBEEF, U16At(b.data(), 6));
}

TEST(ByteOrder, FieldsAtAnOffsetOutsideTheVectorThrowAndGrowNothing) {
  struct Case {
    std::size_t size, at;
    int width;
  } cases[] = {{8, 7, 16},
               {8, 8, 16},
               {8, 5, 32},
               {8, 9, 32},
               {0, 0, 16},
               {3, 0, 32},
               {8, std::size_t(-1), 16},
               {8, std::size_t(-2), 32}};
  for (const Case& c : cases) {
    Bytes b(c.size, 0xEE);
    if (c.width == 16)
      EXPECT_THROW(WriteLe16At(b, c.at, 0x1234), std::out_of_range) << c.size << " " << c.at;
    else
      EXPECT_THROW(WriteLe32At(b, c.at, 0x12345678), std::out_of_range) << c.size << " " << c.at;
    EXPECT_EQ(Bytes(c.size, 0xEE), b) << c.size << " " << c.at;
  }
}
