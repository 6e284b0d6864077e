// kdx on a private virtual display with a recording graph block and two
// time graphs, operated with real clicks (xdotool): key buttons start the
// recording and show its state, switch the graph's autoscroll and show it,
// show the graph's stop time, refuse a zoom factor of 0 and save an archive
// under a name from a PLC string tag; a tap on the graph opens its menu,
// which closes by itself after three seconds and whose button starts the
// recording; a graph of 200 x 81 px has no room for the menu. The load key
// opens the file selection list over the block's archive folder: the
// archives saved before are its rows, and the one tapped loads with Return.
#include "KdxOnDisplay.h"

#include "tests/fixtures/GraphSectionWriter.h"
#include "tests/fixtures/ProjectWriter.h"
#include "tests/fixtures/ScreenWriter.h"
#include "tests/fixtures/TrendGraphRecord.h"
#include "tests/fixtures/VirtualDisplay.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

using AppTest::Box;
using AppTest::Near;
using AppTest::Share;
using Fixtures::Bytes;
using Fixtures::ItemSpec;
using Picture = Fixtures::VirtualDisplay::Picture;

const uint32_t kGrey = 0x808080, kGreen = 0x00C000, kBlue = 0x2040C0, kWhite = 0xFFFFFF, kBlack = 0x000000;
const uint32_t kMenuColour = 0xCC6633;

// The graph with a menu, 400 x 240: its menu is 300 x 180, centred.
const Box kGraph{20, 20, 420, 260};
const Box kMenu{70, 50, 370, 230};
// The menu's one button (start/stop): 52 px square, centred under the list.
const Box kMenuButton{70 + 124, 50 + 121, 70 + 176, 50 + 173};
// A graph one pixel too narrow for a menu.
const Box kSmall{460, 20, 660, 101};
const Box kStartStop{20, 300, 140, 350}, kAutoscroll{160, 300, 280, 350}, kZoom{300, 300, 420, 350},
    kSave{440, 300, 560, 350}, kName{580, 300, 780, 350}, kStopTime{20, 380, 300, 430}, kSaveAs{600, 380, 720, 430},
    kToSecond{680, 120, 780, 170}, kLoad{440, 380, 560, 430}, kScrollLeft{310, 380, 430, 430};
// The file selection list: a yellow panel of 300 x 160 px with its input
// field 10 px in from its edges.
const int kFilesWidth = 300, kFilesHeight = 160, kFieldInset = 10;
const uint32_t kYellow = 0xE0E000;
// The curve's colour within its limits.
const uint32_t kCurve = 0x0000FF;

const uint32_t kFolderText = 500, kNameText = 501, kFormatText = 502;

Bytes Style(uint32_t background) { return AppTest::BackgroundStyle(background); }

ItemSpec Key(uint32_t index, const Box& box, uint16_t function, uint32_t first, uint32_t second,
             std::vector<Bytes> looks, uint8_t touch = 1) {
  return AppTest::ItemAt(2000, index, box,
                         Fixtures::KeyButtonRecord(function, 1, 1, first, second, uint8_t(looks.size())), 0, looks,
                         touch);
}

ItemSpec GraphItem(uint32_t index, const Box& box, uint32_t tag) {
  Fixtures::TrendGraphSpec spec;
  spec.blockId = 1;
  spec.flags = 0x04 | 0x08;  // menu, touch navigation
  spec.menuButtons = 0x01;   // start/stop
  spec.menuColour = 0xFF000000u | kMenuColour;
  spec.formatText = kFormatText;
  Fixtures::TrendCurveSpec curve;
  curve.tagId = tag;
  spec.curves.push_back(curve);
  Bytes record = Fixtures::TrendGraphRecord(spec);
  const Bytes curves = Fixtures::TrendCurveRecords(spec);
  record.insert(record.end(), curves.begin(), curves.end());
  return AppTest::ItemAt(1007, index, box, record, {});
}

class KdxGraphFunctions : public AppTest::KdxOnDisplay {
 protected:
  KdxGraphFunctions() : AppTest::KdxOnDisplay("KdxGraphFunctions") {}

  void WriteProject() override {
    Fixtures::ProjectWriter writer = plc.Project("graphs", {"Value.T=40", "Value.Name=arch1"});
    const uint32_t tag = writer.AddCommTag(0, "T", Fixtures::SpecOf(Fixtures::CodeInt32));
    nameTag = writer.AddCommTag(0, "Name", Fixtures::SpecOf(Fixtures::CodeString));
    writer.AddHeaderText(kFolderText, "trenddata");
    writer.AddHeaderText(kNameText, "T");
    writer.AddHeaderText(kFormatText, "hh:mm:ss");
    for (uint16_t id : {0x0C1B, 0x0C12, 0x0C0E, 0x0C17, 0x0C0D, 0x0C01, 0x0C0C, 0x0C06}) writer.AddIdByte(id, 0x01);

    Fixtures::GraphBlockSpec block;
    block.id = 1;
    block.tags = {{tag, kNameText}};
    block.archiving = true;
    block.directoryText = kFolderText;
    Fixtures::GraphSectionWriter section;
    section.Add(block);
    section.AddTo(writer);

    Fixtures::ScreenSpec screen;
    screen.kind = 5;
    screen.name = "Graphs";
    // The stop-time button comes before its graph, the others after it.
    screen.items.push_back(Key(1, kStopTime, 0x0C01, 2, kFormatText, {Style(kWhite)}, 0x21));
    screen.items.push_back(GraphItem(2, kGraph, tag));
    screen.items.push_back(GraphItem(3, kSmall, tag));
    screen.items.push_back(Key(4, kStartStop, 0x0C1B, 1, 0, {Style(kGrey), Style(kGreen)}));
    screen.items.push_back(Key(5, kAutoscroll, 0x0C12, 2, 0, {Style(kGrey), Style(kBlue)}));
    screen.items.push_back(Key(6, kZoom, 0x0C0E, 2, 0, {Style(kGrey)}));
    screen.items.push_back(Key(7, kSave, 0x0C17, 1, nameTag, {Style(kGrey)}));
    // The name's field: the runtime reads the tag while it is shown.
    Bytes field(12, 0);
    for (int i = 0; i < 4; ++i) field[i] = uint8_t(nameTag >> (8 * i));
    screen.items.push_back(AppTest::ItemAt(1010, 8, kName, field, {Style(kWhite), Style(kWhite)}));
    screen.items.push_back(Key(9, kSaveAs, 0x0C0D, 1, 0, {Style(kGrey)}));
    // A screen-change button reads both its appearance records.
    screen.items.push_back(
        AppTest::ItemAt(1000, 10, kToSecond, Fixtures::ScreenButtonRecord(2), {Style(kGrey), Style(kGrey)}));
    screen.items.push_back(Key(11, kLoad, 0x0C0C, 1, 0, {Style(kGrey)}));
    // Scrolls the graph back by its whole width.
    screen.items.push_back(Key(12, kScrollLeft, 0x0C06, 2, 100, {Style(kGrey)}));
    writer.AddScreenFile(1, "Graphs_1.kvs", Fixtures::BuildScreenFile(screen), 0, 0);
    // The alphanumeric keyboard: a green panel that types what is keyed.
    const Fixtures::ScreenSpec keyboard = AppTest::FilledScreen("Letters", 22, 200, 150, kGreen);
    writer.AddScreenFile(65200, "Letters_65200.kvs", Fixtures::BuildScreenFile(keyboard), 0, 0);
    // The file selection list: its input field shows the files.
    Fixtures::ScreenSpec files = AppTest::FilledScreen("Files", 17, kFilesWidth, kFilesHeight, kYellow);
    files.items.push_back(AppTest::InputFieldItem(
        2, Box{kFieldInset, kFieldInset, kFilesWidth - kFieldInset, kFilesHeight - kFieldInset}, Style(kWhite)));
    writer.AddScreenFile(65115, "Files_65115.kvs", Fixtures::BuildScreenFile(files), 0, 0);
    // The second screen: a stop-time key for the first screen's graph
    // index, and no graph.
    Fixtures::ScreenSpec second;
    second.kind = 5;
    second.name = "Second";
    second.items.push_back(Key(1, kStopTime, 0x0C01, 2, kFormatText, {Style(kWhite)}, 0x21));
    second.items.push_back(Key(2, kStartStop, 0x0C1B, 1, 0, {Style(kBlue), Style(kBlue)}));
    writer.AddScreenFile(2, "Second_2.kvs", Fixtures::BuildScreenFile(second), 0, 0);
    writer.SetStartScreen(1);
    writer.WriteTo(project);
  }

  // Dark pixels of the stop-time key's text.
  int StopTimeInk(const Picture& p) const {
    int n = 0;
    for (int y = kStopTime.top + 10; y < kStopTime.bottom - 10; ++y)
      for (int x = kStopTime.left + 60; x < kStopTime.right - 60; ++x)
        if (Near(p.At(x, y), kBlack, 120)) ++n;
    return n;
  }
  bool KeyIs(const std::string& name, const Box& key, uint32_t colour, int timeoutMs = 20000) {
    return Watch(name, timeoutMs, [&](const Picture& p) { return Share(p, key, colour) > 0.5; });
  }
  // The menu's left margin, beside its curve list.
  double MenuShare(const Picture& p) const {
    return Share(p, Box{kMenu.left + 3, kMenu.top + 20, kMenu.left + 13, kMenu.bottom - 20}, kMenuColour, 0);
  }

  // Where the curve runs on the graph: its pixels, and the rows it spans.
  struct Curve {
    int count = 0, top = 1 << 20, bottom = -1, left = 1 << 20, right = -1;
    int Height() const { return bottom < top ? 0 : bottom - top + 1; }
    int Width() const { return right < left ? 0 : right - left + 1; }
    int Y() const { return (top + bottom) / 2; }
  };
  static Curve CurveOf(const Picture& p) {
    Curve c;
    for (int y = kGraph.top; y < kGraph.bottom; ++y)
      for (int x = kGraph.left; x < kGraph.right; ++x)
        if (Near(p.At(x, y), kCurve, 60)) {
          ++c.count, c.top = std::min(c.top, y), c.bottom = std::max(c.bottom, y);
          c.left = std::min(c.left, x), c.right = std::max(c.right, x);
        }
    return c;
  }
  // A level curve of some length shown, whose row the check accepts.
  bool CurveLevel(const std::string& name, const std::function<bool(int)>& atRow, int* row = nullptr) {
    return Watch(name, 30000, [&](const Picture& p) {
      const Curve c = CurveOf(p);
      if (c.count < 20 || c.Height() > 6 || !atRow(c.Y())) return false;
      if (row) *row = c.Y();
      return true;
    });
  }
  // Presses the save key until the archive of that name is there (each
  // press before the first sample saves nothing).
  bool SaveUntilThere(const std::string& archive) {
    return AppTest::WaitFor(30000, [&] {
      Click(kSave);
      return AppTest::WaitFor(2000, [&] { return boost::filesystem::exists(archive); });
    });
  }
  // The file list shown: the yellow panel's box.
  bool FilesShown(const std::string& name, Box& panel) {
    return Watch(name, 20000, [&](const Picture& p) {
      panel = AppTest::BoundsOf(p, Box{0, 0, 800, 480}, kYellow);
      // (Its area's edges are drawn inclusive: one pixel more.)
      return std::abs(panel.right - panel.left - kFilesWidth) <= 1 &&
             std::abs(panel.bottom - panel.top - kFilesHeight) <= 1;
    });
  }
  static Box FieldOf(const Box& panel) {
    return {panel.left + kFieldInset, panel.top + kFieldInset, panel.right - kFieldInset, panel.bottom - kFieldInset};
  }

  uint32_t nameTag = 0;
};

}  // namespace

TEST_F(KdxGraphFunctions, KeysDriveTheGraphAndItsBlockAndShowItsTimes) {
  if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool missing";
  Start();
  ASSERT_TRUE(KeyIs("idle", kStartStop, kGrey, 60000)) << process->Stderr() << Log();

  // The start/stop key starts the block's recording and shows it.
  Click(kStartStop);
  ASSERT_TRUE(KeyIs("recording", kStartStop, kGreen)) << Log();

  // The stop-time button, linked before its graph was built, shows the
  // stop time, which moves on with the samples.
  const Box text{kStopTime.left + 60, kStopTime.top + 10, kStopTime.right - 60, kStopTime.bottom - 10};
  auto dark = [&](const Picture& p) {
    int n = 0;
    for (int y = text.top; y < text.bottom; ++y)
      for (int x = text.left; x < text.right; ++x)
        if (Near(p.At(x, y), kBlack, 120)) ++n;
    return n;
  };
  ASSERT_TRUE(Watch("stop-time", 20000, [&](const Picture& p) { return dark(p) > 20; })) << Log();
  const Picture first = display->Capture(text.left, text.top, text.right - text.left, text.bottom - text.top);
  EXPECT_TRUE(AppTest::WaitFor(20000, [&] {
    return display->Capture(text.left, text.top, text.right - text.left, text.bottom - text.top).rgba != first.rgba;
  }));

  // The autoscroll key switches the graph's follow mode and shows it.
  const Picture before = display->Capture(0, 0, 800, 480);
  const bool followed = Share(before, kAutoscroll, kBlue) > 0.5;
  Click(kAutoscroll);
  EXPECT_TRUE(KeyIs("autoscroll-switched", kAutoscroll, followed ? kGrey : kBlue)) << Log();
  Click(kAutoscroll);
  EXPECT_TRUE(KeyIs("autoscroll-back", kAutoscroll, followed ? kBlue : kGrey)) << Log();
  // Scrolling back ends the following: the key shows the graph's real
  // state, though nobody touched it. (Recording is paused meanwhile, so
  // that no new sample draws the screen anew.) The scroll of 100 % moves
  // by 655/65536 a percent, a little less than the width: a lone sample
  // at the range's start stays in view, the newest one, and the graph
  // rightly goes on following it. Only once a second sample lies a period
  // further on does the scroll leave the newest behind, so the curve must
  // show that period (about 6 px at 60 s over the plot) first.
  ASSERT_TRUE(Watch("two-samples", 20000, [&](const Picture& p) { return CurveOf(p).Width() >= 4; })) << Log();
  if (!followed) {
    Click(kAutoscroll);
    ASSERT_TRUE(KeyIs("autoscroll-on", kAutoscroll, kBlue)) << Log();
  }
  Click(kStartStop);
  ASSERT_TRUE(KeyIs("paused", kStartStop, kGrey)) << Log();
  Click(kScrollLeft);
  EXPECT_TRUE(KeyIs("scrolled-back", kAutoscroll, kGrey)) << Log();
  // And back to the newest samples, recording, for what follows.
  Click(kAutoscroll);
  EXPECT_TRUE(KeyIs("following-again", kAutoscroll, kBlue)) << Log();
  Click(kStartStop);
  ASSERT_TRUE(KeyIs("recording-again", kStartStop, kGreen)) << Log();
  if (!followed) {
    Click(kAutoscroll);
    EXPECT_TRUE(KeyIs("autoscroll-as-before", kAutoscroll, kGrey)) << Log();
  }

  // A zoom factor of 0 is refused.
  Click(kZoom);
  EXPECT_TRUE(Logged("Invalid zoomFactor")) << Log();

  // Saving under the name of the PLC's string tag writes the archive
  // once a sample is there.
  const std::string archive = project + "trenddata/arch1.gdb";
  // (Each press before the first sample saves nothing: the key is pressed
  // again until the file is there.)
  EXPECT_TRUE(AppTest::WaitFor(30000, [&] {
    Click(kSave);
    return AppTest::WaitFor(2000, [&] { return boost::filesystem::exists(archive); });
  })) << Log();

  // "Save as" takes the name from the alphanumeric keyboard.
  Click(kSaveAs);
  ASSERT_TRUE(Watch("keyboard", 20000, [&](const Picture& p) {
    int green = 0;
    for (int y = 0; y < 480; y += 10)
      for (int x = 0; x < 800; x += 10)
        if (Near(p.At(x, y), kGreen) &&
            !(x >= kStartStop.left && x < kStartStop.right && y >= kStartStop.top && y < kStartStop.bottom))
          ++green;
    return green > 100;
  })) << Log();
  ASSERT_EQ(0, Xdotool("key --delay 60 k b 1 Return"));
  EXPECT_TRUE(AppTest::WaitFor(20000, [&] { return boost::filesystem::exists(project + "trenddata/kb1.gdb"); }))
      << Log();
}

TEST_F(KdxGraphFunctions, ATapOpensTheMenuWhichClosesByItselfAndItsButtonRuns) {
  if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool missing";
  Start();
  ASSERT_TRUE(KeyIs("idle", kStartStop, kGrey, 60000)) << process->Stderr() << Log();

  // A tap on the graph opens its menu after the click delay.
  ClickAt(kGraph.left + 30, kGraph.bottom - 10);
  ASSERT_TRUE(Watch("menu-open", 20000, [&](const Picture& p) { return MenuShare(p) > 0.5; })) << Log();
  const auto opened = std::chrono::steady_clock::now();
  // Unused, it closes by itself after 3000 ms.
  ASSERT_TRUE(Watch("menu-closed", 20000, [&](const Picture& p) { return MenuShare(p) < 0.1; })) << Log();
  EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - opened).count(),
            2500);

  // Its start/stop button starts the recording.
  ClickAt(kGraph.left + 30, kGraph.bottom - 10);
  ASSERT_TRUE(Watch("menu-again", 20000, [&](const Picture& p) { return MenuShare(p) > 0.5; })) << Log();
  Click(kMenuButton);
  EXPECT_TRUE(KeyIs("started-from-menu", kStartStop, kGreen)) << Log();

  // The graph of 200 x 81 px says it has no room.
  ClickAt(kSmall.X(), kSmall.Y());
  EXPECT_TRUE(Logged("Graph control is too small for the Menu!")) << Log();
}

TEST_F(KdxGraphFunctions, AScreenChangeForgetsTheGraphsOfTheScreenLeft) {
  if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool missing";
  Start();
  ASSERT_TRUE(KeyIs("idle", kStartStop, kGrey, 60000)) << process->Stderr() << Log();
  ASSERT_TRUE(Watch("first-time", 20000, [&](const Picture& p) { return StopTimeInk(p) > 20; })) << Log();

  // The second screen's stop-time key names the first screen's graph: it
  // is not linked to it, and shows no time.
  Click(kToSecond);
  ASSERT_TRUE(KeyIs("second-screen", kStartStop, kBlue)) << Log();
  EXPECT_FALSE(AppTest::WaitFor(3000, [&] { return StopTimeInk(display->Capture(0, 0, 800, 480)) > 20; }));
}

TEST_F(KdxGraphFunctions, TheLoadKeyListsTheArchivesAndLoadsTheOneTapped) {
  if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool missing";
  Start();
  ASSERT_TRUE(KeyIs("idle", kStartStop, kGrey, 60000)) << process->Stderr() << Log();
  Click(kStartStop);
  ASSERT_TRUE(KeyIs("recording", kStartStop, kGreen)) << Log();

  // "arch1" holds the value 40, "arch2" the value 90 (once the ring of 10
  // samples holds nothing else: the curve is level higher up).
  int at40 = 0, at90 = 0;
  ASSERT_TRUE(CurveLevel(
      "curve-40", [](int) { return true; }, &at40))
      << Log();
  ASSERT_TRUE(SaveUntilThere(project + "trenddata/arch1.gdb")) << Log();
  ASSERT_TRUE(plc.Writes("T=90\nName=arch2\n"));
  ASSERT_TRUE(CurveLevel(
      "curve-90", [&](int y) { return y < at40 - 40; }, &at90))
      << Log();
  ASSERT_TRUE(SaveUntilThere(project + "trenddata/arch2.gdb")) << Log();
  // A block that records loads nothing.
  Click(kStartStop);
  ASSERT_TRUE(KeyIs("stopped", kStartStop, kGrey)) << Log();

  const std::vector<std::pair<int, int>> picks = {{0, at40}, {1, at90}};
  for (const auto& pick : picks) {
    const std::string step = "row" + std::to_string(pick.first);
    // The list opens with one row per archive, by name: arch1.gdb, arch2.gdb.
    Click(kLoad);
    Box panel{};
    ASSERT_TRUE(FilesShown(step + "-list", panel)) << Log();
    const Box field = FieldOf(panel);
    std::vector<Box> rows;
    ASSERT_TRUE(Watch(step + "-rows", 20000,
                      [&](const Picture& p) {
                        rows = AppTest::InkRows(p, field);
                        return rows.size() == 2;
                      }))
        << rows.size() << Log();
    const Box row = rows[pick.first];
    // The row tapped is the choice: filled with the text colour.
    ClickAt(row.X(), row.Y());
    ASSERT_TRUE(Watch(step + "-chosen", 20000, [&](const Picture& p) {
      return Share(p, Box{field.left + 10, row.top, field.right - 10, row.bottom}, kBlack, 0) > 0.6;
    })) << Log();
    // Return loads it: the graph shows the archive's level.
    ASSERT_EQ(0, Xdotool("key Return"));
    ASSERT_TRUE(Watch(step + "-closed", 20000, [&](const Picture& p) {
      return AppTest::BoundsOf(p, Box{0, 0, 800, 480}, kYellow).right < 0;
    })) << Log();
    const int level = pick.second;
    EXPECT_TRUE(CurveLevel(step + "-loaded", [&](int y) { return std::abs(y - level) <= 3; })) << Log();
  }
}
