// kdx on a private virtual display with a generated project whose start
// screen holds bargraphs: the PLC changes their tags and the bars follow,
// coloured by the zone of the value against the tag's limits.
#include "AppTestSupport.h"
#include "KdxPlc.h"
#include "KdxProcess.h"

#include "tests/fixtures/ProjectWriter.h"
#include "tests/fixtures/ScreenWriter.h"
#include "tests/fixtures/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace {

using Picture = Fixtures::VirtualDisplay::Picture;
using Fixtures::ItemSpec;

const int kWidth = 800, kHeight = 480;
const uint32_t kWhite = 0xFFFFFF, kRed = 0xE00000, kGreen = 0x00C000, kBlue = 0x0000E0, kBlack = 0x000000;

struct Box {
    int left, top, right, bottom;
    int X() const { return (left + right) / 2; }
    int Y() const { return (top + bottom) / 2; }
    // The point a share of the way along (0 left/bottom .. 1 right/top).
    int Up(double share) const { return bottom - int(share * (bottom - top)); }
    int Across(double share) const { return left + int(share * (right - left)); }
};
const Box kLevel{60, 60, 120, 360}, kSpeed{200, 60, 600, 140};

ItemSpec Bargraph(uint32_t index, const Box& box, const Fixtures::BargraphSpec& spec) {
    ItemSpec item;
    item.typeId = 1006;
    item.index = index;
    item.left = int16_t(box.left), item.top = int16_t(box.top);
    item.right = int16_t(box.right), item.bottom = int16_t(box.bottom);
    item.frameKind = 0;
    item.record = Fixtures::BargraphRecord(spec);
    return item;
}

bool Near(uint32_t a, uint32_t b, int tolerance = 40) {
    for (int shift = 0; shift < 24; shift += 8) {
        const int d = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
        if (d > tolerance || d < -tolerance) return false;
    }
    return true;
}

class KdxValueControls : public ::testing::Test, protected AppTest::KdxDirs {
protected:
    KdxValueControls() : AppTest::KdxDirs("kaveno-value"), plc(work) {}
    void SetUp() override {
        if (!Fixtures::VirtualDisplay::Available()) GTEST_SKIP() << "Xvfb missing";
        display.reset(new Fixtures::VirtualDisplay);
        ASSERT_TRUE(display->Ok()) << "no virtual display";
        logPath = work + "/kdx.log";
        WriteProject();
    }
    void TearDown() override {
        AppTest::EndProcess(process);
        display.reset();
    }

    void WriteProject() {
        Fixtures::ProjectWriter writer = plc.Project("value", {"Value.Level=50", "Value.Speed=0"});
        Fixtures::TagSpec level = Fixtures::SpecOf(Fixtures::CodeInt32);
        level.limits.none = false;
        level.limits.upper = Fixtures::Limit::Value(1000);
        level.limits.upperDisplay = Fixtures::Limit::Value(90);
        level.limits.lowerDisplay = Fixtures::Limit::Value(10);
        level.limits.lower = Fixtures::Limit::Value(-1000);
        const uint32_t levelTag = writer.AddCommTag(0, "Level", level);
        const uint32_t speedTag = writer.AddCommTag(0, "Speed", Fixtures::SpecOf(Fixtures::CodeInt16));

        Fixtures::BargraphSpec upwards;
        upwards.tag = levelTag;
        upwards.above = 0xFF000000u | kRed, upwards.normal = 0xFF000000u | kGreen;
        upwards.below = 0xFF000000u | kBlue;
        Fixtures::BargraphSpec across = upwards;
        across.tag = speedTag;
        across.direction = 2, across.scale = 2, across.divisions = 4, across.line = 0xFF000000u | kBlack;
        across.minimum = uint64_t(int64_t(-100)), across.origin = 0, across.maximum = 100;

        Fixtures::ScreenSpec one;
        one.kind = 5;
        one.name = "Bars";
        one.items.push_back(Bargraph(1, kLevel, upwards));
        one.items.push_back(Bargraph(2, kSpeed, across));
        writer.AddScreenFile(1, "Bars_1.kvs", Fixtures::BuildScreenFile(one), 0, 0);
        writer.SetStartScreen(1);
        writer.WriteTo(project);
    }

    void Start() {
        std::vector<std::string> shown = env;
        shown.push_back("DISPLAY=" + display->Name());
        shown.push_back("SDL_VIDEODRIVER=x11");
        process.reset(new AppTest::KdxProcess({"-project", project, "-debug", "Debug4", "-dbglogpath", logPath},
                                              work, shown));
    }
    std::string Log() const { return AppTest::ReadFile(logPath); }

    // Waits until every point shows its colour; keeps a screenshot if not.
    bool Shows(const std::string& name, const std::vector<std::pair<std::pair<int, int>, uint32_t>>& points,
               int timeoutMs = 20000) {
        Picture last;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        do {
            last = display->Capture(0, 0, kWidth, kHeight);
            bool all = true;
            for (const auto& p : points) all = all && Near(last.At(p.first.first, p.first.second), p.second);
            if (all) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        } while (std::chrono::steady_clock::now() < end);
        const std::string path = ::testing::TempDir() + "KdxValueControls-" + name + ".png";
        if (Fixtures::SavePng(last, path)) ADD_FAILURE() << "screenshot kept: " << path;
        return false;
    }

    std::unique_ptr<Fixtures::VirtualDisplay> display;
    std::unique_ptr<AppTest::KdxProcess> process;
    AppTest::PlcFiles plc;
    std::string logPath;
};

}  // namespace

TEST_F(KdxValueControls, PlcChangesMoveTheBarsAndTheirZoneColours) {
    Start();
    const int x = kLevel.X(), y = kSpeed.top + 20;
    // Level 50 of 0..100: the lower half green, the upper half background.
    ASSERT_TRUE(Shows("level-50", {{{x, kLevel.Up(0.25)}, kGreen}, {{x, kLevel.Up(0.75)}, kWhite}}, 60000))
        << process->Stderr() << Log();
    // Speed 0 on -100..100 from the origin 0: no bar either side.
    EXPECT_TRUE(Shows("speed-0", {{{kSpeed.Across(0.375), y}, kWhite}, {{kSpeed.Across(0.625), y}, kWhite}}));

    ASSERT_TRUE(plc.Writes("Level=95\nSpeed=50\n"));
    EXPECT_TRUE(Shows("level-above", {{{x, kLevel.Up(0.25)}, kRed}, {{x, kLevel.Up(0.9)}, kRed}}));
    EXPECT_TRUE(Shows("speed-right", {{{kSpeed.Across(0.625), y}, kGreen}, {{kSpeed.Across(0.375), y}, kWhite},
                                      {{kSpeed.Across(0.8), y}, kWhite}}));

    ASSERT_TRUE(plc.Writes("Level=5\nSpeed=-50\n"));
    EXPECT_TRUE(Shows("level-below", {{{x, kLevel.bottom - 5}, kBlue}, {{x, kLevel.Up(0.25)}, kWhite}}));
    EXPECT_TRUE(Shows("speed-left", {{{kSpeed.Across(0.375), y}, kGreen}, {{kSpeed.Across(0.625), y}, kWhite}}));
    // The scale below the bar: its base line 10 pixels above the bottom.
    const Picture p = display->Capture(0, 0, kWidth, kHeight);
    int dark = 0;
    for (int yy = kSpeed.bottom - 14; yy < kSpeed.bottom; ++yy)
        if (Near(p.At(kSpeed.X() + 7, yy), kBlack, 60)) ++dark;
    EXPECT_GE(dark, 1) << "no scale base line";
}
