// kdx under a loaded machine, tapped at random moments with real clicks
// (xdotool): single taps, second taps within the double-click time, taps on
// another key at once, taps right after a screen change and right after a
// drag on a slider. Every key toggles a tag of its own on release, so the
// PLC's record counts what reached each key: every tap must, 1,000 of 1,000.
#include "KdxOnDisplay.h"

#include "tests/fixtures/PanelItems.h"
#include "tests/fixtures/ProjectWriter.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdint>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using AppTest::Near;
using Fixtures::Box;
using Fixtures::ItemAt;

const int kKeys = 4, kTaps = 1000;
// The keys of each screen (the same places on both), the screen-change key
// and the slider that is dragged.
const Box kKeyBoxes[kKeys] = {{40, 60, 220, 140}, {260, 60, 440, 140}, {40, 180, 220, 260}, {260, 180, 440, 260}};
const Box kChange{500, 60, 760, 140}, kSlider{500, 200, 760, 250};
// Where the screen's own colour shows.
const int kGroundX = 600, kGroundY = 420;
const uint32_t kGround[2] = {0xD0D0D0, 0xC0D8F0};
const uint32_t kKey = 0xA0A0A0, kKeyOn = 0x40B040;

std::string TagName(int screen, int key) { return "K" + std::to_string(screen * kKeys + key); }

// Busy loops on a few cores for as long as the object lives.
class Load {
 public:
  explicit Load(int processes) {
    for (int i = 0; i < processes; ++i) {
      const pid_t pid = ::fork();
      if (pid == 0) {
        // Bounded: a test killed before its end leaves no loop behind.
        ::alarm(240);
        for (volatile unsigned long n = 0;; n = n + 1) {
        }
      }
      if (pid > 0) m_pids.push_back(pid);
    }
  }
  ~Load() {
    for (pid_t pid : m_pids) ::kill(pid, SIGKILL);
    for (pid_t pid : m_pids) ::waitpid(pid, nullptr, 0);
  }

 private:
  std::vector<pid_t> m_pids;
};

class KdxTaps : public AppTest::KdxOnDisplay {
 protected:
  KdxTaps() : AppTest::KdxOnDisplay("KdxTaps") {}

  void WriteProject() override {
    std::vector<std::string> values = {"Value.Drag=0"};
    for (int i = 0; i < 2 * kKeys; ++i) values.push_back("Value.K" + std::to_string(i) + "=0");
    Fixtures::ProjectWriter writer = plc.Project("taps", values);
    uint32_t tags[2 * kKeys];
    for (int i = 0; i < 2 * kKeys; ++i)
      tags[i] = writer.AddCommTag(0, "K" + std::to_string(i), Fixtures::SpecOf(Fixtures::CodeUInt16));
    const uint32_t drag = writer.AddCommTag(0, "Drag", Fixtures::SpecOf(Fixtures::CodeUInt16));
    for (int screen = 0; screen < 2; ++screen) {
      Fixtures::ScreenSpec s =
          Fixtures::FilledScreen("Taps" + std::to_string(screen + 1), 5, 800, 480, kGround[screen]);
      uint32_t index = 2;
      for (int key = 0; key < kKeys; ++key)
        s.items.push_back(ItemAt(1001, index++, kKeyBoxes[key],
                                 Fixtures::BitButtonRecord(tags[screen * kKeys + key], 2, 0),
                                 {Fixtures::BackgroundStyle(kKey), Fixtures::BackgroundStyle(kKeyOn)}));
      s.items.push_back(ItemAt(1000, index++, kChange, Fixtures::ScreenButtonRecord(uint16_t(2 - screen)),
                               {Fixtures::BackgroundStyle(kKey), Fixtures::BackgroundStyle(kKeyOn)}));
      Fixtures::SliderSpec slider;
      slider.tag = drag, slider.orientation = 2, slider.maximum = 100;
      s.items.push_back(Fixtures::SliderItem(index++, kSlider, slider));
      writer.AddScreenFile(uint16_t(screen + 1), "Taps_" + std::to_string(screen + 1) + ".kvs",
                           Fixtures::BuildScreenFile(s));
    }
    writer.SetStartScreen(1);
    writer.WriteTo(project);
  }

  // The writes of the address in the PLC's record.
  std::size_t Writes(const std::string& address) const {
    std::istringstream text(plc.Record());
    const std::string prefix = "write " + address + "=";
    std::size_t n = 0;
    for (std::string line; std::getline(text, line);)
      if (line.compare(0, prefix.size(), prefix) == 0) ++n;
    return n;
  }
  bool Shows(int screen) const {
    const auto p = display->Capture(kGroundX, kGroundY, 1, 1);
    return Near(p.At(kGroundX, kGroundY), kGround[screen], 8);
  }
  static std::string At(const Box& b) { return std::to_string(b.X()) + " " + std::to_string(b.Y()); }
};

}  // namespace

TEST_F(KdxTaps, EveryTapReachesItsKeyUnderLoad) {
  Start();
  ASSERT_TRUE(WaitForFirstScreen()) << process->Stderr() << Log();
  ASSERT_TRUE(AppTest::WaitFor(20000, [&] { return Shows(0); }));

  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  auto below = [&](int n) { return int(random() % unsigned(n)); };
  std::vector<std::size_t> expected(2 * kKeys, 0);
  std::ostringstream steps;
  int screen = 0, taps = 0;
  auto tap = [&](int key) {
    ++expected[screen * kKeys + key];
    ++taps;
    steps << TagName(screen, key) << " ";
  };

  const Load load(4);
  const auto begin = std::chrono::steady_clock::now();
  // The clicks go in bursts, one xdotool each; a screen change ends a
  // burst, the test waits for the new screen.
  std::string burst;
  auto send = [&] {
    if (!burst.empty()) {
      ASSERT_EQ(0, Xdotool(burst));
    }
    burst.clear();
  };
  while (taps < kTaps) {
    const int kind = below(100), key = below(kKeys);
    const Box& b = kKeyBoxes[key];
    if (kind < 40) {
      // One tap, then a pause of up to 50 ms.
      tap(key);
      burst += " mousemove " + At(b) + " click 1 sleep " + std::to_string(below(50) / 1000.0);
    } else if (kind < 65) {
      // A second tap on the same key within the double-click time.
      tap(key), tap(key);
      burst += " mousemove " + At(b) + " click --repeat 2 --delay " + std::to_string(20 + below(200)) + " 1";
    } else if (kind < 80) {
      // Another key at once.
      const int other = (key + 1 + below(kKeys - 1)) % kKeys;
      tap(key), tap(other);
      burst += " mousemove " + At(b) + " click 1 mousemove " + At(kKeyBoxes[other]) + " click 1";
    } else if (kind < 92) {
      // A drag along the slider, and a tap right after it.
      const int y = kSlider.Y();
      burst += " mousemove " + std::to_string(kSlider.left + 20) + " " + std::to_string(y) + " mousedown 1";
      for (int x = kSlider.left + 60; x < kSlider.right - 20; x += 60)
        burst += " mousemove " + std::to_string(x) + " " + std::to_string(y) + " sleep 0.01";
      tap(key);
      burst += " mouseup 1 mousemove " + At(b) + " click 1";
    } else {
      // A screen change, and a tap as soon as the new screen shows.
      burst += " mousemove " + At(kChange) + " click 1";
      send();
      screen = 1 - screen;
      steps << "screen" << screen + 1 << " ";
      ASSERT_TRUE(AppTest::WaitFor(20000, [&] { return Shows(screen); })) << steps.str();
      tap(key);
      burst += " mousemove " + At(b) + " click 1";
    }
    if (burst.size() > 2000) send();
  }
  send();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();

  // Every tap's write reaches the PLC.
  auto all = [&] {
    for (int i = 0; i < 2 * kKeys; ++i)
      if (Writes("K" + std::to_string(i)) < expected[i]) return false;
    return true;
  };
  AppTest::WaitFor(20000, all);
  std::size_t reached = 0;
  for (int i = 0; i < 2 * kKeys; ++i) {
    const std::size_t got = Writes("K" + std::to_string(i));
    EXPECT_EQ(expected[i], got) << "K" << i;
    reached += std::min(got, expected[i]);
  }
  // Each tap toggled what the one before had left: 1, 0, 1, ...
  for (int i = 0; i < 2 * kKeys; ++i) {
    std::istringstream text(plc.Record());
    const std::string prefix = "write K" + std::to_string(i) + "=";
    long next = 1, n = 0;
    for (std::string line; std::getline(text, line);)
      if (line.compare(0, prefix.size(), prefix) == 0) {
        EXPECT_EQ(next, std::stol(line.substr(prefix.size()))) << "K" << i << " write " << n;
        next = 1 - next, ++n;
      }
  }
  EXPECT_EQ(std::size_t(taps), reached) << taps << " taps in " << seconds << " s: " << steps.str();
  EXPECT_TRUE(process->IsRunning()) << process->Stderr();
  std::printf("%d taps in %.1f s\n", taps, seconds);
}
