// kdx on a private virtual display with a generated project whose start
// screen holds a parameter list and its keys, operated with real clicks and
// keys (xdotool): the rows follow the sort keys (by ID, by description,
// descending), a row whose edit condition is off is drawn locked and opens
// no keyboard, a second tap on another row opens the value's keyboard and
// the typed value reaches the simulated PLC, a row whose visibility
// condition is off appears when the PLC turns it on, the filter key keeps
// the rows whose description holds the filter text, and the export key
// writes the shown rows as CSV. A row selected before the screen is left is
// selected again when the previous-screen key brings the screen back, and
// the first row is when a screen key changes to it. Lists in touch mode 2
// and 3 take a tapped row (its ID) only from a hold or a double tap.
#include "KdxOnDisplay.h"

#include "tests/fixtures/ParameterListWriter.h"
#include "tests/fixtures/ProjectWriter.h"
#include "tests/fixtures/ScreenWriter.h"
#include "tests/fixtures/StyleRecords.h"
#include "tests/fixtures/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

using AppTest::Box;
using AppTest::Near;
using Fixtures::Bytes;
using Fixtures::ItemSpec;
using Picture = Fixtures::VirtualDisplay::Picture;

const uint32_t kWhite = 0xFFFFFF, kBlack = 0x000000, kGrey = 0x808080, kBlue = 0xC0E0FF, kGreen = 0x00C000;
const uint32_t kListIndex = 5;
// The list: rows of 30 pixels from y 40, no frame.
const Box kList{40, 40, 440, 340};
const int kRow = 30;
int RowY(int r) { return kList.top + r * kRow + kRow / 2; }
// Right of every text of a row.
const int kBlankX = kList.right - 10;
const Box kSortId{40, 400, 120, 460}, kSortText{130, 400, 210, 460}, kDescend{220, 400, 300, 460},
    kFilter{310, 400, 390, 460}, kExport{400, 400, 480, 460}, kBadExport{490, 400, 570, 460},
    kNoListExport{580, 400, 660, 460}, kNoColumnExport{670, 400, 750, 460}, kTagExport{580, 200, 660, 260};
// A second list that shows no column.
const uint32_t kBareListIndex = 6;
const Box kBareList{460, 40, 760, 100};
const uint32_t kExportName = 500, kBadName = 501;
// The key to the second screen; there, the previous-screen key and a key
// back to the first screen, on a yellow area.
const Box kToSecond{460, 300, 560, 360}, kBack{40, 400, 120, 460}, kToFirst{130, 400, 210, 460};
const uint32_t kYellow = 0xE0E000;
// Two more lists of group 1 that want a hold (touch mode 2) and a double
// tap (mode 3) before a tap counts.
const uint32_t kHoldListIndex = 7, kDoubleListIndex = 8;
const Box kHoldList{460, 110, 760, 190}, kDoubleList{580, 270, 780, 390};

using Fixtures::TextStyle;
// The keys' face.
const Bytes kKeyLook = AppTest::BackgroundStyle(0xE0E0E0);

class KdxParameterList : public AppTest::KdxOnDisplay {
 protected:
  KdxParameterList() : AppTest::KdxOnDisplay("KdxParameterList") {}

  std::string ExportPath() const { return work + "/export/params.csv"; }
  uint32_t fileNameTag = 0;

  void WriteProject() override {
    Fixtures::ProjectWriter writer = plc.Project(
        "params", {"Value.P1=10", "Value.P2=20", "Value.P3=30", "Value.P4=40", "Value.P5=50", "Value.EditOk=0",
                   "Value.Shown=0", "Value.SelId=0", "Value.SelHold=0", "Value.SelDouble=0", "Value.Filter=TEMP",
                   "Value.FilterOn=0", "Value.FileName=" + work + "/export/fromtag."});
    const Fixtures::TagSpec number = Fixtures::SpecOf(Fixtures::CodeInt32);
    uint32_t p[5];
    for (int i = 0; i < 5; ++i) p[i] = writer.AddCommTag(0, "P" + std::to_string(i + 1), number);
    const uint32_t editOk = writer.AddCommTag(0, "EditOk", number);
    const uint32_t shown = writer.AddCommTag(0, "Shown", number);
    const uint32_t selected = writer.AddCommTag(0, "SelId", number);
    const uint32_t selectedHold = writer.AddCommTag(0, "SelHold", number);
    const uint32_t selectedDouble = writer.AddCommTag(0, "SelDouble", number);
    const uint32_t filter = writer.AddCommTag(0, "Filter", Fixtures::SpecOf(Fixtures::CodeString));
    const uint32_t filterOn = writer.AddCommTag(0, "FilterOn", number);
    fileNameTag = writer.AddCommTag(0, "FileName", Fixtures::SpecOf(Fixtures::CodeString));
    // The list's functions may be run from screens.
    for (std::uint16_t id = 0x0E00; id <= 0x0E0C; ++id) writer.AddIdByte(id, 0x01);
    writer.AddIdByte(0x0020, 0x01);
    // Input settings 0 name keyboard 65009.
    writer.AddFontStyle(65009, 0x00, 0);
    const char* texts[] = {"Pressure", "Temperature", "Speed", "Oil\ttemp", "Other group"};
    for (uint32_t i = 0; i < 5; ++i) writer.AddLanguageText(0, 100 + i, texts[i]);

    std::vector<Fixtures::ParameterEntrySpec> entries(5);
    const uint32_t ids[] = {1234, 7, 300, 42, 99};
    for (std::size_t i = 0; i < entries.size(); ++i) {
      entries[i].tagId = p[i];
      entries[i].id = ids[i];
      entries[i].descriptionText = uint32_t(100 + i);
      entries[i].group = 1;
    }
    entries[2].editConditions = {{editOk, false}};
    entries[3].visibilityConditions = {{shown, false}};
    entries[4].group = 2;
    Fixtures::AddParameterEntries(writer, entries);

    Fixtures::ParameterListItemSpec list;
    list.idMask = "##-###";
    list.sortFlags = 0x20;
    list.rowHeight = kRow;
    list.selectedIdTag = selected;
    list.filterTextTag = filter;
    list.filterStateTag = filterOn;
    list.background = 0xFF000000u | kBlue;
    list.groups = {1};
    list.normalStyle = TextStyle(kBlack, kWhite);
    list.lockedStyle = TextStyle(kBlack, kGrey);
    ItemSpec item = AppTest::ItemAt(1014, kListIndex, kList, Fixtures::ParameterListItemBytes(list), 3, {});
    item.frameKind = 0;
    Fixtures::ParameterListItemSpec pressed = list;
    pressed.widths[1] = 40, pressed.widths[2] = 100, pressed.widths[3] = 60;
    pressed.filterTextTag = pressed.filterStateTag = 0xFFFFFFFF;
    pressed.selectedIdTag = selectedHold;
    ItemSpec hold =
        AppTest::ItemAt(1014, kHoldListIndex, kHoldList, Fixtures::ParameterListItemBytes(pressed), 3, {}, 2);
    hold.frameKind = 0;
    pressed.selectedIdTag = selectedDouble;
    ItemSpec twice =
        AppTest::ItemAt(1014, kDoubleListIndex, kDoubleList, Fixtures::ParameterListItemBytes(pressed), 3, {}, 3);
    twice.frameKind = 0;
    list.columns = 0;
    ItemSpec bare = AppTest::ItemAt(1014, kBareListIndex, kBareList, Fixtures::ParameterListItemBytes(list), 3, {});
    bare.frameKind = 0;

    writer.AddHeaderText(kExportName, work + "/export/params");
    writer.AddHeaderText(kBadName, "..");
    Fixtures::ScreenSpec screen;
    screen.kind = 5;
    screen.name = "Parameters";
    screen.items = {
        item, Fixtures::KeyItem(10, kSortId, 3591, 1, 1, kListIndex, 0, {kKeyLook}),
        Fixtures::KeyItem(11, kSortText, 3592, 1, 1, kListIndex, 0, {kKeyLook}),
        Fixtures::KeyItem(12, kDescend, 3593, 1, 1, kListIndex, 0, {kKeyLook}),
        Fixtures::KeyItem(13, kFilter, 3596, 1, 1, kListIndex, 0, {kKeyLook}),
        // The second parameter of the export keys is a project text (the name).
        Fixtures::KeyItem(14, kExport, 3594, 1, 0, kListIndex, kExportName, {kKeyLook}),
        Fixtures::KeyItem(15, kBadExport, 3594, 1, 0, kListIndex, kBadName, {kKeyLook}), bare,
        Fixtures::KeyItem(16, kNoListExport, 3594, 1, 0, 77, kExportName, {kKeyLook}),
        Fixtures::KeyItem(17, kNoColumnExport, 3594, 1, 0, kBareListIndex, kExportName, {kKeyLook}),
        // The name in a string tag, whose id is the second parameter.
        AppTest::ItemAt(2000, 18, kTagExport, Fixtures::KeyButtonRecord(3595, 1, 1, kListIndex, fileNameTag, 1),
                        {AppTest::BackgroundStyle(0xE0E0E0)}),
        AppTest::ItemAt(1000, 19, kToSecond, Fixtures::ScreenButtonRecord(2),
                        {AppTest::BackgroundStyle(0xE0E0E0), AppTest::BackgroundStyle(0xE0E0E0)}),
        hold, twice};
    writer.AddScreenFile(1, "Parameters_1.kvs", Fixtures::BuildScreenFile(screen), 0, 0);
    Fixtures::ScreenSpec second = AppTest::FilledScreen("Elsewhere", 5, 800, 480, kYellow);
    second.items.push_back(AppTest::ItemAt(2000, 2, kBack, Fixtures::KeyButtonRecord(0x0020, 1, 1, 0, 0, 1),
                                           {AppTest::BackgroundStyle(0xE0E0E0)}));
    const Fixtures::Bytes look = AppTest::BackgroundStyle(0xE0E0E0);
    second.items.push_back(AppTest::ItemAt(1000, 3, kToFirst, Fixtures::ScreenButtonRecord(1), {look, look}));
    writer.AddScreenFile(2, "Elsewhere_2.kvs", Fixtures::BuildScreenFile(second), 0, 0);
    writer.AddScreenFile(65009, "Numbers_65009.kvs",
                         Fixtures::BuildScreenFile(AppTest::FilledScreen("Numbers", 22, 200, 150, kGreen)), 0, 0);
    writer.SetStartScreen(1);
    writer.WriteTo(project);
    std::system(("mkdir -p '" + work + "/export'").c_str());
  }

  // The colour at the right end of each of the first rows.
  bool Rows(const std::string& name, const std::vector<uint32_t>& colours, int timeoutMs = 20000) {
    return Watch(name, timeoutMs, [&](const Picture& p) {
      for (std::size_t r = 0; r < colours.size(); ++r)
        if (!Near(p.At(kBlankX, RowY(int(r))), colours[r])) return false;
      return true;
    });
  }
  bool KeyboardShown(const std::string& name, bool shown, int timeoutMs = 20000) {
    return Watch(name, timeoutMs, [&](const Picture& p) {
      int green = 0;
      for (int y = 0; y < 480; y += 4)
        for (int x = 0; x < 800; x += 4)
          if (Near(p.At(x, y), kGreen)) ++green;
      return (green > 1000) == shown;
    });
  }
  bool SelectedId(long id) {
    return AppTest::WaitFor(20000, [&] { return plc.LastWrite("SelId") == id; });
  }
  void TapRow(int r) { ClickAt(kBlankX, RowY(r)); }
  bool SecondScreenShown(const std::string& name) {
    return Watch(name, 20000, [](const Picture& p) { return Near(p.At(kBlankX, RowY(1)), kYellow); });
  }
  static std::string Read(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }
};

}  // namespace

TEST_F(KdxParameterList, SortsEditsFiltersAndExportsItsRows) {
  Start();
  // By ID: 7 (selected, inverse), 300 (locked: grey), 1234; 42 is hidden
  // and 99 belongs to another group.
  ASSERT_TRUE(Rows("start", {kBlack, kGrey, kWhite, kBlue}, 60000)) << process->Stderr() << Log();
  EXPECT_TRUE(SelectedId(7)) << plc.Record();
  {
    // The ID column of the last row ("01-234") carries text.
    const Picture p = display->Capture(0, 0, 800, 480);
    int dark = 0;
    for (int x = kList.left + 2; x < kList.left + 78; ++x)
      for (int y = RowY(2) - 10; y < RowY(2) + 10; ++y)
        if (Near(p.At(x, y), kBlack, 100)) ++dark;
    EXPECT_GT(dark, 5) << "no ID text in the third row";
  }

  // By description: Pressure (1234) first; descending: Temperature (7);
  // by ID, still descending: 1234; ascending again: 7.
  Click(kSortText);
  EXPECT_TRUE(SelectedId(1234)) << plc.Record() << Log();
  Click(kDescend);
  EXPECT_TRUE(SelectedId(7)) << plc.Record();
  Click(kSortId);
  EXPECT_TRUE(SelectedId(1234)) << plc.Record();
  Click(kDescend);
  EXPECT_TRUE(SelectedId(7)) << plc.Record();
  ASSERT_TRUE(Rows("by-id", {kBlack, kGrey, kWhite, kBlue}));

  // A tap selects the third row (Pressure); a second tap opens its
  // keyboard, and the typed value reaches the PLC.
  TapRow(2);
  EXPECT_TRUE(SelectedId(1234)) << plc.Record();
  ASSERT_TRUE(Rows("third-selected", {kWhite, kGrey, kBlack}));
  TapRow(2);
  ASSERT_TRUE(KeyboardShown("keyboard", true)) << Log();
  ASSERT_EQ(0, Xdotool("key --delay 60 4 2 Return"));
  EXPECT_TRUE(PlcGets("P1", 42)) << plc.Record() << Log();
  ASSERT_TRUE(KeyboardShown("keyboard-closed", false));

  // The locked row is selected by a tap, but a second tap opens nothing.
  TapRow(1);
  EXPECT_TRUE(SelectedId(300)) << plc.Record();
  TapRow(1);
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  EXPECT_TRUE(KeyboardShown("no-keyboard", false, 2000));
  TapRow(0);
  EXPECT_TRUE(SelectedId(7)) << plc.Record();
  ASSERT_TRUE(Rows("locked", {kBlack, kGrey, kWhite, kBlue}));

  // The PLC lifts the lock, then shows the hidden row (42, second by ID).
  ASSERT_TRUE(plc.Writes("EditOk=1\n"));
  ASSERT_TRUE(Rows("unlocked", {kBlack, kWhite, kWhite, kBlue}));
  ASSERT_TRUE(plc.Writes("Shown=1\n"));
  ASSERT_TRUE(Rows("shown", {kBlack, kWhite, kWhite, kWhite, kBlue}));

  // The filter "TEMP" keeps Temperature and "Oil temp".
  Click(kFilter);
  EXPECT_TRUE(PlcGets("FilterOn", 1)) << plc.Record();
  ASSERT_TRUE(Rows("filtered", {kBlack, kWhite, kBlue}));

  // The export writes the shown rows: the tab of a description becomes a
  // blank.
  Click(kExport);
  EXPECT_TRUE(AppTest::WaitFor(20000, [&] { return Read(ExportPath()).size() >= 40; })) << Log();
  EXPECT_EQ(Read(ExportPath()), "ID;Description;Value\n7;Temperature;20\n42;Oil temp;40\n");

  // The same through a name held by a string tag (its dot is cut).
  Click(kTagExport);
  EXPECT_TRUE(AppTest::WaitFor(20000, [&] { return Read(work + "/export/fromtag.csv").size() >= 40; })) << Log();
  EXPECT_EQ(Read(work + "/export/fromtag.csv"), Read(ExportPath()));

  // A name of dots is refused with the file message, a list id that names
  // no list and a list without columns with their own messages; none of
  // them writes the file.
  ASSERT_EQ(0, std::remove(ExportPath().c_str()));
  Click(kBadExport);
  EXPECT_TRUE(Logged("<Invalid file name or path>")) << Log();
  Click(kNoListExport);
  EXPECT_TRUE(Logged("<Invalid control id>")) << Log();
  Click(kNoColumnExport);
  EXPECT_TRUE(Logged("<All the columns are hidden>")) << Log();
  EXPECT_FALSE(std::ifstream(ExportPath()).good());
}

TEST_F(KdxParameterList, ThePreviousScreenKeyBringsBackTheSelectedRow) {
  Start();
  ASSERT_TRUE(Rows("start", {kBlack, kGrey, kWhite, kBlue}, 60000)) << process->Stderr() << Log();
  TapRow(2);
  EXPECT_TRUE(SelectedId(1234)) << plc.Record();
  ASSERT_TRUE(Rows("third-selected", {kWhite, kGrey, kBlack}));

  // Away and back with the previous-screen key: the third row again.
  Click(kToSecond);
  ASSERT_TRUE(SecondScreenShown("second")) << Log();
  Click(kBack);
  ASSERT_TRUE(Rows("back", {kWhite, kGrey, kBlack})) << Log();
  // It is the list's selection, not only its look: one more tap opens
  // the keyboard of that row's value.
  TapRow(2);
  ASSERT_TRUE(KeyboardShown("keyboard", true)) << Log();
  ASSERT_EQ(0, Xdotool("key --delay 60 7 7 Return"));
  EXPECT_TRUE(PlcGets("P1", 77)) << plc.Record() << Log();
  ASSERT_TRUE(KeyboardShown("keyboard-closed", false)) << Log();

  // Away and changed to again by a screen key: the first row.
  Click(kToSecond);
  ASSERT_TRUE(SecondScreenShown("second-again")) << Log();
  Click(kToFirst);
  ASSERT_TRUE(Rows("changed-to", {kBlack, kGrey, kWhite})) << Log();
  EXPECT_TRUE(SelectedId(7)) << plc.Record();
}

TEST_F(KdxParameterList, AListInHoldOrDoubleTapModeTakesARowOnlyFromThatPress) {
  Start();
  ASSERT_TRUE(Rows("start", {kBlack, kGrey, kWhite, kBlue}, 60000)) << process->Stderr() << Log();
  // Shown, each list publishes its first row (7).
  ASSERT_TRUE(AppTest::WaitFor(20000, [&] { return plc.LastWrite("SelHold") == 7; })) << plc.Record();
  ASSERT_TRUE(AppTest::WaitFor(20000, [&] { return plc.LastWrite("SelDouble") == 7; })) << plc.Record();
  const auto rowY = [](const Box& list, int r) { return list.top + r * kRow + kRow / 2; };
  const auto selectedAt = [&](const std::string& name, const Box& list, int r) {
    return Watch(name, 20000, [&](const Picture& p) {
      const int x = list.right - 10;
      return Near(p.At(x, rowY(list, r)), kBlack) && !Near(p.At(x, rowY(list, 0)), kBlack);
    });
  };
  const int holdX = kHoldList.right - 10, twiceX = kDoubleList.right - 10;

  // A plain tap moves the selection of either list, but gives no row: the
  // ID tags keep 7.
  ClickAt(holdX, rowY(kHoldList, 1));
  ClickAt(twiceX, rowY(kDoubleList, 1));
  EXPECT_TRUE(selectedAt("hold-tapped", kHoldList, 1)) << Log();
  EXPECT_TRUE(selectedAt("double-tapped", kDoubleList, 1)) << Log();
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  EXPECT_EQ(plc.LastWrite("SelHold"), 7) << plc.Record();
  EXPECT_EQ(plc.LastWrite("SelDouble"), 7) << plc.Record();

  // A hold of the hold list's row, a double tap of the other's, give it
  // (300, the locked row: no keyboard opens).
  ASSERT_EQ(0, Xdotool("mousemove " + std::to_string(holdX) + " " + std::to_string(rowY(kHoldList, 1)) +
                       " sleep 0.2 mousedown 1 sleep 1.5 mouseup 1"));
  EXPECT_TRUE(AppTest::WaitFor(20000, [&] { return plc.LastWrite("SelHold") == 300; })) << plc.Record() << Log();
  ASSERT_EQ(0, Xdotool("mousemove " + std::to_string(twiceX) + " " + std::to_string(rowY(kDoubleList, 1)) +
                       " sleep 0.6 click --repeat 2 --delay 80 1"));
  EXPECT_TRUE(AppTest::WaitFor(20000, [&] { return plc.LastWrite("SelDouble") == 300; })) << plc.Record() << Log();
  // A hold gives nothing to the double-tap list.
  ASSERT_EQ(0, Xdotool("mousemove " + std::to_string(twiceX) + " " + std::to_string(rowY(kDoubleList, 0)) +
                       " sleep 0.6 mousedown 1 sleep 1.5 mouseup 1"));
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  EXPECT_EQ(plc.LastWrite("SelDouble"), 300) << plc.Record();
}
