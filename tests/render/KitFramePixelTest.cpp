#include "PixelFixture.h"

#include "platform/guikit/CFntWrapFreeTypeGL.h"
#include "platform/guikit/CGfxWrapGL.h"
#include "render/TextRenderer.h"

#include <fstream>
#include <iterator>

using namespace Rnd;
using RndTest::PixelTest;

namespace {

std::vector<uint8_t> FontFile() {
  std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// A text object stand-in that draws its text at the owner's top left.
class LabelText : public RndTest::FakeText {
 public:
  explicit LabelText(const Rect& o) : FakeText(o) {}
  void Draw() override { TextRenderer::DrawText(owner.GetX1(), owner.GetY1(), Text("HHHH"), 1, 0xFFFFFFFF); }
};

class KitFrameTest : public PixelTest {
 protected:
  // Draws inside a frame of the kit's own GL wrapper, as the runtime does.
  template <class F>
  void InKitFrame(CGfxWrapGL& kit, F draw) {
    kit.InvalidateRect(PixelRect(0, 0, W, H));
    kit.Refresh([&](const CGUIRect&) { draw(); });
  }
};

}  // namespace

TEST_F(KitFrameTest, ModelAndKitShareTheFrame) {
  CGfxWrapGL kit(W, H);
  InKitFrame(kit, [&] {
    DrawRenderer::FillRect(F(10), F(10), F(50), F(30), 0xFFFF0000);
    DrawRenderer::DrawLine(F(10), F(60), F(100), F(60), 0xFF00FF00, F(3));
    // The kit draws on after the model: its vertex array and blending
    // are still switched on.
    kit.SetForegroundColor(0xFFFFFFFF);
    kit.FilledRect(F(120), F(10), F(160), F(30));
  });
  m_ctx.Read();
  EXPECT_TRUE(Lit(30, 20, red));
  EXPECT_TRUE(Dark(30, 130));
  EXPECT_TRUE(Lit(50, 60, green));
  EXPECT_TRUE(Lit(140, 20, white));
}

TEST_F(KitFrameTest, TextsThroughTheKitFontWrapper) {
  const std::vector<uint8_t> font = FontFile();
  if (font.empty()) GTEST_SKIP() << "no DejaVu font";
  CGfxWrapGL kit(W, H);
  CFntWrapFreeTypeGL fonts;
  ASSERT_TRUE(fonts.LoadFont(1, font, 20, 0));
  Fixed w = 0, h = 0;
  TextRenderer::GetTextSize(Text("HHHH"), w, h, 1);
  EXPECT_GT(w, 30 * Fx::One);
  EXPECT_GE(h, 20 * Fx::One);
  EXPECT_EQ(Fx::RoundToPixel(w / 4), TextRenderer::GetAverageCharWidth(1, Text("HHHH")));
  LabelText plain(PixelRect(10, 10, 110, 40));
  LabelText turned(PixelRect(100, 60, 200, 100));
  InKitFrame(kit, [&] {
    TextRenderer::DrawObject(plain);
    TextRenderer::DrawObjectRotated(turned, 90);
  });
  m_ctx.Read();
  // Upright text in the top left; the turned one runs downwards around
  // the centre (150, 80) of its owner.
  EXPECT_GT(In(10, 10, 70, 40, white, 100), 40);
  EXPECT_GT(In(150, 30, 190, 100, white, 100), 40);
  EXPECT_EQ(0, In(100, 60, 150, 75, white, 100));
}

TEST_F(KitFrameTest, ImagesWholeStretchedAndInParts) {
  CGfxWrapGL kit(W, H);
  // 4 x 2 image: left half red, right half green.
  CGUIImageData image;
  image.width = 4;
  image.height = 2;
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) {
      const bool left = x < 2;
      image.rgba.insert(image.rgba.end(), {uint8_t(left ? 255 : 0), uint8_t(left ? 0 : 255), 0, 255});
    }
  ASSERT_TRUE(kit.LoadImg(5, image));
  EXPECT_EQ(4u, DrawRenderer::GetImageWidth(5));
  EXPECT_EQ(2u, DrawRenderer::GetImageHeight(5));
  InKitFrame(kit, [&] {
    DrawRenderer::BlitImageInRect(5, PixelRect(10, 10, 90, 50), true, 255);
    // The right half of the image over the whole destination.
    DrawRenderer::BlitImagePart(5, PixelRect(2, 0, 4, 2), PixelRect(100, 10, 180, 50), 255);
    // Unstretched: the image's own 4 x 2 pixels.
    DrawRenderer::BlitImageInRect(5, PixelRect(10, 100, 90, 140), false, 255);
  });
  m_ctx.Read();
  EXPECT_TRUE(Lit(20, 30, red));
  EXPECT_TRUE(Lit(80, 30, green));
  // The kit filters linearly: only the first columns blend with the
  // neighbouring red pixel of the source.
  EXPECT_EQ(59 * 38, In(120, 11, 179, 49, green));
  EXPECT_EQ(0, In(100, 10, 180, 50, red, 60));
  EXPECT_TRUE(Dark(99, 30));
  EXPECT_TRUE(Dark(181, 30));
  EXPECT_TRUE(Lit(10, 100, red));
  EXPECT_TRUE(Lit(13, 101, green));
  EXPECT_TRUE(Dark(15, 103));
}
