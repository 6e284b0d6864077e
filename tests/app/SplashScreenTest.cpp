// The splash screen's picture: bitmap, version line, progress text and
// indicator in both looks and sizes, the window showing it, and the
// shutdown's splash.
#include "KdxProcess.h"

#include "app/SplashScreen.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace {

uint32_t At(const CGUIImageData& p, int x, int y) {
  const uint8_t* px = &p.rgba[(static_cast<size_t>(y) * static_cast<size_t>(p.width) + static_cast<size_t>(x)) * 4];
  return (uint32_t(px[0]) << 16) | (uint32_t(px[1]) << 8) | px[2];
}

int Count(const CGUIImageData& p, int x1, int y1, int x2, int y2, const std::function<bool(uint32_t)>& match) {
  int n = 0;
  for (int y = y1; y < y2; ++y)
    for (int x = x1; x < x2; ++x)
      if (match(At(p, x, y))) ++n;
  return n;
}

bool Light(uint32_t c) { return ((c >> 16) & 0xFF) > 200 && ((c >> 8) & 0xFF) > 200 && (c & 0xFF) > 200; }
// The version line's grey on the light paper.
bool Grey(uint32_t c) { return ((c >> 16) & 0xFF) < 160 && ((c >> 8) & 0xFF) < 160 && (c & 0xFF) < 160; }

// Text pixels of the progress line and of the version line.
int ProgressTextPixels(const CGUIImageData& p, int x) {
  return Count(p, x, p.height - 23, p.width - 90, p.height, Light);
}
int VersionPixels(const CGUIImageData& p) { return Count(p, 118, 78, 300, 92, Grey); }

class Splash : public ::testing::Test {
 protected:
  // The window draws off-screen, wherever the tests run.
  void SetUp() override { setenv("SDL_VIDEODRIVER", "offscreen", 1); }
  void TearDown() override { ::Splash::Destroy(); }
};

}  // namespace

TEST_F(Splash, PictureShowsVersionProgressTextAndIndicator) {
  SplashScreenModelWin model(false, false, 800);
  CGUIImageData p = model.Compose();
  ASSERT_EQ(400, p.width);
  ASSERT_EQ(240, p.height);
  EXPECT_GT(VersionPixels(p), 20);
  EXPECT_EQ(0, ProgressTextPixels(p, 10));
  model.SetText("Reading project file...");
  p = model.Compose();
  EXPECT_GT(ProgressTextPixels(p, 10), 20);
  EXPECT_EQ(0x003F69u, At(p, 5, p.height - 5));
  // Five 8 x 8 squares from x = width - 80, every 15 pixels: one dark gap.
  int white = 0, dark = 0;
  for (int k = 0; k < 5; ++k) {
    const uint32_t c = At(p, p.width - 80 + 15 * k + 4, p.height - 43);
    white += c == 0xFFFFFF;
    dark += c == 0x003F69;
  }
  EXPECT_EQ(4, white);
  EXPECT_EQ(1, dark);
}

TEST_F(Splash, AlternateLookDrawsTheVersionLineOnlyAfterRepaint) {
  SplashScreenModelWin model(false, true, 800);
  model.SetText("Shutting down...");
  CGUIImageData p = model.Compose();
  EXPECT_EQ(0, VersionPixels(p));
  EXPECT_EQ(0x353535u, At(p, 5, p.height - 5));
  EXPECT_GT(ProgressTextPixels(p, 10), 20);
  model.Repaint();
  EXPECT_GT(VersionPixels(model.Compose()), 20);
}

TEST_F(Splash, SmallScreensGetTheSmallPicture) {
  SplashScreenModelWin model(false, false, 320);
  model.SetText("Booting runtime...");
  const CGUIImageData p = model.Compose();
  EXPECT_EQ(300, p.width);
  EXPECT_EQ(180, p.height);
  EXPECT_GT(ProgressTextPixels(p, 7), 20);
}

TEST_F(Splash, TheWindowShowsTheTextSetLast) {
  SplashScreenModelWin model(false, false, 800);
  if (model.GetShownCount() == 0) GTEST_SKIP() << "no window";
  model.SetText("Create runtime window...");
  EXPECT_TRUE(AppTest::WaitFor(5000, [&] {
    const CGUIImageData shown = model.GetShownPicture();
    return !shown.IsEmpty() && ProgressTextPixels(shown, 10) > 20;
  }));
}

TEST_F(Splash, ShuttingDownBringsTheAlternateSplashBack) {
  ::Splash::Install(boost::make_shared<SplashScreenModelWin>(false, false, 800));
  ::Splash::Hide();
  ::Splash::ShowShuttingDown();
  auto model = boost::dynamic_pointer_cast<SplashScreenModelWin>(::Splash::GetModel());
  ASSERT_TRUE(model);
  EXPECT_TRUE(model->IsAlternate());
  EXPECT_EQ("Shutting down...", model->GetText());
}

// The shutdown goes on only once its text is on the window: a shutdown
// faster than the animation's next picture still shows it.
TEST_F(Splash, ShuttingDownIsOnTheWindowWhenItReturns) {
  ::Splash::Install(boost::make_shared<SplashScreenModelWin>(false, false, 800));
  ::Splash::ShowShuttingDown();
  auto model = boost::dynamic_pointer_cast<SplashScreenModelWin>(::Splash::GetModel());
  ASSERT_TRUE(model);
  if (model->GetShownCount() == 0) GTEST_SKIP() << "no window";
  const CGUIImageData shown = model->GetShownPicture();
  ASSERT_FALSE(shown.IsEmpty());
  EXPECT_GT(ProgressTextPixels(shown, 7), 20);
}
