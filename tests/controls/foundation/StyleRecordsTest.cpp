// The text and frame style records: byte maps, font requests, images and
// the defaults of the records the controls keep.
#include "tests/fixtures/FakeRunnerGUI.h"

#include "controls/foundation/StyleRecords.h"
#include "tests/fixtures/ProjectWriter.h"
#include "tests/fixtures/StyleRecords.h"
#include "utility/ByteOrder.h"
#include "utility/FileStream.h"

#include <gtest/gtest.h>

#include <fstream>

using KPN::Controls::FrameProperties;
using KPN::Controls::VisualProperties;

namespace {

using KPN::Utility::ReadLe16;
using KPN::Utility::ReadLe32;

Fixtures::TextStyleRecord SampleText() {
  Fixtures::TextStyleRecord t;
  t.reference = 0x11223344;
  t.fontIndex = 9;
  t.textMode = 2;
  t.fontSize = 0x0123;
  t.textColor = 0xFF102030;
  t.backgroundColor = 0x80405060;
  t.blinkColor = 0xFF708090;
  t.alignment = 0x06;
  t.flags = 0x3C87;
  t.offset1 = 0x0101;
  t.offset3 = 0x0303;
  t.offset2 = 0x0202;
  t.offset4 = 0xFFF6;  // -10
  return t;
}

TEST(StyleRecordsTest, TextStyleBytesLandWhereTheTextLayerReadsThem) {
  Fixtures::FakeRunner runner;
  VisualProperties p;
  const auto record = SampleText().Bytes();
  KPN::Controls::ConvertTextStyle(p, record.data(), &runner);
  const uint8_t* b = p.bytes.data();
  EXPECT_EQ(ReadLe32(b + 0), 0x11223344u);
  EXPECT_EQ(ReadLe32(b + 4), 7009u);
  EXPECT_EQ(ReadLe32(b + 8), 0xFF102030u);
  EXPECT_EQ(ReadLe32(b + 12), 0x80405060u);
  EXPECT_EQ(ReadLe32(b + 16), 0xFF708090u);
  EXPECT_EQ(b[20], 0x06);
  EXPECT_EQ(ReadLe16(b + 21), 0x3C87);
  EXPECT_EQ(ReadLe16(b + 23), 0x0123);
  EXPECT_EQ(b[25], 2);
  // Record offsets 24, 28, 26, 30 (order 1, 2, 3, 4) widen into 26, 30,
  // 34, 38; widening is by zero.
  EXPECT_EQ(ReadLe32(b + 26), 0x0101u);
  EXPECT_EQ(ReadLe32(b + 30), 0x0202u);
  EXPECT_EQ(ReadLe32(b + 34), 0x0303u);
  EXPECT_EQ(ReadLe32(b + 38), 0xFFF6u);
  EXPECT_EQ(p.GetTopOffset(), 0x0101u);
  EXPECT_EQ(p.GetBottomOffset(), 0x0202u);
  EXPECT_EQ(p.GetRightOffset(), 0x0303u);
  EXPECT_EQ(p.GetLeftOffset(), 0xFFF6u);
  EXPECT_EQ(p.GetTextMode(), VisualProperties::TagText);
  EXPECT_EQ(p.GetHorizontalAlignment(), 2);
  EXPECT_EQ(p.GetVerticalAlignment(), 1);
}

struct FontFlagCase {
  uint16_t flags;
  uint8_t italic, bold, third;
};

class StyleFontRequest : public ::testing::TestWithParam<FontFlagCase> {};

// Bit 4 comes first in the request (the italic flag), then bit 3 (bold),
// then bit 5.
TEST_P(StyleFontRequest, FlagBitsReachTheFontRequest) {
  Fixtures::FakeRunner runner;
  Fixtures::TextStyleRecord t;
  t.fontIndex = 3;
  t.fontSize = 20;
  t.flags = GetParam().flags;
  VisualProperties p;
  KPN::Controls::ConvertTextStyle(p, t.Bytes().data(), &runner);
  ASSERT_EQ(runner.fonts.size(), 1u);
  const FontDescription& d = runner.fonts[0];
  EXPECT_EQ(d.fontIndex, 3u);
  EXPECT_EQ(d.size, 20u);
  EXPECT_EQ(d.italic, GetParam().italic);
  EXPECT_EQ(d.bold, GetParam().bold);
  EXPECT_EQ(d.thirdStyle, GetParam().third);
}

INSTANTIATE_TEST_SUITE_P(Flags, StyleFontRequest,
                         ::testing::Values(FontFlagCase{0x0000, 0, 0, 0}, FontFlagCase{0x0010, 1, 0, 0},
                                           FontFlagCase{0x0008, 0, 1, 0}, FontFlagCase{0x0020, 0, 0, 1},
                                           FontFlagCase{0xFFC7, 0, 0, 0}, FontFlagCase{0x0038, 1, 1, 1}));

TEST(StyleRecordsTest, TextStyleByte21IsNeverRead) {
  Fixtures::FakeRunner runner;
  Fixtures::TextStyleRecord t = SampleText();
  VisualProperties a, b;
  KPN::Controls::ConvertTextStyle(a, t.Bytes().data(), &runner);
  t.unread = 0xFF;
  KPN::Controls::ConvertTextStyle(b, t.Bytes().data(), &runner);
  EXPECT_EQ(a.bytes, b.bytes);
}

Fixtures::FrameStyleRecord SampleFrame() {
  Fixtures::FrameStyleRecord f;
  f.firstImage = 4;
  f.secondImage = 0xFFFF;
  f.a = 0xA1A2;
  f.b = 0xB1;
  f.c = 0xC1;
  f.firstColor = 0xFF112233;
  f.secondColor = 0xFF445566;
  f.d = 0xD1D2;
  f.e = 0xE1E2;
  f.f = 0xF1;
  f.g = 0x6162;
  f.thirdColor = 0x80778899;
  f.offset1 = 0x0011;
  f.offset3 = 0x0033;
  f.offset2 = 0x0022;
  f.offset4 = 0x8044;
  return f;
}

TEST(StyleRecordsTest, FrameStyleBytesMapOntoTheFrameProperties) {
  Fixtures::FakeRunner runner;
  FrameProperties p;
  KPN::Controls::ConvertFrameStyle(p, SampleFrame().Bytes().data(), &runner);
  const uint8_t* b = p.bytes.data();
  EXPECT_EQ(ReadLe32(b + 0), 504u);
  EXPECT_EQ(ReadLe32(b + 4), 500u + 0xFFFF);
  // Images are looked up without asking for them to be loaded.
  EXPECT_EQ(runner.images, (std::vector<std::pair<uint32_t, bool>>{{4, false}, {0xFFFF, false}}));
  EXPECT_EQ(ReadLe16(b + 8), 0xA1A2);
  EXPECT_EQ(ReadLe32(b + 10), 0xFF112233u);
  EXPECT_EQ(ReadLe32(b + 14), 0xFF445566u);
  EXPECT_EQ(ReadLe16(b + 18), 0xD1D2);
  EXPECT_EQ(ReadLe16(b + 20), 0xE1E2);
  EXPECT_EQ(b[22], 0xB1);
  EXPECT_EQ(b[23], 0xC1);
  EXPECT_EQ(b[24], 0xF1);
  EXPECT_EQ(ReadLe16(b + 25), 0x6162);
  EXPECT_EQ(ReadLe32(b + 27), 0x80778899u);
  // Record offsets 28, 32, 30, 34 (order 1, 2, 3, 4) widen into 31, 35,
  // 39, 43.
  EXPECT_EQ(ReadLe32(b + 31), 0x0011u);
  EXPECT_EQ(ReadLe32(b + 35), 0x0022u);
  EXPECT_EQ(ReadLe32(b + 39), 0x0033u);
  EXPECT_EQ(ReadLe32(b + 43), 0x8044u);
}

TEST(StyleRecordsTest, FrameStyleByte21IsNeverRead) {
  Fixtures::FakeRunner runner;
  Fixtures::FrameStyleRecord f = SampleFrame();
  FrameProperties a, b;
  KPN::Controls::ConvertFrameStyle(a, f.Bytes().data(), &runner);
  f.unread = 0xFF;
  KPN::Controls::ConvertFrameStyle(b, f.Bytes().data(), &runner);
  EXPECT_EQ(a.bytes, b.bytes);
}

TEST(StyleRecordsTest, DefaultsOfTheKeptRecords) {
  VisualProperties v;
  const std::array<uint8_t, 42> text = {0,    0,    0,    0,    0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0xFF,
                                        0xFF, 0xFF, 0xFF, 0xFF, 0xC0, 0xC0, 0xC0, 0xFF, 5, 0, 0, 12};
  EXPECT_EQ(v.bytes, text);
  FrameProperties f;
  std::array<uint8_t, 47> frame{};
  for (int i = 0; i < 3; ++i) frame[10 + i] = frame[14 + i] = 0xC0;
  frame[13] = frame[17] = 0xFF;
  frame[22] = 1;
  frame[23] = 5;
  for (int i = 27; i < 31; ++i) frame[i] = 0xFF;
  EXPECT_EQ(f.bytes, frame);
}

TEST(StyleRecordsTest, WithoutRunnerFontsStayTheKitDefaultAndImagesNull) {
  VisualProperties v;
  KPN::Controls::ConvertTextStyle(v, SampleText().Bytes().data(), nullptr);
  EXPECT_EQ(v.GetFont(), 0xFFFFFFFFu);
  FrameProperties f;
  KPN::Controls::ConvertFrameStyle(f, SampleFrame().Bytes().data(), nullptr);
  EXPECT_EQ(ReadLe32(f.bytes.data()), 0u);
  EXPECT_EQ(ReadLe32(f.bytes.data() + 4), 0u);
}

class StyleStream : public ::testing::Test {
 protected:
  // Opens a file holding the bytes given.
  template <size_t N>
  void Open(const std::array<uint8_t, N>& bytes, size_t count) {
    const std::string path = dir.Path() + "records.bin";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), count);
    ASSERT_TRUE(stream.Open(path, KPN::Utility::FileStream::ModeRead, KPN::Utility::FileStream::NONE));
  }
  Fixtures::TempDir dir;
  KPN::Utility::FileStream stream;
  Fixtures::FakeRunner runner;
};

TEST_F(StyleStream, StreamReadersConvertLikeTheMemoryForm) {
  const auto text = SampleText().Bytes();
  const auto frame = SampleFrame().Bytes();
  std::array<uint8_t, 68> both{};
  std::copy(text.begin(), text.end(), both.begin());
  std::copy(frame.begin(), frame.end(), both.begin() + 32);
  Open(both, both.size());
  VisualProperties v, vExpected;
  FrameProperties f, fExpected;
  EXPECT_TRUE(KPN::DeSer::ReadTextStyle(v, stream, &runner));
  EXPECT_TRUE(KPN::DeSer::ReadFrameStyle(f, stream, &runner));
  KPN::Controls::ConvertTextStyle(vExpected, text.data(), &runner);
  KPN::Controls::ConvertFrameStyle(fExpected, frame.data(), &runner);
  EXPECT_EQ(v.bytes, vExpected.bytes);
  EXPECT_EQ(f.bytes, fExpected.bytes);
}

TEST_F(StyleStream, BytesTheStreamDoesNotDeliverConvertAsZeros) {
  Fixtures::TextStyleRecord t = SampleText();
  Open(t.Bytes(), 10);
  VisualProperties v;
  EXPECT_FALSE(KPN::DeSer::ReadTextStyle(v, stream, &runner));
  EXPECT_EQ(v.GetReference(), 0x11223344u);
  EXPECT_EQ(v.GetTextColor(), 0x00002030u);
  EXPECT_EQ(v.GetBackgroundColor(), 0u);
  EXPECT_EQ(v.GetLeftOffset(), 0u);
  EXPECT_EQ(runner.fonts.at(0).size, 0x0123u);
}

TEST_F(StyleStream, ItemReferenceKeepsTwoValuesAndBitZero) {
  const std::array<uint8_t, 12> record = {1, 0, 0, 0, 0x78, 0x56, 0x34, 0x12, 0xFE, 9, 9, 9};
  Open(record, record.size());
  KPN::DeSer::ItemReference r;
  EXPECT_TRUE(KPN::DeSer::ReadItemReference(r, stream));
  EXPECT_EQ(r.first, 1u);
  EXPECT_EQ(r.second, 0x12345678u);
  EXPECT_FALSE(r.flag);
}

TEST_F(StyleStream, Type6RecordIsKeptUnchanged) {
  std::array<uint8_t, 34> record;
  for (size_t i = 0; i < record.size(); ++i) record[i] = static_cast<uint8_t>(i * 7);
  Open(record, record.size());
  uint8_t out[KPN::DeSer::kType6RecordSize];
  EXPECT_TRUE(KPN::DeSer::ReadType6Record(out, stream));
  EXPECT_TRUE(std::equal(record.begin(), record.end(), out));
}

}  // namespace
