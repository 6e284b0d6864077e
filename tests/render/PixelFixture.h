// Pixel-test fixture: an off-screen OpenGL ES context with the platform
// renderer model installed behind the drawing facade. Frames of failed
// tests (or of every test with KAVENO_RENDER_SAVE_ALL) are saved as PNG.
#pragma once

#include "GLTestContext.h"

#include "render/ContextManager.h"
#include "render/DrawRenderer.h"
#include "render/RendererModules.h"

#include <boost/make_shared.hpp>
#include <cstdlib>
#include <gtest/gtest.h>

namespace RndTest {

class PixelTest : public ::testing::Test {
 protected:
  static constexpr int W = 200;
  static constexpr int H = 150;
  const Rgba black{0, 0, 0, 255};
  const Rgba red{255, 0, 0, 255};
  const Rgba green{0, 255, 0, 255};
  const Rgba white{255, 255, 255, 255};

  void SetUp() override {
    if (!m_ctx.Ok()) GTEST_SKIP() << "no off-screen OpenGL ES context: " << m_ctx.Error();
    Rnd::ResetRendererModel();
    m_model = boost::make_shared<Rnd::PlatformModel>(W, H);
    Rnd::ConfigureFrames(m_model->Wrapper(), Rnd::FrameSettings());
    Rnd::SetRendererModel(m_model);
    Rnd::ContextManager::Instance().Init(std::this_thread::get_id());
    m_ctx.Clear(0, 0, 0, 1);
  }

  void TearDown() override {
    if (!m_ctx.Ok()) return;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    if (HasFailure() || std::getenv("KAVENO_RENDER_SAVE_ALL")) {
      m_ctx.Read();
      const std::string path = FailureImageDir() + "/" + info->test_suite_name() + "." + info->name() + ".png";
      m_ctx.SavePng(path);
      if (HasFailure()) std::printf("frame saved as %s\n", path.c_str());
    }
    Rnd::ResetRendererModel();
    m_model.reset();
    Rnd::GLContextState::Instance().ClearTables();
  }

  // Pixel count of a colour in a rectangle (end exclusive).
  int In(int x1, int y1, int x2, int y2, const Rgba& c, int tolerance = 40) {
    return m_ctx.CountIn(x1, y1, x2, y2, c, tolerance);
  }
  bool Lit(int x, int y, const Rgba& c, int tolerance = 40) { return m_ctx.Near(x, y, c, tolerance); }
  bool Dark(int x, int y) { return m_ctx.Near(x, y, black, 20); }

  static Rnd::Fixed F(double v) { return Rnd::Fx::FromFloat(v); }
  static Rnd::FxPoint P(double x, double y) { return {F(x), F(y)}; }

  GLTestContext m_ctx{W, H};
  boost::shared_ptr<Rnd::PlatformModel> m_model;
};

// A text object stand-in: an owner box and what the rotation asked of it;
// subclasses say what the text draws.
class FakeText : public Rnd::TextDrawableAbs {
 public:
  Rnd::Rect owner;
  Rnd::Rect laidOut;
  bool placement = false;
  explicit FakeText(const Rnd::Rect& o) : owner(o) {}
  void DrawDrawable() override {}
  bool GetOwnerBox(Rnd::Rect& absolute, Rnd::Fixed& w, Rnd::Fixed& h) override {
    absolute = owner;
    w = owner.GetWidth();
    h = owner.GetHeight();
    return true;
  }
  void LayOutInBox(const Rnd::Rect& box) override { laidOut = box; }
  void SetPlacementReference(bool on) override { placement = on; }
  void RestoreOwner() override {}
};

}  // namespace RndTest
