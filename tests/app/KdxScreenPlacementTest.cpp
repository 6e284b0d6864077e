// kdx on a private virtual display: a screen whose record places it away
// from the top left stands there, its items relative to it, and the screen
// manager's white shows around it.
#include "KdxOnDisplay.h"
#include "KdxPicture.h"

#include "tests/fixtures/ProjectWriter.h"
#include "tests/fixtures/ScreenWriter.h"
#include "tests/fixtures/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using AppTest::Box;
using AppTest::Share;
using Picture = Fixtures::VirtualDisplay::Picture;

const uint32_t kBlue = 0x2040C0, kGreen = 0x20A040, kWhite = 0xFFFFFF;
// The screen's rectangle in the window, and a mark at (10, 10) inside it.
const Box kScreen{100, 60, 500, 360};
const Box kMark{kScreen.left + 10, kScreen.top + 10, kScreen.left + 60, kScreen.top + 60};

class KdxScreenPlacement : public AppTest::KdxOnDisplay {
 protected:
  KdxScreenPlacement() : AppTest::KdxOnDisplay("KdxScreenPlacement") {}

  void WriteProject() override {
    Fixtures::ProjectWriter writer = plc.Project("placement", {});
    Fixtures::ScreenSpec placed = AppTest::FilledScreen("Placed", 5, int16_t(kScreen.right - kScreen.left),
                                                        int16_t(kScreen.bottom - kScreen.top), kBlue);
    placed.left = int16_t(kScreen.left), placed.top = int16_t(kScreen.top);
    placed.right = int16_t(kScreen.right), placed.bottom = int16_t(kScreen.bottom);
    Fixtures::ItemSpec mark;
    mark.typeId = 3;
    mark.index = 2;
    mark.left = 10, mark.top = 10, mark.right = 60, mark.bottom = 60;
    mark.record = Fixtures::ShapeRecord(0xFF000000u | kGreen, 0xFF000000u | kGreen, 1);
    placed.items.push_back(mark);
    writer.AddScreenFile(1, "Placed_1.kvs", Fixtures::BuildScreenFile(placed), 0, 0);
    writer.SetStartScreen(1);
    writer.WriteTo(project);
  }
};

}  // namespace

TEST_F(KdxScreenPlacement, AScreenStandsWhereItsRecordPutsIt) {
  Start();
  ASSERT_TRUE(WaitForFirstScreen()) << process->Stderr() << Log();
  // The screen's colour fills its rectangle and nothing left of or above it.
  EXPECT_TRUE(Watch("placed", 20000, [&](const Picture& p) {
    return Share(p, Box{kScreen.left + 70, kScreen.top + 70, kScreen.right, kScreen.bottom}, kBlue) > 0.9 &&
           Share(p, Box{0, 0, kScreen.left, 480}, kBlue, 0) < 0.01 &&
           Share(p, Box{0, 0, 800, kScreen.top}, kBlue, 0) < 0.01;
  })) << Log();
  // Its item lies at its place relative to the screen, not to the window.
  EXPECT_TRUE(Watch("mark", 20000, [&](const Picture& p) { return Share(p, kMark, kGreen, 2) > 0.9; })) << Log();
  // Outside the screen: the screen manager's white.
  EXPECT_TRUE(Watch("around", 20000, [&](const Picture& p) {
    return Share(p, Box{kScreen.right + 10, 0, 800, 480}, kWhite, 0) > 0.99;
  })) << Log();
}
