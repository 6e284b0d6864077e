// kdx on a private virtual display with a generated project whose start
// screen holds a parameter list and its keys, operated with real clicks and
// keys (xdotool): the rows follow the sort keys (by ID, by description,
// descending), a row whose edit condition is off is drawn locked and opens
// no keyboard, a second tap on another row opens the value's keyboard and
// the typed value reaches the simulated PLC, a row whose visibility
// condition is off appears when the PLC turns it on, the filter key keeps
// the rows whose description holds the filter text, and the export key
// writes the shown rows as CSV.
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

Bytes Style(uint32_t text, uint32_t background) {
    struct Fixtures::TextStyleRecord style;
    style.textColor = 0xFF000000u | text;
    style.backgroundColor = 0xFF000000u | background;
    style.fontSize = 16;
    const auto bytes = style.Bytes();
    return Bytes(bytes.begin(), bytes.end());
}

ItemSpec Key(uint32_t index, const Box& box, uint16_t function, uint32_t second = 0, uint32_t list = kListIndex) {
    // The second parameter of the export keys is a project text (the name).
    return AppTest::ItemAt(2000, index, box,
                           Fixtures::KeyButtonRecord(function, 1, second ? 0 : 1, list, second, 1),
                           {AppTest::BackgroundStyle(0xE0E0E0)});
}

class KdxParameterList : public AppTest::KdxOnDisplay {
protected:
    KdxParameterList() : AppTest::KdxOnDisplay("KdxParameterList") {}

    std::string ExportPath() const { return work + "/export/params.csv"; }
    uint32_t fileNameTag = 0;

    void WriteProject() override {
        Fixtures::ProjectWriter writer = plc.Project(
            "params", {"Value.P1=10", "Value.P2=20", "Value.P3=30", "Value.P4=40", "Value.P5=50", "Value.EditOk=0",
                       "Value.Shown=0", "Value.SelId=0", "Value.Filter=TEMP", "Value.FilterOn=0",
                       "Value.FileName=" + work + "/export/fromtag."});
        const Fixtures::TagSpec number = Fixtures::SpecOf(Fixtures::CodeInt32);
        uint32_t p[5];
        for (int i = 0; i < 5; ++i) p[i] = writer.AddCommTag(0, "P" + std::to_string(i + 1), number);
        const uint32_t editOk = writer.AddCommTag(0, "EditOk", number);
        const uint32_t shown = writer.AddCommTag(0, "Shown", number);
        const uint32_t selected = writer.AddCommTag(0, "SelId", number);
        const uint32_t filter = writer.AddCommTag(0, "Filter", Fixtures::SpecOf(Fixtures::CodeString));
        const uint32_t filterOn = writer.AddCommTag(0, "FilterOn", number);
        fileNameTag = writer.AddCommTag(0, "FileName", Fixtures::SpecOf(Fixtures::CodeString));
        // The list's functions may be run from screens.
        for (std::uint16_t id = 0x0E00; id <= 0x0E0C; ++id) writer.AddIdByte(id, 0x01);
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
        list.normalStyle = Style(kBlack, kWhite);
        list.lockedStyle = Style(kBlack, kGrey);
        ItemSpec item = AppTest::ItemAt(1014, kListIndex, kList, Fixtures::ParameterListItemBytes(list), 3, {});
        item.frameKind = 0;
        list.columns = 0;
        ItemSpec bare = AppTest::ItemAt(1014, kBareListIndex, kBareList, Fixtures::ParameterListItemBytes(list), 3, {});
        bare.frameKind = 0;

        writer.AddHeaderText(kExportName, work + "/export/params");
        writer.AddHeaderText(kBadName, "..");
        Fixtures::ScreenSpec screen;
        screen.kind = 5;
        screen.name = "Parameters";
        screen.items = {item,
                        Key(10, kSortId, 3591),
                        Key(11, kSortText, 3592),
                        Key(12, kDescend, 3593),
                        Key(13, kFilter, 3596),
                        Key(14, kExport, 3594, kExportName),
                        Key(15, kBadExport, 3594, kBadName),
                        bare,
                        Key(16, kNoListExport, 3594, kExportName, 77),
                        Key(17, kNoColumnExport, 3594, kExportName, kBareListIndex),
                        // The name in a string tag, whose id is the second parameter.
                        AppTest::ItemAt(2000, 18, kTagExport,
                                        Fixtures::KeyButtonRecord(3595, 1, 1, kListIndex, fileNameTag, 1),
                                        {AppTest::BackgroundStyle(0xE0E0E0)})};
        writer.AddScreenFile(1, "Parameters_1.kvs", Fixtures::BuildScreenFile(screen), 0, 0);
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
