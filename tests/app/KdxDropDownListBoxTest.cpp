// kdx on a private virtual display with two drop-down list boxes of 20
// number entries bound to index tags at the PLC: one near the top of the
// screen, whose list opens below its face, and one at the bottom, whose
// list opens above it. Real clicks (xdotool) open them, a click beside the
// open list closes it without a choice, and a click on a row chooses it,
// closes the list and writes the index.
#include "KdxOnDisplay.h"
#include "KdxPicture.h"

#include "tests/fixtures/ProjectWriter.h"
#include "tests/fixtures/ScreenWriter.h"
#include "tests/fixtures/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using AppTest::Box;
using AppTest::Near;
using Picture = Fixtures::VirtualDisplay::Picture;

const uint32_t kGrey = 0x404040, kWhite = 0xFFFFFF, kBlue = 0x2040C0, kOrange = 0xFF8000;
// Faces 30 px high; open lists of 5 rows of 20 px and two arrow rows, with
// a frame of one pixel: 142 px.
const Box kTopFace{100, 40, 300, 70}, kBottomFace{400, 420, 600, 450};
// As high as the screen: no room for its list on either side.
const Box kTallFace{640, 0, 790, 480};
const int kListHeight = 142, kRow = 20;
// A point right of any entry text.
int BlankX(const Box& face) { return face.right - 40; }

class KdxDropDownListBox : public AppTest::KdxOnDisplay {
 protected:
  KdxDropDownListBox() : AppTest::KdxOnDisplay("KdxDropDownListBox") {}

  void WriteProject() override {
    Fixtures::ProjectWriter writer = plc.Project("dropdown", {"Value.Top=3", "Value.Bottom=0"});
    const uint32_t top = writer.AddCommTag(0, "Top", Fixtures::SpecOf(Fixtures::CodeInt32));
    const uint32_t bottom = writer.AddCommTag(0, "Bottom", Fixtures::SpecOf(Fixtures::CodeInt32));
    Fixtures::ScreenSpec screen = AppTest::FilledScreen("Lists", 5, 800, 480, kGrey);
    screen.items.push_back(DropDown(2, kTopFace, top));
    screen.items.push_back(DropDown(3, kBottomFace, bottom));
    screen.items.push_back(DropDown(4, kTallFace, 0xFFFFFFFF));
    writer.AddScreenFile(1, "Lists_1.kvs", Fixtures::BuildScreenFile(screen), 0, 0);
    writer.SetStartScreen(1);
    writer.WriteTo(project);
  }

  static Fixtures::ItemSpec DropDown(uint32_t index, const Box& face, uint32_t indexTag) {
    Fixtures::ListBoxSpec spec;
    spec.indexTag = indexTag;
    spec.dropDown = true;
    spec.dropDownRows = 5;
    spec.faceColor = 0xFF000000 | kBlue;
    spec.openFaceColor = 0xFF000000 | kOrange;
    for (int i = 0; i < 20; ++i) spec.entries.push_back(i);
    Fixtures::ItemSpec item;
    item.typeId = 1022;
    item.index = index;
    item.left = face.left, item.top = face.top, item.right = face.right, item.bottom = face.bottom;
    item.frameKind = 0;
    item.touch = 0x01;
    item.appearanceKind = 0;
    item.record = Fixtures::ListBoxBytes(spec);
    return item;
  }

  // The face's colour at a point of it away from its text and arrow.
  static uint32_t FaceAt(const Picture& p, const Box& face) { return p.At(face.X(), face.top + 4); }
  // Whether the list is open below (or above) the face: its rows are white.
  static bool OpenBelow(const Picture& p, const Box& face) {
    return Near(p.At(BlankX(face), face.bottom + kListHeight / 2), kWhite);
  }
  static bool OpenAbove(const Picture& p, const Box& face) {
    return Near(p.At(BlankX(face), face.top - kListHeight / 2), kWhite);
  }
};

}  // namespace

TEST_F(KdxDropDownListBox, OpensBelowOrAboveAndClosesOnAClickBeside) {
  if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool missing";
  Start();
  ASSERT_TRUE(Watch("closed", 60000,
                    [&](const Picture& p) {
                      return Near(FaceAt(p, kTopFace), kBlue) && Near(FaceAt(p, kBottomFace), kBlue) &&
                             !OpenBelow(p, kTopFace);
                    }))
      << process->Stderr() << Log();

  // The top face opens its list below itself, in the open look.
  Click(kTopFace);
  ASSERT_TRUE(Watch("top-open", 20000, [&](const Picture& p) {
    return Near(FaceAt(p, kTopFace), kOrange) && OpenBelow(p, kTopFace);
  })) << Log();
  // A click beside the list closes it; nothing is chosen.
  ClickAt(450, 250);
  ASSERT_TRUE(Watch("top-closed", 20000, [&](const Picture& p) {
    return Near(FaceAt(p, kTopFace), kBlue) && Near(p.At(BlankX(kTopFace), kTopFace.bottom + kListHeight / 2), kGrey);
  })) << Log();
  EXPECT_EQ(plc.LastWrite("Top"), -1) << plc.Record();

  // The bottom face has no room below: its list opens above it.
  Click(kBottomFace);
  ASSERT_TRUE(Watch("bottom-open", 20000, [&](const Picture& p) {
    return Near(FaceAt(p, kBottomFace), kOrange) && OpenAbove(p, kBottomFace);
  })) << Log();
  // The list: frame, up arrow row, then the rows 0, 1, 2 ... A click on
  // row 2 chooses it, closes the list and writes the index.
  const int listTop = kBottomFace.top - kListHeight;
  ClickAt(BlankX(kBottomFace), listTop + 1 + kRow + 2 * kRow + kRow / 2);
  EXPECT_TRUE(AppTest::WaitFor(20000, [&] { return plc.LastWrite("Bottom") == 2; })) << plc.Record();
  EXPECT_TRUE(Watch("bottom-closed", 20000, [&](const Picture& p) {
    return Near(FaceAt(p, kBottomFace), kBlue) && Near(p.At(BlankX(kBottomFace), listTop + kListHeight / 2), kGrey);
  })) << Log();

  // Without room on either side the list box says so and stays closed.
  Click(kTallFace);
  EXPECT_TRUE(Logged("Not enough space to open dropdown listbox")) << Log();
  EXPECT_TRUE(Watch("tall-closed", 20000, [&](const Picture& p) { return Near(FaceAt(p, kTallFace), kBlue); }));
}

// While the finger is down on a face it shows its pressed look: a sunken
// frame around it, where the face of frame kind 0 shows none otherwise.
// Lifting the finger opens the list; once that is closed the face looks as
// before.
TEST_F(KdxDropDownListBox, AFaceHeldDownLooksPressed) {
  if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool missing";
  Start();
  ASSERT_TRUE(Watch("closed", 60000, [&](const Picture& p) { return Near(FaceAt(p, kTopFace), kBlue); }))
      << process->Stderr() << Log();
  // The share of the face's outermost pixel rows, away from its text and
  // arrow, that are not the face's colour: its frame (the sunken one is a
  // pixel wide, dark above and light below).
  const auto frame = [](const Picture& p) {
    int framed = 0, all = 0;
    for (int y : {kTopFace.top, kTopFace.bottom - 1})
      for (int x = kTopFace.left + 30; x < kTopFace.X(); ++x, ++all) framed += !Near(p.At(x, y), kBlue);
    return double(framed) / all;
  };
  ASSERT_LT(frame(display->Capture(0, 0, 800, 480)), 0.1);
  Press(kTopFace);
  EXPECT_TRUE(Watch("pressed", 20000, [&](const Picture& p) { return frame(p) > 0.9; })) << Log();
  Release();
  EXPECT_TRUE(Watch("released", 20000, [&](const Picture& p) { return OpenBelow(p, kTopFace); })) << Log();
  ClickAt(450, 250);
  EXPECT_TRUE(Watch("closed-again", 20000, [&](const Picture& p) {
    return Near(FaceAt(p, kTopFace), kBlue) && frame(p) < 0.1;
  })) << Log();
}
