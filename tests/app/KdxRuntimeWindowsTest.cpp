// The runtime's own windows in the real kdx on a private display.
// System messages: the simulated PLC loses its connection, the runtime
// raises "Communication disturbed" as an error, and the band across the
// middle of the screen shows it in red; the project keeps that message in
// the history, which a key button opens as the message list (special
// function 198) and its close button closes.
// Help screens: a help button opens the screen's help screen, whose help
// control shows the screen's first help text on its background; a touch on
// it closes the help. A help button for a screen without help information
// opens an empty help and says so.
#include "KdxOnDisplay.h"

#include "tests/fixtures/ProjectWriter.h"
#include "tests/fixtures/ScreenWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using AppTest::Box;
using Fixtures::Bytes;
using Fixtures::ItemSpec;
using Picture = Fixtures::VirtualDisplay::Picture;

class KdxRuntimeWindows : public AppTest::KdxOnDisplay {
 protected:
  explicit KdxRuntimeWindows(const std::string& prefix) : AppTest::KdxOnDisplay(prefix) {}
  bool Shows(const std::string& name, const Box& b, uint32_t colour, double share = 0.85, int timeoutMs = 30000) {
    return Watch(name, timeoutMs, [&](const Picture& p) { return AppTest::Share(p, b, colour, 0) > share; });
  }
};

const uint32_t kRed = 0xFF0000, kListGrey = 0xA0A0A0;
// The band is 48 pixels high in the middle of the 480 rows; its ends carry
// no text.
const Box kBandEnd{8, 222, 120, 258};
const Box kBandMiddle{250, 226, 550, 254};
const Box kListKey{20, 20, 180, 70};
// The list window (5, 80)-(795, 400): its strip between table and buttons,
// its first row, and its close button.
const Box kListStrip{200, 345, 600, 361}, kFirstRow{20, 90, 200, 112}, kListClose{13, 364, 63, 394};

// 21 settings records; message 20 is an error kept in the history.
std::vector<std::uint8_t> MessageSettings(std::uint16_t displaySeconds) {
  std::vector<std::uint8_t> bytes = {std::uint8_t(displaySeconds), std::uint8_t(displaySeconds >> 8), 0, 0};
  for (int id = 0; id <= 20; ++id) {
    const std::uint8_t flags = id == 20 ? 0x04 : 0x00, kind = id == 20 ? 2 : 0;
    const std::vector<std::uint8_t> record = {0xFF, 0xFF, 0xFF, 0xFF, flags, kind, 0, 0};
    bytes.insert(bytes.end(), record.begin(), record.end());
  }
  return bytes;
}

class KdxSystemMessage : public KdxRuntimeWindows {
 protected:
  KdxSystemMessage() : KdxRuntimeWindows("KdxSystemMessage") {}
  void WriteProject() override {
    Fixtures::ProjectWriter writer = plc.Project("messages", {"ConnectionLost=1", "ErrorInterval=500"});
    writer.AddSection(352, MessageSettings(3));
    writer.SetHeaderByte(356, 21);
    writer.AddIdByte(0x00C6, 0x01);
    Fixtures::ScreenSpec screen;
    screen.kind = 5;
    screen.name = "Main";
    Fixtures::ItemSpec key;
    key.typeId = 2000;
    key.index = 1;
    key.left = int16_t(kListKey.left), key.top = int16_t(kListKey.top);
    key.right = int16_t(kListKey.right), key.bottom = int16_t(kListKey.bottom);
    key.touch = 1;
    key.record = Fixtures::KeyButtonRecord(0x00C6, 1, 1, 0, 0, 0);
    screen.items.push_back(key);
    writer.AddScreenFile(1, "Main_1.kvs", Fixtures::BuildScreenFile(screen), 0, 0);
    writer.SetStartScreen(1);
    writer.WriteTo(project);
  }
};

const uint32_t kWhite = 0xFFFFFF, kGrey = 0x808080, kBlue = 0x2040C0;
const Box kHelpButton{20, 20, 180, 70}, kNoInfoButton{220, 20, 380, 70};
const Box kHelp{100, 100, 500, 300};
// The lower part of the help control, below its text.
const Box kHelpLower{110, 240, 490, 290};
const Box kHelpUpper{105, 103, 495, 140};

// The help control's record: the help kind (0: the screen's first help
// text), then its text style.
Bytes HelpRecord(uint16_t kind, uint32_t background) {
  Bytes record = {uint8_t(kind), uint8_t(kind >> 8), 0, 0};
  const Bytes style = AppTest::BackgroundStyle(background);
  record.insert(record.end(), style.begin(), style.end());
  return record;
}

class KdxHelpScreen : public KdxRuntimeWindows {
 protected:
  KdxHelpScreen() : KdxRuntimeWindows("KdxHelpScreen") {}
  void WriteProject() override {
    Fixtures::ProjectWriter writer = plc.Project("help", {});
    // Screen index 0 (screen 1) has help text 501.
    std::vector<uint8_t> info(44, 0);
    info[0] = 501 & 0xFF, info[1] = 501 >> 8;
    info[12] = 1;
    writer.AddScreenInfo(info);
    writer.AddLanguageText(2, 501, "Open the valve first.");

    Fixtures::ScreenSpec screen;
    screen.kind = 5;
    screen.name = "Main";
    screen.helpScreen = 40;
    screen.items.push_back(
        AppTest::ItemAt(1012, 1, kHelpButton, Fixtures::HelpButtonRecord(0), 0, {AppTest::BackgroundStyle(kGrey)}));
    screen.items.push_back(
        AppTest::ItemAt(1012, 2, kNoInfoButton, Fixtures::HelpButtonRecord(7), 0, {AppTest::BackgroundStyle(kGrey)}));
    Fixtures::ScreenSpec help;
    help.kind = 33;
    help.name = "Help";
    help.left = 0, help.top = 0, help.right = 800, help.bottom = 480;
    help.items.push_back(AppTest::ItemAt(1013, 1, kHelp, HelpRecord(0, kBlue), 0, {}));
    writer.AddScreenFile(1, "Main_1.kvs", Fixtures::BuildScreenFile(screen), 0, 0);
    writer.AddScreenFile(40, "Help_40.kvs", Fixtures::BuildScreenFile(help), 0, 0);
    writer.SetStartScreen(1);
    writer.WriteTo(project);
  }
};

}  // namespace

TEST_F(KdxSystemMessage, ALostConnectionShowsItsErrorInTheRedBandAndTheListKeepsIt) {
  Start();
  ASSERT_TRUE(WaitForFirstScreen()) << Log();
  ASSERT_TRUE(Shows("band", kBandEnd, kRed)) << Log();
  // Its text in black across the middle of the band.
  EXPECT_TRUE(Watch("band-text", 30000, [&](const Picture& p) {
    return AppTest::Share(p, kBandMiddle, kRed, 0) > 0.5 && AppTest::Share(p, kBandMiddle, 0x000000, 0) > 0.02;
  })) << Log();
  EXPECT_TRUE(Logged("Communication disturbed")) << Log();

  Click(kListKey);
  ASSERT_TRUE(Shows("list", kListStrip, kListGrey)) << Log();
  // The kept message is a row in its level's colour.
  EXPECT_TRUE(Shows("row", kFirstRow, kRed, 0.5)) << Log();

  Click(kListClose);
  EXPECT_TRUE(Watch("closed", 30000, [&](const Picture& p) {
    return AppTest::Share(p, kListStrip, kListGrey, 0) < 0.1;
  })) << Log();
}

TEST_F(KdxHelpScreen, AHelpButtonShowsTheScreensHelpTextAndATouchClosesIt) {
  Start();
  ASSERT_TRUE(Shows("button", kHelpButton, kGrey)) << Log();
  Click(kHelpButton);
  ASSERT_TRUE(Shows("help", kHelpLower, kBlue)) << Log();
  // The text lies in the upper part: dark pixels on the blue.
  EXPECT_TRUE(Watch("text", 30000, [&](const Picture& p) {
    const double blue = AppTest::Share(p, kHelpUpper, kBlue, 0), dark = AppTest::Share(p, kHelpUpper, 0x000000, 0);
    return blue > 0.5 && dark > 0.01;
  })) << Log();
  Click(kHelpLower);
  EXPECT_TRUE(Shows("closed", kHelpLower, kWhite)) << Log();

  // No help information for screen index 7: the message, and no help
  // pop-up that shows nothing: the next touch reaches the screen.
  Click(kNoInfoButton);
  EXPECT_TRUE(Logged("No valid information for help screen found!")) << Log();
  EXPECT_TRUE(Shows("empty", kHelpLower, kWhite));
  Click(kHelpButton);
  EXPECT_TRUE(Shows("help-again", kHelpLower, kBlue)) << Log();
}
