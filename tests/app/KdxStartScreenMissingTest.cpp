// The demo plant without its start screen's file: the panel has nothing to
// show but why. The message "Can't find or read from file '...Start_1.kvs'
// !" comes in its band across the middle of the display and stays there,
// the same picture long after the band's display time, where the display
// was white once the band had gone.
#include "KdxOnDisplay.h"

#include "tests/fixtures/DemoPlant.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace {

using AppTest::Near;
using Fixtures::Box;
using L = Fixtures::DemoPlantLayout;
using Picture = Fixtures::VirtualDisplay::Picture;

// The band of an error: red, the width of the display, across its middle.
const uint32_t kErrorRed = 0xFF0000;

class KdxStartScreenMissing : public AppTest::KdxOnDisplay {
 protected:
  KdxStartScreenMissing() : AppTest::KdxOnDisplay("KdxStartScreenMissing", false) {}
  void WriteProject() override {
    Fixtures::MakeDemoPlant(project);
    startFile = project + "appl/mgf/Local/Start_1.kvs";
    ASSERT_EQ(0, std::remove(startFile.c_str()));
  }
  // The red rows across the display's middle, and the dark (text) pixels
  // on them.
  static void Band(const Picture& p, int& redRows, int& textPixels) {
    redRows = 0;
    textPixels = 0;
    for (int y = 0; y < L::kHeight; ++y) {
      int red = 0, dark = 0;
      for (int x = 0; x < L::kWidth; ++x) {
        const uint32_t c = p.At(x, y);
        red += Near(c, kErrorRed, 40);
        dark += Near(c, 0x000000, 60);
      }
      if (red > L::kWidth / 2) {
        ++redRows;
        textPixels += dark;
      }
    }
  }
  // The share of the display's pixels whose colour differs between two
  // pictures.
  static double Changed(const Picture& a, const Picture& b) {
    int changed = 0;
    for (int y = 0; y < L::kHeight; ++y)
      for (int x = 0; x < L::kWidth; ++x) changed += !Near(a.At(x, y), b.At(x, y), 24);
    return double(changed) / (L::kWidth * L::kHeight);
  }
  std::string startFile;
};

}  // namespace

TEST_F(KdxStartScreenMissing, ItsMessageStaysOnTheDisplay) {
  Start();
  ASSERT_TRUE(Logged("Can't find or read from file '" + startFile + "' !", 60000)) << Log();
  Picture first;
  ASSERT_TRUE(Watch("band", 20000, [&](const Picture& p) {
    int rows = 0, text = 0;
    Band(p, rows, text);
    first = p;
    // A band of some 48 rows, the message's line written on it.
    return rows > 30 && rows < 80 && text > 300;
  }));
  // Three times the project's display time (2 s) later, and again after
  // that: the same picture, band and message (the text may be drawn
  // a pixel apart: a tolerance of 1 % of the display).
  for (int look = 0; look < 2; ++look) {
    std::this_thread::sleep_for(std::chrono::seconds(6));
    const Picture later = display->Capture();
    EXPECT_LT(Changed(first, later), 0.01) << "look " << look;
    int rows = 0, text = 0;
    Band(later, rows, text);
    EXPECT_GT(rows, 30) << "look " << look;
    EXPECT_GT(text, 300) << "look " << look;
    if (HasFailure()) Fixtures::SavePng(later, ::testing::TempDir() + "KdxStartScreenMissing-later.png");
  }
  EXPECT_TRUE(process->IsRunning()) << process->Stderr();
}
