// Help screens in the real kdx on a private display: a help button opens
// the screen's help screen, whose help control shows the screen's first
// help text on its background; a touch on it closes the help. A help
// button for a screen without help information opens an empty help and
// says so.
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

const uint32_t kWhite = 0xFFFFFF, kGrey = 0x808080, kBlue = 0x2040C0;
const Box kHelpButton{20, 20, 180, 70}, kNoInfoButton{220, 20, 380, 70};
const Box kHelp{100, 100, 500, 300};
// The lower part of the help control, below its text.
const Box kHelpLower{110, 240, 490, 290};
const Box kHelpUpper{105, 103, 495, 140};

ItemSpec At(uint16_t type, uint32_t index, const Box& box, Bytes record, std::vector<Bytes> looks) {
    ItemSpec item;
    item.typeId = type;
    item.index = index;
    item.left = int16_t(box.left), item.top = int16_t(box.top);
    item.right = int16_t(box.right), item.bottom = int16_t(box.bottom);
    item.frameKind = 4;
    item.touch = 1;
    item.appearanceKind = 0;
    item.record = std::move(record);
    item.appearance = std::move(looks);
    return item;
}

// The help control's record: the help kind (0: the screen's first help
// text), then its text style.
Bytes HelpRecord(uint16_t kind, uint32_t background) {
    Bytes record = {uint8_t(kind), uint8_t(kind >> 8), 0, 0};
    const Bytes style = AppTest::BackgroundStyle(background);
    record.insert(record.end(), style.begin(), style.end());
    return record;
}

class KdxHelpScreen : public AppTest::KdxOnDisplay {
protected:
    KdxHelpScreen() : AppTest::KdxOnDisplay("KdxHelpScreen") {}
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
            At(1012, 1, kHelpButton, Fixtures::HelpButtonRecord(0), {AppTest::BackgroundStyle(kGrey)}));
        screen.items.push_back(
            At(1012, 2, kNoInfoButton, Fixtures::HelpButtonRecord(7), {AppTest::BackgroundStyle(kGrey)}));
        Fixtures::ScreenSpec help;
        help.kind = 33;
        help.name = "Help";
        help.left = 0, help.top = 0, help.right = 800, help.bottom = 480;
        help.items.push_back(At(1013, 1, kHelp, HelpRecord(0, kBlue), {}));
        writer.AddScreenFile(1, "Main_1.kvs", Fixtures::BuildScreenFile(screen), 0, 0);
        writer.AddScreenFile(40, "Help_40.kvs", Fixtures::BuildScreenFile(help), 0, 0);
        writer.SetStartScreen(1);
        writer.WriteTo(project);
    }
    bool Shows(const std::string& name, const Box& b, uint32_t colour, double share = 0.85, int timeoutMs = 30000) {
        return Watch(name, timeoutMs, [&](const Picture& p) { return AppTest::Share(p, b, colour, 0) > share; });
    }
};

}  // namespace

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

    // No help information for screen index 7: the help stays empty.
    Click(kNoInfoButton);
    EXPECT_TRUE(Logged("No valid information for help screen found!")) << Log();
    EXPECT_TRUE(Shows("empty", kHelpLower, kWhite));
}
