// kdx with real clicks and keys (xdotool) on a private virtual display: two
// value fields on integer tags shown with two decimals open their keyboard
// 65009 next to the field; typed digits and the point go into the keyboard,
// Return writes the value to the simulated PLC, a value above the limit is
// replaced by the limit and keeps the keyboard open, Escape closes it
// without a write.
#include "KdxOnDisplay.h"

#include "tests/fixtures/ProjectWriter.h"
#include "tests/fixtures/ScreenWriter.h"
#include "tests/fixtures/StyleRecords.h"
#include "tests/fixtures/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>

namespace {

using Picture = Fixtures::VirtualDisplay::Picture;
using Fixtures::Bytes;
using Fixtures::ItemSpec;

const uint32_t kWhite = 0xFFFFFF, kGreen = 0x00C000;

using AppTest::Box;
const Box kFieldA{40, 100, 200, 160}, kFieldB{40, 300, 200, 360};
// The keyboard is 200 x 150 and opens right of the field that opened it.
Box KeyboardNextTo(const Box& field) { return {field.right, field.top, field.right + 200, field.top + 150}; }

Bytes Style(uint32_t background) { return AppTest::BackgroundStyle(background); }

ItemSpec Field(uint32_t index, const Box& box, uint32_t tag) {
  // Input settings 0, conversion group 0.
  return AppTest::ItemAt(1005, index, box, Fixtures::ValueFieldRecord(tag, 0, 0, 0, 0),
                         {Style(kWhite), Style(kWhite), Style(kWhite)});
}

using AppTest::Share;

class KdxKeyboard : public AppTest::KdxOnDisplay {
 protected:
  KdxKeyboard() : AppTest::KdxOnDisplay("KdxKeyboard") {}

  void WriteProject() override {
    // The keyboard screen: a green area the size of the keyboard.
    WriteWithKeyboard(AppTest::FilledScreen("Numbers", 22, 200, 150, kGreen).items);
  }

  // Two fields on integer tags (limits 0..100000 and 0..100) shown with
  // two decimals, and keyboard 65009 (200 x 150) of the items given.
  void WriteWithKeyboard(const std::vector<ItemSpec>& keyboardItems) {
    Fixtures::ProjectWriter writer = plc.Project("keyboard", {"Value.Amount=0", "Value.Level=0"});
    Fixtures::TagSpec wide = Fixtures::SpecOf(Fixtures::CodeInt32);
    wide.limits.none = false;
    wide.limits.upper = wide.limits.upperDisplay = Fixtures::Limit::Value(100000);
    wide.limits.lower = wide.limits.lowerDisplay = Fixtures::Limit::Value(0);
    const uint32_t amount = writer.AddCommTag(0, "Amount", wide);
    Fixtures::TagSpec narrow = wide;
    narrow.limits.upper = narrow.limits.upperDisplay = Fixtures::Limit::Value(100);
    const uint32_t level = writer.AddCommTag(0, "Level", narrow);
    // Both shown with two decimals; input settings 0 name keyboard 65009.
    writer.AddConversionEntry(0, 1, 1, 0, "", 2);
    writer.AddConversionGroup({0});
    writer.AddFontStyle(65009, 0x00, 0);

    Fixtures::ScreenSpec screen;
    screen.kind = 5;
    screen.name = "Fields";
    screen.items.push_back(Field(1, kFieldA, amount));
    screen.items.push_back(Field(2, kFieldB, level));

    Fixtures::ScreenSpec keyboard;
    keyboard.kind = 22;
    keyboard.left = 0, keyboard.top = 0, keyboard.right = 200, keyboard.bottom = 150;
    keyboard.name = "Numbers";
    keyboard.items = keyboardItems;

    writer.AddScreenFile(1, "Fields_1.kvs", Fixtures::BuildScreenFile(screen), 0, 0);
    writer.AddScreenFile(65009, "Numbers_65009.kvs", Fixtures::BuildScreenFile(keyboard), 0, 0);
    writer.SetStartScreen(1);
    writer.WriteTo(project);
  }

  bool Shows(const std::string& name, const Box& b, uint32_t colour, bool shown = true, int timeoutMs = 20000) {
    return Watch(name, timeoutMs, [&](const Picture& p) { return (Share(p, b, colour) > 0.9) == shown; });
  }
};

}  // namespace

TEST_F(KdxKeyboard, TypedValuesAreWrittenWithinTheirLimits) {
  Start();
  ASSERT_TRUE(Shows("start", kFieldA, kWhite, true, 60000)) << process->Stderr() << Log();
  ASSERT_TRUE(Shows("no-keyboard", KeyboardNextTo(kFieldA), kGreen, false));

  // 12.5 on a value with two decimals is the integer 1250.
  Click(kFieldA);
  ASSERT_TRUE(Shows("keyboard-a", KeyboardNextTo(kFieldA), kGreen)) << Log();
  Type("1 2 period 5 Return");
  EXPECT_TRUE(PlcGets("Amount", 1250)) << plc.Record() << Log();
  EXPECT_TRUE(Shows("closed-a", KeyboardNextTo(kFieldA), kGreen, false));

  // Above the limit of 100: the limit is shown and the keyboard stays; the
  // next Return writes it.
  Click(kFieldB);
  ASSERT_TRUE(Shows("keyboard-b", KeyboardNextTo(kFieldB), kGreen)) << Log();
  Type("1 5 0 Return");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_TRUE(Shows("still-open", KeyboardNextTo(kFieldB), kGreen));
  EXPECT_NE(100, plc.LastWrite("Level"));
  Type("Return");
  EXPECT_TRUE(PlcGets("Level", 100)) << plc.Record() << Log();
  EXPECT_TRUE(Shows("closed-b", KeyboardNextTo(kFieldB), kGreen, false));

  // Escape closes without a write.
  Click(kFieldA);
  ASSERT_TRUE(Shows("keyboard-again", KeyboardNextTo(kFieldA), kGreen)) << Log();
  Type("7 Escape");
  EXPECT_TRUE(Shows("escaped", KeyboardNextTo(kFieldA), kGreen, false));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(1250, plc.LastWrite("Amount")) << plc.Record();
}

namespace {

// The keyboard screen with its display keys, one under the other: the
// lower limit, the upper limit and the input.
const Box kLowKey{0, 0, 200, 50}, kHighKey{0, 50, 200, 100}, kInputKey{0, 100, 200, 150};

Box On(const Box& keyboard, const Box& key) {
  return {keyboard.left + key.left, keyboard.top + key.top, keyboard.left + key.right, keyboard.top + key.bottom};
}

// The dark (text) pixels of a key's face: how many, and how wide they run.
struct Ink {
  int count = 0, left = 1 << 20, right = -1;
  int Width() const { return right < left ? 0 : right - left + 1; }
};
Ink InkOf(const Picture& p, const Box& b) {
  Ink ink;
  for (int y = b.top + 4; y < b.bottom - 4; ++y)
    for (int x = b.left + 4; x < b.right - 4; ++x)
      if (AppTest::Near(p.At(x, y), 0x000000, 80)) {
        ++ink.count;
        ink.left = std::min(ink.left, x), ink.right = std::max(ink.right, x);
      }
  return ink;
}

class KdxKeyboardKeys : public KdxKeyboard {
 protected:
  void WriteProject() override {
    std::vector<ItemSpec> keys;
    uint32_t index = 1;
    for (const auto& key : {std::make_pair(uint16_t(1183), kLowKey), std::make_pair(uint16_t(1184), kHighKey),
                            std::make_pair(uint16_t(1185), kInputKey)}) {
      ItemSpec item;
      item.typeId = 2000;
      item.index = index++;
      item.left = int16_t(key.second.left), item.top = int16_t(key.second.top);
      item.right = int16_t(key.second.right), item.bottom = int16_t(key.second.bottom);
      item.touch = 0x21;  // a key with a text per state
      item.appearanceKind = 0;
      item.record = Fixtures::KeyButtonRecord(key.first, 1, 1, 0, 0, 1);
      item.appearance = {Style(kWhite)};
      keys.push_back(item);
    }
    WriteWithKeyboard(keys);
  }
};

}  // namespace

TEST_F(KdxKeyboardKeys, TheKeysShowTheFieldsLimitsAndTheInput) {
  Start();
  ASSERT_TRUE(Shows("start", kFieldA, kWhite, true, 60000)) << process->Stderr() << Log();

  // Field A: 0 .. 1000.00; field B: 0 .. 1.00, in the fields' format.
  Click(kFieldA);
  const Box a = KeyboardNextTo(kFieldA), b = KeyboardNextTo(kFieldB);
  Ink lowA, highA, inputA;
  ASSERT_TRUE(Watch("limits-a", 20000, [&](const Picture& p) {
    lowA = InkOf(p, On(a, kLowKey)), highA = InkOf(p, On(a, kHighKey)), inputA = InkOf(p, On(a, kInputKey));
    return lowA.count > 20 && highA.count > 20 && inputA.count > 20;
  })) << Log();
  // The input key follows the typing.
  Type("1 2 period 5");
  EXPECT_TRUE(Watch("typed", 20000, [&](const Picture& p) {
    const Ink typed = InkOf(p, On(a, kInputKey));
    return typed.count != inputA.count || typed.Width() != inputA.Width();
  })) << Log();
  Type("Return");
  EXPECT_TRUE(PlcGets("Amount", 1250)) << plc.Record() << Log();

  Click(kFieldB);
  Ink highB;
  ASSERT_TRUE(Watch("limits-b", 20000, [&](const Picture& p) {
    highB = InkOf(p, On(b, kHighKey));
    return highB.count > 20 && InkOf(p, On(b, kLowKey)).count > 20;
  })) << Log();
  // "1000.00" runs wider than "1.00".
  EXPECT_GT(highA.Width(), highB.Width() + 15) << highA.Width() << " " << highB.Width();
  Type("Escape");
}
