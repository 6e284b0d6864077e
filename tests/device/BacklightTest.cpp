#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "device/BacklightKDX.h"
#include "device/BacklightKVB.h"
#include "device/HwapiBacklight.h"
#include "tests/device/TouchTestSupport.h"

using namespace touchtest;
using KPN::Touch::detail::BacklightKDX;

namespace {

class FakeHardware : public KPN::Touch::detail::BacklightHardwareAbs {
 public:
  bool SwitchOn() override { return on = true; }
  bool SwitchOff() override {
    on = false;
    return true;
  }
  bool Dim() override { return true; }
  bool LearnDimValue() override { return true; }
  bool SetBrightness(uint8_t b) override {
    sets.push_back(b);
    brightness = b;
    return true;
  }
  void DisableErrorReports() override {}
  void EnableErrorReports() override {}
  void SetVolatile(bool v) override { volatileMode = v; }
  bool IsAvailable() override { return true; }
  bool HasDimValue() override { return true; }
  bool GetDimValue(uint8_t& b) override {
    b = dim;
    return true;
  }
  bool GetBrightness(uint8_t& b) override {
    b = brightness;
    return readOk;
  }
  uint8_t brightness = 40, dim = 20;
  bool on = true, volatileMode = false, readOk = true;
  std::vector<int> sets;
};

class BacklightTest : public DeviceFixture {
 protected:
  void SetUp() override {
    DeviceFixture::SetUp();
    for (uint32_t id = 0x10000D2; id <= 0x10000DA; ++id) store.Add(id);
    host.systemValues[25] = &brightnessValue;
    hardware = boost::make_shared<FakeHardware>();
  }
  std::unique_ptr<BacklightKDX> Make() {
    return std::unique_ptr<BacklightKDX>(new BacklightKDX(host, store, hardware));
  }
  // What the observer of system value 25 does on the GUI thread.
  void DeliverBrightness(BacklightKDX& b) { b.ApplyBrightness(brightnessValue.GetUInt8()); }
  int LitLevel() {
    int lit = -1, count = 0;
    for (int i = 0; i < 5; ++i)
      if (store.Bool(BacklightKDX::kFirstLevelTag + i)) lit = i, ++count;
    return count == 1 ? lit : -1;
  }

  MapStore store;
  RecordingHost host;
  RecordingValue brightnessValue;
  boost::shared_ptr<FakeHardware> hardware;
};

}  // namespace

TEST_F(BacklightTest, ExactlyOneLevelTagFollowsTheBrightness) {
  auto backlight = Make();
  const struct {
    int brightness, level;
  } cases[] = {{9, 0}, {10, 1}, {49, 1}, {50, 2}, {69, 2}, {70, 3}, {89, 3}, {90, 4}, {100, 4}, {1, 0}};
  for (auto c : cases) {
    backlight->UpdateLevelTags(static_cast<uint8_t>(c.brightness));
    EXPECT_EQ(LitLevel(), c.level) << c.brightness;
  }
}

TEST_F(BacklightTest, DynamicRequestMakesTheValueChangeAndShowsItsIndicatorOnce) {
  auto backlight = Make();
  brightnessValue.Set(static_cast<unsigned char>(60));
  brightnessValue.writes.clear();
  hardware->brightness = 40;
  ASSERT_TRUE(backlight->SetBrightnessDynamic(60));
  EXPECT_EQ(brightnessValue.writes, (std::vector<int>{40, 60}));
  DeliverBrightness(*backlight);
  EXPECT_EQ(hardware->sets, std::vector<int>{60});
  EXPECT_TRUE(store.Bool(BacklightKDX::kDynamicTag));
  EXPECT_EQ(LitLevel(), 2);
  backlight->UpdateLevelTags(60);
  EXPECT_FALSE(store.Bool(BacklightKDX::kDynamicTag));
}

TEST_F(BacklightTest, OutOfRangeRequestsAreRefused) {
  auto backlight = Make();
  for (int b : {0, 101, 255}) {
    EXPECT_FALSE(backlight->SetBrightnessStatic(static_cast<uint8_t>(b)));
    EXPECT_FALSE(backlight->SetBrightnessDynamic(static_cast<uint8_t>(b)));
  }
  EXPECT_TRUE(brightnessValue.writes.empty());
}

TEST_F(BacklightTest, UnchangedBrightnessIsWrittenOnlyAfterRestoreFromDim) {
  auto backlight = Make();
  backlight->ApplyBrightness(40);
  EXPECT_TRUE(hardware->sets.empty());
  ASSERT_TRUE(backlight->Dim());
  EXPECT_EQ(brightnessValue.GetUInt8(), 20);
  backlight->ApplyBrightness(20);  // the dimmed level is already shown
  EXPECT_TRUE(hardware->sets.empty());
  ASSERT_TRUE(backlight->RestoreFromDim(40));
  EXPECT_FALSE(backlight->RestoreFromDim(40));
  DeliverBrightness(*backlight);
  EXPECT_EQ(hardware->sets, std::vector<int>{40});
}

TEST_F(BacklightTest, SwitchOffAndOnDriveTheOffIndicator) {
  auto backlight = Make();
  EXPECT_FALSE(backlight->IsOff());
  ASSERT_TRUE(backlight->SwitchOff());
  EXPECT_TRUE(store.Bool(BacklightKDX::kOffTag));
  EXPECT_TRUE(backlight->IsOff());
  ASSERT_TRUE(backlight->SwitchOn());
  EXPECT_FALSE(store.Bool(BacklightKDX::kOffTag));
  EXPECT_TRUE(backlight->IsOn());
  EXPECT_EQ(brightnessValue.GetUInt8(), 40);
}

TEST_F(BacklightTest, VolatileModeCopiesTheStoredBrightness) {
  hardware->brightness = 70;
  auto backlight = Make();
  backlight->Initialize(true);
  EXPECT_TRUE(hardware->volatileMode);
  EXPECT_EQ(brightnessValue.GetUInt8(), 70);
  EXPECT_EQ(LitLevel(), 3);
}

TEST_F(BacklightTest, ProjectWithoutBrightnessValueStillRuns) {
  host.systemValues.clear();
  auto backlight = Make();
  EXPECT_TRUE(backlight->SetBrightnessStatic(80));
  backlight->ApplyBrightness(80);
  EXPECT_EQ(hardware->sets, std::vector<int>{80});
  EXPECT_TRUE(messages->ids.empty());
}

TEST_F(BacklightTest, HardwareOverTheSimulatedBoard) {
  drivers::PutNumber("Board.Brightness", 55);
  KPN::Touch::detail::HwapiBacklight hw;
  EXPECT_TRUE(hw.IsAvailable());
  uint8_t b = 0;
  ASSERT_TRUE(hw.GetBrightness(b));
  EXPECT_EQ(b, 55);
  ASSERT_TRUE(hw.SetBrightness(75));
  ASSERT_TRUE(hw.GetBrightness(b));
  EXPECT_EQ(b, 75);
  EXPECT_TRUE(hw.SwitchOff());
  EXPECT_EQ(drivers::GetSetting("Board.Backlight", ""), "off");
}

TEST_F(BacklightTest, WithoutTouchDriverReadFailuresStayQuiet) {
  drivers::PutNumber("Touch.Present", 0);
  drivers::PutNumber("Board.Fail", 1);
  KPN::Touch::detail::HwapiBacklight hw;
  EXPECT_FALSE(hw.IsAvailable());
  uint8_t b = 0;
  EXPECT_FALSE(hw.GetBrightness(b));
  EXPECT_TRUE(messages->texts.empty());
  EXPECT_FALSE(hw.SwitchOn());
  ASSERT_EQ(messages->texts.size(), 1u);
  EXPECT_EQ(messages->texts[0], "Touchscreen: Failed to turn backlight on due to HWAPI_Failure");
}

TEST_F(BacklightTest, WebProcessHasNoBacklight) {
  KPN::Touch::detail::BacklightKVB kvb;
  uint8_t b = 0;
  EXPECT_FALSE(kvb.SwitchOn());
  EXPECT_FALSE(kvb.GetBrightness(b));
  EXPECT_TRUE(kvb.IsOn());
  kvb.ApplyBrightness(50);
  ASSERT_EQ(messages->texts.size(), 1u);
  EXPECT_EQ(messages->texts[0], "Backlight functions are not supported");
}
