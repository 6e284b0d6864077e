// kdx on a private virtual display with a generated project whose start
// screen holds bargraphs and sliders: the PLC changes their tags and the
// bars and thumbs follow, the bars coloured by the zone of the value against
// the tag's limits; real drags and taps (xdotool) on the sliders write their
// tags on release, or at every drag step where the item asks for it; the
// needles of gauges of both kinds follow their tags, labels in their scale.
#include "KdxOnDisplay.h"

#include "tests/fixtures/ProjectWriter.h"
#include "tests/fixtures/ScreenWriter.h"
#include "tests/fixtures/StyleRecords.h"
#include "tests/fixtures/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>

namespace {

using Picture = Fixtures::VirtualDisplay::Picture;
using AppTest::Near;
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
// Horizontal sliders 220 wide with a 20-pixel thumb: 200 pixels of travel.
const Box kSet{200, 180, 420, 220}, kStep{200, 240, 420, 280}, kWide{200, 320, 420, 360};
// Press mode 3: only a double tap takes the thumb; mode 2: only a hold.
const Box kTwice{200, 400, 420, 440}, kHeld{200, 445, 420, 475};
const uint32_t kThumb = 0xC0C0C0;
// Half dials (start 0, sweep 180) 160 pixels square: radius 75 round a
// centre 80 pixels right of and about 115 below the top left corner.
const Box kGauge{620, 40, 780, 200}, kDial{620, 260, 780, 420};
const uint32_t kNeedle = 0xE00000;

Fixtures::Box At(const Box& b) { return {b.left, b.top, b.right, b.bottom}; }

ItemSpec Gauge(uint32_t index, const Box& box, uint32_t tag, uint8_t kind, uint8_t direction, uint8_t needle) {
  Fixtures::GaugeSpec spec;
  spec.kind = kind, spec.tag = tag;
  spec.start = 0, spec.sweep = 180, spec.direction = direction;
  spec.needleKind = needle, spec.needleWidth = 8, spec.needleColour = 0xFF000000u | kNeedle;
  spec.hubDiameter = 8;
  spec.scaleWidth = 2;
  spec.ranges.push_back(Fixtures::GaugeScaleRecord(0xFFFF, 0, 0, 0, 100, 0, 10));
  if (kind == 2) {
    double minimum = 0, maximum = 100;
    uint64_t lo, hi;
    std::memcpy(&lo, &minimum, 8), std::memcpy(&hi, &maximum, 8);
    spec.ranges[0] = Fixtures::GaugeScaleRecord(0xFFFF, 0, 0, lo, hi, 0, 10);
  }
  spec.ticks[0] = {true, 6, 1, 0xFF000000u};
  if (kind == 1) {
    // Labels every 50 inside the ticks, which take no room from the radius.
    struct Fixtures::TextStyleRecord style;
    style.fontSize = 14, style.textColor = 0xFF000000u, style.flags = 0x04;  // no background
    const auto bytes = style.Bytes();
    spec.labelStyle.assign(bytes.begin(), bytes.end());
    spec.labels = true;
    spec.ranges[0] = Fixtures::GaugeScaleRecord(0xFFFF, 0, 0, 0, 100, 50, 10);
  }
  return Fixtures::GaugeItem(index, At(box), spec);
}

ItemSpec Bargraph(uint32_t index, const Box& box, const Fixtures::BargraphSpec& spec) {
  return Fixtures::BargraphItem(index, At(box), spec);
}

ItemSpec Slider(uint32_t index, const Box& box, uint32_t tag, uint64_t maximum, bool everyStep) {
  Fixtures::SliderSpec spec;
  spec.tag = tag, spec.orientation = 2, spec.maximum = maximum, spec.flags = 0x04;  // white background
  // Operable; bit 7: write at every drag step.
  return Fixtures::SliderItem(index, At(box), spec, everyStep ? 0x81 : 0x01);
}

class KdxValueControls : public AppTest::KdxOnDisplay {
 protected:
  KdxValueControls() : AppTest::KdxOnDisplay("KdxValueControls") {}

  void WriteProject() override {
    Fixtures::ProjectWriter writer =
        plc.Project("value", {"Value.Level=50", "Value.Speed=0", "Value.Set=0", "Value.Step=0", "Value.Wide=1234",
                              "Value.Gauge=0", "Value.Dial=25", "Value.Twice=1234", "Value.Held=1234"});
    Fixtures::TagSpec level = Fixtures::SpecOf(Fixtures::CodeInt32);
    level.limits.none = false;
    level.limits.upper = Fixtures::Limit::Value(1000);
    level.limits.upperDisplay = Fixtures::Limit::Value(90);
    level.limits.lowerDisplay = Fixtures::Limit::Value(10);
    level.limits.lower = Fixtures::Limit::Value(-1000);
    const uint32_t levelTag = writer.AddCommTag(0, "Level", level);
    const uint32_t speedTag = writer.AddCommTag(0, "Speed", Fixtures::SpecOf(Fixtures::CodeInt16));

    const uint32_t setTag = writer.AddCommTag(0, "Set", Fixtures::SpecOf(Fixtures::CodeInt16));
    const uint32_t stepTag = writer.AddCommTag(0, "Step", Fixtures::SpecOf(Fixtures::CodeInt16));
    const uint32_t wideTag = writer.AddCommTag(0, "Wide", Fixtures::SpecOf(Fixtures::CodeUInt32));
    const uint32_t gaugeTag = writer.AddCommTag(0, "Gauge", Fixtures::SpecOf(Fixtures::CodeInt16));
    const uint32_t dialTag = writer.AddCommTag(0, "Dial", Fixtures::SpecOf(Fixtures::CodeFloat));
    const uint32_t twiceTag = writer.AddCommTag(0, "Twice", Fixtures::SpecOf(Fixtures::CodeUInt32));
    const uint32_t heldTag = writer.AddCommTag(0, "Held", Fixtures::SpecOf(Fixtures::CodeUInt32));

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
    one.items.push_back(Slider(3, kSet, setTag, 100, false));
    one.items.push_back(Slider(4, kStep, stepTag, 100, true));
    one.items.push_back(Slider(5, kWide, wideTag, 1000000, false));
    one.items.push_back(Gauge(6, kGauge, gaugeTag, 1, 1, 2));
    one.items.push_back(Gauge(7, kDial, dialTag, 2, 0, 0));
    ItemSpec twice = Slider(8, kTwice, twiceTag, 1000000, false);
    twice.touch = 0x03;
    one.items.push_back(twice);
    ItemSpec held = Slider(9, kHeld, heldTag, 1000000, false);
    held.touch = 0x02;
    one.items.push_back(held);
    writer.AddScreenFile(1, "Bars_1.kvs", Fixtures::BuildScreenFile(one), 0, 0);
    writer.SetStartScreen(1);
    writer.WriteTo(project);
  }

  int WritesOf(const std::string& address) const {
    const std::string text = plc.Record(), prefix = "write " + address + "=";
    int count = 0;
    for (std::size_t at = text.find(prefix); at != std::string::npos; at = text.find(prefix, at + 1))
      if (at == 0 || text[at - 1] == '\n') ++count;
    return count;
  }
  // Takes the thumb at the slider's left end and moves it 50, 100 and 150
  // pixels to the right, resting between the moves as a finger does.
  void DragThumb(const Box& b) {
    const std::string y = " " + std::to_string(b.Y());
    std::string moves = "mousemove " + std::to_string(b.left + 10) + y + " sleep 0.3 mousedown 1 sleep 0.3";
    for (int step = 1; step <= 3; ++step)
      moves += " mousemove " + std::to_string(b.left + 10 + 50 * step) + y + " sleep 0.3";
    ASSERT_EQ(0, Xdotool(moves));
  }

  // Waits until every point shows its colour; keeps a screenshot if not.
  bool Shows(const std::string& name, const std::vector<std::pair<std::pair<int, int>, uint32_t>>& points,
             int timeoutMs = 20000) {
    return Watch(name, timeoutMs, [&](const Picture& picture) {
      for (const auto& p : points)
        if (!Near(picture.At(p.first.first, p.first.second), p.second)) return false;
      return true;
    });
  }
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
  EXPECT_TRUE(Shows(
      "speed-right",
      {{{kSpeed.Across(0.625), y}, kGreen}, {{kSpeed.Across(0.375), y}, kWhite}, {{kSpeed.Across(0.8), y}, kWhite}}));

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

TEST_F(KdxValueControls, SliderDragsWriteOnReleaseOrAtEveryStepAndATapCommitsThePosition) {
  if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool missing";
  Start();
  ASSERT_TRUE(Shows("thumbs",
                    {{{kSet.left + 10, kSet.Y()}, kThumb},
                     {{kStep.left + 10, kStep.Y()}, kThumb},
                     {{kWide.left + 10, kWide.Y()}, kThumb}},
                    60000))
      << process->Stderr() << Log();
  // The PLC moves a thumb: 50 of 0..100 is half the travel.
  ASSERT_TRUE(plc.Writes("Set=50\n"));
  EXPECT_TRUE(Shows("set-50", {{{kSet.left + 110, kSet.Y()}, kThumb}, {{kSet.left + 10, kSet.Y()}, kWhite}}));
  ASSERT_TRUE(plc.Writes("Set=0\n"));
  ASSERT_TRUE(Shows("set-0", {{{kSet.left + 10, kSet.Y()}, kThumb}}));

  // Without header bit 7 the drag writes nothing until the release.
  DragThumb(kSet);
  // The held thumb shows its pressed frame where the drag left it.
  EXPECT_TRUE(Watch("set-dragged", 20000, [&](const Picture& picture) {
    return !Near(picture.At(kSet.left + 160, kSet.Y()), kWhite) && Near(picture.At(kSet.left + 10, kSet.Y()), kWhite);
  }));
  EXPECT_EQ(WritesOf("Set"), 0) << plc.Record();
  ASSERT_EQ(0, Xdotool("mouseup 1"));
  EXPECT_TRUE(AppTest::WaitFor(20000, [&] { return plc.LastWrite("Set") == 75; })) << plc.Record();
  EXPECT_EQ(WritesOf("Set"), 1) << plc.Record();

  // With it every drag step writes.
  DragThumb(kStep);
  EXPECT_TRUE(AppTest::WaitFor(20000, [&] { return plc.LastWrite("Step") == 75; })) << plc.Record();
  EXPECT_GE(WritesOf("Step"), 3) << plc.Record();
  ASSERT_EQ(0, Xdotool("mouseup 1"));

  // A tap on the thumb commits its position: 1234 becomes a multiple of 50.
  ASSERT_EQ(0, Xdotool("mousemove " + std::to_string(kWide.left + 10) + " " + std::to_string(kWide.Y()) +
                       " sleep 0.3 click 1"));
  EXPECT_TRUE(AppTest::WaitFor(20000, [&] { return plc.LastWrite("Wide") == 1250; })) << plc.Record();
}

namespace {
// The point 35 pixels from a half dial's centre at the angle (degrees,
// counter-clockwise from 3 o'clock).
std::pair<int, int> OnNeedle(const Box& b, double degrees) {
  const double a = degrees * std::acos(-1.0) / 180;
  return {int(b.left + 80 + 35 * std::cos(a)), int(b.top + 115 - 35 * std::sin(a))};
}
}  // namespace

TEST_F(KdxValueControls, GaugeNeedlesFollowTheirTags) {
  Start();
  // Kind 1 grows counter-clockwise from 3 o'clock; kind 2 (direction 0)
  // clockwise from 9 o'clock: 25 of 0..100 at 135 degrees.
  ASSERT_TRUE(Shows("gauges-start",
                    {{OnNeedle(kGauge, 0), kNeedle}, {OnNeedle(kDial, 135), kNeedle}, {OnNeedle(kGauge, 90), kWhite}},
                    60000))
      << process->Stderr() << Log();
  // The label 50 stands inside the scale at the top.
  EXPECT_TRUE(Watch("gauge-label", 20000, [&](const Picture& picture) {
    const int cx = kGauge.left + 80, cy = kGauge.top + 115;
    for (int y = cy - 62; y < cy - 45; ++y)
      for (int x = cx - 15; x < cx + 8; ++x)
        if (Near(picture.At(x, y), kBlack, 90)) return true;
    return false;
  }));
  ASSERT_TRUE(plc.Writes("Gauge=50\nDial=75\n"));
  EXPECT_TRUE(Shows("gauges-moved", {{OnNeedle(kGauge, 90), kNeedle},
                                     {OnNeedle(kGauge, 0), kWhite},
                                     {OnNeedle(kDial, 45), kNeedle},
                                     {OnNeedle(kDial, 135), kWhite}}));
  // Beyond the maximum the needle stops at the end.
  ASSERT_TRUE(plc.Writes("Gauge=500\n"));
  EXPECT_TRUE(Shows("gauge-pinned", {{OnNeedle(kGauge, 180), kNeedle}, {OnNeedle(kGauge, 90), kWhite}}));
}

TEST_F(KdxValueControls, SlidersInPressModesTakeTheThumbOnlyOnADoubleTapOrAHold) {
  if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool missing";
  Start();
  ASSERT_TRUE(Shows("modes", {{{kTwice.left + 10, kTwice.Y()}, kThumb}, {{kHeld.left + 10, kHeld.Y()}, kThumb}}, 60000))
      << process->Stderr() << Log();
  const std::string twice = std::to_string(kTwice.left + 10) + " " + std::to_string(kTwice.Y());
  const std::string held = std::to_string(kHeld.left + 10) + " " + std::to_string(kHeld.Y());
  // One tap writes nothing; a double tap commits the quantised position.
  ASSERT_EQ(0, Xdotool("mousemove " + twice + " sleep 0.3 click 1 sleep 0.2 mousemove " + held +
                       " sleep 0.3 click 1 sleep 1.5"));
  EXPECT_EQ(WritesOf("Twice"), 0) << plc.Record();
  EXPECT_EQ(WritesOf("Held"), 0) << plc.Record();
  ASSERT_EQ(0, Xdotool("mousemove " + twice + " sleep 0.3 click --repeat 2 --delay 120 1"));
  EXPECT_TRUE(AppTest::WaitFor(20000, [&] { return plc.LastWrite("Twice") == 1250; })) << plc.Record();
  // A press held past the hold time takes the thumb; its release commits.
  ASSERT_EQ(0, Xdotool("mousemove " + held + " sleep 0.3 mousedown 1 sleep 1.6 mouseup 1"));
  EXPECT_TRUE(AppTest::WaitFor(20000, [&] { return plc.LastWrite("Held") == 1250; })) << plc.Record();
}
