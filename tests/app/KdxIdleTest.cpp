// kdx at rest on a virtual display: on the demo project, where only the
// banners of its failing addresses change, and on a screen with a clock and
// a blinking item, the program takes a few percent of one core at most
// (user and system time of all its threads) and draws only the frames that
// the banners, the clock and the blinking ask for; on a screen where nothing
// moves it draws none, and a value the PLC changes is drawn anew.
#include "KdxOnDisplay.h"

#include "tests/fixtures/DemoProject.h"
#include "tests/fixtures/ProjectWriter.h"
#include "tests/fixtures/ScreenWriter.h"
#include "tests/fixtures/StyleRecords.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

using AppTest::Box;
using Fixtures::Bytes;

const uint32_t kClockPattern = 71;
const Box kClock{20, 20, 220, 80}, kBlink{240, 20, 440, 80}, kValue{20, 300, 300, 360};

// Seconds of CPU (user and system, all threads) the process has used.
double CpuSeconds(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // The name in parentheses may hold spaces; the fields count from after it.
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) utime = std::stoull(field);
    if (i == 15) stime = std::stoull(field);
  }
  return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

Bytes TextStyle(uint32_t background) {
  struct Fixtures::TextStyleRecord style;
  style.backgroundColor = 0xFF000000u | background;
  style.fontSize = 20;
  style.alignment = 0x05;
  const auto bytes = style.Bytes();
  return Bytes(bytes.begin(), bytes.end());
}

class KdxIdle : public AppTest::KdxOnDisplay {
 protected:
  KdxIdle() : AppTest::KdxOnDisplay("KdxIdle", false) {}

  // The number of the last frame the log names (each frame logs one line).
  unsigned LastFrame() const {
    const std::string log = Log();
    const std::string mark = "Debug[Frames]: frame ";
    const size_t at = log.rfind(mark);
    return at == std::string::npos ? 0 : unsigned(std::strtoul(log.c_str() + at + mark.size(), nullptr, 10));
  }
  // A busy loop takes a whole core or more; a few frames a second drawn by
  // the software rasterizer take a few percent, more while the rest of the
  // suite shares the cores. The frame counts hold the exact figure.
  static constexpr double kBusyPercent = 25.0;
  struct Rest {
    double cpuPercent;
    unsigned frames;
  };
  // CPU and frames over the seconds given.
  Rest Measure(int seconds) const {
    const unsigned frames = LastFrame();
    const double cpu = CpuSeconds(process->Pid());
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return Rest{(CpuSeconds(process->Pid()) - cpu) * 100 / elapsed, LastFrame() - frames};
  }
  void StartAndSettle() {
    Start({"-logfilter", "Frames,ScreenChangeTime,SysMsg"});
    ASSERT_TRUE(WaitForFirstScreen()) << process->Stderr() << Log();
    // Screens and images that load in the background, the PLC's first values.
    std::this_thread::sleep_for(std::chrono::seconds(2));
  }
};

class KdxIdleDemo : public KdxIdle {
 protected:
  void WriteProject() override { Fixtures::MakeDemoProject().WriteTo(project); }
};

class KdxIdleClockAndBlink : public KdxIdle {
 protected:
  void WriteProject() override {
    Fixtures::ProjectWriter writer = plc.Project("moving", {"Value.State=0"});
    const uint32_t state = writer.AddCommTag(0, "State", Fixtures::SpecOf(Fixtures::CodeUInt16));
    writer.AddHeaderText(kClockPattern, "hh:mm:ss");
    Fixtures::ScreenSpec screen;
    screen.kind = 5;
    screen.name = "Moving";
    screen.items.push_back(
        AppTest::ItemAt(1011, 1, kClock, Fixtures::ClockRecord(kClockPattern), 0, {TextStyle(0xFFFFFF)}, 0));
    // An indicator whose state 0 blinks between two colours.
    screen.items.push_back(AppTest::ItemAt(1003, 2, kBlink, Fixtures::IndicatorRecord(state, true, 1), 1,
                                           {Fixtures::BackgroundRecord(0xFFC00000u, 0xFF0000C0u, true)}, 0));
    writer.AddScreenFile(1, "Moving_1.kvs", Fixtures::BuildScreenFile(screen), 0, 0);
    writer.SetStartScreen(1);
    writer.WriteTo(project);
  }
};

class KdxIdleValue : public KdxIdle {
 protected:
  void WriteProject() override {
    Fixtures::ProjectWriter writer = plc.Project("still", {"Value.Level=0"});
    const uint32_t level = writer.AddCommTag(0, "Level", Fixtures::SpecOf(Fixtures::CodeUInt32));
    Fixtures::ScreenSpec screen;
    screen.kind = 5;
    screen.name = "Still";
    screen.items.push_back(AppTest::ItemAt(1004, 1, kValue, Fixtures::ValueFieldRecord(level, 0, 0), 0,
                                           {TextStyle(0xFFFFFF), TextStyle(0xFFFFFF), TextStyle(0xFFFFFF)}, 0));
    writer.AddScreenFile(1, "Still_1.kvs", Fixtures::BuildScreenFile(screen), 0, 0);
    writer.SetStartScreen(1);
    writer.WriteTo(project);
  }
};

}  // namespace

TEST_F(KdxIdleDemo, RestsBetweenTheBannersSteps) {
  StartAndSettle();
  const Rest rest = Measure(10);
  EXPECT_LT(rest.cpuPercent, kBusyPercent) << Log();
  // Its failing addresses keep a banner up; each message stays two
  // seconds, one frame each, and a burst's first and last add one each.
  EXPECT_LE(rest.frames, 8u) << Log();
}

TEST_F(KdxIdleClockAndBlink, DrawsTheClocksSecondsAndTheBlinkPhasesOnly) {
  StartAndSettle();
  const Rest rest = Measure(10);
  EXPECT_LT(rest.cpuPercent, kBusyPercent) << Log();
  // The clock changes once a second, the blinking phase twice; a tick and
  // a phase may share a frame.
  EXPECT_LE(rest.frames, 32u) << Log();
  EXPECT_GE(rest.frames, 15u) << Log();
}

TEST_F(KdxIdleValue, DrawsNothingUntilThePlcChangesTheValue) {
  StartAndSettle();
  const Rest rest = Measure(3);
  EXPECT_EQ(0u, rest.frames) << Log();
  const Picture before = display->Capture(0, 0, 800, 480);
  const int digits = AppTest::DarkPixels(before, kValue);
  EXPECT_GT(digits, 10) << "no value shown";
  const unsigned frames = LastFrame();
  ASSERT_TRUE(plc.Writes("Level=88888888\n"));
  EXPECT_TRUE(Watch("value", 10000, [&](const Picture& p) { return AppTest::DarkPixels(p, kValue) > 3 * digits; }))
      << Log();
  EXPECT_GE(LastFrame(), frames + 1);
}
