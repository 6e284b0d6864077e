// kdx on a private virtual display: while it runs, the project's screen
// prefetch file is damaged (a few bytes, no valid header); the next screen
// change reads it and raises the invalid file header message with the
// shutdown action. The "Fatal Error" window opens over the screen (a red
// caption band in the middle of the display) and its OK button ends the
// runtime.
#include "KdxOnDisplay.h"
#include "KdxPicture.h"

#include "tests/fixtures/ProjectWriter.h"
#include "tests/fixtures/ScreenWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using AppTest::Near;
using Picture = Fixtures::VirtualDisplay::Picture;

const int kWidth = 800, kHeight = 480;
const uint32_t kCaption = 0xFF0000;
const AppTest::Box kChange{20, 20, 180, 80};

// Where the fatal window's caption band starts and ends in the middle
// column of the display; false when there is none.
bool FindCaption(const Picture& p, int& top, int& bottom) {
  const int x = kWidth / 2 - 100;  // beside the centred caption text
  top = -1;
  for (int y = 0; y < kHeight; ++y) {
    const bool red = Near(p.At(x, y), kCaption, 30);
    if (red && top < 0) top = y;
    if (!red && top >= 0) {
      bottom = y;
      return bottom - top >= 8;
    }
  }
  return false;
}

class KdxFatalWindow : public AppTest::KdxOnDisplay {
 protected:
  KdxFatalWindow() : AppTest::KdxOnDisplay("KdxFatalWindow") {}

  void WriteProject() override {
    Fixtures::ProjectWriter writer = plc.Project("fatal", {});
    Fixtures::ScreenSpec one = AppTest::FilledScreen("Main", 5, kWidth, kHeight, 0x2040A0);
    const Fixtures::Bytes grey = AppTest::BackgroundStyle(0x808080);
    one.items.push_back(AppTest::ItemAt(1000, 2, kChange, Fixtures::ScreenButtonRecord(2), {grey, grey}));
    writer.AddScreenFile(1, "Main_1.kvs", Fixtures::BuildScreenFile(one), 0, 0);
    // The next screen has an entry in the prefetch file.
    writer.AddScreenFile(2, "Next_2.kvs", Fixtures::BuildScreenFile(NextScreen()), 1, 32);
    writer.SetStartScreen(1);
    writer.WriteTo(project);
  }

  // Screens of kind 0 read the prefetch file as they load.
  static Fixtures::ScreenSpec NextScreen() { return AppTest::FilledScreen("Next", 0, kWidth, kHeight, 0x20A040); }

  // Writes a prefetch file too short for its header.
  void DamagePrefetchFile() const {
    std::ofstream(plc.Project("fatal", {}).PrefetchFilePath(project), std::ios::binary) << "SPF";
  }
};

}  // namespace

TEST_F(KdxFatalWindow, ADamagedFileMetWhileRunningOpensTheFatalWindowWhoseOkEndsTheRuntime) {
  if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool missing";
  Start();
  ASSERT_TRUE(WaitForFirstScreen()) << process->Stderr() << Log();
  DamagePrefetchFile();
  Click(kChange);
  int top = 0, bottom = 0;
  ASSERT_TRUE(Watch("fatal", 30000, [&](const Picture& p) { return FindCaption(p, top, bottom); }))
      << process->Stderr() << Log();
  EXPECT_TRUE(process->IsRunning());
  // The caption is two lines high and the window 40 pixels and six lines:
  // the OK button sits 35 pixels above its lower edge, 30 high.
  const int line = (bottom - top) / 2;
  // The message lies in the four lines under the caption band, centred
  // there: its dark rows all below the band, their middle two lines
  // under it.
  const AppTest::Box message{kWidth / 8, top + line, kWidth * 7 / 8, top + 6 * line};
  std::vector<AppTest::Box> rows;
  EXPECT_TRUE(Watch("message", 20000,
                    [&](const Picture& p) {
                      rows = AppTest::InkRows(p, message);
                      // The caption's own text stands in the band: only rows below it count.
                      while (!rows.empty() && rows.front().bottom <= bottom) rows.erase(rows.begin());
                      if (rows.empty()) return false;
                      const int middle = (rows.front().top + rows.back().bottom) / 2;
                      return rows.front().top >= bottom && std::abs(middle - (top + 4 * line)) <= line / 2;
                    }))
      << (rows.empty() ? std::string("no message")
                       : std::to_string(rows.front().top) + ".." + std::to_string(rows.back().bottom))
      << " caption " << top << ".." << bottom;
  const int okY = top + 40 + 6 * line - 20;
  ClickAt(kWidth / 2, okY);
  // The runtime's own shutdown: an orderly end, no crash.
  EXPECT_EQ(0, process->Wait(30000)) << Log();
}
