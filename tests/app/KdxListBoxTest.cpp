// kdx on a private virtual display with a generated project whose start
// screen holds a list box of 1,000 number entries bound to an index tag at
// the PLC: it shows its entries and the PLC's selection, a real tap
// (xdotool) selects a row and writes its index, a slow drag scrolls the
// list without selecting, and a flick scrolls on by itself and stops.
#include "KdxOnDisplay.h"

#include "tests/fixtures/ProjectWriter.h"
#include "tests/fixtures/ScreenWriter.h"
#include "tests/fixtures/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

using Picture = Fixtures::VirtualDisplay::Picture;
using AppTest::Near;

const uint32_t kWhite = 0xFFFFFF, kBlack = 0x000000;
// The list: rows of 20 pixels, 10 of them visible.
const int kLeft = 100, kTop = 60, kRight = 300, kBottom = 260, kRow = 20;
// A point of row r (0: the top row) right of any text.
int RowY(int r) { return kTop + r * kRow + kRow / 2; }
const int kBlankX = kRight - 20;

class KdxListBox : public AppTest::KdxOnDisplay {
 protected:
  KdxListBox() : AppTest::KdxOnDisplay("KdxListBox") {}

  void WriteProject() override {
    Fixtures::ProjectWriter writer = plc.Project("lists", {"Value.Index=2"});
    const uint32_t indexTag = writer.AddCommTag(0, "Index", Fixtures::SpecOf(Fixtures::CodeInt32));
    Fixtures::ListBoxSpec spec;
    spec.indexTag = indexTag;
    for (int i = 0; i < 1000; ++i) spec.entries.push_back(i * 11);
    Fixtures::ItemSpec item;
    item.typeId = 1022;
    item.index = 1;
    item.left = kLeft, item.top = kTop, item.right = kRight, item.bottom = kBottom;
    item.frameKind = 0;
    item.touch = 0x01;
    item.appearanceKind = 0;
    item.record = Fixtures::ListBoxBytes(spec);
    Fixtures::ScreenSpec screen;
    screen.kind = 5;
    screen.name = "Lists";
    screen.items.push_back(item);
    writer.AddScreenFile(1, "Lists_1.kvs", Fixtures::BuildScreenFile(screen), 0, 0);
    writer.SetStartScreen(1);
    writer.WriteTo(project);
  }

  // Waits until the band of the selected (inverse) row lies at row r.
  bool SelectedAt(const std::string& name, int r, int timeoutMs = 20000) {
    return Watch(name, timeoutMs, [&](const Picture& p) {
      return Near(p.At(kBlankX, RowY(r)), kBlack) && Near(p.At(kBlankX, RowY(r) - kRow), kWhite) &&
             Near(p.At(kBlankX, RowY(r) + kRow), kWhite);
    });
  }
  // Whether the PLC saw a write of the index after that much of its record.
  bool IndexWrittenAfter(std::size_t seen) const {
    return plc.Record().find("write Index=", seen) != std::string::npos;
  }
  std::string Move(int x, int y) { return " mousemove " + std::to_string(x) + " " + std::to_string(y) + " sleep 0.1"; }
};

}  // namespace

TEST_F(KdxListBox, ShowsItsEntriesATapSelectsAndADragOnlyScrolls) {
  if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool missing";
  Start();
  // The PLC's index 2 is the selected row, drawn in inverse video.
  ASSERT_TRUE(SelectedAt("selected-2", 2, 60000)) << process->Stderr() << Log();
  // The entries' texts: dark pixels at the left of an unselected row.
  const Picture p = display->Capture(0, 0, 800, 480);
  int dark = 0;
  for (int x = kLeft + 2; x < kLeft + 60; ++x)
    for (int y = kTop + kRow; y < kTop + 2 * kRow; ++y)
      if (Near(p.At(x, y), kBlack, 100)) ++dark;
  EXPECT_GT(dark, 5) << "no entry text in the second row";

  // A tap on the fifth row selects it and writes its index at the PLC.
  ASSERT_EQ(0, Xdotool("mousemove " + std::to_string(kBlankX) + " " + std::to_string(RowY(4)) + " sleep 0.3 click 1"));
  EXPECT_TRUE(AppTest::WaitFor(20000, [&] { return plc.LastWrite("Index") == 4; })) << plc.Record();
  EXPECT_TRUE(SelectedAt("selected-4", 4));
  const std::size_t seen = plc.Record().size();

  // A slow 30-pixel drag upwards: the first step leaves the drag
  // threshold, the last two are too short for a flick.
  const int x = kBlankX - 40, y = RowY(7);
  std::string moves = "mousemove " + std::to_string(x) + " " + std::to_string(y) + " sleep 0.3 mousedown 1 sleep 0.2";
  moves += Move(x, y - 12) + Move(x, y - 24) + Move(x, y - 27) + Move(x, y - 30) + " sleep 0.3 mouseup 1";
  ASSERT_EQ(0, Xdotool(moves));
  // The selected band moved up by 30 pixels; nothing was selected.
  EXPECT_TRUE(Watch("dragged", 20000, [&](const Picture& q) {
    return Near(q.At(kBlankX, RowY(4) - 30), kBlack) && Near(q.At(kBlankX, RowY(4) - 30 - kRow), kWhite) &&
           Near(q.At(kBlankX, RowY(4)), kWhite);
  }));
  EXPECT_FALSE(IndexWrittenAfter(seen)) << plc.Record();

  // A tap then selects the item under the finger: 115 pixels down the
  // view lie 145 pixels down the list moved up by 30, item 7.
  ASSERT_EQ(0,
            Xdotool("mousemove " + std::to_string(kBlankX) + " " + std::to_string(RowY(5) + 5) + " sleep 0.3 click 1"));
  EXPECT_TRUE(AppTest::WaitFor(20000, [&] { return plc.LastWrite("Index") == 7; })) << plc.Record();
}

TEST_F(KdxListBox, AFlickScrollsOnByItselfAndStops) {
  if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool missing";
  Start();
  ASSERT_TRUE(SelectedAt("selected-2", 2, 60000)) << process->Stderr() << Log();
  const int x = kBlankX - 40, y = RowY(8);
  std::string moves = "mousemove " + std::to_string(x) + " " + std::to_string(y) + " sleep 0.3 mousedown 1 sleep 0.1";
  for (int step = 1; step <= 6; ++step)
    moves += " mousemove " + std::to_string(x) + " " + std::to_string(y - 25 * step);
  moves += " mouseup 1";
  ASSERT_EQ(0, Xdotool(moves));
  // The list runs on past the 150 pixels the finger moved: the selected
  // row leaves the view.
  EXPECT_TRUE(Watch("flicked", 20000, [&](const Picture& q) {
    for (int r = 0; r < 10; ++r)
      if (Near(q.At(kBlankX, RowY(r)), kBlack)) return false;
    return true;
  }));
  // And it stops: two pictures a while apart are the same.
  Picture before = display->Capture(kLeft, kTop, kRight - kLeft, kBottom - kTop);
  EXPECT_TRUE(AppTest::WaitFor(20000, [&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    Picture now = display->Capture(kLeft, kTop, kRight - kLeft, kBottom - kTop);
    const bool same = now.rgba == before.rgba;
    before = now;
    return same;
  }));
  EXPECT_FALSE(IndexWrittenAfter(0)) << plc.Record();
}
