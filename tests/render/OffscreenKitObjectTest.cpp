// A kit object kept out of the GUI tree is drawn off-screen as a frame
// would draw it: at its place, clipped to itself, on paper where it leaves
// its background open, and without touching the screen (no frame, no
// invalidation, the window's framebuffer bound again).
#include "PixelFixture.h"

#include "platform/guikit/CGUI.h"
#include "platform/guikit/CGUICompositeObject.h"
#include "platform/guikit/CGfxWrapGL.h"
#include "render/OffscreenKitObject.h"

#include <GLES/glext.h>

#include <memory>

using RndTest::PixelTest;

namespace {

// A kit object that fills its rectangle, stretched past it by overhang
// pixels on every side (the clip of the frame keeps the overhang off).
class Filled : public CGUIObject {
 public:
  Filled(CGUICompositeObject* parent, int x, int y, int w, int h, GUIColor_t colour, int overhang = 0)
      : CGUIObject(parent, eC_FromInt(x), eC_FromInt(y), eC_FromInt(w), eC_FromInt(h)),
        m_colour(colour),
        m_overhang(overhang) {}
  eC_Bool DoDraw() override {
    CGfxWrap* gfx = CGfxWrap::Instance();
    const CGUIRect r = GetAbsRect();
    const eC_Value o = eC_FromInt(m_overhang);
    gfx->SetForegroundColor(m_colour);
    gfx->FilledRect(r.GetX1() - o, r.GetY1() - o, r.GetX2() + o, r.GetY2() + o);
    return true;
  }

 private:
  GUIColor_t m_colour;
  int m_overhang;
};

class OffscreenKitObjectTest : public PixelTest {
 protected:
  void SetUp() override {
    PixelTest::SetUp();
    if (IsSkipped()) return;
    m_kit.reset(new CGfxWrapGL(W, H));
    m_gui.reset(new CGUI(0, 0, eC_FromInt(W), eC_FromInt(H)));
  }
  void TearDown() override {
    m_gui.reset();
    m_kit.reset();
    PixelTest::TearDown();
  }
  // The pixel of the page read bottom row first, as "r,g,b".
  static std::string At(const std::vector<uint8_t>& rgba, uint32_t width, uint32_t height, uint32_t x, uint32_t y) {
    const uint8_t* p = &rgba[(std::size_t(height - 1 - y) * width + x) * 4];
    return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]);
  }

  std::unique_ptr<CGfxWrapGL> m_kit;
  std::unique_ptr<CGUI> m_gui;
};

}  // namespace

TEST_F(OffscreenKitObjectTest, APageOutsideTheTreeIsDrawnAtItsPlaceOnPaper) {
  // A page of 120 x 80 at (40, 30) with a red child in its top-left part
  // that overhangs the page, and a blue one at its lower right; the page
  // itself draws nothing and is marked invisible, as a loaded screen is.
  CGUICompositeObject page(nullptr, eC_FromInt(40), eC_FromInt(30), eC_FromInt(120), eC_FromInt(80));
  new Filled(&page, 0, 0, 30, 20, 0xFFFF0000, 50);
  new Filled(&page, 100, 60, 20, 20, 0xFF0000FF);
  page.SetInvisible(true);
  m_kit->ResetInvalidation();
  const unsigned frames = m_kit->GetFrameCount();

  uint32_t width = 0, height = 0;
  std::vector<uint8_t> rgba;
  ASSERT_TRUE(Rnd::OffscreenKitObject(page, 0xFFFFFFFF).Render(width, height, rgba));
  ASSERT_EQ(120u, width);
  ASSERT_EQ(80u, height);
  ASSERT_EQ(std::size_t(120 * 80 * 4), rgba.size());
  struct Case {
    uint32_t x, y;
    const char* colour;
  } cases[] = {{5, 5, "255,0,0"},       {29, 19, "255,0,0"},  {60, 10, "255,255,255"},  // no overhang
               {60, 40, "255,255,255"}, {110, 70, "0,0,255"}, {99, 70, "255,255,255"}, {119, 79, "0,0,255"}};
  for (const Case& c : cases) EXPECT_EQ(c.colour, At(rgba, width, height, c.x, c.y)) << c.x << "," << c.y;

  // The screen saw nothing of it.
  EXPECT_EQ(frames, m_kit->GetFrameCount());
  EXPECT_FALSE(m_kit->IsInvalidated());
  EXPECT_TRUE(page.IsInvisible());
  GLint bound = -1;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &bound);
  EXPECT_EQ(0, bound);
  m_ctx.Read();
  EXPECT_EQ(0, In(0, 0, W, H, red, 10));
}

TEST_F(OffscreenKitObjectTest, OnlyThePartOnTheScreenIsRead) {
  CGUICompositeObject page(nullptr, eC_FromInt(150), eC_FromInt(100), eC_FromInt(100), eC_FromInt(100));
  new Filled(&page, 0, 0, 100, 100, 0xFF00FF00);
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> rgba;
  ASSERT_TRUE(Rnd::OffscreenKitObject(page, 0xFFFFFFFF).Render(width, height, rgba));
  EXPECT_EQ(uint32_t(W - 150), width);
  EXPECT_EQ(uint32_t(H - 100), height);
  EXPECT_EQ("0,255,0", At(rgba, width, height, width - 1, height - 1));

  CGUICompositeObject away(nullptr, eC_FromInt(W + 10), 0, eC_FromInt(50), eC_FromInt(50));
  EXPECT_FALSE(Rnd::OffscreenKitObject(away, 0xFFFFFFFF).Render(width, height, rgba));
}
