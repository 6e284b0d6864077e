// kdx on a private virtual display with a generated project whose start
// screen holds an alarm list window and a key button that opens screen 2
// for the selected alarm (the alarm-extend function with the screen id).
// Screen 2 holds a help control of the alarm kind: opened for an alarm it
// shows that alarm's text on its background, for another alarm that one's
// text; reached by an ordinary screen button it has no alarm and stays
// empty.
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
using Fixtures::Bytes;
using Picture = Fixtures::VirtualDisplay::Picture;

const uint32_t kRed = 0xE00000, kOrange = 0xFFA000, kWhite = 0xFFFFFF, kGrey = 0x808080, kBlue = 0x2040C0;
const Box kList{40, 40, 440, 240};
const int kRow = 20;
const Box kDetails{480, 40, 600, 90}, kPlain{480, 120, 600, 170};
// Screen 2: the help control and the button back to the alarms.
const Box kHelp{100, 100, 500, 300}, kBack{600, 400, 760, 450};
// The help control's lower part lies below its one line of text. Its text
// is centred at the top: every text has ink in the middle band, only a
// long one reaches the outer band on the left.
const Box kHelpLower{110, 200, 490, 290};
const Box kMiddleBand{270, 103, 330, 140}, kOuterBand{110, 103, 220, 140};
// The error's text is long, the warning's short.
const char* const kTexts[2] = {"Boiler temperature far too high", "Pump"};
const uint32_t kFirstTextId = 501;
// The alarm-extend function; its first parameter is the screen to open.
const uint16_t kExtend = 0x0010;

int RowY(int r) { return kList.top + r * kRow + kRow / 2; }
const int kBlankX = kList.right - 30;

// The help control's record: the alarm kind (3), then its text style.
Bytes AlarmHelpRecord() {
  Bytes record = {3, 0, 0, 0};
  const Bytes style = AppTest::BackgroundStyle(kBlue);
  record.insert(record.end(), style.begin(), style.end());
  return record;
}

class KdxAlarmScreen : public AppTest::KdxOnDisplay {
 protected:
  KdxAlarmScreen() : AppTest::KdxOnDisplay("KdxAlarmScreen") {}

  void WriteProject() override {
    Fixtures::ProjectWriter writer = plc.Project("alarmscreen", {"Value.A0=false", "Value.A1=false"});
    // An error and a warning; the list shows the error's section on top.
    for (int i = 0; i < 2; ++i) {
      Fixtures::TagSpec bit = Fixtures::SpecOf(Fixtures::CodeBit);
      bit.alarmFlags = 0x06;
      bit.alarmSeverity = uint8_t(i);
      bit.alarmTextId = kFirstTextId + uint32_t(i);
      writer.AddLanguageText(1, kFirstTextId + uint32_t(i), kTexts[i]);
      writer.AddCommTag(0, "A" + std::to_string(i), bit);
    }
    writer.SetAlarmPriority(1);
    writer.AddIdByte(kExtend, 0x01);

    Fixtures::AlarmListSpec spec;
    spec.selectionLook = 0;
    const uint32_t backgrounds[4] = {0xFF000000 | kRed, 0xFF000000 | kGrey, 0xFF00C000, 0xFF000000 | kOrange};
    for (int i = 0; i < 4; ++i) spec.backgroundColors[i] = backgrounds[i];
    Fixtures::ScreenSpec alarms;
    alarms.kind = 5;
    alarms.name = "Alarms";
    alarms.items.push_back(AppTest::ItemAt(1009, 1, kList, Fixtures::AlarmListBytes(spec), 0, {}));
    alarms.items.push_back(AppTest::ItemAt(2000, 2, kDetails, Fixtures::KeyButtonRecord(kExtend, 1, 1, 2, 0, 1),
                                           {AppTest::BackgroundStyle(kGrey)}));
    alarms.items.push_back(AppTest::ItemAt(1000, 3, kPlain, Fixtures::ScreenButtonRecord(2),
                                           {AppTest::BackgroundStyle(kGrey), AppTest::BackgroundStyle(kGrey)}));

    Fixtures::ScreenSpec detail;
    detail.kind = 5;
    detail.name = "Detail";
    detail.items.push_back(AppTest::ItemAt(1013, 1, kHelp, AlarmHelpRecord(), 0, {}));
    detail.items.push_back(AppTest::ItemAt(1000, 2, kBack, Fixtures::ScreenButtonRecord(1),
                                           {AppTest::BackgroundStyle(kGrey), AppTest::BackgroundStyle(kGrey)}));

    writer.AddScreenFile(1, "Alarms_1.kvs", Fixtures::BuildScreenFile(alarms), 0, 0);
    writer.AddScreenFile(2, "Detail_2.kvs", Fixtures::BuildScreenFile(detail), 0, 0);
    writer.SetStartScreen(1);
    writer.WriteTo(project);
  }

  bool Alarms(const std::string& name) {
    return Watch(name, 30000, [](const Picture& p) {
      return Near(p.At(kBlankX, RowY(0)), kRed) && Near(p.At(kBlankX, RowY(1)), kOrange) &&
             AppTest::Share(p, kDetails, kGrey, 4) > 0.5;
    });
  }
  // Screen 2 with its help control showing a text: long or short.
  bool HelpShows(const std::string& name, bool longText) {
    return Watch(name, 30000, [longText](const Picture& p) {
      if (AppTest::Share(p, kHelpLower, kBlue, 0) < 0.85) return false;
      const bool outer = AppTest::DarkPixels(p, kOuterBand) > 5;
      return AppTest::DarkPixels(p, kMiddleBand) > 5 && outer == longText;
    });
  }
  void Back() {
    Click(kBack);
    ASSERT_TRUE(Alarms("back")) << Log();
  }
};

}  // namespace

TEST_F(KdxAlarmScreen, TheScreenOpenedForTheSelectedAlarmShowsItsTextAndAnOrdinaryChangeShowsNone) {
  if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool missing";
  Start();
  ASSERT_TRUE(WaitForFirstScreen()) << process->Stderr() << Log();
  ASSERT_TRUE(plc.Writes("A0=true\nA1=true\n"));
  ASSERT_TRUE(Alarms("alarms")) << Log() << plc.Record();

  // The warning selected: its short text.
  ClickAt(kBlankX, RowY(1));
  Click(kDetails);
  EXPECT_TRUE(HelpShows("warning", false)) << Log();
  Back();

  // The error selected: its long text.
  ClickAt(kBlankX, RowY(0));
  Click(kDetails);
  EXPECT_TRUE(HelpShows("error", true)) << Log();
  Back();

  // The same screen by an ordinary button: no alarm, the help control
  // draws nothing.
  Click(kPlain);
  EXPECT_TRUE(Watch("no alarm", 30000, [](const Picture& p) {
    return AppTest::Share(p, kBack, kGrey, 4) > 0.5 && AppTest::Share(p, kList, kRed, 0) < 0.01 &&
           AppTest::Share(p, kHelpLower, kWhite, 0) > 0.85;
  })) << Log();
  EXPECT_TRUE(Logged("No valid information for help screen found!")) << Log();
}
