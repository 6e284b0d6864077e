// kdx on a private virtual display with a generated project whose start
// screen holds an alarm list window ordered by priority, with key buttons
// that acknowledge the selected alarm and switch the text filter. Alarms
// are raised by bit tags at the simulated PLC: they show in their priority
// sections with their texts from the project's language file (those of a
// language the operator switches to once he does), an
// acknowledged alarm that went leaves the list, and the filter tags reach
// the alarm service and the PLC, which filters the list by those texts.
#include "KdxOnDisplay.h"
#include "KdxPicture.h"

#include "tests/fixtures/ProjectWriter.h"
#include "tests/fixtures/ScreenWriter.h"
#include "tests/fixtures/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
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
const Box kAcknowledge{480, 40, 600, 90}, kFilter{480, 120, 600, 170}, kHistory{480, 200, 600, 250},
    kLanguage{480, 280, 600, 330};
const uint32_t kGrey = 0x808080, kBlack = 0x000000;
// The alarm texts of the error, the warning and the message.
const char* const kTexts[3] = {"Boiler temperature far too high", "Pump", "Valve stuck open for too long"};
// The same alarms' texts in language 1: the error's is short, the warning's long.
const char* const kOtherTexts[3] = {"Kessel", "Pumpe laeuft viel zu lange trocken", "Ventil klemmt seit langem"};
// Text ids of the alarm texts in the language file's "error" section.
const uint32_t kFirstTextId = 501;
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
      bit.alarmTextId = kFirstTextId + uint32_t(i);
      writer.AddLanguageText(1, kFirstTextId + uint32_t(i), kTexts[i]);
      writer.AddCommTag(0, "A" + std::to_string(i), bit);
    }
    const uint32_t filterName = writer.AddCommTag(0, "Filter", Fixtures::SpecOf(Fixtures::CodeString));
    const uint32_t filterOn = writer.AddCommTag(0, "FilterOn", Fixtures::SpecOf(Fixtures::CodeInt16));
    writer.SetAlarmPriority(1);
    for (uint16_t id : {0x000A, 0x00DC, 0x0014, 0x0264}) writer.AddIdByte(id, 0x01);

    Fixtures::AlarmListSpec spec;
    spec.selectionLook = 0;
    // errors, acknowledged, messages, warnings
    const uint32_t backgrounds[4] = {0xFF000000 | kRed, 0xFF000000 | kGrey, 0xFF000000 | kGreen, 0xFF000000 | kOrange};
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
    // Switches to language 1.
    screen.items.push_back(AppTest::ItemAt(2000, 5, kLanguage, Fixtures::KeyButtonRecord(0x0264, 1, 1, 1, 0, 1),
                                           {AppTest::BackgroundStyle(0xFF808080)}));
    writer.AddScreenFile(1, "Alarms_1.kvs", Fixtures::BuildScreenFile(screen), 0, 0);
    writer.SetStartScreen(1);
    writer.WriteTo(project);
    WriteOtherLanguage(project + "appl/lang/", writer.LanguageFileName());
  }

  // Language 1's file: the project's language file with the other texts.
  static void WriteOtherLanguage(const std::string& folder, const std::string& name) {
    std::string xml = AppTest::ReadFile(folder + name);
    for (int i = 0; i < 3; ++i) {
      const std::string from = std::string("<![CDATA[") + kTexts[i] + "]]>";
      const std::size_t at = xml.find(from);
      ASSERT_NE(at, std::string::npos) << kTexts[i];
      xml.replace(at, from.size(), std::string("<![CDATA[") + kOtherTexts[i] + "]]>");
    }
    const std::size_t number = name.rfind("_00.xml");
    ASSERT_NE(number, std::string::npos) << name;
    std::ofstream(folder + name.substr(0, number) + "_01.xml") << xml;
  }

  static Fixtures::ItemSpec Key(uint32_t index, const Box& box, uint16_t function) {
    return AppTest::ItemAt(2000, index, box, Fixtures::KeyButtonRecord(function, 1, 1, 0, 0, 1),
                           {AppTest::BackgroundStyle(0xFF808080)});
  }

  // Row r shows text (black ink) in its text column, right of the number;
  // the box keeps off the row edges, where the selected row has its frame.
  static bool RowHasText(const Picture& p, int r) {
    const Box text{kList.left + 120, RowY(r) - 5, kList.left + 180, RowY(r) + 5};
    return AppTest::Share(p, text, kBlack, 0) > 0.02;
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
  // The error's and the message's texts are long enough to reach the
  // text column's middle; the warning's "Pump" is not.
  EXPECT_TRUE(Watch("texts", 20000, [](const Picture& p) {
    return RowHasText(p, 0) && !RowHasText(p, 1) && RowHasText(p, 2);
  })) << Log();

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
  ASSERT_TRUE(plc.Writes("A1=true\nA2=true\n"));
  ASSERT_TRUE(RowsAre("warning and message", {kOrange, kGreen}, 60000)) << Log();
  // The PLC names a text to filter out; the key switches the filter on:
  // the filter-number tag follows at the PLC, and the list is filtered
  // again: the warning, whose text is the filter's in other case, goes,
  // the message stays.
  ASSERT_TRUE(plc.Writes("A1=true\nA2=true\nFilter=PUMP\n"));
  Click(kFilter);
  EXPECT_TRUE(AppTest::WaitFor(20000, [&] { return plc.LastWrite("FilterOn") == 1; })) << plc.Record();
  EXPECT_TRUE(RowsAre("filtered", {kGreen})) << Log();
  // Off again: the warning is back.
  Click(kFilter);
  EXPECT_TRUE(AppTest::WaitFor(20000, [&] { return plc.LastWrite("FilterOn") == 0; })) << plc.Record();
  EXPECT_TRUE(RowsAre("unfiltered", {kOrange, kGreen}));
}

TEST_F(KdxAlarmList, AlarmTextsFollowTheLanguage) {
  if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool missing";
  Start();
  ASSERT_TRUE(WaitForFirstScreen()) << process->Stderr() << Log();
  ASSERT_TRUE(plc.Writes("A0=true\nA1=true\n"));
  ASSERT_TRUE(RowsAre("error and warning", {kRed, kOrange}, 60000)) << Log();
  // The error's text is the long one, the warning's the short one.
  EXPECT_TRUE(Watch("first language", 20000, [](const Picture& p) { return RowHasText(p, 0) && !RowHasText(p, 1); }))
      << Log();
  // In language 1 the error's text is short, the warning's long.
  Click(kLanguage);
  ASSERT_TRUE(Logged("Language 1 from")) << Log();
  EXPECT_TRUE(RowsAre("same alarms", {kRed, kOrange})) << Log();
  EXPECT_TRUE(Watch("other language", 20000, [](const Picture& p) { return !RowHasText(p, 0) && RowHasText(p, 1); }))
      << Log();
}
