#include "utility/BmpHeader.h"
#include "utility/ByteOrder.h"

#include <gtest/gtest.h>

#include <vector>

using namespace KPN::Utility;

namespace {}  // namespace

TEST(BmpHeader, SixteenBitImage) {
  std::vector<uint8_t> h(kBmpHeaderSize, 0xAA);
  ASSERT_TRUE(WriteBmpHeader(h.data(), 10, 10, 16));
  const std::vector<uint8_t> expected = {
      'B',  'M',  0x0A, 0x01, 0, 0,        // file size 266
      0,    0,    0,    0,                 // reserved
      66,   0,    0,    0,                 // pixel data offset
      40,   0,    0,    0,                 // information header size
      10,   0,    0,    0,                 // width
      10,   0,    0,    0,                 // height
      1,    0,    16,   0,                 // planes, bits
      3,    0,    0,    0,                 // bit fields
      200,  0,    0,    0,                 // image size
      0x13, 0x0B, 0,    0,                 // 2835 per metre
      0x13, 0x0B, 0,    0,                 //
      0,    0,    0,    0,    0, 0, 0, 0,  // colours
      0x00, 0xF8, 0,    0,                 // red mask
      0xE0, 0x07, 0,    0,                 // green mask
      0x1F, 0x00, 0,    0,                 // blue mask
  };
  EXPECT_EQ(h, expected);
}

TEST(BmpHeader, DepthsAndHeights) {
  struct Case {
    int32_t width, height;
    uint16_t bits;
    uint32_t compression, imageSize, redMask;
  } cases[] = {
      {10, 10, 24, 0, 320, 0x00FF0000},  // rows of 30 bytes padded to 32
      {3, 2, 32, 3, 24, 0x00FF0000},
      {800, -480, 32, 3, 800 * 4 * 480, 0x00FF0000},
      {1, 1, 1, 0, 4, 0x00FF0000},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> h(kBmpHeaderSize);
    ASSERT_TRUE(WriteBmpHeader(h.data(), c.width, c.height, c.bits));
    EXPECT_EQ(U32At(h.data(), 22), uint32_t(c.height)) << "the height keeps its sign";
    EXPECT_EQ(U16At(h.data(), 28), c.bits);
    EXPECT_EQ(U32At(h.data(), 30), c.compression);
    EXPECT_EQ(U32At(h.data(), 34), c.imageSize);
    EXPECT_EQ(U32At(h.data(), 2), 66 + c.imageSize);
    EXPECT_EQ(U32At(h.data(), 54), c.redMask);
  }
}

TEST(BmpHeader, RefusesEmptyAndOversizedImages) {
  std::vector<uint8_t> h(kBmpHeaderSize, 0x55);
  EXPECT_FALSE(WriteBmpHeader(h.data(), 0, 10, 16));
  EXPECT_FALSE(WriteBmpHeader(h.data(), -4, 10, 16));
  EXPECT_FALSE(WriteBmpHeader(h.data(), 10, 0, 16));
  EXPECT_FALSE(WriteBmpHeader(h.data(), 10, 10, 0));
  EXPECT_FALSE(WriteBmpHeader(h.data(), 100000, 100000, 32));
  EXPECT_FALSE(WriteBmpHeader(nullptr, 10, 10, 16));
  EXPECT_EQ(h, std::vector<uint8_t>(kBmpHeaderSize, 0x55));
}
