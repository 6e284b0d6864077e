/*
 * Brings renderer modules up and down and checks what is in place while one lives and what is left
 * afterwards. Each module sits in an inner block, so its destructor has run before the checks
 * behind that block. Display modules need a current GL context, and their tests are skipped where
 * none can be made. Kit hooks and the log sink are shared by the whole process and are reset at
 * the end.
 */
#include "GLTestContext.h"

#include "platform/guikit/CFntWrap.h"
#include "render/DrawRenderer.h"
#include "render/GLContextState.h"
#include "render/RenderLog.h"
#include "render/RendererModules.h"

#include <gtest/gtest.h>

using namespace Rnd;

TEST(RendererModule, PanelModuleDrawsOnTheCurrentSurface) {
  RndTest::GLTestContext ctx(120, 80);
  if (!ctx.Ok()) GTEST_SKIP() << ctx.Error();
  int constructed = -1;
  // Starts at -1 because 0 is the mode expected, so a hook that never ran is noticed.
  RendererResources::SetKitHooks({[&](int mode, bool) { constructed = mode; }, nullptr});
  {
    FrameSettings frames;
    frames.value[0] = 4;  // inner band of styles 0 and 1
    ModuleKDX module(0, frames, true, false);
    EXPECT_EQ(0, constructed);
    ASSERT_NE(nullptr, DrawRenderer::Instance());
    EXPECT_EQ(120u, DrawRenderer::GetScreenWidth());
    EXPECT_EQ(80u, DrawRenderer::GetScreenHeight());
    // The inner band of 4 and one pixel more.
    EXPECT_EQ(5 * Fx::One, DrawRenderer::GetFrameWidth(1));
    EXPECT_TRUE(module.Resources()->HasContextTables());
    EXPECT_TRUE(GLContextState::Instance().framebuffers.available);
    // A second module's model is refused; the first stays installed.
    ModuleKDXDaemon daemon(0, false);
    EXPECT_EQ(module.Model(), GetRendererModel());
  }
  EXPECT_EQ(nullptr, DrawRenderer::Instance());
  RendererResources::SetKitHooks({});
}

TEST(RendererModule, DaemonModuleUsesTheNullModel) {
  bool fontsDropped = false;
  RendererResources::SetKitHooks({nullptr, [&] { fontsDropped = true; }});
  {
    ModuleKDXDaemon module(0, true);
    EXPECT_EQ(0u, DrawRenderer::GetScreenWidth());
    EXPECT_EQ(RendererResources::WebDaemon, module.Resources()->GetMode());
    EXPECT_FALSE(module.Resources()->IsDisplayMode());
  }
  // The hook has run by the time the module is gone.
  EXPECT_TRUE(fontsDropped);
  EXPECT_EQ(nullptr, DrawRenderer::Instance());
  RendererResources::SetKitHooks({});
}

TEST(RendererModule, FailingSetUpIsReportedAndThrown) {
  std::vector<std::string> lines;
  RenderLog::SetLogSink([](int, const std::string& c) { return c == "RendererResources"; },
                        [&](int, const std::string&, const std::string& t) { lines.push_back(t); });
  // The allocation failure inside the hook must come out as a runtime_error, with the same text in
  // the log.
  RendererResources::SetKitHooks({[](int, bool) { throw std::bad_alloc(); }, nullptr});
  try {
    ModuleKDXDaemon module(0, true);
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ("ConstructResourceClasses: Could not allocate graphics wrapper.", e.what());
  }
  RendererResources::SetKitHooks({});
  RenderLog::SetLogSink(nullptr, nullptr);
  ASSERT_EQ(1u, lines.size());
  EXPECT_EQ("ConstructResourceClasses: Could not allocate graphics wrapper.\n", lines[0]);
  // A constructor that throws leaves no object whose destructor could clean up, so the model is
  // reset by hand.
  ResetRendererModel();
}

TEST(RendererModule, DisplayModesMakeAFontWrapperOnlyWhenTheKitHasNone) {
  RndTest::GLTestContext ctx(32, 32);
  if (!ctx.Ok()) GTEST_SKIP() << ctx.Error();
  ASSERT_EQ(nullptr, CFntWrap::Instance());
  {
    ModuleKDX module(0, FrameSettings(), true, false);
    EXPECT_NE(nullptr, CFntWrap::Instance());
  }
  EXPECT_EQ(nullptr, CFntWrap::Instance());
  // This wrapper exists before the module, which must neither replace it nor remove it on the way
  // out.
  CFntWrap existing;
  {
    ModuleKDXPlusPlus module(0, FrameSettings(), true, false);
    EXPECT_EQ(&existing, CFntWrap::Instance());
  }
  EXPECT_EQ(&existing, CFntWrap::Instance());
  {
    CFntWrap* before = CFntWrap::Instance();
    ModuleKDXDaemon daemon(0, true);
    EXPECT_EQ(before, CFntWrap::Instance());
  }
}
