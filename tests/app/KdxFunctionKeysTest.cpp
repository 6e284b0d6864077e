// kdx with real clicks and keys (xdotool) on a private virtual display: key
// buttons exchange the date and time with the simulated PLC, put the
// operator on the field of a tag, and reveal a password; the cursor keys
// move the text cursor of the keyboard that edits a text tag; the
// acknowledge key opens the message list only while messages wait.
#include "KdxOnDisplay.h"

#include "tests/fixtures/ProjectWriter.h"
#include "tests/fixtures/ScreenWriter.h"
#include "tests/fixtures/StyleRecords.h"
#include "tests/fixtures/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

namespace {

using Fixtures::Bytes;
using Fixtures::ItemSpec;
using Picture = Fixtures::VirtualDisplay::Picture;
using AppTest::Box;

const uint32_t kOrange = 0xFF8000, kGreen = 0x00C000, kGrey = 0x808080, kBlue = 0x2040C0;
const std::uint8_t kDateTimeWords = 0xF2;

const Box kField{40, 100, 200, 160};
// The keyboard is 200 x 150 and opens right of the field.
const Box kKeyboard{200, 100, 400, 250};
const Box kWriteClock{40, 300, 180, 360}, kReadClock{200, 300, 340, 360}, kWriteClockOfFive{360, 300, 500, 360},
    kSelect{520, 300, 660, 360}, kReveal{680, 300, 790, 360}, kFrame{40, 380, 180, 440};

Bytes Style(uint32_t background) { return AppTest::BackgroundStyle(background); }

ItemSpec Key(uint32_t index, const Box& box, uint16_t function, uint32_t first, std::vector<Bytes> looks) {
  return AppTest::ItemAt(2000, index, box, Fixtures::KeyButtonRecord(function, 1, 1, first, 0, uint8_t(looks.size())),
                         looks);
}

int ThisYear() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local.tm_year + 1900;
}

class KdxFunctionKeys : public AppTest::KdxOnDisplay {
 protected:
  KdxFunctionKeys() : AppTest::KdxOnDisplay("KdxFunctionKeys") {}

  void WriteProject() override {
    Fixtures::ProjectWriter writer =
        plc.Project("keys", {"Value.Name=abc", "Value.DT0=0", "Value.DT1=0", "Value.DT2=0", "Value.DT3=0"});
    // The date and time words of the PLC: seconds and minutes, hours,
    // day and month, year.
    Fixtures::TagSpec word;
    word.code = Fixtures::CodeSysUInt16;
    word.functionId = kDateTimeWords;
    for (int i = 0; i < 4; ++i) writer.AddCommTag(0, "DT" + std::to_string(i), word);
    name = writer.AddCommTag(0, "Name", Fixtures::SpecOf(Fixtures::CodeString));
    // Input settings 0 name keyboard 65200.
    writer.AddFontStyle(65200, 0x00, 0);
    for (std::uint16_t id : {0x0096, 0x0097, 0x00A4, 0x00CA, 0xFF01, 0x04C9, 0x04CA, 0x04CB, 0x04CC})
      writer.AddIdByte(id, 0x01);

    Fixtures::ScreenSpec screen;
    screen.kind = 5;
    screen.name = "Keys";
    uint32_t index = 1;
    // The text field of the tag (tag id, input settings 0).
    Bytes text(12, 0);
    for (int i = 0; i < 4; ++i) text[i] = uint8_t(name >> (8 * i));
    screen.items.push_back(AppTest::ItemAt(1010, index++, kField, text, {Style(kOrange), Style(kOrange)}));
    screen.items.push_back(Key(index++, kWriteClock, 0x0097, 0, {Style(kGrey)}));
    screen.items.push_back(Key(index++, kReadClock, 0x0096, 0, {Style(kGrey)}));
    screen.items.push_back(Key(index++, kWriteClockOfFive, 0x0097, 5, {Style(kGrey)}));
    screen.items.push_back(Key(index++, kSelect, 0x00CA, name, {Style(kGrey)}));
    screen.items.push_back(Key(index++, kReveal, 0xFF01, 0, {Style(kGrey), Style(kBlue)}));
    screen.items.push_back(Key(index++, kFrame, 0x00A4, 0, {Style(kGrey)}));

    // The keyboard screen: a green area the size of the keyboard.
    const Fixtures::ScreenSpec keyboard = AppTest::FilledScreen("Letters", 22, 200, 150, kGreen);

    writer.AddScreenFile(1, "Keys_1.kvs", Fixtures::BuildScreenFile(screen), 0, 0);
    writer.AddScreenFile(65200, "Letters_65200.kvs", Fixtures::BuildScreenFile(keyboard), 0, 0);
    writer.SetStartScreen(1);
    writer.WriteTo(project);
  }

  bool Shows(const std::string& name, const Box& b, uint32_t colour, bool shown = true, int timeoutMs = 20000) {
    return Watch(name, timeoutMs, [&](const Picture& p) { return (AppTest::Share(p, b, colour) > 0.9) == shown; });
  }
  bool PlcGetsText(const std::string& address, const std::string& text) {
    return AppTest::WaitFor(
        20000, [&] { return plc.Record().find("write " + address + "=" + text + "\n") != std::string::npos; });
  }

  uint32_t name = 0;
};

}  // namespace

TEST_F(KdxFunctionKeys, KeysExchangeTheClockWithThePlc) {
  Start();
  ASSERT_TRUE(Shows("start", kField, kOrange, true, 60000)) << process->Stderr() << Log();

  // The local clock goes to the PLC's words.
  Click(kWriteClock);
  EXPECT_TRUE(PlcGets("DT3", ThisYear())) << plc.Record() << Log();

  // The PLC's 21 June 2031, 14:30:45 becomes the local clock, which the
  // next write brings back.
  ASSERT_TRUE(plc.Writes("DT0=7725\nDT1=14\nDT2=1557\nDT3=2031\n"));
  Click(kReadClock);
  Click(kWriteClock);
  EXPECT_TRUE(PlcGets("DT3", 2031)) << plc.Record() << Log();
  EXPECT_TRUE(PlcGets("DT2", 1557)) << plc.Record();
  EXPECT_TRUE(PlcGets("DT1", 14)) << plc.Record();

  // A communication the project does not have is refused with a message.
  Click(kWriteClockOfFive);
  EXPECT_TRUE(Logged("Unable to write local DateTime to PLC with communication number 5")) << Log();
}

TEST_F(KdxFunctionKeys, CursorKeysEditTheTextWhereTheCursorStands) {
  Start();
  ASSERT_TRUE(Shows("start", kField, kOrange, true, 60000)) << process->Stderr() << Log();
  Click(kField);
  ASSERT_TRUE(Shows("keyboard", kKeyboard, kGreen)) << Log();
  // Home and End move the cursor: the letters go in at both ends.
  Type("d e Home x End y Left z Return");
  EXPECT_TRUE(PlcGetsText("Name", "xdezy")) << plc.Record() << Log();
  EXPECT_TRUE(Shows("closed", kKeyboard, kGreen, false));
}

TEST_F(KdxFunctionKeys, SelectingTheTagOpensItsKeyboardAndRevealFlipsTheKey) {
  Start();
  ASSERT_TRUE(Shows("start", kField, kOrange, true, 60000)) << process->Stderr() << Log();
  // The key puts the operator on the text field of the tag.
  Click(kSelect);
  ASSERT_TRUE(Shows("selected", kKeyboard, kGreen)) << Log();
  // Once more: the keyboard goes without a write; then it comes again.
  Type("p");
  Click(kSelect);
  ASSERT_TRUE(Shows("deselected", kKeyboard, kGreen, false)) << Log();
  Click(kSelect);
  ASSERT_TRUE(Shows("selected-again", kKeyboard, kGreen)) << Log();
  Type("q Return");
  EXPECT_TRUE(PlcGetsText("Name", "q")) << plc.Record() << Log();
  EXPECT_EQ(std::string::npos, plc.Record().find("write Name=p")) << plc.Record();
  EXPECT_TRUE(Shows("closed", kKeyboard, kGreen, false));

  // The reveal key shows its second state, and its first again.
  ASSERT_TRUE(Shows("reveal-off", kReveal, kGrey));
  Click(kReveal);
  EXPECT_TRUE(Shows("reveal-on", kReveal, kBlue)) << Log();
  Click(kReveal);
  EXPECT_TRUE(Shows("reveal-off-again", kReveal, kGrey)) << Log();
}

TEST_F(KdxFunctionKeys, TheFrameKeySwitchesTheWindowsFrame) {
  Start();
  ASSERT_TRUE(Shows("start", kField, kOrange, true, 60000)) << process->Stderr() << Log();
  const std::string off = "Window frame off (the window has no frame)", on = "Window frame on (the window has frame)";
  Click(kFrame);
  ASSERT_TRUE(AppTest::WaitFor(20000, [&] {
    return Log().find(off) != std::string::npos || Log().find(on) != std::string::npos;
  })) << Log();
  // The second press switches back.
  const bool firstOff = Log().find(off) != std::string::npos;
  Click(kFrame);
  EXPECT_TRUE(Logged(firstOff ? on : off)) << Log();
}

namespace {

const uint32_t kRed = 0xFF0000, kListGrey = 0xA0A0A0;
const Box kAcknowledge{20, 20, 180, 70}, kRaise{220, 20, 380, 70};
// The band's end in the middle of the 480 rows; the list window's strip
// between its table and its buttons, and its first row.
const Box kBandEnd{8, 222, 120, 258}, kListStrip{200, 345, 600, 361}, kFirstRow{20, 90, 200, 112};

// The message settings: message 1 (an error) is kept in the history once
// shown; no other message is.
Bytes KeepOnlyErrors(uint16_t displaySeconds) {
  Bytes bytes = {uint8_t(displaySeconds), uint8_t(displaySeconds >> 8), 0, 0};
  for (int id = 0; id <= 1; ++id) {
    const Bytes record = {0xFF, 0xFF, 0xFF, 0xFF, uint8_t(id == 1 ? 0x04 : 0x00), uint8_t(id == 1 ? 2 : 0), 0, 0};
    bytes.insert(bytes.end(), record.begin(), record.end());
  }
  return bytes;
}

// The acknowledge key, and a key that raises an error: a numeric keyboard
// with no value selected.
class KdxAcknowledgeKey : public KdxFunctionKeys {
 protected:
  void WriteProject() override {
    Fixtures::ProjectWriter writer = plc.Project("acknowledge", {});
    writer.AddSection(352, KeepOnlyErrors(30));
    writer.SetHeaderByte(356, 2);
    for (std::uint16_t id : {0x00C6, 0x0101}) writer.AddIdByte(id, 0x01);
    Fixtures::ScreenSpec screen;
    screen.kind = 5;
    screen.name = "Main";
    screen.items.push_back(Key(1, kAcknowledge, 0x00C6, 0, {Style(kGrey)}));
    screen.items.push_back(Key(2, kRaise, 0x0101, 0, {Style(kGrey)}));
    writer.AddScreenFile(1, "Main_1.kvs", Fixtures::BuildScreenFile(screen), 0, 0);
    writer.SetStartScreen(1);
    writer.WriteTo(project);
  }
};

}  // namespace

TEST_F(KdxAcknowledgeKey, TheListOpensOnlyWhileMessagesWaitForConfirmation) {
  Start();
  ASSERT_TRUE(Shows("start", kAcknowledge, kGrey, true, 60000)) << process->Stderr() << Log();
  // Nothing waits: no list comes, so the next key is not held off by it.
  Click(kAcknowledge);
  Click(kRaise);
  ASSERT_TRUE(Watch("band", 30000, [&](const Picture& p) {
    return AppTest::Share(p, kBandEnd, kRed, 0) > 0.85 && AppTest::Share(p, kListStrip, kListGrey, 0) < 0.1;
  })) << Log();
  EXPECT_TRUE(Logged("No value selected to perform action")) << Log();
  // The shown error waits for its confirmation: the list shows it.
  Click(kAcknowledge);
  EXPECT_TRUE(Watch("list", 30000, [&](const Picture& p) {
    return AppTest::Share(p, kListStrip, kListGrey, 0) > 0.85;
  })) << Log();
  EXPECT_TRUE(Watch("row", 30000, [&](const Picture& p) { return AppTest::Share(p, kFirstRow, kRed, 0) > 0.5; }))
      << Log();
}
