// What an operator reads off the demo plant's views, on a private display
// with real clicks: the alarm list's rows carry their time, state and text,
// an acknowledged alarm looks different from an open one and the history
// shows the alarm's coming, acknowledgement and going as rows of their own;
// the trend carries the numbers of its value scale, the times of its time
// axis and a legend with the curves' names; the recipe, parameter and
// process screens label what they show.
#include "KdxOnDisplay.h"

#include "tests/fixtures/DemoPlant.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using AppTest::DarkPixels;
using AppTest::Near;
using Fixtures::Box;
using L = Fixtures::DemoPlantLayout;
using Picture = Fixtures::VirtualDisplay::Picture;

const std::uint32_t kWhite = 0xFFFFFF;
const int kAlarmLine = 24;

class KdxDemoPlantViews : public AppTest::KdxOnDisplay {
protected:
    KdxDemoPlantViews() : AppTest::KdxOnDisplay("KdxDemoPlantViews") {}

    void WriteProject() override {
        // The plant at speed: the pump fills the tank in about five seconds,
        // which empties as fast without it.
        Fixtures::DemoPlantOptions options;
        options.fillRate = 20;
        options.drainRate = 20;
        options.temperatureLag = 1;
        options.updateCycle = 20;
        options.commLines = {"ControlFile=" + plc.controlFile, "RecordFile=" + plc.recordFile};
        Fixtures::MakeDemoPlant(project, options);
    }

    bool Open(std::uint16_t screen, const std::string& name) {
        const std::size_t before = Count(name + "\t");
        Click(L::NavigationButton(screen));
        return AppTest::WaitFor(20000, [&] { return Count(name + "\t") > before; });
    }
    std::size_t Count(const std::string& text) const {
        const std::string log = Log();
        std::size_t n = 0;
        for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
        return n;
    }

    // Row i of the alarm list (inside its frame).
    static Box AlarmRow(int i) {
        const int top = L::kAlarmList.top + 2 + i * kAlarmLine;
        return {L::kAlarmList.left + 2, top, L::kAlarmList.right - 2, top + kAlarmLine};
    }
    // The columns of a row: date and time, state, number, text, found as the
    // runs of ink along the row (the separators between the columns are
    // drawn over the whole list's height and are left out).
    static std::vector<Box> InkRuns(const Picture& p, const Box& row) {
        std::vector<Box> runs;
        int gap = 1000;
        for (int x = row.left + 1; x < row.right - 1; ++x) {
            bool ink = false, separator = true;
            for (int y = row.top + 2; y < row.bottom - 2; ++y) {
                const bool dark = Near(p.At(x, y), 0x000000, 90);
                ink = ink || dark;
                separator = separator && dark;
            }
            if (!ink || separator) {
                ++gap;
                continue;
            }
            if (!runs.empty() && gap < 7)
                runs.back().right = x + 1;
            else
                runs.push_back(Box{x, row.top, x + 1, row.bottom});
            gap = 0;
        }
        return runs;
    }
    // The pixels of a box as dark or not, to compare two boxes' texts.
    static std::vector<bool> Ink(const Picture& p, const Box& b) {
        std::vector<bool> ink;
        for (int y = b.top; y < b.bottom; ++y)
            for (int x = b.left; x < b.right; ++x) ink.push_back(Near(p.At(x, y), 0x000000, 90));
        return ink;
    }
    // The first row of the box with ink in it.
    static int InkTop(const Picture& p, const Box& b) {
        for (int y = b.top; y < b.bottom; ++y)
            for (int x = b.left; x < b.right; ++x)
                if (Near(p.At(x, y), 0x000000, 90)) return y;
        return -1;
    }
};

}  // namespace

TEST_F(KdxDemoPlantViews, AnAcknowledgedAlarmLooksDifferentAndTheHistoryShowsEachOfItsEvents) {
    Start();
    ASSERT_TRUE(WaitForFirstScreen()) << process->Stderr() << Log();
    ASSERT_TRUE(Open(L::ProcessScreen, "Process")) << Log();
    Click(L::kPump);
    ASSERT_TRUE(PlcGets("Pump", 1)) << plc.Record();

    // The alarm comes: a red row with its date and time, its state, its
    // number and its text, all on one line.
    ASSERT_TRUE(Open(L::AlarmScreen, "Alarms")) << Log();
    Picture came;
    ASSERT_TRUE(Watch("came", 20000, [&](const Picture& p) {
        came = p;
        return Near(p.At(AlarmRow(0).right - 30, AlarmRow(0).Y()), L::kAlarmRow) && InkRuns(p, AlarmRow(0)).size() >= 4;
    })) << Log();
    const std::vector<Box> columns = InkRuns(came, AlarmRow(0));
    ASSERT_GE(columns.size(), 4u);
    // "DD.MM.YY hh:mm:ss" is the widest of the short columns.
    EXPECT_GT(columns[0].right - columns[0].left, 100);
    // The digits stand on the text's line: their tops level with the top of
    // the text's capital "T".
    const Box capital{columns.back().left, columns.back().top, columns.back().left + 6, columns.back().bottom};
    for (std::size_t i = 0; i + 1 < columns.size(); ++i)
        EXPECT_EQ(InkTop(came, capital), InkTop(came, columns[i])) << "column " << i;

    // Acknowledged while the level is still high: the row takes the
    // acknowledged look, its state changes, its time stays the same width.
    Click(L::kAcknowledge);
    Picture acknowledged;
    EXPECT_TRUE(Watch("acknowledged", 20000, [&](const Picture& p) {
        acknowledged = p;
        return Near(p.At(AlarmRow(0).right - 30, AlarmRow(0).Y()), L::kAcknowledgedRow);
    })) << Log();
    EXPECT_NE(Ink(came, AlarmRow(0)), Ink(acknowledged, AlarmRow(0)));

    // The pump off: the level falls, the alarm goes.
    ASSERT_TRUE(Open(L::ProcessScreen, "Process")) << Log();
    Click(L::kPump);
    ASSERT_TRUE(PlcGets("Pump", 0)) << plc.Record();
    EXPECT_TRUE(Watch("level-normal", 20000, [&](const Picture& p) {
        return Near(p.At(L::kLevelState.X(), L::kLevelState.top + 8), L::kPumpOn);
    })) << Log();

    // The history: came, acknowledged and went, each a row of its own with
    // its time, the three states each drawn differently.
    ASSERT_TRUE(Open(L::AlarmScreen, "Alarms")) << Log();
    Click(L::kHistory);
    Picture history;
    EXPECT_TRUE(Watch("history", 20000, [&](const Picture& p) {
        history = p;
        for (int i = 0; i < 3; ++i)
            if (InkRuns(p, AlarmRow(i)).size() < 4) return false;
        return true;
    })) << Log();
    std::vector<std::vector<bool>> states;
    for (int i = 0; i < 3; ++i) {
        const std::vector<Box> runs = InkRuns(history, AlarmRow(i));
        ASSERT_GE(runs.size(), 4u) << "row " << i;
        EXPECT_GT(runs[0].right - runs[0].left, 100) << "row " << i;
        // The state column of the row (the same place in each row).
        states.push_back(Ink(history, Box{columns[1].left - 2, AlarmRow(i).top, columns[1].right + 2, AlarmRow(i).bottom}));
    }
    EXPECT_NE(states[0], states[1]);
    EXPECT_NE(states[1], states[2]);
    EXPECT_NE(states[0], states[2]);
}

TEST_F(KdxDemoPlantViews, TheTrendShowsItsScaleItsTimesAndItsCurvesNames) {
    Start();
    ASSERT_TRUE(WaitForFirstScreen()) << process->Stderr() << Log();
    ASSERT_TRUE(Open(L::TrendScreen, "Trend")) << Log();
    // The value scale's numbers left of the plot, the times below it.
    const Box scale{L::kTrend.left, L::kTrend.top, L::kTrend.left + 44, L::kTrend.bottom - 20};
    const Box times{L::kTrend.left, L::kTrend.bottom - 22, L::kTrend.right, L::kTrend.bottom};
    Picture first;
    EXPECT_TRUE(Watch("scale", 20000, [&](const Picture& p) {
        first = p;
        return DarkPixels(p, scale) > 150 && DarkPixels(p, times) > 150;
    })) << Log();
    // Six numbers of the scale (0 to 100 by 20), one above the other.
    EXPECT_GE(AppTest::InkRows(first, scale).size(), 6u);
    // The times move on with the clock.
    EXPECT_TRUE(Watch("times-move", 20000, [&](const Picture& p) { return Ink(p, times) != Ink(first, times); }));
    // The legend: each curve's colour beside a name.
    const Box legend = L::kTrendLegend;
    EXPECT_TRUE(Watch("legend", 20000, [&](const Picture& p) {
        const Box level = AppTest::BoundsOf(p, legend, L::kLevelCurve, 30);
        const Box temperature = AppTest::BoundsOf(p, legend, L::kTemperatureCurve, 30);
        if (AppTest::IsEmpty(level) || AppTest::IsEmpty(temperature) || temperature.top < level.bottom) return false;
        // A name right of each colour's sample.
        const Box levelName{level.right, level.top - 8, legend.right, level.bottom + 8};
        const Box temperatureName{temperature.right, temperature.top - 8, legend.right, temperature.bottom + 8};
        return DarkPixels(p, levelName) > 40 && DarkPixels(p, temperatureName) > 40;
    })) << Log();
}

TEST_F(KdxDemoPlantViews, AProductSavedWithTheNewSetpointLoadsItBack) {
    Start();
    ASSERT_TRUE(WaitForFirstScreen()) << process->Stderr() << Log();
    // The setpoint typed on the numeric keyboard.
    ASSERT_TRUE(Open(L::ProcessScreen, "Process")) << Log();
    Click(L::kSetpointField);
    ASSERT_TRUE(Watch("keyboard", 20000, [&](const Picture& p) {
        int ground = 0;
        for (int y = 0; y < L::kHeight; y += 2)
            for (int x = 0; x < L::kWidth; x += 2)
                if (Near(p.At(x, y), L::kKeyboardGround, 8)) ++ground;
        return ground > 300;
    })) << Log();
    Type("5 5 Return");
    ASSERT_TRUE(PlcGets("Setpoint", 55)) << plc.Record() << Log();

    // The recipe screen shows it; "Butter" (the third product, 30) keeps it.
    ASSERT_TRUE(Open(L::RecipeScreen, "Recipes")) << Log();
    Picture at55;
    ASSERT_TRUE(Watch("setpoint-55", 20000, [&](const Picture& p) {
        at55 = p;
        return DarkPixels(p, L::kRecipeSetpoint) > 20;
    }));
    const auto row = [](int i) { return L::kRecipes.top + i * L::kRecipeRow + L::kRecipeRow / 2; };
    ClickAt(L::kRecipes.X(), row(2));
    Click(L::kSaveRecipe);
    // Another product loaded: its setpoint reaches the PLC and the screen.
    ClickAt(L::kRecipes.X(), row(1));
    Click(L::kLoad);
    ASSERT_TRUE(PlcGets("Setpoint", 65)) << plc.Record() << Log();
    EXPECT_TRUE(Watch("setpoint-65", 20000, [&](const Picture& p) {
        return Ink(p, L::kRecipeSetpoint) != Ink(at55, L::kRecipeSetpoint);
    }));
    // "Butter" loads what it was saved with.
    const std::size_t writes = plc.Record().size();
    ClickAt(L::kRecipes.X(), row(2));
    Click(L::kLoad);
    EXPECT_TRUE(AppTest::WaitFor(20000, [&] {
        return plc.Record().find("write Setpoint=55\n", writes) != std::string::npos;
    })) << plc.Record() << Log();
    EXPECT_TRUE(Watch("setpoint-55-again", 20000, [&](const Picture& p) {
        return Ink(p, L::kRecipeSetpoint) == Ink(at55, L::kRecipeSetpoint);
    }));
}

TEST_F(KdxDemoPlantViews, TheProcessScreenNamesItsUnitsAndItsScales) {
    Start();
    ASSERT_TRUE(WaitForFirstScreen()) << process->Stderr() << Log();
    ASSERT_TRUE(Open(L::ProcessScreen, "Process")) << Log();
    EXPECT_TRUE(Watch("units", 20000, [&](const Picture& p) {
        if (DarkPixels(p, L::kGaugeTitle) < 60 || DarkPixels(p, L::kTemperatureUnit) < 15 ||
            DarkPixels(p, L::kLevelUnit) < 10)
            return false;
        // Five numbers under the slider, each at its place.
        for (int value = 0; value <= 100; value += 25) {
            const Box b = L::SliderScaleLabel(value);
            if (DarkPixels(p, Box{b.left - 4, b.top - 4, b.right + 4, b.bottom + 4}) < 8) return false;
        }
        return true;
    })) << Log();
}
