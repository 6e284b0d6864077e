// kdx draws, end to end on a private virtual display: while the project
// loads, the splash screen shows its version line and progress texts; then
// the process window, without a screen to show, is white (not the
// project's background colour); closing the window
// brings the splash back with "Shutting down..." and ends the run with 0.
// Screenshots are kept as PNG files when a check fails.
#include "AppTestSupport.h"
#include "KdxPlc.h"
#include "KdxProcess.h"

#include "platform/guikit/CGUIImageDecoderPNG.h"
#include "rpc/SessionKey.h"
#include "tests/fixtures/ProjectWriter.h"
#include "tests/fixtures/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>
#include <functional>
#include <memory>

namespace {

using Picture = Fixtures::VirtualDisplay::Picture;

// The project's background: header colour 1 (the project writes the
// colour that the runtime also takes when the header has none).
constexpr uint32_t kBackground = 0xC0C0C0;
constexpr uint32_t kBand = 0x003F69;
constexpr uint32_t kShutdownBand = 0x353535;
constexpr uint32_t kVersionGrey = 0x4C4C4C;

// The splash of a normal screen lies in the middle of the 1024 x 768
// desktop; at the end in the middle of the process window (800 x 480).
constexpr int kSplashW = 400, kSplashH = 240;
constexpr int kSplashX = (1024 - kSplashW) / 2, kSplashY = (768 - kSplashH) / 2;
constexpr int kEndSplashX = (800 - kSplashW) / 2, kEndSplashY = (480 - kSplashH) / 2;

int Count(const Picture& p, int x1, int y1, int x2, int y2, const std::function<bool(uint32_t)>& match) {
  int n = 0;
  for (int y = y1; y < y2; ++y)
    for (int x = x1; x < x2; ++x)
      if (match(p.At(x, y))) ++n;
  return n;
}

bool Near(uint32_t a, uint32_t b, int tolerance = 8) {
  for (int shift = 0; shift < 24; shift += 8) {
    const int d = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
    if (d > tolerance || d < -tolerance) return false;
  }
  return true;
}

// What a picture shows of the splash in the given look.
struct SplashSeen {
  bool band = false;
  bool version = false;
  bool text = false;
};

SplashSeen LookForSplash(const Picture& p, uint32_t band, int left = kSplashX, int top = kSplashY) {
  SplashSeen seen;
  const int bottom = top + kSplashH;
  // The band under the indicator, left of the progress text.
  seen.band = Count(p, left, bottom - 50, left + 8, bottom - 30, [&](uint32_t c) { return Near(c, band); }) == 8 * 20;
  if (!seen.band) return seen;
  seen.version =
      Count(p, left + 118, top + 78, left + 260, top + 92, [](uint32_t c) { return Near(c, kVersionGrey, 40); }) > 20;
  seen.text =
      Count(p, left + 10, bottom - 23, left + 250, bottom, [](uint32_t c) { return Near(c, 0xFFFFFF, 60); }) > 20;
  return seen;
}

class KdxDraws : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!Fixtures::VirtualDisplay::Available()) GTEST_SKIP() << "Xvfb missing";
    display.reset(new Fixtures::VirtualDisplay);
    ASSERT_TRUE(display->Ok()) << "no virtual display";
    AppTest::DeviceDir();
    deviceDir = AppTest::MakeTempDir("kaveno-draw-dev-");
    work = AppTest::MakeTempDir("kaveno-draw-");
    project = work + "/project/";
  }
  void TearDown() override {
    process.reset();
    display.reset();
    AppTest::RemoveDeviceDir(deviceDir);
    if (!HasFailure()) AppTest::RemoveTree(work);
  }

  void WriteProject() {
    Fixtures::ProjectWriter writer("demo", "");
    Fixtures::Communication comm;
    comm.name = "PLC1";
    writer.AddCommunication(comm);
    Fixtures::TagSpec tag;
    tag.code = Fixtures::CodeUInt32;
    writer.AddCommTag(0, "Level", tag);
    // The alarm service shows a full alarm history on this system value.
    AppTest::AddHistoryFullTag(writer);
    writer.SetBackgroundColour(kBackground);
    writer.WriteTo(project);
  }

  void Start() {
    process.reset(new AppTest::KdxProcess(
        {"-project", project, "-debug", "Debug", "-dbglogpath", work + "/debug.log"}, work,
        {"DISPLAY=" + display->Name(), "SDL_VIDEODRIVER=x11", "KAVENO_DEVICE_DIR=" + deviceDir,
         std::string(Q2Q::SessionKey::EnvironmentVariable) + "=" + Q2Q::SessionKey::Generate().ToHex()}));
  }

  // Takes pictures of the area until the check holds or the time is up;
  // the last picture is kept as a PNG when it never held. Small areas are
  // taken every few milliseconds, so that short-lived texts are seen.
  bool Watch(const std::string& name, int timeoutMs, int left, int top, int width, int height,
             const std::function<bool(const Picture&)>& check) {
    Picture last;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs) * AppTest::kWaitScale;
    do {
      last = display->Capture(left, top, width, height);
      if (check(last)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    } while (std::chrono::steady_clock::now() < end);
    Keep(last, name);
    return false;
  }

  // The window, 800 x 480 at the top left, with the splash gone: the
  // project names no start screen, so the screen manager's white area
  // shows, not the project's background colour.
  bool WindowShown() {
    return Watch("window", 20000, 0, 0, 1024, 768, [](const Picture& p) {
      return Count(p, 0, 0, 800, 480, [](uint32_t c) { return Near(c, 0xFFFFFF); }) == 800 * 480;
    });
  }

  // Whether the splash comes back with "Shutting down..." before the end.
  bool ShuttingDownShown() {
    bool shown = false;
    Watch("shutdown", 20000, kEndSplashX, kEndSplashY, kSplashW, kSplashH, [&](const Picture& p) {
      shown = shown || LookForSplash(p, kShutdownBand, kEndSplashX, kEndSplashY).text;
      return shown || !process->IsRunning();
    });
    return shown;
  }

  void Keep(const Picture& p, const std::string& name) {
    const std::string path = work + "/" + name + ".png";
    if (Fixtures::SavePng(p, path)) ADD_FAILURE() << "screenshot kept: " << path;
  }

  std::unique_ptr<Fixtures::VirtualDisplay> display;
  std::unique_ptr<AppTest::KdxProcess> process;
  std::string deviceDir, work, project;
};

}  // namespace

TEST_F(KdxDraws, SplashThenBackgroundThenShutdownOnClose) {
  WriteProject();
  Start();
  // The boot's splash: band, version line and a progress text, seen
  // together in one picture.
  SplashSeen best;
  const bool splash = Watch("splash", 20000, kSplashX, kSplashY, kSplashW, kSplashH, [&](const Picture& p) {
    const SplashSeen seen = LookForSplash(p, kBand);
    best.band = best.band || seen.band;
    best.version = best.version || seen.version;
    best.text = best.text || seen.text;
    return seen.band && seen.version && seen.text;
  });
  EXPECT_TRUE(splash) << "band " << best.band << " version " << best.version << " text " << best.text;
  ASSERT_TRUE(WindowShown()) << process->Stderr();

  ASSERT_TRUE(display->CloseWindow("Kaveno Runtime"));
  const bool shuttingDown = ShuttingDownShown();
  EXPECT_EQ(0, process->Wait()) << process->Stderr();
  EXPECT_TRUE(shuttingDown);
  // The renderer found the configuration of the window's EGL context.
  const std::string log = AppTest::ReadFile(work + "/debug.log");
  EXPECT_NE(std::string::npos, log.find("CommandLine: ")) << log;
  EXPECT_EQ(std::string::npos, log.find("Failed to choose config")) << log;
  EXPECT_EQ(std::string::npos, log.find("Didn't get exactly one config")) << log;
}

// A termination signal ends the runtime as the window's close does, with
// "Shutting down..." on the splash.
TEST_F(KdxDraws, ATerminationSignalShowsShuttingDownAndEndsWithZero) {
  WriteProject();
  Start();
  ASSERT_TRUE(WindowShown()) << process->Stderr();
  process->Terminate();
  const bool shuttingDown = ShuttingDownShown();
  EXPECT_EQ(0, process->Wait()) << process->Stderr();
  EXPECT_TRUE(shuttingDown);
}
