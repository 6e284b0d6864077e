// The extra line spacing of a font (the renderer's font metric): what a
// line needs beyond the em size, from the face's ascender and descender at
// the font's pixel size, through the kit's font wrapper.
#include "platform/guikit/CFntWrapFreeType.h"
#include "render/KitFontWrapper.h"
#include "tests/fixtures/FontFiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

namespace {

std::vector<uint8_t> DejaVuSans() {
  std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

TEST(FontMetric, AscenderMinusDescenderMinusEmSizeRoundedUp) {
  const std::vector<uint8_t> font = DejaVuSans();
  if (font.empty()) GTEST_SKIP() << "no DejaVu font";
  CFntWrapFreeType fonts;
  // DejaVu Sans: 2048 units per em, ascender 1901, descender -483; at 20
  // pixels 18.56 and -4.72 round up to 19 and -4: 19 + 4 - 20 = 3.
  const struct {
    unsigned pixels;
    int32_t metric;
  } cases[] = {{10, 2}, {20, 3}, {24, 4}, {32, 5}};
  FontResource_t id = 1;
  for (const auto& c : cases) {
    ASSERT_TRUE(fonts.LoadFont(id, font, c.pixels, 0));
    fonts.SetFont(id++);
    EXPECT_EQ(c.metric, fonts.GetExtraLineSpacing()) << c.pixels;
    ASSERT_NE(Rnd::KitFontWrapper::Current(), nullptr);
    EXPECT_EQ(c.metric, Rnd::KitFontWrapper::Current()->GetExtraLineSpacing()) << c.pixels;
  }
}

// The font file the fuzz seeds and tests write: 1000 units per em, ascent
// 800 and descent 200 need no extra spacing; each character has its own
// advance.
TEST(FontMetric, TheFixtureFontLoadsAndMeasures) {
  CFntWrapFreeType fonts;
  ASSERT_TRUE(fonts.LoadFont(1, Fixtures::TrueTypeFont(), 20, 0));
  fonts.SetFont(1);
  EXPECT_EQ(0, fonts.GetExtraLineSpacing());
  const eC_Value a = fonts.GetTextWidth(eC_String("A"));
  EXPECT_GT(a, 0);
  EXPECT_EQ(2 * a, fonts.GetTextWidth(eC_String("AA")));
  EXPECT_LT(a, fonts.GetTextWidth(eC_String("N")));
}

// A damaged font whose header gives 16 units per em makes every box about
// forty ems large: such glyphs are left out (as glyphs that do not load)
// instead of being rendered into bitmaps of hundreds of megabytes.
TEST(FontMetric, GlyphsManyEmsLargeAreLeftOut) {
  CFntWrapFreeType fonts;
  ASSERT_TRUE(fonts.LoadFont(1, Fixtures::TrueTypeFont(16), 20, 0));
  fonts.SetFont(1);
  EXPECT_EQ(0, fonts.GetTextWidth(eC_String("AN")));
  // The same font at its proper size measures.
  ASSERT_TRUE(fonts.LoadFont(2, Fixtures::TrueTypeFont(), 20, 0));
  fonts.SetFont(2);
  EXPECT_GT(fonts.GetTextWidth(eC_String("AN")), 0);
}

TEST(FontMetric, NoFontNoSpacing) {
  CFntWrapFreeType fonts;
  EXPECT_EQ(0, fonts.GetExtraLineSpacing());
}

}  // namespace
