// The operator's input on the demo plant, on a private display with real
// clicks and keys: the values under an open keyboard keep following the PLC;
// a value outside its field's limits is refused with a message that shows
// on the panel and nothing reaches the PLC; keys the setpoint cannot take
// (a minus, a point, letters) type nothing; the password keyboard opens
// beside the login key, clear of the header and the other keys, and shows
// a mask character per typed digit; a band that closes over it, and then the
// keyboard itself, leave the picture a whole frame draws; a key refused for
// want of a user right says so; the language keys change the texts of every
// screen at once.
#include "KdxOnDemoPlant.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using AppTest::KeyboardShown;
using AppTest::Near;
using Fixtures::Box;
using L = Fixtures::DemoPlantLayout;
using Picture = Fixtures::VirtualDisplay::Picture;

const uint32_t kRed = 0xE03030;

class KdxDemoPlantInput : public AppTest::KdxOnDemoPlant {
 protected:
  KdxDemoPlantInput() : AppTest::KdxOnDemoPlant("KdxDemoPlantInput") {}

  // The dark (text) pixels in the box.
  static int Ink(const Picture& p, const Box& b) {
    int n = 0;
    for (int y = b.top; y < b.bottom; ++y)
      for (int x = b.left; x < b.right; ++x)
        if (Near(p.At(x, y), 0x000000, 100)) ++n;
    return n;
  }
  // Pixels of the box that differ between the two pictures.
  static int Changed(const Picture& a, const Picture& b, const Box& box) {
    int n = 0;
    for (int y = box.top; y < box.bottom; ++y)
      for (int x = box.left; x < box.right; ++x)
        if (!Near(a.At(x, y), b.At(x, y), 24)) ++n;
    return n;
  }
  // Once the screen has settled, its picture below the header (whose clock
  // goes on) equals the one a frame of the whole screen draws: the display
  // covers and uncovers the window, which then draws everything anew. The
  // two pictures are kept when they differ.
  bool AsAWholeFrameDrawsIt(const std::string& name) {
    AppTest::WaitFor(700, [] { return false; });
    const Picture drawn = display->Capture(0, 0, L::kWidth, L::kHeight);
    display->CoverAndUncover();
    AppTest::WaitFor(1000, [] { return false; });
    const Picture whole = display->Capture(0, 0, L::kWidth, L::kHeight);
    const int changed = Changed(whole, drawn, Box{0, 44, L::kWidth, L::kHeight});
    if (changed == 0) return true;
    const std::string base = ::testing::TempDir() + "KdxDemoPlantInput-" + name;
    Fixtures::SavePng(drawn, base + ".png");
    Fixtures::SavePng(whole, base + "-whole-frame.png");
    ADD_FAILURE() << name << ": " << changed << " pixels differ from a whole frame's; pictures kept: " << base
                  << "*.png";
    return false;
  }
  // The process screen with the setpoint's keyboard open.
  void OpenSetpointKeyboard() {
    ASSERT_TRUE(WaitForFirstScreen()) << process->Stderr() << Log();
    ASSERT_TRUE(Open(L::ProcessScreen, "Process")) << Log();
    Click(L::kSetpointField);
    ASSERT_TRUE(Watch("keyboard", 20000, [&](const Picture& p) { return KeyboardShown(p); })) << Log();
  }
};

}  // namespace

TEST_F(KdxDemoPlantInput, ValuesUnderAnOpenKeyboardKeepFollowingThePlc) {
  Start();
  OpenSetpointKeyboard();
  const Picture before = display->Capture(0, 0, L::kWidth, L::kHeight);
  ASSERT_TRUE(Near(before.At(L::kLevelState.X(), L::kLevelState.top + 8), L::kPumpOn)) << "level normal at first";

  // The PLC's program starts the pump and raises the heater's setpoint:
  // the level and the temperature rise while the keyboard stays open.
  ASSERT_TRUE(plc.Writes("Pump=1\nSetpoint=95\n"));
  EXPECT_TRUE(Watch("values-under-the-keyboard", 30000, [&](const Picture& p) {
    return KeyboardShown(p) && Near(p.At(L::kLevelState.X(), L::kLevelState.top + 8), kRed) &&
           Changed(before, p, L::kLevelField) > 20 && Changed(before, p, L::kTemperatureField) > 20 &&
           Changed(before, p, L::kGauge) > 100 && Changed(before, p, L::kPumpState) > 100;
  })) << Log();
}

TEST_F(KdxDemoPlantInput, AValueOutsideTheLimitsIsRefusedWithAMessageAndNothingIsWritten) {
  Start();
  OpenSetpointKeyboard();
  const Picture before = display->Capture(0, 0, L::kWidth, L::kHeight);
  Type("1 5 0 Return");
  // The message across the middle of the panel names the limits; the
  // keyboard stays open.
  const Box band{0, 226, L::kWidth, 254};
  EXPECT_TRUE(Watch("refused", 20000, [&](const Picture& p) {
    return KeyboardShown(p) && Changed(before, p, band) > band.right * (band.bottom - band.top) / 2;
  })) << Log();
  EXPECT_TRUE(Logged("The value 150 is outside its limits (0 to 100) !")) << Log();
  AppTest::WaitFor(1000, [] { return false; });
  EXPECT_EQ(std::string::npos, plc.Record().find("write Setpoint=")) << plc.Record();
}

TEST_F(KdxDemoPlantInput, KeysTheSetpointCannotTakeTypeNothing) {
  Start();
  OpenSetpointKeyboard();
  // A minus, a point, a comma and letters on a field of 0 to 100 without
  // decimals: the keyboard still shows the setpoint, which Return writes
  // back unchanged.
  Type("a minus period comma x Return");
  EXPECT_TRUE(Watch("closed", 20000, [&](const Picture& p) { return !KeyboardShown(p); })) << Log();
  EXPECT_TRUE(PlcGets("Setpoint", 40)) << plc.Record();
  EXPECT_EQ(std::string::npos, plc.Record().find("write Setpoint=0")) << plc.Record();
}

TEST_F(KdxDemoPlantInput, ThePasswordKeyboardOpensBesideItsKeyAndMasksTheDigits) {
  Start();
  ASSERT_TRUE(WaitForFirstScreen()) << process->Stderr() << Log();
  ASSERT_TRUE(Open(L::UserScreen, "Users")) << Log();
  Click(L::kLoginOperator);
  Box keyboard{};
  ASSERT_TRUE(Watch("password-keyboard", 20000, [&](const Picture& p) {
    // Below the header: the ground of a keyboard over it would show
    // there too.
    keyboard = AppTest::BoundsOf(p, Box{0, 44, L::kWidth, 420}, L::kKeyboardGround, 4);
    return !AppTest::IsEmpty(keyboard);
  })) << Log();
  // Right of the key, level with it: the header and both login keys stay
  // in sight (the ground shows between the keys, below the input row).
  EXPECT_GE(keyboard.left, L::kLoginOperator.right - 2);
  EXPECT_LE(keyboard.right, L::kLoginOperator.right + L::kKeyboardWidth + 2);
  EXPECT_GE(keyboard.top, L::kLoginOperator.top);
  EXPECT_LE(keyboard.bottom, L::kLoginOperator.top + L::kKeyboardHeight + 2);

  // The input (the top row's right half): the same mask for any digits,
  // twice as much of it for twice the digits.
  const Box input{L::kLoginOperator.right + L::kKeyboardWidth / 2 + 5, L::kLoginOperator.top + 5,
                  L::kLoginOperator.right + L::kKeyboardWidth - 5, L::kLoginOperator.top + 25};
  auto settled = [&] {
    AppTest::WaitFor(700, [] { return false; });
    return display->Capture(0, 0, L::kWidth, L::kHeight);
  };
  Type("1 2");
  const Picture two = settled();
  EXPECT_GT(Ink(two, input), 10);
  Type("BackSpace BackSpace 7 7");
  settled();
  EXPECT_TRUE(Watch("other-two-digits", 20000, [&](const Picture& p) { return Changed(two, p, input) == 0; })) << Log();
  Type("BackSpace BackSpace 1 1 1 1");
  EXPECT_TRUE(Watch("four-digits", 20000,
                    [&](const Picture& p) {
                      return Ink(p, input) > Ink(two, input) * 17 / 10 && Ink(p, input) < Ink(two, input) * 23 / 10;
                    }))
      << Ink(two, input) << " " << Log();
  Type("Return");
  EXPECT_TRUE(
      AppTest::WaitFor(20000, [&] { return plc.Record().find("write CurrentUser=operator\n") != std::string::npos; }))
      << plc.Record() << Log();
}

TEST_F(KdxDemoPlantInput, ABandClosingOverThePasswordKeyboardAndThenTheKeyboardLeaveWhatAWholeFrameDraws) {
  Start();
  ASSERT_TRUE(WaitForFirstScreen()) << process->Stderr() << Log();
  ASSERT_TRUE(Open(L::UserScreen, "Users")) << Log();
  Click(L::kLoginOperator);
  ASSERT_TRUE(Watch("password-keyboard", 20000, [&](const Picture& p) {
    return !AppTest::IsEmpty(AppTest::BoundsOf(p, Box{0, 44, L::kWidth, 420}, L::kKeyboardGround, 4));
  })) << Log();
  AppTest::WaitFor(700, [] { return false; });
  const Picture before = display->Capture(0, 0, L::kWidth, L::kHeight);
  // A wrong password: the refusal's band crosses the keyboard's lower
  // part and closes by itself, the keyboard staying open.
  Type("9 8 7 Return");
  const Box band{0, 226, L::kWidth, 254}, bandEnd{0, 226, L::kLoginOperator.left, 254};
  ASSERT_TRUE(Watch("band", 20000, [&](const Picture& p) {
    return Changed(before, p, band) > band.right * (band.bottom - band.top) / 2;
  })) << Log();
  ASSERT_TRUE(Watch("band-closed", 20000, [&](const Picture& p) { return Changed(before, p, bandEnd) == 0; })) << Log();
  // What a frame of the whole screen shows: everything below the header
  // (whose clock goes on) is the same, keys and ground under the band
  // included; and so once the keyboard has closed over the screen's keys.
  EXPECT_TRUE(AsAWholeFrameDrawsIt("band-closed")) << Log();
  Type("Escape");
  ASSERT_TRUE(Watch("keyboard-closed", 20000, [&](const Picture& p) {
    return AppTest::IsEmpty(AppTest::BoundsOf(p, Box{0, 44, L::kWidth, 420}, L::kKeyboardGround, 4));
  })) << Log();
  EXPECT_TRUE(AsAWholeFrameDrawsIt("keyboard-closed")) << Log();
}

TEST_F(KdxDemoPlantInput, DrainWithoutTheRightSaysWhyNothingHappens) {
  Start();
  ASSERT_TRUE(WaitForFirstScreen()) << process->Stderr() << Log();
  ASSERT_TRUE(Open(L::ProcessScreen, "Process")) << Log();
  const Picture before = display->Capture(0, 0, L::kWidth, L::kHeight);
  // Nobody logged in: the key stays grey, the valve shut, and the message
  // across the panel names the key.
  Click(L::kDrain);
  const Box band{0, 226, L::kWidth, 254};
  EXPECT_TRUE(Watch("drain-refused", 20000, [&](const Picture& p) {
    return Changed(before, p, band) > band.right * (band.bottom - band.top) / 2;
  })) << Log();
  EXPECT_TRUE(Logged("No user authorization for 'Drain (service)' !")) << Log();
  EXPECT_EQ(std::string::npos, plc.Record().find("write Valve=")) << plc.Record();
}

TEST_F(KdxDemoPlantInput, TheLanguageKeysChangeEveryScreensTextsAtOnce) {
  Start();
  ASSERT_TRUE(WaitForFirstScreen()) << process->Stderr() << Log();
  const struct {
    std::uint16_t id;
    const char* name;
  } screens[] = {{L::ProcessScreen, "Process"}, {L::TrendScreen, "Trend"},          {L::AlarmScreen, "Alarms"},
                 {L::RecipeScreen, "Recipes"},  {L::ParameterScreen, "Parameters"}, {L::UserScreen, "Users"},
                 {L::StartScreen, "Start"}};
  // What carries only texts of the language: the title bar and the
  // navigation bar; on the process screen also the pump's key.
  const Box title{0, 0, L::kWidth, 44}, navigation{0, 428, L::kWidth, 474};
  auto texts = [&](const Picture& p, const Picture& q, std::uint16_t id) {
    int changed = Changed(p, q, title) + Changed(p, q, navigation);
    if (id == L::ProcessScreen) changed += Changed(p, q, L::kPump);
    return changed;
  };
  auto shown = [&](std::uint16_t) {
    AppTest::WaitFor(500, [] { return false; });
    return display->Capture(0, 0, L::kWidth, L::kHeight);
  };
  std::vector<Picture> english;
  for (const auto& screen : screens) {
    ASSERT_TRUE(Open(screen.id, screen.name)) << Log();
    english.push_back(shown(screen.id));
  }
  // German on every screen, without a restart, from the first on.
  Click(L::kGerman);
  EXPECT_TRUE(Watch("german-start", 20000, [&](const Picture& p) { return texts(english.back(), p, 0) > 500; }))
      << Log();
  for (std::size_t i = 0; i < english.size(); ++i) {
    SCOPED_TRACE(screens[i].name);
    ASSERT_TRUE(Open(screens[i].id, screens[i].name)) << Log();
    const Picture german = shown(screens[i].id);
    EXPECT_GT(texts(english[i], german, screens[i].id), 500);
  }
  // And back: the English pictures again.
  Click(L::kEnglish);
  EXPECT_TRUE(Watch("english-start", 20000, [&](const Picture& p) { return texts(english.back(), p, 0) == 0; }))
      << Log();
  for (std::size_t i = 0; i < english.size(); ++i) {
    SCOPED_TRACE(screens[i].name);
    ASSERT_TRUE(Open(screens[i].id, screens[i].name)) << Log();
    const Picture again = shown(screens[i].id);
    EXPECT_EQ(0, texts(english[i], again, screens[i].id));
  }
}
