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
    ItemSpec item;
    item.typeId = 1005;
    item.index = index;
    item.left = int16_t(box.left), item.top = int16_t(box.top);
    item.right = int16_t(box.right), item.bottom = int16_t(box.bottom);
    item.frameKind = 4;
    item.touch = 1;
    item.record = Fixtures::ValueFieldRecord(tag, 0, 0, 0, 0);  // input settings 0, conversion group 0
    item.appearance = {Style(kWhite), Style(kWhite), Style(kWhite)};
    return item;
}

using AppTest::Share;

class KdxKeyboard : public AppTest::KdxOnDisplay {
protected:
    KdxKeyboard() : AppTest::KdxOnDisplay("KdxKeyboard") {}

    void WriteProject() override {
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

        // The keyboard screen: a green area the size of the keyboard.
        Fixtures::ScreenSpec keyboard;
        keyboard.kind = 22;
        keyboard.left = 0, keyboard.top = 0, keyboard.right = 200, keyboard.bottom = 150;
        keyboard.name = "Numbers";
        ItemSpec area;
        area.typeId = 3;
        area.index = 1;
        area.left = 0, area.top = 0, area.right = 200, area.bottom = 150;
        area.record = Fixtures::ShapeRecord(0xFF000000u | kGreen, 0xFF000000u | kGreen, 1);
        keyboard.items.push_back(area);

        writer.AddScreenFile(1, "Fields_1.kvs", Fixtures::BuildScreenFile(screen), 0, 0);
        writer.AddScreenFile(65009, "Numbers_65009.kvs", Fixtures::BuildScreenFile(keyboard), 0, 0);
        writer.SetStartScreen(1);
        writer.WriteTo(project);
    }

    void Type(const std::string& keys) { ASSERT_EQ(0, Xdotool("key --delay 60 " + keys)); }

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
