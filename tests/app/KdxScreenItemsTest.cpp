// kdx operated with real clicks (xdotool) on a private virtual display: a
// generated project whose start screen holds a screen-change button, a bit
// button whose press and release form a pair, two value buttons, a
// multi-state indicator, a value input field, a key button, a clock display
// and a button with a state condition. The PLC sees the buttons' writes;
// the indicator and the field follow their tags; the field's release asks
// for its keyboard; the key button runs its special function; the clock
// ticks; the change-screen button switches screens and its twin on the
// target screen shows itself selected.
#include "KdxOnDisplay.h"

#include "tests/fixtures/ProjectWriter.h"
#include "tests/fixtures/ScreenWriter.h"
#include "tests/fixtures/StyleRecords.h"
#include "tests/fixtures/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>

namespace {

using AppTest::Box;
using AppTest::Near;
using Picture = Fixtures::VirtualDisplay::Picture;
using Fixtures::Bytes;
using Fixtures::ItemSpec;

const int kWidth = 800, kHeight = 480;
const uint32_t kGrey = 0x808080, kGreen = 0x00C000, kRed = 0xC00000, kBlue = 0x0000C0, kOrange = 0xFF8000,
               kWhite = 0xFFFFFF;
const uint32_t kKeyText = 70, kClockPattern = 71;

const Box kChange{20, 20, 180, 80}, kBit{200, 20, 360, 80}, kShift{380, 20, 540, 80}, kSet{560, 20, 720, 80},
    kIndicator{20, 100, 180, 160}, kField{200, 100, 360, 160}, kKey{380, 100, 540, 160}, kClock{560, 100, 760, 160},
    kLocked{20, 180, 180, 240}, kBack{200, 20, 360, 80}, kTextKey{200, 180, 360, 240};

Bytes Style(uint32_t background, uint32_t reference = 0, uint8_t textMode = 0) {
  struct Fixtures::TextStyleRecord style;
  style.backgroundColor = 0xFF000000u | background;
  style.reference = reference;
  style.textMode = textMode;
  style.fontSize = 20;
  style.alignment = 0x05;  // centred
  const auto bytes = style.Bytes();
  return Bytes(bytes.begin(), bytes.end());
}

ItemSpec At(uint16_t type, uint32_t index, const Box& box, Bytes record, uint8_t kind, std::vector<Bytes> looks,
            uint8_t touch = 1) {
  return AppTest::ItemAt(type, index, box, std::move(record), kind, std::move(looks), touch);
}

// The share of a band under the box's top edge (away from frame and text) near
// the colour.
double TopBandShare(const Picture& p, const Box& b, uint32_t colour) {
  int n = 0, all = 0;
  for (int y = b.top + 6; y < b.top + 14; ++y)
    for (int x = b.left + 8; x < b.right - 8; ++x, ++all)
      if (Near(p.At(x, y), colour)) ++n;
  return all ? double(n) / all : 0.0;
}

class KdxScreenItems : public AppTest::KdxOnDisplay {
 protected:
  KdxScreenItems() : AppTest::KdxOnDisplay("KdxScreenItems") {}

  void WriteProject() override {
    Fixtures::ProjectWriter writer = plc.Project(
        "items", {"Value.Bits=0", "Value.Shift=0", "Value.Target=0", "Value.State=0", "Value.Level=0", "Value.Lock=0"});
    const uint32_t bits = writer.AddCommTag(0, "Bits", Fixtures::SpecOf(Fixtures::CodeUInt16));
    const uint32_t shift = writer.AddCommTag(0, "Shift", Fixtures::SpecOf(Fixtures::CodeUInt8));
    const uint32_t target = writer.AddCommTag(0, "Target", Fixtures::SpecOf(Fixtures::CodeUInt16));
    const uint32_t state = writer.AddCommTag(0, "State", Fixtures::SpecOf(Fixtures::CodeUInt16));
    Fixtures::TagSpec level = Fixtures::SpecOf(Fixtures::CodeInt32);
    level.limits.none = false;
    level.limits.upper = Fixtures::Limit::Value(100000);
    level.limits.upperDisplay = Fixtures::Limit::Value(100);
    level.limits.lowerDisplay = Fixtures::Limit::Value(0);
    level.limits.lower = Fixtures::Limit::Value(-100000);
    const uint32_t levelTag = writer.AddCommTag(0, "Level", level);
    const uint32_t lock = writer.AddCommTag(0, "Lock", Fixtures::SpecOf(Fixtures::CodeUInt16));
    writer.AddHeaderText(kKeyText, "Alpha");
    writer.AddHeaderText(kClockPattern, "hh:mm:ss");
    writer.AddFontStyle(65010, 0x01, 14);  // input settings 0: the numeric keypad

    Fixtures::ScreenSpec one;
    one.kind = 5;
    one.name = "Items";
    uint32_t index = 1;
    one.items.push_back(At(1000, index++, kChange, Fixtures::ScreenButtonRecord(2), 0, {Style(kGrey), Style(kGreen)}));
    one.items.push_back(
        At(1001, index++, kBit, Fixtures::BitButtonRecord(bits, 0, 3), 0, {Style(kRed), Style(kGreen)}, 0x81));
    std::vector<Bytes> nine(9, Style(kGrey));
    one.items.push_back(At(1002, index++, kShift, Fixtures::ValueButtonRecord(shift, 0x80, 8, 0, 0), 0, nine));
    one.items.push_back(
        At(1002, index++, kSet, Fixtures::ValueButtonRecord(target, 2, 0, 42, 0), 0, {Style(kGrey), Style(kGreen)}));
    one.items.push_back(At(1003, index++, kIndicator, Fixtures::IndicatorRecord(state, true, 3), 1,
                           {Fixtures::BackgroundRecord(0xFF000000u | kRed, 0, false),
                            Fixtures::BackgroundRecord(0xFF000000u | kGreen, 0, false),
                            Fixtures::BackgroundRecord(0xFF000000u | kBlue, 0, false)},
                           0));
    one.items.push_back(At(1005, index++, kField, Fixtures::ValueFieldRecord(levelTag, 0, 0), 0,
                           {Style(kOrange), Style(kWhite), Style(kBlue)}));
    one.items.push_back(
        At(2000, index++, kKey, Fixtures::KeyButtonRecord(600, 0, 1, kKeyText, 5, 1), 0, {Style(kGrey)}));
    one.items.push_back(At(1011, index++, kClock, Fixtures::ClockRecord(kClockPattern), 0, {Style(kWhite)}, 0));
    ItemSpec locked =
        At(1001, index++, kLocked, Fixtures::BitButtonRecord(bits, 3, 0), 0, {Style(kGrey), Style(kGrey)});
    locked.binding = Fixtures::StateConditionBinding(lock, 0xFF0000FFu, 4, true);  // a blue fill
    one.items.push_back(locked);

    // A text key of the screen keyboards shows the project text it names.
    one.items.push_back(
        At(2000, index++, kTextKey, Fixtures::KeyButtonRecord(1192, 0, 1, kKeyText, 0, 1), 0, {Style(kGrey)}, 0x21));

    Fixtures::ScreenSpec two;
    two.kind = 5;
    two.name = "Target";
    two.items.push_back(At(1000, 1, kChange, Fixtures::ScreenButtonRecord(2), 0, {Style(kGrey), Style(kGreen)}));
    two.items.push_back(At(1000, 2, kBack, Fixtures::ScreenButtonRecord(1), 0, {Style(kBlue), Style(kGreen)}));

    writer.AddScreenFile(1, "Items_1.kvs", Fixtures::BuildScreenFile(one), 0, 0);
    writer.AddScreenFile(2, "Items_2.kvs", Fixtures::BuildScreenFile(two), 0, 0);
    writer.SetStartScreen(1);
    writer.WriteTo(project);
  }

  bool Shows(const std::string& name, const Box& b, uint32_t colour, int timeoutMs = 20000) {
    return Watch(name, timeoutMs, [&](const Picture& p) { return TopBandShare(p, b, colour) > 0.9; });
  }
};

}  // namespace

TEST_F(KdxScreenItems, ButtonsIndicatorsFieldsAndKeysWorkWithRealClicks) {
  Start();
  ASSERT_TRUE(Shows("start", kChange, kGrey, 60000)) << process->Stderr() << Log();
  // The indicator and the field follow their tags; the field is above
  // its upper limit.
  EXPECT_TRUE(Shows("indicator-0", kIndicator, kRed));
  ASSERT_TRUE(plc.Writes("State=2\nLevel=150\n"));
  EXPECT_TRUE(Shows("indicator-2", kIndicator, kBlue));
  EXPECT_TRUE(Shows("field-above", kField, kOrange));
  ASSERT_TRUE(plc.Writes("State=1\nLevel=50\n"));
  EXPECT_TRUE(Shows("indicator-1", kIndicator, kGreen));
  EXPECT_TRUE(Shows("field-within", kField, kWhite));

  // The pair: bit 3 set at the PLC on press, cleared on release.
  Press(kBit);
  EXPECT_TRUE(PlcGets("Bits", 8)) << plc.Record();
  EXPECT_TRUE(Shows("bit-set", kBit, kGreen));
  Release();
  EXPECT_TRUE(PlcGets("Bits", 0)) << plc.Record();
  EXPECT_TRUE(Shows("bit-clear", kBit, kRed));

  // Value buttons: the single bit walks left; the constant is written.
  Click(kShift);
  EXPECT_TRUE(PlcGets("Shift", 1)) << plc.Record();
  Click(kShift);
  EXPECT_TRUE(PlcGets("Shift", 2)) << plc.Record();
  Click(kSet);
  EXPECT_TRUE(PlcGets("Target", 42)) << plc.Record();

  // The key button runs its function with both parameters.
  Click(kKey);
  EXPECT_TRUE(Logged("Special function 600 (70 \"Alpha\", 5 \"\")")) << Log();

  // The clock shows the time: its text changes from one second to the next.
  const Picture before = display->Capture(0, 0, kWidth, kHeight);
  EXPECT_TRUE(Watch("clock", 5000, [&](const Picture& p) {
    for (int y = kClock.top + 4; y < kClock.bottom - 4; ++y)
      for (int x = kClock.left + 4; x < kClock.right - 4; ++x)
        if (p.At(x, y) != before.At(x, y)) return true;
    return false;
  }));
  int dark = 0;
  for (int y = kClock.top + 4; y < kClock.bottom - 4; ++y)
    for (int x = kClock.left + 4; x < kClock.right - 4; ++x)
      if (Near(before.At(x, y), 0x000000, 60)) ++dark;
  EXPECT_GT(dark, 50) << "no clock text";

  // The text key shows its text ("Alpha"): dark pixels on its face.
  int letters = 0;
  for (int y = kTextKey.top + 4; y < kTextKey.bottom - 4; ++y)
    for (int x = kTextKey.left + 4; x < kTextKey.right - 4; ++x)
      if (Near(before.At(x, y), 0x000000, 60)) ++letters;
  EXPECT_GT(letters, 30) << "no key text";

  // The state condition lays its fill over the button.
  const Picture unlocked = display->Capture(0, 0, kWidth, kHeight);
  ASSERT_TRUE(plc.Writes("Lock=1\n"));
  EXPECT_TRUE(Watch("locked", 20000, [&](const Picture& p) {
    return !Near(p.At(kLocked.X(), kLocked.top + 10), unlocked.At(kLocked.X(), kLocked.top + 10), 8);
  }));

  // The change-screen button: screen 2, where its twin shows selected.
  Click(kChange);
  EXPECT_TRUE(Shows("screen-2", kBack, kBlue)) << Log();
  EXPECT_TRUE(Shows("selected-on-target", kChange, kGreen));
  Click(kBack);
  EXPECT_TRUE(Shows("back-to-1", kIndicator, kGreen)) << Log();
  EXPECT_TRUE(Shows("not-selected", kChange, kGrey));

  // The field's release asks the screen manager for its keyboard with the
  // input settings. The project has no file for that system keyboard: no
  // keyboard opens (it would show nothing and take every touch), the file
  // is reported, and the next touch reaches the screen.
  Click(kField);
  EXPECT_TRUE(Logged("Keyboard 65010 requested: size 14 options 01000 item 6")) << Log();
  EXPECT_TRUE(Logged("Can't find or read from file")) << Log();
  Click(kChange);
  EXPECT_TRUE(Shows("screen-2-after-field", kBack, kBlue)) << Log();
}
