// The panel renderer on a real process window: its module makes the EGL
// context on the window, and the facade's invalidation, refresh and blit go
// through the kit's frame loop.
#include "platform/guikit/CGUI.h"
#include "platform/guikit/CGfxWrapOGLES.h"
#include "platform/guikit/GUIWindowTable.h"
#include "render/DrawRenderer.h"
#include "render/RendererModules.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

using namespace Rnd;

namespace {

constexpr int W = 160, H = 100;

// A root whose one child fills its area through the drawing facade.
class Filled : public CGUIObject {
 public:
  Filled(CGUICompositeObject* parent, int x, int y, int w, int h)
      : CGUIObject(parent, eC_FromInt(x), eC_FromInt(y), eC_FromInt(w), eC_FromInt(h)) {}
  eC_Bool DoDraw() override {
    const CGUIRect r = GetAbsRect();
    DrawRenderer::FillRect(r.GetX1(), r.GetY1(), r.GetX2(), r.GetY2(), 0xFFFF0000);
    ++draws;
    return true;
  }
  int draws = 0;
};

uint32_t At(const CGUIImageData& p, int x, int y) {
  const uint8_t* px = &p.rgba[(static_cast<size_t>(y) * static_cast<size_t>(p.width) + static_cast<size_t>(x)) * 4];
  return (uint32_t(px[0]) << 16) | (uint32_t(px[1]) << 8) | px[2];
}

class WindowFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    // The window draws off-screen, wherever the tests run.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    window = guikit::GUIWindowTable::Instance().CreateWindow("RenderWindowTest", "render", true, 0, 0, W, H, nullptr);
    if (!window) GTEST_SKIP() << "no display for a window";
  }
  void TearDown() override {
    if (window) guikit::GUIWindowTable::Instance().DestroyWindow(window);
  }
  HWND window = nullptr;
};

}  // namespace

TEST_F(WindowFrame, PanelModulesMakeTheContextOnTheWindow) {
  for (int mode = 0; mode < 2; ++mode) {
    std::unique_ptr<RendererModule> module;
    if (mode == 0)
      module.reset(new ModuleKDX(window, FrameSettings(), false, false));
    else
      module.reset(new ModuleKDXPlusPlus(window, FrameSettings(), false, false));
    CGfxWrapOGLES* graphics = module->GetWindowGraphics();
    ASSERT_NE(nullptr, graphics) << mode;
    EXPECT_EQ(graphics, CGfxWrap::Instance());
    EXPECT_EQ(unsigned(W), DrawRenderer::GetScreenWidth());
    EXPECT_EQ(unsigned(H), DrawRenderer::GetScreenHeight());
    // The context manager found the display configuration of that context.
    EXPECT_TRUE(module->Resources()->HasContextTables()) << mode;
    module.reset();
    EXPECT_EQ(nullptr, CGfxWrap::Instance());
  }
}

TEST_F(WindowFrame, FacadeReachesTheKitFrameLoop) {
  ModuleKDX module(window, FrameSettings(), false, false);
  CGfxWrapOGLES* graphics = module.GetWindowGraphics();
  ASSERT_NE(nullptr, graphics);
  module.SetBackgroundColor(0xFF3C78B4);
  graphics->SetCaptureFrames(true);
  CGUI root(0, 0, eC_FromInt(W), eC_FromInt(H));
  Filled* child = new Filled(&root, 20, 10, 40, 30);
  root.Redraw();
  const unsigned frames = graphics->GetFrameCount();

  // Invalidated through the facade: the kit's next step draws it.
  DrawRenderer::InvalidateRect(PixelRect(20, 10, 60, 40));
  EXPECT_TRUE(graphics->IsInvalidated());
  // Held back while the refresh is disabled, in the kit's own step too.
  DrawRenderer::DisableRefresh();
  module.Model()->Refresh();
  EXPECT_FALSE(root.Redraw());
  EXPECT_EQ(frames, graphics->GetFrameCount());
  DrawRenderer::EnableRefresh();
  module.Model()->Refresh();
  EXPECT_EQ(frames + 1, graphics->GetFrameCount());
  EXPECT_FALSE(graphics->IsInvalidated());

  CGUIImageData frame;
  ASSERT_TRUE(graphics->ReadFrame(frame));
  EXPECT_EQ(0xFF0000u, At(frame, 30, 20));
  EXPECT_EQ(0x3C78B4u, At(frame, 100, 70));

  // The blit shows the root's area again.
  const int draws = child->draws;
  DrawRenderer::BlitToWindow();
  EXPECT_EQ(frames + 2, graphics->GetFrameCount());
  EXPECT_EQ(draws + 1, child->draws);
}
