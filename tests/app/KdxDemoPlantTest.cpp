// kdx on the demo plant (the project scripts/demo shows), on a private
// display with real clicks and keys, its simulated PLC running the plant
// fast: every screen of the plant loads without a system message, also
// after the language key chose German; the pump
// switched on fills the tank (its bargraph rises), the trend draws the
// rising level, the high-level alarm comes by itself and a key acknowledges
// it (the history shows it); a setpoint typed on the numeric keyboard and a product recipe loaded
// reach the PLC; the drain key acts only for the service user; the pump
// switched on stays on while the operator looks at other screens.
#include "KdxOnDemoPlant.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using AppTest::KeyboardShown;
using AppTest::LiquidTop;
using AppTest::Near;
using AppTest::Share;
using Fixtures::Box;
using L = Fixtures::DemoPlantLayout;
using Picture = Fixtures::VirtualDisplay::Picture;

const uint32_t kWhite = 0xFFFFFF;

class KdxDemoPlant : public AppTest::KdxOnDemoPlant {
 protected:
  KdxDemoPlant() : AppTest::KdxOnDemoPlant("KdxDemoPlant") {}

  bool PlcGetsText(const std::string& address, const std::string& text) {
    return AppTest::WaitFor(
        20000, [&] { return plc.Record().find("write " + address + "=" + text + "\n") != std::string::npos; });
  }
};

}  // namespace

TEST_F(KdxDemoPlant, EveryScreenLoadsWithoutASystemMessage) {
  Start();
  ASSERT_TRUE(WaitForFirstScreen()) << process->Stderr() << Log();
  const struct {
    std::uint16_t id;
    const char* name;
  } screens[] = {{L::ProcessScreen, "Process"}, {L::TrendScreen, "Trend"},          {L::AlarmScreen, "Alarms"},
                 {L::RecipeScreen, "Recipes"},  {L::ParameterScreen, "Parameters"}, {L::UserScreen, "Users"},
                 {L::StartScreen, "Start"}};
  for (const auto& screen : screens) {
    SCOPED_TRACE(screen.name);
    EXPECT_TRUE(Open(screen.id, screen.name)) << Log();
    // The screen's own button in the navigation bar shows it selected.
    EXPECT_TRUE(Watch(std::string("selected-") + screen.name, 20000, [&](const Picture& p) {
      const Box b = L::NavigationButton(screen.id);
      return Near(p.At(b.left + 8, b.top + 8), 0x7FA7CF);
    }));
  }
  // The language key: the German texts.
  Click(L::kGerman);
  EXPECT_TRUE(Logged("Language 1 from " + project + "appl/lang/plant_01.xml")) << Log();
  EXPECT_TRUE(Open(L::ProcessScreen, "Process")) << Log();
  EXPECT_EQ(0u, Count("SysMsg")) << Log();
  EXPECT_EQ(std::string::npos, process->Stderr().find("rror")) << process->Stderr();
}

TEST_F(KdxDemoPlant, AnOperatorRunsThePlant) {
  Start();
  ASSERT_TRUE(WaitForFirstScreen()) << process->Stderr() << Log();
  ASSERT_TRUE(Open(L::ProcessScreen, "Process")) << Log();

  // The tank empty (it drains while the pump stands).
  int startTop = 0;
  ASSERT_TRUE(Watch("tank-empty", 20000, [&](const Picture& p) {
    startTop = LiquidTop(p);
    return startTop > L::kTank.bottom - 10 && Near(p.At(L::kTank.X(), L::kTank.Y()), kWhite);
  })) << Log();

  // Before a login the drain key does nothing.
  Click(L::kDrain);

  // Pump on: the level rises, over several pictures, to the top.
  Click(L::kPump);
  EXPECT_TRUE(PlcGets("Pump", 1)) << plc.Record();
  int lastTop = startTop, rises = 0;
  EXPECT_TRUE(Watch("tank-rising", 20000,
                    [&](const Picture& p) {
                      const int top = LiquidTop(p);
                      if (top < lastTop - 5) ++rises, lastTop = top;
                      return rises >= 3 && top < L::kTank.top + 10;
                    }))
      << rises << " " << lastTop;
  EXPECT_EQ(std::string::npos, plc.Record().find("write Valve=")) << plc.Record();

  // The trend: the level's curve runs from low on the left to high on
  // the right.
  ASSERT_TRUE(Open(L::TrendScreen, "Trend")) << Log();
  EXPECT_TRUE(Watch("trend-rising", 20000, [&](const Picture& p) {
    int left = 1 << 20, right = -1, leftY = 0, rightY = 0;
    for (int x = L::kTrend.left; x < L::kTrend.right; ++x)
      for (int y = L::kTrend.top; y < L::kTrend.bottom; ++y)
        if (Near(p.At(x, y), L::kLevelCurve, 30)) {
          if (x < left) left = x, leftY = y;
          if (x > right) right = x, rightY = y;
          break;
        }
    return right - left > 20 && leftY - rightY > 100;
  }));

  // The alarm came by itself.
  ASSERT_TRUE(Open(L::AlarmScreen, "Alarms")) << Log();
  const int firstRow = L::kAlarmList.top + 12, blankX = L::kAlarmList.right - 30;
  EXPECT_TRUE(Watch("alarm", 20000, [&](const Picture& p) { return Near(p.At(blankX, firstRow), L::kAlarmRow); }))
      << Log() << plc.Record();
  // A recipe: the second product's setpoint reaches the PLC.
  ASSERT_TRUE(Open(L::RecipeScreen, "Recipes")) << Log();
  ClickAt(L::kRecipes.X(), L::kRecipes.top + L::kRecipeRow + L::kRecipeRow / 2);
  Click(L::kLoad);
  EXPECT_TRUE(PlcGets("Setpoint", 65)) << plc.Record() << Log();

  // The setpoint typed on the numeric keyboard.
  ASSERT_TRUE(Open(L::ProcessScreen, "Process")) << Log();
  Click(L::kSetpointField);
  EXPECT_TRUE(Watch("keyboard", 20000, [&](const Picture& p) { return KeyboardShown(p); })) << Log();
  Type("5 5 Return");
  EXPECT_TRUE(PlcGets("Setpoint", 55)) << plc.Record() << Log();

  // The operator may not drain; the service user may.
  ASSERT_TRUE(Open(L::UserScreen, "Users")) << Log();
  Click(L::kLoginOperator);
  ASSERT_TRUE(Watch("operator-keyboard", 20000, [&](const Picture& p) { return KeyboardShown(p); })) << Log();
  Type("1 1 1 1 Return");
  EXPECT_TRUE(PlcGetsText("CurrentUser", "operator")) << plc.Record() << Log();
  ASSERT_TRUE(Open(L::ProcessScreen, "Process")) << Log();
  Click(L::kDrain);
  ASSERT_TRUE(Open(L::UserScreen, "Users")) << Log();
  Click(L::kLoginService);
  ASSERT_TRUE(Watch("service-keyboard", 20000, [&](const Picture& p) { return KeyboardShown(p); })) << Log();
  Type("2 2 2 2 Return");
  EXPECT_TRUE(PlcGetsText("CurrentUser", "service")) << plc.Record() << Log();
  EXPECT_EQ(std::string::npos, plc.Record().find("write Valve=")) << plc.Record();
  ASSERT_TRUE(Open(L::ProcessScreen, "Process")) << Log();
  Click(L::kDrain);
  EXPECT_TRUE(PlcGets("Valve", 1)) << plc.Record() << Log();
  EXPECT_TRUE(PlcGets("Pump", 0)) << plc.Record();

  // The tank empties, the alarm goes; it stays in the list until the key
  // acknowledges it.
  EXPECT_TRUE(Watch("level-normal", 20000, [&](const Picture& p) {
    return Near(p.At(L::kLevelState.X(), L::kLevelState.top + 8), L::kPumpOn);
  })) << Log();
  ASSERT_TRUE(Open(L::AlarmScreen, "Alarms")) << Log();
  EXPECT_TRUE(Watch("went", 20000, [&](const Picture& p) { return Near(p.At(blankX, firstRow), L::kAlarmRow); }));
  Click(L::kAcknowledge);
  EXPECT_TRUE(Watch("acknowledged", 20000, [&](const Picture& p) { return Near(p.At(blankX, firstRow), kWhite); }))
      << Log();
  // The history: the acknowledgement on top of the alarm's going and coming.
  Click(L::kHistory);
  EXPECT_TRUE(Watch("history", 20000, [&](const Picture& p) {
    return Near(p.At(blankX, firstRow), L::kAcknowledgedRow) && Near(p.At(blankX, firstRow + 24), L::kAlarmRow) &&
           Near(p.At(blankX, firstRow + 48), L::kAlarmRow);
  })) << Log();
}

TEST_F(KdxDemoPlant, ThePumpStaysOnWhileTheOperatorLooksAtOtherScreens) {
  Start();
  ASSERT_TRUE(WaitForFirstScreen()) << process->Stderr() << Log();
  ASSERT_TRUE(Open(L::ProcessScreen, "Process")) << Log();
  ASSERT_TRUE(Watch("tank-empty", 20000, [&](const Picture& p) {
    return LiquidTop(p) > L::kTank.bottom - 10 && Share(p, L::kPumpState, L::kOff) > 0.6;
  })) << Log();

  // Pump on: its indicator turns green, the tank starts to fill.
  Click(L::kPump);
  ASSERT_TRUE(PlcGets("Pump", 1)) << plc.Record();
  int before = 0;
  ASSERT_TRUE(Watch("pump-on", 20000, [&](const Picture& p) {
    before = LiquidTop(p);
    return Share(p, L::kPumpState, L::kPumpOn) > 0.6;
  })) << Log();

  // Two other screens, one of them the trend with its curve list, and
  // back: nobody touched the pump, so it still runs and the tank has
  // gone on filling.
  ASSERT_TRUE(Open(L::TrendScreen, "Trend")) << Log();
  ASSERT_TRUE(Open(L::AlarmScreen, "Alarms")) << Log();
  ASSERT_TRUE(Open(L::ProcessScreen, "Process")) << Log();
  EXPECT_TRUE(Watch("pump-still-on", 20000, [&](const Picture& p) {
    return Share(p, L::kPumpState, L::kPumpOn) > 0.6 && Share(p, L::kPump, L::kPumpOn) > 0.3 &&
           LiquidTop(p) < before - 20;
  })) << plc.Record();
  EXPECT_EQ(std::string::npos, plc.Record().find("write Pump=0")) << plc.Record();
}
