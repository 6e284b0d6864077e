// Gauges: the class per kind and data type, the scale range of the active
// unit alternative with its limit sources and their subscriptions, the
// needle and range angles, the steps of ticks and labels with their limits,
// the reaction to tag changes, and the drawn parts on llvmpipe pixels.
#include "controls/value/Gauge.h"

#include "controls/fields/ValueDisplay.h"

#include "controls/foundation/BasicObjects.h"
#include "controls/foundation/Text.h"
#include "controls/foundation/TextLayer.h"
#include "project/format/ConversionTable.h"
#include "project/format/UnitConversion.h"
#include "project/values/BoolValue.h"
#include "project/values/NumericValue.h"
#include "project/values/StringValue.h"
#include "tests/controls/foundation/ControlPixelTest.h"
#include "tests/controls/foundation/ControlRecords.h"
#include "tests/controls/foundation/TestScreen.h"
#include "tests/fixtures/ScreenWriter.h"
#include "tests/fixtures/StyleRecords.h"
#include "platform/guikit/CFntWrapFreeTypeGL.h"
#include "platform/guikit/CGUIResourceManager.h"
#include "render/FontTable.h"
#include "render/ResourcePackageBuiltIn.h"
#include "render/RunnerGUIServices.h"
#include "tests/fixtures/FakeRunnerGUI.h"
#include "tests/fixtures/ProjectWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <typeinfo>

using namespace KPN::Controls;
using Fixtures::GaugeScaleRecord;
using Fixtures::GaugeSpec;

namespace {

const eC_Value kOne = 0x10000;
// The gauge record and the scale records name tags by these ids, so a test has to register a value
// under an id before it builds a gauge that uses it.
const uint32_t kShownId = 10, kMinId = 11, kMaxId = 12, kHighId = 13;

// Limits travel in the record as 64 unsigned bits; a negative one such as -50 is passed in two's
// complement.
int64_t Signed(int64_t v) { return v; }

// A gauge of the value registered under kShownId, at (0, 0) with the size.
struct Dial {
  // Builds a gauge the way a screen record describes it: register the value, create the gauge from
  // the fixed part of the record, add the scale ranges, then build. The value must outlive the
  // Dial, so the tests declare it first.
  Dial(Value* value, GaugeSpec spec, int16_t width = 200, int16_t height = 150, int16_t left = 0, int16_t top = 0,
       GaugeBase::Context context = GaugeBase::Context())
      : item(left, top, int16_t(left + width), int16_t(top + height), 0) {
    TestScreen::Register(kShownId, value);
    spec.tag = kShownId;
    const Fixtures::Bytes bytes = Fixtures::GaugeRecord(spec);
    // The fixed part of the record has a different length for each kind, and the scale ranges
    // start right behind it. A wrong size here would shift all of them.
    const std::size_t size = spec.kind == 2 ? GaugeBase::kKind2Size : GaugeBase::kKind1Size;
    gauge.reset(GaugeBase::Create(spec.kind, &screen, item.bytes.data(),
                                  std::vector<uint8_t>(bytes.begin(), bytes.begin() + size), std::move(context)));
    // Create gives null for a value type or kind it does not support. The gauge then stays empty,
    // and tests that expect this check the pointer.
    if (!gauge) return;
    // Cuts the rest of the record into pieces of kSize, one per range. The condition stops before
    // a piece that would reach past the end of the bytes.
    for (std::size_t at = size; at + GaugeScaleRange::kSize <= bytes.size(); at += GaugeScaleRange::kSize)
      gauge->AddScaleRange(bytes.data() + at);
    // Runs after the last range has been added, since limits, steps and angles are taken from the
    // ranges.
    gauge->Build();
  }
  // Members are destroyed in reverse order, so the gauge goes first and can end its subscriptions
  // while the screen still exists.
  TestScreen screen;
  ControlRecords::Item item;
  std::unique_ptr<GaugeBase> gauge;
};

// Start 0, sweep 180, values growing counter-clockwise: the minimum at
// 3 o'clock, the maximum at 9 o'clock; range 0..100.
GaugeSpec HalfDial(int64_t minimum = 0, int64_t maximum = 100, float labels = 0, float ticks = 0) {
  GaugeSpec spec;
  spec.start = 0, spec.sweep = 180, spec.direction = 1;
  // Flags of 0 make both limits constants; with 0x03 the same two fields hold tag ids instead. The
  // last two arguments are the label interval and the tick interval, and 0 draws none.
  spec.ranges.push_back(GaugeScaleRecord(0xFFFF, 0, 0, uint64_t(minimum), uint64_t(maximum), labels, ticks));
  return spec;
}

// Degrees of a 16.16 radian angle as the gauge turns them: by 1143 / 65536
// per degree.
double Degrees(eC_Value radians) { return radians / 1143.0; }

}  // namespace

class GaugeTest : public ::testing::Test {
 protected:
  // The tests reuse the same few ids for values that live on their own stack, so the manager is
  // dropped after each test and the next one registers its values afresh.
  void TearDown() override { ValueManager::Destroy(); }
};

// Each numeric type gets the Gauge of that type for the kind tried here. A bool is shown by the
// signed char gauge, but only in kind 1; bits, strings and a missing value get no gauge.
TEST_F(GaugeTest, EachKindAndDataTypeGetsItsClassOrNone) {
  struct Case {
    std::function<Value*()> make;
    uint8_t kind;
    const std::type_info* type;  // null: refused
  } const cases[] = {
      {[] { return new NumericValue<signed char>(1); }, 1, &typeid(Gauge<signed char>)},
      {[] { return new NumericValue<short>(1); }, 2, &typeid(Gauge<short>)},
      {[] { return new NumericValue<int>(1); }, 1, &typeid(Gauge<int>)},
      {[] { return new NumericValue<int64_t>(1); }, 1, &typeid(Gauge<int64_t>)},
      {[] { return new NumericValue<unsigned char>(1); }, 1, &typeid(Gauge<unsigned char>)},
      {[] { return new NumericValue<unsigned short>(1); }, 2, &typeid(Gauge<unsigned short>)},
      {[] { return new NumericValue<unsigned int>(1); }, 1, &typeid(Gauge<unsigned int>)},
      {[] { return new NumericValue<uint64_t>(1); }, 1, &typeid(Gauge<uint64_t>)},
      {[] { return new NumericValue<float>(1); }, 1, &typeid(Gauge<float>)},
      {[] { return new NumericValue<double>(1); }, 2, &typeid(Gauge<double>)},
      {[] { return new NumericValue<bool>(true); }, 1, &typeid(Gauge<signed char>)},
      {[] { return new NumericValue<bool>(true); }, 2, nullptr},
      {[] { return new BitValue(true); }, 1, nullptr},
      {[] { return new StringValue(8, DataModel::StrEncoding::Utf8); }, 1, nullptr},
      {[] { return nullptr; }, 1, nullptr},
  };
  for (const Case& c : cases) {
    // Owned outside the Dial and declared before it, so the value is still there when the gauge is
    // destroyed at the end of the round.
    std::unique_ptr<Value> value(c.make());
    SCOPED_TRACE(c.type ? c.type->name() : "refused");
    GaugeSpec spec = HalfDial();
    spec.kind = c.kind;
    Dial d(value.get(), spec);
    if (!c.type) {
      EXPECT_FALSE(d.gauge);
      continue;
    }
    ASSERT_TRUE(d.gauge);
    // typeid on a reference to a polymorphic object gives its dynamic type, which is the template
    // instance that Create chose.
    const auto& gauge = *d.gauge;
    EXPECT_EQ(typeid(gauge), *c.type);
    EXPECT_EQ(d.gauge->GetTypeId(), 1017);
  }
}

TEST_F(GaugeTest, TheNeedleFollowsTheValueAndStopsAtTheNearerEnd) {
  NumericValue<int> value(50);
  Dial d(&value, HalfDial());
  ASSERT_TRUE(d.gauge);
  ASSERT_FALSE(d.gauge->LayoutFailed());
  // The angle is the share of the range times the sweep: 25 of 100 gives 0.25 * 180 = 45 degrees.
  // Values outside 0..100 stay at the end they passed.
  struct Case {
    int value;
    double degrees;
  } const cases[] = {{0, 0}, {50, 90}, {100, 180}, {-20, 0}, {250, 180}, {25, 45}};
  for (const Case& c : cases) {
    // Setting the value is enough here, because ComputeNeedleAngle reads the current value; no tag
    // change has to be reported first.
    value.Set(c.value);
    // Degrees has to divide by the same 1143 the gauge multiplies by. With the exact pi, 180
    // degrees would read as about 179.87 and miss the tolerance of 0.1.
    EXPECT_NEAR(Degrees(d.gauge->ComputeNeedleAngle()), c.degrees, 0.1) << c.value;
  }
  // Comparisons of NaN with either limit are false, so it counts neither as below the minimum nor
  // as above the maximum and needs a resting place of its own.
  NumericValue<float> nan(std::nanf(""));
  Dial n(&nan, HalfDial());
  EXPECT_NEAR(Degrees(n.gauge->ComputeNeedleAngle()), 0, 0.1) << "NaN rests at the minimum";

  // Direction 0: the minimum lies at the end of the sweep.
  GaugeSpec clockwise = HalfDial();
  // The scale now runs backwards over the same sweep, so 25 lies at 180 - 45 = 135 degrees.
  clockwise.direction = 0;
  value.Set(25);
  Dial c(&value, clockwise);
  EXPECT_NEAR(Degrees(c.gauge->ComputeNeedleAngle()), 135, 0.1);
}

TEST_F(GaugeTest, RangeArcsHideWhereTheLimitsLeaveThemEmpty) {
  // Low runs from the minimum to the lower limit, normal between the two limits, and high from the
  // upper limit to the maximum. With -10 the low arc would end before it starts, with 150 the high
  // arc would start behind the maximum, and with 50 and 50 nothing is left for normal.
  struct Case {
    int low, high;
    int64_t minimum, maximum;
    bool lowShown, normalShown, highShown;
  } const cases[] = {
      {20, 70, 0, 100, true, true, true},  {-10, 70, 0, 100, false, true, true},  {20, 150, 0, 100, true, true, false},
      {50, 50, 0, 100, true, false, true}, {20, 70, 50, 50, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.low) + ".." + std::to_string(c.high));
    NumericValue<int> value(60);
    value.SetLowerDisplayLimit(c.low);
    value.SetUpperDisplayLimit(c.high);
    GaugeSpec spec = HalfDial(c.minimum, c.maximum);
    // All three arcs are switched on in the record, so an arc that is invisible below was hidden
    // because of the limits alone.
    spec.low = spec.normal = spec.high = true, spec.rangeWidth = 4;
    Dial d(&value, spec);
    GaugeArc* const* arcs = d.gauge->GetRangeArcs();
    EXPECT_EQ(!arcs[0]->IsInvisible(), c.lowShown);
    EXPECT_EQ(!arcs[1]->IsInvisible(), c.normalShown);
    EXPECT_EQ(!arcs[2]->IsInvisible(), c.highShown);
    // With equal limits the share of the range would be a division by zero. The arcs disappear,
    // but the needle stays visible at the start angle.
    if (c.minimum == c.maximum) {
      EXPECT_EQ(d.gauge->ComputeNeedleAngle(), 0) << "no range: the needle stands where the sweep begins";
      EXPECT_FALSE(d.gauge->GetNeedle()->IsInvisible());
    }
  }
}

TEST_F(GaugeTest, TicksAndLabelsStartAtTheFirstMultipleOfTheInterval) {
  // The first step is the minimum rounded up to a multiple of 5, also below zero: -7 gives -5,
  // then 0, 5, 10, 15 and 20, six steps. From 7 to 30 the steps are 10, 15, 20, 25 and 30. A
  // minimum that is itself a multiple, like 0, is the first step.
  struct Case {
    int64_t minimum, maximum;
    double first;
    uint32_t count;
  } const cases[] = {{-7, 20, -5, 6}, {7, 30, 10, 5}, {0, 20, 0, 5}};
  for (const Case& c : cases) {
    NumericValue<int> value(0);
    Dial d(&value, HalfDial(c.minimum, c.maximum, 5, 5));
    const GaugeSteps steps = d.gauge->ComputeSteps(1000, 5);
    ASSERT_EQ(steps.result, GaugeSteps::Ok) << c.minimum;
    EXPECT_EQ(steps.firstValue, c.first);
    EXPECT_EQ(steps.count, c.count);
  }
}

TEST_F(GaugeTest, AClosedCircleDrawsNoStepAtTheMaximumOnTopOfTheFirst) {
  NumericValue<int> value(0);
  GaugeSpec spec = HalfDial(0, 100);
  // On a full circle 0 and 100 share one point, so the steps are 0, 25, 50 and 75. One degree less
  // separates the two ends and the step at 100 comes back.
  spec.sweep = 360;
  Dial full(&value, spec);
  EXPECT_EQ(full.gauge->ComputeSteps(1000, 25).count, 4u);
  spec.sweep = 359;
  Dial open(&value, spec);
  EXPECT_EQ(open.gauge->ComputeSteps(1000, 25).count, 5u);
}

TEST_F(GaugeTest, TooManyTicksOrLabelsShowTheirNoticeAtWidthAndAFifthOfIt) {
  NumericValue<int> value(0);
  GaugeSpec spec = HalfDial(0, 1000, 10, 1);  // 1001 ticks, 101 labels
  spec.ticks[0].shown = true, spec.ticks[0].length = 5;
  spec.labels = true, spec.labelsOutside = true;
  // The gauge is 100 wide, so it takes 100 ticks and a fifth of that, 20 labels. Both counts are
  // exceeded, and then none are drawn at all rather than the first few.
  Dial d(&value, spec, 100, 100);
  ASSERT_TRUE(d.gauge->GetTooManyTicks());
  ASSERT_TRUE(d.gauge->GetTooManyLabels());
  EXPECT_EQ(d.gauge->GetNoticeText(true), ">100 ticks defined!");
  EXPECT_EQ(d.gauge->GetNoticeText(false), ">20 labels defined!");
  EXPECT_TRUE(d.gauge->GetTickSets()[0].line->GetPoints().empty());
  EXPECT_TRUE(d.gauge->GetLabels().empty());
}

TEST_F(GaugeTest, AnEmptyRangeOrIntervalDrawsNoTicksAndRaisesNothing) {
  // Two ways to have nothing to step through: equal limits with an interval of 5, and a proper
  // range with an interval of 0. Neither may end in a division by zero or be taken for too many
  // steps, so the notices stay off.
  for (const auto& limits : {std::make_pair(50, 50), std::make_pair(0, 100)}) {
    NumericValue<int> value(0);
    const float interval = limits.first == limits.second ? 5.0f : 0.0f;
    GaugeSpec spec = HalfDial(limits.first, limits.second, interval, interval);
    spec.ticks[0].shown = true, spec.ticks[0].length = 5;
    spec.labels = true;
    Dial d(&value, spec);
    EXPECT_TRUE(d.gauge->GetTickSets()[0].line->GetPoints().empty());
    EXPECT_TRUE(d.gauge->GetLabels().empty());
    EXPECT_FALSE(d.gauge->GetTooManyTicks());
    EXPECT_FALSE(d.gauge->GetTooManyLabels());
  }
}

TEST_F(GaugeTest, LabelsCarryTheRangeDecimals) {
  NumericValue<float> value(0);
  GaugeSpec spec;
  spec.start = 0, spec.sweep = 180, spec.direction = 1, spec.labels = true, spec.labelsOutside = true;
  double minimum = 0, maximum = 2;
  uint64_t lo, hi;
  // For a float tag the limits are stored as the bits of a double, so they are copied bytewise; a
  // cast to uint64_t would convert the number instead.
  std::memcpy(&lo, &minimum, 8), std::memcpy(&hi, &maximum, 8);
  // The third argument is the number of decimals. One decimal makes the labels read 0.0 and 1.0,
  // matching the 0.5 between them.
  spec.ranges.push_back(GaugeScaleRecord(0xFFFF, 0, 1, lo, hi, 0.5f));
  Dial d(&value, spec);
  EXPECT_EQ(d.gauge->GetLabelTexts(), (std::vector<std::string>{"0.0", "0.5", "1.0", "1.5", "2.0"}));
}

TEST_F(GaugeTest, LimitTagsMoveTheArcsAndLimitSourcesEverything) {
  NumericValue<int> value(50), high(70), minimum(0), maximum(100);
  value.SetLowerDisplayLimit(20);
  // The upper display limit now follows another tag, while the lower one stays the constant 20.
  // The normal arc therefore ends at 70 / 100 * 180 = 126 degrees.
  value.GetLimits()[1].SetReference(&high);
  TestScreen::Register(kHighId, &high);
  TestScreen::Register(kMinId, &minimum);
  TestScreen::Register(kMaxId, &maximum);
  GaugeSpec spec = HalfDial();
  // With flags 0x03 the limit fields are the ids of two tags, so the scale itself can change while
  // the gauge is shown.
  spec.ranges[0] = GaugeScaleRecord(0xFFFF, 0x03, 0, kMinId, kMaxId, 0, 10);
  spec.ticks[0].shown = true, spec.ticks[0].length = 5;
  spec.low = spec.normal = spec.high = true, spec.rangeWidth = 4;
  Dial d(&value, spec);
  ASSERT_FALSE(d.gauge->LayoutFailed());
  // Kept to compare with later: a change of a display limit moves arcs only, a change of a scale
  // limit moves needle and ticks as well.
  const eC_Value needle = d.gauge->GetNeedle()->GetAngle();
  EXPECT_NEAR(Degrees(d.gauge->GetRangeArcs()[1]->GetEnd()), 126, 0.1);

  high.Set(90);
  // The changed tag is identified by its data object. The test reports the change itself after
  // each Set, and the gauge then updates what depends on that tag: at 90 the arc ends at 162
  // degrees.
  d.gauge->OnTagChanged(high.GetData());
  EXPECT_NEAR(Degrees(d.gauge->GetRangeArcs()[1]->GetEnd()), 162, 0.1);
  EXPECT_EQ(d.gauge->GetNeedle()->GetAngle(), needle) << "the high limit does not move the needle";

  maximum.Set(200);
  d.gauge->OnTagChanged(maximum.GetData());
  // The value 50 is now a quarter of 0..200, so the needle drops from 90 to 45 degrees.
  EXPECT_NEAR(Degrees(d.gauge->GetNeedle()->GetAngle()), 45, 0.1);
  // An interval of 10 over 0..200 gives 21 ticks, and each tick adds two points to the line, its
  // inner and its outer end.
  EXPECT_EQ(d.gauge->GetTickSets()[0].line->GetPoints().size(), 2u * 21);

  // A limit source above the shown value's range: the needle hides.
  minimum.Set(300);
  d.gauge->OnTagChanged(minimum.GetData());
  EXPECT_TRUE(d.gauge->GetNeedle()->IsInvisible());
}

TEST_F(GaugeTest, OwnLimitsAndUnknownTagsFallBackToTheTagsLimits) {
  NumericValue<int> value(5);
  // These are the limits of the tag itself, not its display limits; they are what a gauge uses
  // when its record gives no usable source.
  value.SetLowerLimit(-10);
  value.SetUpperLimit(10);
  GaugeSpec own = HalfDial();
  own.ranges[0] = GaugeScaleRecord(0xFFFF, 0x13, 0, kMinId, kMaxId, 0);  // bit 4 wins over bits 0, 1
  Dial a(&value, own);
  EXPECT_EQ(a.gauge->MinimumNumber(), -10);
  EXPECT_EQ(a.gauge->MaximumNumber(), 10);

  GaugeSpec unknown = HalfDial();
  // Nothing is registered under 900 and 901, so both limit sources come up empty and the tag's own
  // -10 and 10 take their place.
  unknown.ranges[0] = GaugeScaleRecord(0xFFFF, 0x03, 0, 900, 901, 0);
  Dial b(&value, unknown);
  EXPECT_EQ(b.gauge->MinimumNumber(), -10);
  EXPECT_EQ(b.gauge->MaximumNumber(), 10);
}

TEST_F(GaugeTest, TheFirstRangeOfAnAlternativeWinsAndAUnitSwitchKeepsSubscriptionsBalanced) {
  ConversionTable table;
  table.AddEntry(UnitConversion());
  table.AddEntry(UnitConversion());
  // The group chooses between entries 0 and 1 of the table, so both entries have to be added
  // before it. The chosen alternative decides which scale range is active.
  table.AddGroup(std::unique_ptr<ConversionGroup>(new ConversionGroup(nullptr, 0, 0, {0, 1})));
  NumericValue<int> value(50), minimum(0), maximum(100);
  TestScreen::Register(kMinId, &minimum);
  TestScreen::Register(kMaxId, &maximum);
  GaugeSpec spec;
  spec.start = 0, spec.sweep = 180, spec.direction = 1, spec.conversion = 0;
  // Alternative 0 appears twice; its first range, with tag limits of 0 and 100, must win over
  // 0..5. Alternative 1 has constants only and so needs no limit subscriptions.
  spec.ranges = {GaugeScaleRecord(0, 0x03, 0, kMinId, kMaxId, 0),
                 GaugeScaleRecord(0, 0x00, 0, 0, 5, 0),  // a second range of alternative 0
                 GaugeScaleRecord(1, 0x00, 0, Signed(-50), 50, 0)};
  GaugeBase::Context context;
  context.conversions = &table;
  // The context is handed over by move because it can own objects, such as the formatter of the
  // value field.
  Dial d(&value, spec, 200, 150, 0, 0, std::move(context));
  ASSERT_TRUE(d.gauge);
  EXPECT_EQ(d.gauge->MaximumNumber(), 100);
  // The count for alternative 0, including both limit tags, is the reference for the checks after
  // each switch.
  const std::size_t subscribed = d.screen.pairs.size();
  EXPECT_FALSE(d.gauge->CheckConversion()) << "nothing switched";

  table.GetGroup(0)->Select(1);
  // The gauge takes over the new selection in this call and returns true when the alternative
  // differs from the one it was using. The constants -50 and 50 then replace the tags.
  EXPECT_TRUE(d.gauge->CheckConversion());
  EXPECT_EQ(d.gauge->MinimumNumber(), -50);
  EXPECT_EQ(d.screen.pairs.size(), subscribed - 2) << "the limit tags are let go";
  table.GetGroup(0)->Select(0);
  EXPECT_TRUE(d.gauge->CheckConversion());
  // Coming back must subscribe the two limit tags once again and no more; a leftover or doubled
  // subscription would change the count.
  EXPECT_EQ(d.screen.pairs.size(), subscribed);
  // Destroyed by hand so that the screen, which is a member of the same Dial, can still be looked
  // at afterwards.
  d.gauge.reset();
  EXPECT_TRUE(d.screen.pairs.empty()) << "every subscription ends with the gauge";
}

TEST_F(GaugeTest, TheValueFieldShowsTheTagBelowTheCentre) {
  NumericValue<int> value(42);
  GaugeSpec spec = HalfDial();
  // Position 1 places the text below the centre. The hub of 10 gives a gap of 5, so the text
  // starts just under the hub.
  spec.valueField = true, spec.valuePosition = 1, spec.hubDiameter = 10;
  struct Fixtures::TextStyleRecord style;
  style.fontSize = 12;
  const auto bytes = style.Bytes();
  spec.valueStyle.assign(bytes.begin(), bytes.end());
  GaugeBase::Context context;
  // The field writes the value through this formatter, which passes to the gauge together with the
  // context.
  context.valueFormatter.reset(new DisplayableValue(&value, 0, nullptr, ValueFormatter::NoConversion, 0));
  Dial d(&value, spec, 200, 150, 0, 0, std::move(context));
  std::unique_ptr<GaugeBase>& gauge = d.gauge;
  TestScreen& screen = d.screen;
  ASSERT_TRUE(gauge);
  ASSERT_FALSE(gauge->LayoutFailed());
  ValueDisplayBase* field = gauge->GetValueField();
  ASSERT_TRUE(field);
  EXPECT_FALSE(field->IsInvisible());
  const GaugeGeometry& g = gauge->Geometry();
  // The mask clears the fraction of the 16.16 number, since the field is placed on whole pixels.
  EXPECT_EQ(field->GetRelYPos(), (g.centreY + 5 * kOne) & ~0xFFFF) << "the gap of half the hub below the centre";
  EXPECT_GT(field->GetWidth(), 0);
  EXPECT_EQ(field->GetParent(), gauge.get());
  const std::size_t subscribed = screen.pairs.size();
  gauge.reset();
  EXPECT_TRUE(screen.pairs.empty()) << subscribed;
}

// ------------------------------------------------------------ pixels

namespace {

// Checks gauges by the pixels they draw. LitAt turns a scale angle and a radius into a screen
// position, so the tests can ask for colours in the gauge's own terms, and DrawGauge hands the
// gauge and its parts to the renderer.
class GaugePixel : public ControlPixelTest {
 protected:
  const RndTest::Rgba blue{0, 0, 255, 255};
  // The colour at the point on the circle of radius r around the gauge's
  // centre at the angle in degrees, counter-clockwise from 3 o'clock.
  bool LitAt(const GaugeBase& g, double degrees, double r, const RndTest::Rgba& c) {
    const double a = degrees * std::acos(-1.0) / 180;
    const GaugeGeometry& geo = g.Geometry();
    const double x = g.GetAbsXPos() / 65536.0 + geo.centreX / 65536.0 + r * std::cos(a);
    // Screen y grows downwards while scale angles grow counter-clockwise, so the sine is
    // subtracted: 90 degrees lies above the centre.
    const double y = g.GetAbsYPos() / 65536.0 + geo.centreY / 65536.0 - r * std::sin(a);
    return Lit(int(x), int(y), c, 60);
  }
  void DrawGauge(GaugeBase& g) {
    // The parts of the gauge are its children. They are listed behind it in child order, so later
    // ones are drawn over earlier ones, as the hub is over the needle.
    std::vector<CGUIObject*> all{&g};
    for (unsigned i = 0; i < g.GetNumberOfChildren(); ++i) all.push_back(g.GetChild(i));
    Draw(all);
  }
};

}  // namespace

TEST_F(GaugePixel, PolygonNeedlesOfEveryKindPointAtTheValue) {
  for (uint8_t kind : {0, 1, 2, 3}) {
    for (int v : {0, 50, 75}) {
      SCOPED_TRACE(std::to_string(kind) + " at " + std::to_string(v));
      NumericValue<int> value(v);
      GaugeSpec spec;
      // Needle kinds 0 and 2 use gauge kind 1, needle kinds 1 and 3 use gauge kind 2, so both
      // record layouts are drawn too.
      spec.kind = kind % 2 ? 2 : 1;
      spec.start = -45, spec.sweep = 270, spec.direction = 1;
      spec.needleKind = kind, spec.needleWidth = 8, spec.needleColour = 0xFFFF0000;
      spec.hubDiameter = 10, spec.hubColour = 0xFF000000, spec.needleTail = 20;
      spec.ranges.push_back(GaugeScaleRecord(0xFFFF, 0, 0, 0, 100, 0));
      Dial d(&value, spec, 140, 140, 30, 5);
      ASSERT_FALSE(d.gauge->LayoutFailed());
      DrawGauge(*d.gauge);
      // The scale starts at -45, which is 315 degrees. The value 50 gives 315 + 135 = 450,
      // straight up, and 75 gives 517.5, which is 157.5 degrees.
      const double angle = 315 + 270 * v / 100.0, r = d.gauge->Geometry().needleLength / 65536.0;
      // At 0.6 of its length the point is well outside the hub of radius 5. The tail points the
      // opposite way, so a quarter turn further on neither needle nor tail may be found.
      EXPECT_TRUE(LitAt(*d.gauge, angle, r * 0.6, red)) << "along the needle";
      EXPECT_FALSE(LitAt(*d.gauge, angle + 90, r * 0.6, red)) << "not beside it";
      EXPECT_TRUE(LitAt(*d.gauge, 0, 0, black)) << "the hub";
    }
  }
}

TEST_F(GaugePixel, RangeArcsScaleLineAndTicksLieOnTheirRings) {
  NumericValue<int> value(10);
  // Limits of 30 and 70 split the half circle at 54 and 126 degrees. The middles of the three arcs
  // are therefore 27, 90 and 153, the angles probed below.
  value.SetUpperDisplayLimit(70);
  value.SetLowerDisplayLimit(30);
  GaugeSpec spec;
  spec.start = 0, spec.sweep = 180, spec.direction = 1;
  spec.scaleWidth = 2, spec.scaleColour = 0xFF000000;
  spec.low = spec.normal = spec.high = true, spec.rangeWidth = 6, spec.rangesOutside = true;
  spec.lowColour = 0xFF0000FF, spec.normalColour = 0xFF00FF00, spec.highColour = 0xFFFF0000;
  spec.ticks[0] = {true, 8, 2, 0xFF000000};
  spec.ticksOutside = false;
  spec.needleKind = 9;  // only the hub
  // A tick interval of 50 puts ticks at 0, 90 and 180 degrees, which leaves 70 degrees free to see
  // the bare scale line and the gap between ticks.
  spec.ranges.push_back(GaugeScaleRecord(0xFFFF, 0, 0, 0, 100, 0, 50));
  Dial d(&value, spec, 180, 110, 10, 20);
  ASSERT_FALSE(d.gauge->LayoutFailed());
  DrawGauge(*d.gauge);
  const GaugeGeometry& g = d.gauge->Geometry();
  // Both radii are outer edges, so half the width, 3 of 6 and 1 of 2, is taken off to probe the
  // middle of each ring.
  const double range = g.rangeRadius / 65536.0 - 3, scale = g.scaleRadius / 65536.0 - 1;
  EXPECT_TRUE(LitAt(*d.gauge, 27, range, blue));
  EXPECT_TRUE(LitAt(*d.gauge, 90, range, green));
  EXPECT_TRUE(LitAt(*d.gauge, 153, range, red));
  EXPECT_TRUE(LitAt(*d.gauge, 70, scale, black)) << "the scale line";
  // The ticks run 8 pixels inwards from tickRadius, so 6 pixels in is still on the tick but
  // already clear of the scale line.
  EXPECT_TRUE(LitAt(*d.gauge, 90, g.tickRadius / 65536.0 - 6, black)) << "the tick at 50";
  EXPECT_TRUE(LitAt(*d.gauge, 70, g.tickRadius / 65536.0 - 6, white)) << "no tick between";
  EXPECT_TRUE(LitAt(*d.gauge, 90, 30, white)) << "nothing inside the rings";
}

TEST_F(GaugePixel, TheImageNeedleTurnsItsUprightImageToTheValue) {
  // A red bar 8 by 40 drawn pointing up.
  CGUIImageData bar;
  bar.width = 8, bar.height = 40;
  // Four bytes per pixel, opaque red, so wherever the turned image lands it can be told from the
  // white background.
  for (int i = 0; i < bar.width * bar.height; ++i) bar.rgba.insert(bar.rgba.end(), {255, 0, 0, 255});
  const ImageResource_t image = 7;
  ASSERT_TRUE(Kit().LoadImg(image, bar));
  // The image points up, which is where 50 stands on this scale. 0 and 100 need a quarter turn to
  // the right and to the left, so both directions of rotation are seen.
  for (int v : {0, 50, 100}) {
    SCOPED_TRACE(v);
    NumericValue<int> value(v);
    GaugeSpec spec = HalfDial();
    spec.needleKind = 4, spec.needleWidth = 8, spec.needleTail = 0;
    // Without hub and tail, the red found at the probed point can come only from the image.
    spec.hubDiameter = 0;
    GaugeBase::Context context;
    context.needleImage = image;
    Dial d(&value, spec, 160, 130, 20, 10, std::move(context));
    GaugeBase* gauge = d.gauge.get();
    ASSERT_TRUE(gauge);
    ASSERT_FALSE(gauge->LayoutFailed());
    DrawGauge(*gauge);
    const double r = gauge->Geometry().needleLength / 65536.0, angle = 180.0 * v / 100;
    EXPECT_TRUE(LitAt(*gauge, angle, r * 0.7, red)) << "along the needle";
    EXPECT_FALSE(LitAt(*gauge, angle + 90, r * 0.7, red)) << "not beside it";
  }
}

namespace {
// Gives the font table a project folder of the test's choosing; the path is set before the table
// is created.
class Services : public Ux::RunnerGUIServices {
 public:
  std::string GetProjectPath() override { return path; }
  std::string path;
};
}  // namespace

TEST_F(GaugePixel, LabelsStandBesideTheirTicksOutsideTheScale) {
  const std::string file = ResourcePackageBuiltIn::FindDefaultFontFile();
  if (file.empty()) GTEST_SKIP() << "no TrueType font on this system";
  // The project's only font face, "Arial.ttf", stands in for every index.
  CGUIResourceManager::Instance().Reset();
  Fixtures::TempDir dir;
  Services services;
  services.path = dir.Path();
  std::filesystem::create_directories(dir.Path() + "appl/fonts");
  std::ifstream in(file, std::ios::binary);
  // The system font is copied to the place inside the project folder where the font table looks
  // for it.
  std::ofstream(dir.Path() + "appl/fonts/Arial.ttf", std::ios::binary) << in.rdbuf();
  Kit();
  std::unique_ptr<CFntWrapFreeTypeGL> fonts(new CFntWrapFreeTypeGL);
  std::unique_ptr<FontTable> table(new FontTable(&services, false));
  Fixtures::FakeRunner runner;
  runner.table = table.get();

  NumericValue<int> value(0);
  GaugeSpec spec = HalfDial(0, 100, 50, 50);
  struct Fixtures::TextStyleRecord style;
  style.fontSize = 14, style.textColor = 0xFF000000, style.flags = 0x04;  // no background
  const auto bytes = style.Bytes();
  spec.labelStyle.assign(bytes.begin(), bytes.end());
  spec.labels = true, spec.labelsOutside = true, spec.labelOffset = 2;
  // Blue ticks cannot be mistaken for the black text that is counted in the label boxes.
  spec.ticks[0] = {true, 6, 1, 0xFF0000FF};
  spec.needleKind = 9;
  GaugeBase::Context context;
  context.runner = &runner;
  Dial d(&value, spec, 180, 130, 10, 10, std::move(context));
  std::unique_ptr<GaugeBase>& gauge = d.gauge;
  ASSERT_TRUE(gauge);
  ASSERT_FALSE(gauge->LayoutFailed());
  EXPECT_EQ(gauge->GetLabelTexts(), (std::vector<std::string>{"0", "50", "100"}));
  DrawGauge(*gauge);
  // Each label's box holds dark text pixels, beyond the tick ring.
  for (StaticText* label : gauge->GetLabels()) {
    const CGUIRect r = label->GetAbsRect();
    // The box is brought to whole pixels, and the + 1 in the count below includes its last column
    // and row.
    const int x1 = eC_Floor(r.GetX1()), y1 = eC_Floor(r.GetY1()), x2 = eC_Floor(r.GetX2()), y2 = eC_Floor(r.GetY2());
    SCOPED_TRACE(std::to_string(x1) + "," + std::to_string(y1) + " " + std::to_string(x2) + "," + std::to_string(y2));
    // Glyph edges are blended with the background, so near-black pixels are counted with a
    // tolerance instead of asking for one exact point.
    EXPECT_GT(In(x1, y1, x2 + 1, y2 + 1, black, 90), 5);
  }
  EXPECT_GT(gauge->Geometry().labelRadius, gauge->Geometry().tickRadius);
  // Taken down in reverse order of creation: the gauge before the font table its runner points to,
  // then the font wrapper, and the resource manager last.
  gauge.reset();
  table.reset();
  fonts.reset();
  CGUIResourceManager::Instance().Reset();
}

namespace {

// A table with one group of one entry that shows `unit` and multiplies the
// raw value by `multiplier` for display.
struct OneUnit {
  explicit OneUnit(int32_t multiplier, uint8_t decimals = 0, const char* unit = "bar") {
    // The text source returns a reference and is a lambda without captures, so the strings have to
    // be static. They are shared by all OneUnit objects, so only one should be in use at a time.
    static std::string text;
    static const std::string none;
    text = unit;
    UnitConversion::SetTextSource([](uint32_t id) -> const std::string& { return id == 1 ? text : none; });
    UnitConversion entry;
    // A multiplier of 1 changes nothing and is entered as no conversion; otherwise the entry
    // scales, so with 2 a raw 50 is shown as 100.
    entry.kind = multiplier == 1 ? UnitConversion::KindNone : UnitConversion::KindScaleThenOffset;
    entry.multiplier = multiplier;
    entry.decimals = decimals;
    entry.unitTextId = 1;
    table.AddEntry(entry);
    table.AddGroup(std::unique_ptr<ConversionGroup>(new ConversionGroup(nullptr, 0, 0, {0})));
  }
  // The text source is global, so it is taken back here and does not carry over into the next
  // test.
  ~OneUnit() { UnitConversion::SetTextSource(nullptr); }
  GaugeBase::Context Context() const {
    GaugeBase::Context context;
    // Only a pointer to the table goes into the context, so the OneUnit has to outlive the gauge.
    // The tests declare it before the Dial for that reason.
    context.conversions = &table;
    return context;
  }
  ConversionTable table;
};

}  // namespace

TEST_F(GaugeTest, LabelsCarryTheUnitAsTheUnitDisplayByteSays) {
  OneUnit unit(1);
  // 0 shows the number alone, 1 the number and the unit, 2 the unit on a line above the number,
  // and 3 the unit alone. A value outside these, like 9, is treated as 1.
  struct Case {
    uint8_t display;
    std::vector<std::string> labels;
  } const cases[] = {
      {0, {"0", "50", "100"}},    {1, {"0 bar", "50 bar", "100 bar"}}, {2, {"bar\n0", "bar\n50", "bar\n100"}},
      {3, {"bar", "bar", "bar"}}, {9, {"0 bar", "50 bar", "100 bar"}},  // unknown: value and unit
  };
  for (const Case& c : cases) {
    NumericValue<int> value(0);
    GaugeSpec spec = HalfDial(0, 100, 50);
    spec.labels = true, spec.labelsOutside = true, spec.unitDisplay = c.display;
    Dial d(&value, spec, 200, 150, 0, 0, unit.Context());
    ASSERT_TRUE(d.gauge);
    EXPECT_EQ(d.gauge->GetLabelTexts(), c.labels) << int(c.display);
  }
}

TEST_F(GaugeTest, ConstantsInTheDisplayUnitAreComparedInTheRawUnit) {
  // Shown as twice the raw value: a scale of 0..200 bar is 0..100 raw.
  OneUnit unit(2);
  NumericValue<int> value(50);
  GaugeSpec converted;
  converted.start = 0, converted.sweep = 180, converted.direction = 1;
  // ConvertedUnit marks the constants as given in the display unit, so 200 bar is turned back into
  // 100 raw before it is compared with the raw value 50.
  converted.ranges.push_back(GaugeScaleRecord(0, GaugeScaleRange::ConvertedUnit, 0, 0, 200, 0));
  Dial d(&value, converted, 200, 150, 0, 0, unit.Context());
  ASSERT_TRUE(d.gauge);
  EXPECT_NEAR(Degrees(d.gauge->ComputeNeedleAngle()), 90, 0.1) << "50 raw is 100 bar, half the scale";
  EXPECT_EQ(d.gauge->MaximumNumber(), 200) << "the sources keep the display unit";

  GaugeSpec raw = converted;
  // Without the flag 200 is already a raw number, and the same value 50 reaches only a quarter of
  // the sweep.
  raw.ranges = {GaugeScaleRecord(0, 0, 0, 0, 200, 0)};
  Dial r(&value, raw, 200, 150, 0, 0, unit.Context());
  EXPECT_NEAR(Degrees(r.gauge->ComputeNeedleAngle()), 45, 0.1) << "raw constants are used as they are";
}

TEST_F(GaugeTest, IntervalsWithDisplayDecimalsAreReadThroughTheConversion) {
  // One decimal and twice the raw value: 5 stands for 5.0 bar, 2.5 raw.
  OneUnit unit(2, 1);
  NumericValue<int> value(0);
  struct Case {
    uint8_t flags;
    double interval;
  } const cases[] = {
      {GaugeScaleRange::DisplayDecimals, 25},
      {0, 5},
      {GaugeScaleRange::DisplayDecimals | GaugeScaleRange::ConvertedUnit, 5},
  };
  for (const Case& c : cases) {
    GaugeSpec spec = HalfDial();
    spec.ticks[0].shown = true, spec.ticks[0].length = 5;
    spec.ranges = {GaugeScaleRecord(0, c.flags, 0, 0, 100, 5, 5)};
    Dial d(&value, spec, 200, 150, 0, 0, unit.Context());
    ASSERT_TRUE(d.gauge);
    // Just one tick set is switched on, so one is listed and its interval is the one read from the
    // range record.
    ASSERT_EQ(d.gauge->GetTickSets().size(), 1u);
    EXPECT_NEAR(d.gauge->GetTickSets()[0].interval, c.interval, 1e-6) << int(c.flags);
  }
}

TEST_F(GaugeTest, TicksLieInTheScalesBoxAtTheirOuterRadius) {
  NumericValue<int> value(0);
  GaugeSpec spec = HalfDial(0, 100, 0, 10);
  spec.ticks[0].shown = true, spec.ticks[0].length = 8, spec.ticks[0].width = 3;
  spec.ticksOutside = true;
  Dial d(&value, spec);
  ASSERT_TRUE(d.gauge);
  const GaugeTickPolyline& line = *d.gauge->GetTickSets()[0].line;
  const GaugeGeometry& g = d.gauge->Geometry();
  // Ticks outside reach 8 beyond tickRadius. The margin m is the tick length plus the line width,
  // 8 + 3 = 11.
  const eC_Value outer = g.tickRadius + 8 * kOne, m = 11 * kOne;
  // A half circle above the centre: the box reaches the centre's height.
  EXPECT_NEAR(line.GetRelXPos(), g.centreX - outer - m, 2);
  EXPECT_NEAR(line.GetRelYPos(), g.centreY - outer - m, 2);
  EXPECT_NEAR(line.GetWidth(), 2 * (outer + m), 4);
  // Only the upper half is used: the box needs the outer radius above the centre and one margin at
  // the top and the bottom.
  EXPECT_NEAR(line.GetHeight(), outer + 2 * m, 4);
  ASSERT_EQ(line.GetPoints().size(), 2u * 11);
  // The points are relative to the line's own box, so each must lie between 0 and the box size.
  for (const Rnd::FxPoint& p : line.GetPoints()) {
    EXPECT_GE(p.x, 0);
    EXPECT_GE(p.y, 0);
    EXPECT_LE(p.x, line.GetWidth());
    EXPECT_LE(p.y, line.GetHeight());
  }
  // The first tick, at the minimum, points right from the centre.
  EXPECT_NEAR(line.GetRelXPos() + line.GetPoints()[1].x, g.centreX + outer, 2);
  EXPECT_NEAR(line.GetRelYPos() + line.GetPoints()[1].y, g.centreY, 2);
}
