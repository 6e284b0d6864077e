// kdx on a private virtual display with a generated project whose start
// screen holds an alarm list window ordered by priority, with key buttons
// that acknowledge the selected alarm and switch the text filter. Alarms
// are raised by bit tags at the simulated PLC: they show in their priority
// sections, an acknowledged alarm that went leaves the list, and the
// filter tags reach the alarm service and the PLC.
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

const uint32_t kRed = 0xE00000, kOrange = 0xFFA000, kGreen = 0x00C000, kWhite = 0xFFFFFF;
// The list: rows of 20 pixels.
const Box kList{40, 40, 440, 240};
const int kRow = 20;
const Box kAcknowledge{480, 40, 600, 90}, kFilter{480, 120, 600, 170}, kHistory{480, 200, 600, 250};
const uint32_t kGrey = 0x808080;
// A point of row r right of any text.
int RowY(int r) { return kList.top + r * kRow + kRow / 2; }
const int kBlankX = kList.right - 30;

class KdxAlarmList : public AppTest::KdxOnDisplay {
protected:
    KdxAlarmList() : AppTest::KdxOnDisplay("KdxAlarmList") {}

    void WriteProject() override {
        Fixtures::ProjectWriter writer = plc.Project(
            "alarms", {"Value.A0=false", "Value.A1=false", "Value.A2=false", "Value.Filter=", "Value.FilterOn=0"});
        // An error, a warning and a message, each to be acknowledged and
        // kept in the history.
        const uint8_t severities[] = {0, 1, 2};
        for (int i = 0; i < 3; ++i) {
            Fixtures::TagSpec bit = Fixtures::SpecOf(Fixtures::CodeBit);
            bit.alarmFlags = 0x06;
            bit.alarmSeverity = severities[i];
            writer.AddCommTag(0, "A" + std::to_string(i), bit);
        }
        const uint32_t filterName = writer.AddCommTag(0, "Filter", Fixtures::SpecOf(Fixtures::CodeString));
        const uint32_t filterOn = writer.AddCommTag(0, "FilterOn", Fixtures::SpecOf(Fixtures::CodeInt16));
        writer.SetAlarmPriority(1);
        for (uint16_t id : {0x000A, 0x00DC, 0x0014}) writer.AddIdByte(id, 0x01);

        Fixtures::AlarmListSpec spec;
        spec.selectionLook = 0;
        // errors, acknowledged, messages, warnings
        const uint32_t backgrounds[4] = {0xFF000000 | kRed, 0xFF000000 | kGrey, 0xFF000000 | kGreen,
                                         0xFF000000 | kOrange};
        for (int i = 0; i < 4; ++i) spec.backgroundColors[i] = backgrounds[i];
        spec.filterNameTag = filterName;
        spec.filterNumberTag = filterOn;
        Fixtures::ScreenSpec screen;
        screen.kind = 5;
        screen.name = "Alarms";
        screen.items.push_back(AppTest::ItemAt(1009, 1, kList, Fixtures::AlarmListBytes(spec), 0, {}));
        screen.items.push_back(Key(2, kAcknowledge, 0x000A));
        screen.items.push_back(Key(3, kFilter, 0x00DC));
        screen.items.push_back(Key(4, kHistory, 0x0014));
        writer.AddScreenFile(1, "Alarms_1.kvs", Fixtures::BuildScreenFile(screen), 0, 0);
        writer.SetStartScreen(1);
        writer.WriteTo(project);
    }

    static Fixtures::ItemSpec Key(uint32_t index, const Box& box, uint16_t function) {
        return AppTest::ItemAt(2000, index, box, Fixtures::KeyButtonRecord(function, 1, 1, 0, 0, 1),
                               {AppTest::BackgroundStyle(0xFF808080)});
    }

    // Waits until the rows show these colours, top first, and white below.
    bool RowsAre(const std::string& name, const std::vector<uint32_t>& colours, int timeoutMs = 30000) {
        return Watch(name, timeoutMs, [&](const Picture& p) {
            for (std::size_t r = 0; r < colours.size(); ++r)
                if (!Near(p.At(kBlankX, RowY(int(r))), colours[r])) return false;
            return Near(p.At(kBlankX, RowY(int(colours.size()))), kWhite);
        });
    }
};

}  // namespace

TEST_F(KdxAlarmList, AlarmsShowInPrioritySectionsAndAnAcknowledgedOneLeaves) {
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool missing";
    Start();
    ASSERT_TRUE(WaitForFirstScreen()) << process->Stderr() << Log();
    ASSERT_TRUE(RowsAre("empty", {}, 60000)) << Log();

    // The message and the warning come first, the error last: the error's
    // section still lies on top, the warning's above the message's.
    ASSERT_TRUE(plc.Writes("A2=true\n"));
    ASSERT_TRUE(RowsAre("message", {kGreen})) << Log() << plc.Record();
    ASSERT_TRUE(plc.Writes("A2=true\nA1=true\n"));
    ASSERT_TRUE(RowsAre("warning", {kOrange, kGreen}));
    ASSERT_TRUE(plc.Writes("A2=true\nA1=true\nA0=true\n"));
    ASSERT_TRUE(RowsAre("sections", {kRed, kOrange, kGreen})) << Log();

    // The error goes: it stays, awaiting its acknowledgement, selected as
    // the newest; the key acknowledges it and it leaves the list.
    ASSERT_TRUE(plc.Writes("A2=true\nA1=true\nA0=false\n"));
    ASSERT_TRUE(RowsAre("went", {kRed, kOrange, kGreen}));
    Click(kAcknowledge);
    EXPECT_TRUE(RowsAre("acknowledged", {kOrange, kGreen})) << Log();

    // The history shows every kept entry, newest first: the acknowledgement
    // in its own style, the error's going and coming, the warning, the
    // message. A second touch goes back to the current alarms.
    Click(kHistory);
    EXPECT_TRUE(RowsAre("history", {kGrey, kRed, kRed, kOrange, kGreen})) << Log();
    Click(kHistory);
    EXPECT_TRUE(RowsAre("current", {kOrange, kGreen})) << Log();
}

TEST_F(KdxAlarmList, TheFilterTagsReachTheAlarmServiceAndThePlc) {
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool missing";
    Start();
    ASSERT_TRUE(WaitForFirstScreen()) << process->Stderr() << Log();
    ASSERT_TRUE(plc.Writes("A1=true\n"));
    ASSERT_TRUE(RowsAre("warning", {kOrange}, 60000)) << Log();
    // The PLC names a text to filter out; the key switches the filter on:
    // the filter-number tag follows at the PLC, and the list is filtered
    // again (entries without a text that differs from the filter go).
    ASSERT_TRUE(plc.Writes("A1=true\nFilter=Pump\n"));
    Click(kFilter);
    EXPECT_TRUE(AppTest::WaitFor(20000, [&] { return plc.LastWrite("FilterOn") == 1; })) << plc.Record();
    EXPECT_TRUE(RowsAre("filtered", {})) << Log();
    // Off again: the warning is back.
    Click(kFilter);
    EXPECT_TRUE(AppTest::WaitFor(20000, [&] { return plc.LastWrite("FilterOn") == 0; })) << plc.Record();
    EXPECT_TRUE(RowsAre("unfiltered", {kOrange}));
}
