// The browser is a second panel: one runtime (kdx -webdaemon with its
// window on a private display) serves the demo plant to its own window and
// to headless Chromium running the shipped client, and both show the same
// picture of every screen, compared whole, live values included: on
// arrival, after ten seconds of a running clock, and after a keyboard and a
// system message's band have opened and closed. The page fits a window of
// the panel's size and scales to a larger one without scroll bars.
#include "KdxOnDisplay.h"

#include "tests/fixtures/Curl.h"
#include "tests/fixtures/DemoPlant.h"
#include "tests/fixtures/FreePort.h"
#include "tests/fixtures/HeadlessChromium.h"
#include "tests/fixtures/PictureDifference.h"

#include <rapidjson/document.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using AppTest::WaitFor;
using Fixtures::Box;
using L = Fixtures::DemoPlantLayout;
using Picture = Fixtures::VirtualDisplay::Picture;

// Two renderers draw the same texts with their own glyph rasterisers and
// the same shapes with their own edge smoothing: a pixel differs when a
// channel is more than kTolerance apart, and at most kShare of the picture
// may differ.
const int kTolerance = 64;
const double kShare = 0.02;

// The Esc key of the password keyboard, which opens in the screen's top
// left corner.
const Box kPasswordEsc{4, 152, 96, 178};

class KdxVisuPicture : public AppTest::KdxOnDisplay {
 protected:
  KdxVisuPicture() : AppTest::KdxOnDisplay("KdxVisuPicture") {}

  void WriteProject() override {
    Fixtures::DemoPlantOptions options;
    options.commLines = {"ControlFile=" + plc.controlFile, "RecordFile=" + plc.recordFile};
    options.web = true;
    options.webPort = port;
    Fixtures::MakeDemoPlant(project, options);
  }
  void TearDown() override {
    page.reset();
    AppTest::KdxOnDisplay::TearDown();
  }
  // The runtime with its window, serving the page open in the browser.
  void StartBoth() {
    Start({"-webdaemon"});
    ASSERT_TRUE(WaitForFirstScreen()) << process->Stderr() << Log();
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/";
    ASSERT_TRUE(
        WaitFor(60000, [&] { return Fixtures::Curl({url + "index.html"}).status == 200 || !process->IsRunning(); }))
        << process->Stderr() << Log();
    ASSERT_TRUE(process->IsRunning()) << process->Stderr() << Log();
    page.reset(new Fixtures::HeadlessChromium(url, L::kWidth, L::kHeight, work + "/chromium"));
    ASSERT_TRUE(page->Ok()) << Log();
    double left = 0, top = 0, width = 0, height = 0;
    ASSERT_TRUE(page->CanvasBox(left, top, width, height)) << Log();
  }
  Picture Browser() const {
    Fixtures::HeadlessChromium::Picture shot;
    return page->Screenshot(shot) ? Fixtures::DisplayPicture(shot) : Picture();
  }
  // The JSON value of an expression; false without one.
  bool Evaluate(const std::string& expression, rapidjson::Document& value) const {
    std::string text;
    return page->Evaluate(expression, text) && !value.Parse(text.c_str()).HasParseError();
  }
  Picture Panel() const { return display->Capture(0, 0, L::kWidth, L::kHeight); }
  // Waits until the browser's picture and the panel's agree; on a
  // time-out both and their difference are kept as PNG files.
  bool Agree(const std::string& name, const std::vector<Box>& masks = {}, int timeoutMs = 20000) {
    Picture panel, browser;
    double share = 1;
    const bool agreed = WaitFor(timeoutMs, [&] {
      panel = Panel();
      browser = Browser();
      share = Fixtures::DifferingShare(panel, browser, kTolerance, masks);
      return share <= kShare;
    });
    const std::string base = ::testing::TempDir() + "KdxVisuPicture-" + name;
    if (!agreed || std::getenv("KDX_KEEP_PICTURES")) {
      Fixtures::SavePng(panel, base + "-panel.png");
      Fixtures::SavePng(browser, base + "-browser.png");
      Fixtures::SavePng(Fixtures::DifferencePicture(panel, browser, kTolerance), base + "-difference.png");
    }
    std::printf("%s: %.2f %% of the pixels differ\n", name.c_str(), share * 100);
    if (!agreed)
      ADD_FAILURE() << name << ": " << share * 100 << " % of the pixels differ; pictures kept: " << base
                    << "-{panel,browser,difference}.png";
    return agreed;
  }
  // The share of the box's pixels that differ between the pictures.
  static double ShareIn(const Picture& a, const Picture& b, const Box& box) {
    int differing = 0, all = 0;
    for (int y = box.top; y < box.bottom; ++y)
      for (int x = box.left; x < box.right; ++x, ++all)
        if (!AppTest::Near(a.At(x, y), b.At(x, y), kTolerance)) ++differing;
    return all ? double(differing) / all : 1;
  }
  // The same click on both: each has its own screen.
  void Click(const Box& b) {
    KdxOnDisplay::Click(b);
    ASSERT_TRUE(page->Click(b.X(), b.Y()));
    // The pointer rests a moment after its release, as a finger does.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
  }
  void Keys(const std::vector<std::string>& keys, const std::string& xdotoolKeys) {
    Type(xdotoolKeys);
    for (const std::string& k : keys) ASSERT_TRUE(page->Key(k));
  }

  const std::uint16_t port = Fixtures::FreeTcpPort();
  std::unique_ptr<Fixtures::HeadlessChromium> page;
};

TEST_F(KdxVisuPicture, EveryScreenOfThePlantLooksInTheBrowserAsOnThePanel) {
  if (Fixtures::HeadlessChromium::Program().empty())
    GTEST_SKIP() << "no chromium-headless-shell (scripts/install-deps installs it)";
  StartBoth();
  EXPECT_TRUE(Agree("start"));
  // A window of the panel's size shows the screen pixel for pixel.
  double left = -1, top = -1, width = 0, height = 0;
  ASSERT_TRUE(page->CanvasBox(left, top, width, height));
  EXPECT_EQ(0, int(left));
  EXPECT_EQ(0, int(top));
  // Ten seconds of a running clock leave the screen whole.
  std::this_thread::sleep_for(std::chrono::seconds(10));
  EXPECT_TRUE(Agree("start-10s"));
  // The page draws in the fonts the web process named, which the daemon
  // served: the project has no font files, so the panel's default font.
  rapidjson::Document fonts;
  ASSERT_TRUE(Evaluate("JSON.stringify(Array.from(document.fonts).map(function (f) { return f.status; }))", fonts));
  ASSERT_TRUE(fonts.IsArray());
  EXPECT_GE(fonts.Size(), 1u);
  for (const auto& status : fonts.GetArray()) EXPECT_STREQ("loaded", status.GetString());
  // The page has no scroll bars.
  rapidjson::Document fits;
  ASSERT_TRUE(
      Evaluate("JSON.stringify(document.documentElement.scrollWidth <= window.innerWidth &&"
               " document.documentElement.scrollHeight <= window.innerHeight)",
               fits));
  EXPECT_TRUE(fits.IsBool() && fits.GetBool());

  const struct {
    std::uint16_t id;
    const char* name;
  } screens[] = {{L::ProcessScreen, "process"},  {L::TrendScreen, "trend"},          {L::AlarmScreen, "alarms"},
                 {L::RecipeScreen, "recipes"},   {L::ParameterScreen, "parameters"}, {L::UserScreen, "users"},
                 {L::StartScreen, "start-again"}};
  for (const auto& screen : screens) {
    SCOPED_TRACE(screen.name);
    Click(L::NavigationButton(screen.id));
    EXPECT_TRUE(Agree(screen.name));
    if (screen.id == L::TrendScreen) {
      // The axes' ticks are separate short lines on both, not a line
      // drawn through them: the strips along the axes agree too, which
      // the whole picture's share would not tell.
      const Picture panel = Panel(), browser = Browser();
      const Box valueAxis{L::kTrend.left + 38, L::kTrend.top + 4, L::kTrend.left + 50, L::kTrend.bottom - 20};
      const Box timeAxis{L::kTrend.left + 44, L::kTrend.bottom - 32, L::kTrend.right - 2, L::kTrend.bottom - 20};
      EXPECT_LE(ShareIn(panel, browser, valueAxis), kShare);
      EXPECT_LE(ShareIn(panel, browser, timeAxis), kShare);
    }
  }
  // A larger window shows the whole screen scaled, again without scroll
  // bars.
  rapidjson::Document rect;
  std::string done;
  ASSERT_TRUE(page->Call("Emulation.setDeviceMetricsOverride",
                         "{\"width\":1600,\"height\":1000,\"deviceScaleFactor\":1,\"mobile\":false}", done));
  EXPECT_TRUE(WaitFor(10000, [&] {
    return Evaluate("JSON.stringify(document.getElementById('screen').getBoundingClientRect())", rect) &&
           rect.IsObject() && rect.HasMember("width") && int(rect["width"].GetDouble()) == 2 * L::kWidth;
  }));
  EXPECT_EQ(2 * L::kHeight, int(rect["height"].GetDouble()));
  EXPECT_EQ(20, int(rect["top"].GetDouble()));
  ASSERT_TRUE(
      Evaluate("JSON.stringify(document.documentElement.scrollWidth <= window.innerWidth &&"
               " document.documentElement.scrollHeight <= window.innerHeight)",
               fits));
  EXPECT_TRUE(fits.IsBool() && fits.GetBool());
}

TEST_F(KdxVisuPicture, TheTrendMenuShowsTheRuntimesButtonImagesInTheBrowserAsOnThePanel) {
  if (Fixtures::HeadlessChromium::Program().empty())
    GTEST_SKIP() << "no chromium-headless-shell (scripts/install-deps installs it)";
  StartBoth();
  ASSERT_TRUE(Agree("start"));
  Click(L::NavigationButton(L::TrendScreen));
  ASSERT_TRUE(Agree("trend"));
  // The menu's keys draw the project's images on both.
  // The menu's keys draw the project's images on both. The menu closes
  // on its own 3 s after the touch, and the browser draws an image once
  // it has fetched it: the row of keys (found on the panel by the inks of
  // the clear key's cross and the scale key's arrow) must agree within
  // that time, which the whole picture's share would let pass without
  // the images.
  Click(Box{L::kTrend.X() - 2, L::kTrend.Y() - 2, L::kTrend.X() + 2, L::kTrend.Y() + 2});
  const auto opened = std::chrono::steady_clock::now();
  Picture panel, browser;
  double share = 1;
  bool agreed = false;
  while (!agreed && std::chrono::steady_clock::now() - opened < std::chrono::milliseconds(2500)) {
    panel = Panel();
    browser = Browser();
    const Box clear = AppTest::BoundsOf(panel, L::kTrend, Fixtures::RuntimeButtonInk(17), 10);
    const Box scale = AppTest::BoundsOf(panel, L::kTrend, Fixtures::RuntimeButtonInk(20), 10);
    if (AppTest::IsEmpty(clear) || AppTest::IsEmpty(scale)) continue;
    const Box keys{clear.left - 60, std::min(clear.top, scale.top) - 8, scale.right + 60,
                   std::max(clear.bottom, scale.bottom) + 8};
    share = ShareIn(panel, browser, keys);
    agreed = share <= kShare;
  }
  if (!agreed || std::getenv("KDX_KEEP_PICTURES")) {
    Fixtures::SavePng(panel, ::testing::TempDir() + "KdxVisuPicture-trend-menu-keys-panel.png");
    Fixtures::SavePng(browser, ::testing::TempDir() + "KdxVisuPicture-trend-menu-keys-browser.png");
  }
  EXPECT_TRUE(agreed) << share * 100 << " % of the keys' pixels differ";
}

TEST_F(KdxVisuPicture, AKeyboardAndAMessageBandThatCloseGiveTheScreenBackWhole) {
  if (Fixtures::HeadlessChromium::Program().empty())
    GTEST_SKIP() << "no chromium-headless-shell (scripts/install-deps installs it)";
  StartBoth();
  ASSERT_TRUE(Agree("start"));
  Click(L::NavigationButton(L::ProcessScreen));
  ASSERT_TRUE(Agree("process"));
  // The numeric keyboard opens beside the setpoint on both.
  Click(L::kSetpointField);
  EXPECT_TRUE(Agree("keyboard"));
  Keys({"5", "5", "Enter"}, "5 5 Return");
  EXPECT_TRUE(Agree("keyboard-closed"));
  // A wrong password on the password keyboard: the keyboard closes and a
  // system message's band crosses the screen, then goes by itself.
  Click(L::NavigationButton(L::UserScreen));
  ASSERT_TRUE(Agree("users"));
  Click(L::kLoginOperator);
  EXPECT_TRUE(Agree("password-keyboard"));
  Keys({"9", "9", "9", "9", "Enter"}, "9 9 9 9 Return");
  EXPECT_TRUE(Agree("message-band", {}, 5000));
  std::this_thread::sleep_for(std::chrono::seconds(4));
  EXPECT_TRUE(Agree("message-band-gone"));
  // The keyboard stays for another try; its Esc key closes it.
  Click(kPasswordEsc);
  EXPECT_TRUE(Agree("password-keyboard-closed"));
}

}  // namespace
