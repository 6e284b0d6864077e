#include "utility/DibSection.h"
#include "utility/FontRegistration.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/fixtures/ProjectWriter.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

using namespace KPN::Utility;

namespace {

using TempDir = Fixtures::TempDir;

// A one-glyph bitmap font in the text form FreeType reads.
std::string WriteBitmapFont(const TempDir& dir) {
  const std::string path = dir.File("kvn-bitmap.bdf");
  std::ofstream out(path);
  out << "STARTFONT 2.1\n"
         "FONT -Kvn-KvnBitmap-Medium-R-Normal--8-80-75-75-C-80-ISO10646-1\n"
         "SIZE 8 75 75\n"
         "FONTBOUNDINGBOX 8 8 0 0\n"
         "STARTPROPERTIES 3\n"
         "FAMILY_NAME \"KvnBitmap\"\n"
         "FONT_ASCENT 8\n"
         "FONT_DESCENT 0\n"
         "ENDPROPERTIES\n"
         "CHARS 1\n"
         "STARTCHAR A\n"
         "ENCODING 65\n"
         "SWIDTH 500 0\n"
         "DWIDTH 8 0\n"
         "BBX 8 8 0 0\n"
         "BITMAP\nFF\n81\n81\nFF\n81\n81\n81\n00\n"
         "ENDCHAR\n"
         "ENDFONT\n";
  return path;
}

const char* kTrueTypeFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

}  // namespace

TEST(FontRegistration, BitmapFontIsNoTrueTypeFamily) {
  TempDir dir;
  const std::string font = WriteBitmapFont(dir);
  EXPECT_EQ(AddFont(font), 1);
  EXPECT_FALSE(IsTrueTypeFamily("KvnBitmap"));
  EXPECT_TRUE(RemoveFont(font));
  EXPECT_FALSE(RemoveFont(font));
  NotifyFontChange();
}

TEST(FontRegistration, UnreadableFiles) {
  TempDir dir;
  const std::string junk = dir.File("junk.ttf");
  std::ofstream(junk) << "not a font";
  EXPECT_EQ(AddFont(junk), 0);
  EXPECT_EQ(AddFont(dir.File("missing.ttf")), 0);
  EXPECT_EQ(AddFont(""), 0);
  EXPECT_FALSE(RemoveFont(junk));
}

TEST(FontRegistration, TrueTypeFamilyWhileRegistered) {
  if (access(kTrueTypeFont, R_OK) != 0) GTEST_SKIP() << "no TrueType font installed";
  EXPECT_FALSE(IsTrueTypeFamily("DejaVu Sans"));
  EXPECT_EQ(AddFont(kTrueTypeFont), 1);
  EXPECT_EQ(AddFont(kTrueTypeFont), 1);
  EXPECT_TRUE(IsTrueTypeFamily("DejaVu Sans"));
  EXPECT_TRUE(IsTrueTypeFamily("dejavu sans"));
  EXPECT_FALSE(IsTrueTypeFamily("DejaVu"));
  EXPECT_TRUE(RemoveFont(kTrueTypeFont));
  EXPECT_TRUE(IsTrueTypeFamily("DejaVu Sans")) << "registered twice, removed once";
  EXPECT_TRUE(RemoveFont(kTrueTypeFont));
  EXPECT_FALSE(IsTrueTypeFamily("DejaVu Sans"));
}

TEST(DibSection, RowsAreCutToTheSizeLimit) {
  struct Case {
    int32_t width, height;
    uint16_t bits;
    int32_t rows;
    uint16_t depth;
    uint32_t stride, redMask;
  } cases[] = {
      {800, 480, 16, 327, 16, 1600, 0xF800},
      {320, 240, 32, 240, 32, 1280, 0x000000FF},
      {10, 10, 24, 10, 24, 32, 0},
      {10, 10, 8, 10, 24, 32, 0},
      {262144, 5, 16, 1, 16, 524288, 0xF800},
  };
  for (const Case& c : cases) {
    DibSection dib;
    ASSERT_TRUE(dib.Create(c.width, c.height, c.bits)) << c.width;
    EXPECT_EQ(dib.GetWidth(), c.width);
    EXPECT_EQ(dib.GetHeight(), c.rows);
    EXPECT_EQ(dib.GetBitsPerPixel(), c.depth);
    EXPECT_EQ(dib.GetStride(), c.stride);
    EXPECT_EQ(dib.GetRedMask(), c.redMask);
    ASSERT_NE(dib.GetBits(), nullptr);
    dib.Release();
    EXPECT_EQ(dib.GetBits(), nullptr);
    EXPECT_EQ(dib.GetWidth(), 0);
  }
}

TEST(DibSection, RefusesEmptySizes) {
  DibSection dib;
  EXPECT_FALSE(dib.Create(0, 480, 16));
  EXPECT_FALSE(dib.Create(800, 0, 16));
  EXPECT_FALSE(dib.Create(-1, 10, 16));
  EXPECT_FALSE(dib.Create(262145, 1, 16));
  EXPECT_EQ(dib.GetBits(), nullptr);
  EXPECT_FALSE(dib.SaveBmp("/nonexistent/x.bmp"));
}

TEST(DibSection, SavesItsPixelsWithItsMasks) {
  TempDir dir;
  DibSection dib;
  ASSERT_TRUE(dib.Create(3, 2, 32));
  dib.GetBits()[0] = 0x11;
  const std::string path = dir.File("shot.bmp");
  ASSERT_TRUE(dib.SaveBmp(path));
  std::ifstream in(path, std::ios::binary);
  const std::vector<unsigned char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(file.size(), 66u + 24u);
  EXPECT_EQ(file[0], 'B');
  EXPECT_EQ(file[1], 'M');
  EXPECT_EQ(file[54], 0xFF) << "red in the low byte";
  EXPECT_EQ(file[59], 0xFF) << "green in the second byte";
  EXPECT_EQ(file[64], 0xFF) << "blue in the third byte";
  EXPECT_EQ(file[66], 0x11);
  EXPECT_FALSE(dib.SaveBmp(dir.File("no-such-folder/x.bmp")));
}
