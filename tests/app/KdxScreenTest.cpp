// kdx shows a generated three-screen project on a private virtual display:
// the start screen's rectangle, ellipse and line stand where the records
// put them; a PLC change of the tag a value text shows changes the text;
// the PLC's screen-change requests go 1 -> 2 -> 3 -> 2 (the way back from
// the cache) with the "ScreenChangeTime" line logged, and an unknown screen
// id is reported. Screenshots are kept as PNG files when a check fails.
#include "AppTestSupport.h"
#include "KdxPlc.h"
#include "KdxProcess.h"

#include "tests/fixtures/DemoScreens.h"
#include "tests/fixtures/ProjectWriter.h"
#include "tests/fixtures/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <thread>

namespace {

using Picture = Fixtures::VirtualDisplay::Picture;
using L = Fixtures::DemoScreenLayout;

bool Near(uint32_t a, uint32_t b, int tolerance = 24) {
  for (int shift = 0; shift < 24; shift += 8) {
    const int d = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
    if (d > tolerance || d < -tolerance) return false;
  }
  return true;
}

// The share of the area's pixels near the colour.
double Share(const Picture& p, int x1, int y1, int x2, int y2, uint32_t colour) {
  int n = 0, all = 0;
  for (int y = y1; y < y2; ++y)
    for (int x = x1; x < x2; ++x, ++all)
      if (Near(p.At(x, y), colour & 0xFFFFFF)) ++n;
  return all ? double(n) / all : 0.0;
}

// The inside of the screen's filled rectangle shows its colour.
bool ShowsScreen(const Picture& p, std::uint16_t id) {
  return Share(p, L::kRectLeft + 10, L::kRectTop + 10, L::kRectRight - 10, L::kRectBottom - 10,
               Fixtures::DemoScreenColour(id)) > 0.95;
}

class KdxScreens : public ::testing::Test, protected AppTest::KdxDirs {
 protected:
  KdxScreens() : AppTest::KdxDirs("kaveno-screens"), plc(work) {}
  void SetUp() override {
    if (!Fixtures::VirtualDisplay::Available()) GTEST_SKIP() << "Xvfb missing";
    display.reset(new Fixtures::VirtualDisplay);
    ASSERT_TRUE(display->Ok()) << "no virtual display";
    logPath = work + "/kdx.log";
    WriteProject();
  }
  void TearDown() override {
    AppTest::EndProcess(process);
    display.reset();
  }

  void WriteProject() {
    Fixtures::ProjectWriter writer = plc.Project("screens", {"Value.Speed=1200"});
    const std::uint32_t speed = writer.AddCommTag(0, "Speed", Fixtures::SpecOf(Fixtures::CodeInt32));
    Fixtures::AddDemoScreens(writer, speed);
    writer.WriteTo(project);
  }

  void Start() {
    std::vector<std::string> shown = env;
    shown.push_back("DISPLAY=" + display->Name());
    shown.push_back("SDL_VIDEODRIVER=x11");
    process.reset(
        new AppTest::KdxProcess({"-project", project, "-debug", "Debug4", "-dbglogpath", logPath}, work, shown));
  }

  void PlcWrites(const std::string& lines) { ASSERT_TRUE(plc.Writes(lines)); }

  // The PLC asks for a screen and withdraws the request once acknowledged.
  void PlcAsksForScreen(int id) {
    PlcWrites("CW1=" + std::to_string(id) + "\nCW0=4096\n");
    ASSERT_TRUE(AppTest::WaitFor(30000, [&] { return LastWrite("SW0") >= 0 && (LastWrite("SW0") & 0x1000); }))
        << plc.Record();
    PlcWrites("CW1=" + std::to_string(id) + "\nCW0=0\n");
    ASSERT_TRUE(AppTest::WaitFor(30000, [&] { return (LastWrite("SW0") & 0x1000) == 0; }));
  }

  long LastWrite(const std::string& address) const { return plc.LastWrite(address); }

  std::string Log() const { return AppTest::ReadFile(logPath); }

  bool Watch(const std::string& name, int timeoutMs, const std::function<bool(const Picture&)>& check) {
    Picture last;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs) * AppTest::kWaitScale;
    do {
      last = display->Capture(0, 0, L::kWidth, L::kHeight);
      if (check(last)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < end);
    Keep(last, name);
    return false;
  }

  void Keep(const Picture& p, const std::string& name) {
    // Beside the test's folder, which goes at its end.
    const std::string path = ::testing::TempDir() + "KdxScreens-" + name + ".png";
    if (Fixtures::SavePng(p, path)) ADD_FAILURE() << "screenshot kept: " << path;
  }

  std::unique_ptr<Fixtures::VirtualDisplay> display;
  std::unique_ptr<AppTest::KdxProcess> process;
  AppTest::PlcFiles plc;
  std::string logPath;
};

}  // namespace

TEST_F(KdxScreens, StartScreenItemsStandWhereTheRecordsPutThem) {
  Start();
  ASSERT_TRUE(Watch("start-screen", 60000, [](const Picture& p) { return ShowsScreen(p, 1); }))
      << process->Stderr() << Log();
  const Picture p = display->Capture(0, 0, L::kWidth, L::kHeight);
  // The ellipse is filled at its centre and not at its bounds' corners.
  const int cx = (L::kEllipseLeft + L::kEllipseRight) / 2, cy = (L::kEllipseTop + L::kEllipseBottom) / 2;
  EXPECT_GT(Share(p, cx - 10, cy - 10, cx + 10, cy + 10, 0xE0C000), 0.95);
  EXPECT_LT(Share(p, L::kEllipseLeft, L::kEllipseTop, L::kEllipseLeft + 8, L::kEllipseTop + 8, 0xE0C000), 0.1);
  // The 5 px line is black along its length, the screen white beside it.
  EXPECT_GT(Share(p, L::kLineLeft + 20, L::kLineY - 1, L::kLineRight - 20, L::kLineY + 1, 0x000000), 0.9);
  EXPECT_GT(Share(p, L::kLineLeft + 20, L::kLineY - 12, L::kLineRight - 20, L::kLineY - 8, 0xFFFFFF), 0.9);
  // Outside the rectangle the screen's background.
  EXPECT_GT(Share(p, L::kRectRight + 5, L::kRectTop + 10, L::kRectRight + 40, L::kRectBottom - 10, 0xFFFFFF), 0.95);
  if (HasFailure()) Keep(p, "start-items");
}

TEST_F(KdxScreens, ValueTextFollowsThePlcAndThePlcChangesScreens) {
  Start();
  ASSERT_TRUE(Watch("start-screen", 60000, [](const Picture& p) { return ShowsScreen(p, 1); }))
      << process->Stderr() << Log();
  // The value text shows the tag: a new value draws other pixels (the
  // first value has been read by now).
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  const Picture before = display->Capture(0, 0, L::kWidth, L::kHeight);
  PlcWrites("Speed=7\n");
  EXPECT_TRUE(Watch("value-text", 20000, [&](const Picture& p) {
    for (int y = L::kTextTop; y < L::kTextBottom; ++y)
      for (int x = L::kTextLeft; x < L::kTextRight; ++x)
        if (p.At(x, y) != before.At(x, y)) return true;
    return false;
  }));

  for (int id : {2, 3, 2}) {
    SCOPED_TRACE(id);
    PlcAsksForScreen(id);
    EXPECT_TRUE(Watch("screen-" + std::to_string(id), 20000, [&](const Picture& p) {
      return ShowsScreen(p, std::uint16_t(id));
    })) << Log();
    // The PLC reads the screen shown in status word 1.
    EXPECT_TRUE(AppTest::WaitFor(20000, [&] { return LastWrite("SW1") == id; })) << plc.Record();
  }
  const std::string log = Log();
  EXPECT_NE(std::string::npos, log.find("Change to screen: 3")) << log;
  // The way back to screen 2 came from the cache: mark 3, not 2.
  const std::size_t last = log.rfind("Screen_2\t");
  ASSERT_NE(std::string::npos, last) << log;
  EXPECT_NE(std::string::npos, log.find("1:", last));
  EXPECT_NE(std::string::npos, log.find(";3:", last)) << log.substr(last, 80);

  // An id the project has not: reported, the screen stays.
  PlcAsksForScreen(40);
  EXPECT_TRUE(AppTest::WaitFor(20000, [&] {
    return (process->Stderr() + Log()).find("Requested screen does not exist in current visualization") !=
           std::string::npos;
  })) << process->Stderr();
  EXPECT_TRUE(Watch("still-screen-2", 5000, [](const Picture& p) { return ShowsScreen(p, 2); }));
  EXPECT_EQ(2, LastWrite("SW1")) << plc.Record();
  // The prefetch file beside the project file was read for the screens it
  // lists, and screen 3, which it does not list, was no fault.
  EXPECT_EQ(std::string::npos, (process->Stderr() + Log()).find("Can't find or read from file")) << Log();
}
