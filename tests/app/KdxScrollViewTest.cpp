// kdx on a private virtual display with a scrollable view of three pages
// (red, green, blue) side by side: real drags (xdotool) turn the pages one
// after the other, the view's next-page button hides on the last page, the
// PLC gets the scroll position and range as 64-bit integers, and the view
// shows the same page again after the screen was left and entered again.
// The PLC moves the view by writing its position tag; a view in swipe mode
// turns its pages by the touch layer's scroll gestures (the mouse wheel).
#include "KdxOnDisplay.h"

#include "tests/fixtures/ProjectWriter.h"
#include "tests/fixtures/ScreenWriter.h"
#include "tests/fixtures/StyleRecords.h"
#include "tests/fixtures/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using AppTest::Box;
using AppTest::Near;
using Picture = Fixtures::VirtualDisplay::Picture;
using Fixtures::Bytes;
using Fixtures::ItemSpec;

const uint32_t kRed = 0xC00000, kGreen = 0x00C000, kBlue = 0x0000C0, kOrange = 0xFF8000, kGrey = 0x808080;
const Box kView{100, 100, 500, 300}, kNext{560, 100, 700, 160}, kAway{560, 200, 700, 260}, kBack{20, 20, 180, 80};
const uint32_t kViewIndex = 7;
// Horizontal, finger scrolling that snaps to pages, linked buttons, animated
// turns, position kept whatever the screen history says.
const uint16_t kFlags = 0x0001 | 0x0010 | 0x0040 | 0x0080 | 0x0100;

Bytes Style(uint32_t background) {
  struct Fixtures::TextStyleRecord style;
  style.backgroundColor = 0xFF000000u | background;
  style.fontSize = 20;
  style.alignment = 0x05;
  const auto bytes = style.Bytes();
  return Bytes(bytes.begin(), bytes.end());
}

ItemSpec Item(uint16_t type, uint32_t index, const Box& box, Bytes record) {
  ItemSpec item;
  item.typeId = type;
  item.index = index;
  item.left = int16_t(box.left), item.top = int16_t(box.top);
  item.right = int16_t(box.right), item.bottom = int16_t(box.bottom);
  item.record = std::move(record);
  return item;
}

ItemSpec Button(uint16_t type, uint32_t index, const Box& box, Bytes record, uint32_t colour) {
  ItemSpec item = Item(type, index, box, std::move(record));
  item.touch = 1;
  item.appearanceKind = 0;
  item.appearance = {Style(colour), Style(colour)};
  return item;
}

class KdxScrollView : public AppTest::KdxOnDisplay {
 protected:
  KdxScrollView() : AppTest::KdxOnDisplay("KdxScrollView") {}

  void WriteProject() override {
    Fixtures::ProjectWriter writer = plc.Project("scroll", {"Value.Pos=-1", "Value.Range=-1"});
    const uint32_t pos = writer.AddCommTag(0, "Pos", Fixtures::SpecOf(Fixtures::CodeInt64));
    const uint32_t range = writer.AddCommTag(0, "Range", Fixtures::SpecOf(Fixtures::CodeInt64));
    writer.AddIdByte(0x1200, 0x01);  // the next-page key may run its function from the screen

    Fixtures::ScreenSpec one;
    one.kind = 5;
    one.name = "Pages";
    one.items.push_back(Button(2000, 1, kNext, Fixtures::KeyButtonRecord(0x1200, 1, 1, kViewIndex, 0, 1), kOrange));
    one.items.push_back(Button(1000, 2, kAway, Fixtures::ScreenButtonRecord(2), kGrey));
    one.items.push_back(Item(1020, kViewIndex, kView, Fixtures::ScrollViewRecord(0xFF000000, kFlags, 3, range, pos)));
    const uint32_t colours[] = {kRed, kGreen, kBlue};
    for (uint32_t i = 0; i < 3; ++i)
      one.items.push_back(Item(1024, 10 + i, Box{0, 0, 400, 200}, Fixtures::PageRecord(0xFF000000u | colours[i], 0)));
    writer.AddScreenFile(1, "Pages_1.kvs", Fixtures::BuildScreenFile(one), 0, 0);

    Fixtures::ScreenSpec two;
    two.kind = 5;
    two.name = "Other";
    two.items.push_back(Button(1000, 1, kBack, Fixtures::ScreenButtonRecord(1), kGrey));
    writer.AddScreenFile(2, "Other_2.kvs", Fixtures::BuildScreenFile(two), 0, 0);
    writer.SetStartScreen(1);
    writer.WriteTo(project);
  }

  bool Shows(const std::string& name, int x, int y, uint32_t colour, int timeoutMs = 20000) {
    return Watch(name, timeoutMs, [&](const Picture& p) { return Near(p.At(x, y), colour); });
  }
  bool ViewShows(const std::string& name, uint32_t colour, int timeoutMs = 20000) {
    // Left and right part of the viewport: a page at rest fills both.
    return Watch(name, timeoutMs, [&](const Picture& p) {
      return Near(p.At(kView.left + 20, kView.Y()), colour) && Near(p.At(kView.right - 20, kView.Y()), colour);
    });
  }
  // A finger drag to the left across the view, resting between the steps.
  void SwipeLeft() {
    const std::string y = " " + std::to_string(kView.Y());
    std::string moves = "mousemove 460" + y + " sleep 0.3 mousedown 1 sleep 0.2";
    for (int x = 420; x >= 160; x -= 40) moves += " mousemove " + std::to_string(x) + y + " sleep 0.05";
    moves += " sleep 0.3 mouseup 1";
    ASSERT_EQ(0, Xdotool(moves));
  }
};

}  // namespace

TEST_F(KdxScrollView, DragsTurnThePagesTheNextButtonHidesAtTheEndAndThePageIsKept) {
  if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool missing";
  Start();
  ASSERT_TRUE(ViewShows("page-0", kRed, 60000)) << process->Stderr() << Log();
  EXPECT_TRUE(Shows("next-shown", kNext.X(), kNext.top + 8, kOrange));
  EXPECT_TRUE(PlcGets("Pos", 0)) << plc.Record();
  // Three pages of 400 in a view of 400: 800 pixels to scroll.
  EXPECT_TRUE(PlcGets("Range", 800)) << plc.Record();

  SwipeLeft();
  EXPECT_TRUE(ViewShows("page-1", kGreen)) << Log();
  EXPECT_TRUE(PlcGets("Pos", 400)) << plc.Record();
  EXPECT_TRUE(Shows("next-still-shown", kNext.X(), kNext.top + 8, kOrange));

  SwipeLeft();
  EXPECT_TRUE(ViewShows("page-2", kBlue)) << Log();
  EXPECT_TRUE(PlcGets("Pos", 800)) << plc.Record();
  EXPECT_TRUE(
      Watch("next-hidden", 20000, [&](const Picture& p) { return !Near(p.At(kNext.X(), kNext.top + 8), kOrange); }));

  // Away and back: the view comes back on its last page.
  Click(kAway);
  ASSERT_TRUE(Shows("other", kBack.X(), kBack.top + 8, kGrey)) << Log();
  Click(kBack);
  EXPECT_TRUE(ViewShows("page-2-again", kBlue)) << Log();
  EXPECT_TRUE(Watch("next-hidden-again", 20000,
                    [&](const Picture& p) { return !Near(p.At(kNext.X(), kNext.top + 8), kOrange); }));
}

namespace {

// A start screen twice as high as the display: red above, blue below.
class KdxTallScreen : public AppTest::KdxOnDisplay {
 protected:
  KdxTallScreen() : AppTest::KdxOnDisplay("KdxTallScreen") {}

  void WriteProject() override {
    Fixtures::ProjectWriter writer = plc.Project("tall", {});
    Fixtures::ScreenSpec tall;
    tall.kind = 5;
    tall.name = "Tall";
    tall.bottom = 960;
    tall.items.push_back(
        Item(3, 1, Box{0, 0, 800, 480}, Fixtures::ShapeRecord(0xFF000000u | kRed, 0xFF000000u | kRed, 0)));
    tall.items.push_back(
        Item(3, 2, Box{0, 480, 800, 960}, Fixtures::ShapeRecord(0xFF000000u | kBlue, 0xFF000000u | kBlue, 0)));
    writer.AddScreenFile(1, "Tall_1.kvs", Fixtures::BuildScreenFile(tall), 0, 0);
    writer.SetStartScreen(1);
    writer.WriteTo(project);
  }
};

}  // namespace

TEST_F(KdxTallScreen, AScreenHigherThanTheDisplayScrollsByFinger) {
  if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool missing";
  Start();
  ASSERT_TRUE(Watch("top", 60000, [](const Picture& p) { return Near(p.At(400, 240), kRed); }))
      << process->Stderr() << Log();
  // Drag up by 300 pixels: the lower part comes into view.
  std::string moves = "mousemove 400 400 sleep 0.3 mousedown 1 sleep 0.2";
  for (int y = 370; y >= 100; y -= 30) moves += " mousemove 400 " + std::to_string(y) + " sleep 0.05";
  moves += " sleep 0.3 mouseup 1";
  ASSERT_EQ(0, Xdotool(moves));
  EXPECT_TRUE(Watch("scrolled", 20000, [](const Picture& p) {
    return Near(p.At(400, 100), kRed) && Near(p.At(400, 400), kBlue);
  })) << Log();
}

TEST_F(KdxScrollView, TheNextPageKeyTurnsItsViewAndHidesOnTheLastPage) {
  if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool missing";
  Start();
  ASSERT_TRUE(ViewShows("page-0", kRed, 60000)) << process->Stderr() << Log();
  ASSERT_TRUE(Shows("next-shown", kNext.X(), kNext.top + 8, kOrange));

  // The key names its view by the view's item index.
  Click(kNext);
  EXPECT_TRUE(ViewShows("page-1", kGreen)) << Log();
  EXPECT_TRUE(PlcGets("Pos", 400)) << plc.Record();
  Click(kNext);
  EXPECT_TRUE(ViewShows("page-2", kBlue)) << Log();
  EXPECT_TRUE(PlcGets("Pos", 800)) << plc.Record();
  EXPECT_TRUE(
      Watch("next-hidden", 20000, [&](const Picture& p) { return !Near(p.At(kNext.X(), kNext.top + 8), kOrange); }));
}

TEST_F(KdxScrollView, ThePlcMovesTheViewByItsPositionTag) {
  if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool missing";
  Start();
  ASSERT_TRUE(ViewShows("page-0", kRed, 60000)) << process->Stderr() << Log();
  ASSERT_TRUE(PlcGets("Pos", 0)) << plc.Record();

  ASSERT_TRUE(plc.Writes("Pos=800\n"));
  EXPECT_TRUE(ViewShows("page-2", kBlue)) << Log();
  EXPECT_TRUE(
      Watch("next-hidden", 20000, [&](const Picture& p) { return !Near(p.At(kNext.X(), kNext.top + 8), kOrange); }));
  ASSERT_TRUE(plc.Writes("Pos=400\n"));
  EXPECT_TRUE(ViewShows("page-1", kGreen)) << Log();
  EXPECT_TRUE(Shows("next-shown-again", kNext.X(), kNext.top + 8, kOrange));
}

namespace {

const uint32_t kBarViewIndex = 8;
const Box kBarView{100, 320, 500, 450};

// A vertical view in swipe mode: three pages stacked, turned by swipes only.
class KdxSwipeView : public AppTest::KdxOnDisplay {
 protected:
  KdxSwipeView() : AppTest::KdxOnDisplay("KdxSwipeView") {}

  void WriteProject() override {
    Fixtures::ProjectWriter writer = plc.Project("swipe", {"Value.Pos=-1", "Value.Range=-1"});
    const uint32_t pos = writer.AddCommTag(0, "Pos", Fixtures::SpecOf(Fixtures::CodeInt64));
    const uint32_t range = writer.AddCommTag(0, "Range", Fixtures::SpecOf(Fixtures::CodeInt64));
    Fixtures::ScreenSpec one;
    one.kind = 5;
    one.name = "Swipe";
    // Swipe mode, vertical, snapping to pages.
    const uint16_t flags = 0x0002 | 0x0004 | 0x0010;
    one.items.push_back(Item(1020, kViewIndex, kView, Fixtures::ScrollViewRecord(0xFF000000, flags, 3, range, pos)));
    const uint32_t colours[] = {kRed, kGreen, kBlue};
    for (uint32_t i = 0; i < 3; ++i)
      one.items.push_back(Item(1024, 10 + i, Box{0, 0, 400, 200}, Fixtures::PageRecord(0xFF000000u | colours[i], 0)));
    // Below it a horizontal view without touch scrolling, moved by its scroll bar.
    one.items.push_back(
        Item(1020, kBarViewIndex, kBarView, Fixtures::ScrollViewRecord(0xFF000000, 0x0008, 3, 0xFFFFFFFF, 0xFFFFFFFF)));
    for (uint32_t i = 0; i < 3; ++i)
      one.items.push_back(Item(1024, 20 + i, Box{0, 0, 400, 130}, Fixtures::PageRecord(0xFF000000u | colours[i], 0)));
    writer.AddScreenFile(1, "Swipe_1.kvs", Fixtures::BuildScreenFile(one), 0, 0);
    writer.SetStartScreen(1);
    writer.WriteTo(project);
  }
  bool ViewShows(const std::string& name, uint32_t colour, int timeoutMs = 20000) {
    return Watch(name, timeoutMs, [&](const Picture& p) {
      return Near(p.At(kView.X(), kView.top + 20), colour) && Near(p.At(kView.X(), kView.bottom - 20), colour);
    });
  }
  // One step of the wheel over the view: the touch layer's scroll gesture.
  void Wheel(int button) {
    ASSERT_EQ(0, Xdotool("mousemove " + std::to_string(kView.X()) + " " + std::to_string(kView.Y()) +
                         " sleep 0.2 click " + std::to_string(button)));
  }
};

}  // namespace

TEST_F(KdxSwipeView, ScrollGesturesTurnThePagesOfASwipeView) {
  if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool missing";
  Start();
  ASSERT_TRUE(ViewShows("page-0", kRed, 60000)) << process->Stderr() << Log();
  ASSERT_TRUE(PlcGets("Range", 400)) << plc.Record();

  // A drag is no swipe: the view stays.
  ASSERT_EQ(0, Xdotool("mousemove 300 280 sleep 0.2 mousedown 1 sleep 0.1 mousemove 300 200 sleep 0.1 "
                       "mousemove 300 120 sleep 0.2 mouseup 1"));
  // Scrolling down moves the content up: the next page.
  Wheel(5);
  EXPECT_TRUE(ViewShows("page-1", kGreen)) << Log();
  EXPECT_TRUE(PlcGets("Pos", 200)) << plc.Record();
  Wheel(5);
  EXPECT_TRUE(ViewShows("page-2", kBlue)) << Log();
  // Nothing beyond the last page; scrolling up turns back.
  Wheel(5);
  Wheel(4);
  EXPECT_TRUE(ViewShows("page-1-again", kGreen)) << Log();
  EXPECT_TRUE(PlcGets("Pos", 200)) << plc.Record();
}

TEST_F(KdxSwipeView, TheScrollBarOfAViewWithoutTouchScrollingMovesIt) {
  if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool missing";
  Start();
  const auto barViewShows = [&](const std::string& name, uint32_t colour) {
    return Watch(name, 20000, [&](const Picture& p) {
      return Near(p.At(kBarView.left + 20, kBarView.Y()), colour) &&
             Near(p.At(kBarView.right - 20, kBarView.Y()), colour);
    });
  };
  ASSERT_TRUE(barViewShows("first", kRed)) << process->Stderr() << Log();
  // A drag on the view does nothing; a click at the far end of its bar
  // (the lowest pixels of the view) brings the last page.
  ASSERT_EQ(0, Xdotool("mousemove 450 385 sleep 0.2 mousedown 1 sleep 0.1 mousemove 300 385 sleep 0.1 "
                       "mousemove 150 385 sleep 0.2 mouseup 1"));
  EXPECT_TRUE(barViewShows("still-first", kRed)) << Log();
  ClickAt(kBarView.right - 2, kBarView.bottom - 3);
  EXPECT_TRUE(barViewShows("last", kBlue)) << Log();
}
