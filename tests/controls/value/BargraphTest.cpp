// Bargraphs: the factory's choice of class and strategies and its checks,
// the layout of bar and origin line, the zones and the scale's ticks.
#include "controls/value/Bargraph.h"

#include "project/format/DisplayableValue.h"
#include "project/values/BoolValue.h"
#include "project/values/NumericValue.h"
#include "project/values/StringValue.h"
#include "render/BlinkManager.h"
#include "tests/controls/foundation/ControlPixelTest.h"
#include "tests/controls/foundation/ControlRecords.h"
#include "tests/controls/foundation/TestScreen.h"
#include "tests/fixtures/ScreenWriter.h"
#include "tests/controls/value/ValueFormatterFor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <typeinfo>

using namespace KPN::Controls;
using Fixtures::BargraphSpec;

namespace {

// One pixel in 16.16 fixed point, 65536 raw units. Expected places are whole pixels times this
// number.
const eC_Value kPixel = 0x10000;

// A bargraph of the value at (0, 0) with the given size and no frame.
struct Graph {
  // The graph works on the caller's value, which therefore has to outlive this struct. bar is
  // declared last and so destroyed first, while the screen and the item it was built from still
  // exist. Create can give null, so bar needs a check where the value's type may not suit.
  Graph(Value& value, const BargraphSpec& spec, int16_t width = 40, int16_t height = 200, int16_t left = 0,
        int16_t top = 0)
      : item(left, top, int16_t(left + width), int16_t(top + height), 0) {
    // Create takes the pointer by reference, since a named unique_ptr cannot be passed by value
    // without a move. Whatever Create leaves in it is freed when the constructor ends.
    std::unique_ptr<DisplayableValue> formatter = Formatter(value);
    bar.reset(
        BargraphFactory::Create(&screen, item.bytes.data(), formatter, TableColors(), Fixtures::BargraphRecord(spec)));
  }
  TestScreen screen;
  ControlRecords::Item item;
  std::unique_ptr<BargraphBase> bar;
};

// T also picks the bargraph class that the factory builds, so callers name it outright:
// Number<short>(1) and Number<int>(1) lead to different classes.
template <class T>
std::unique_ptr<Value> Number(T v) {
  return std::unique_ptr<Value>(new NumericValue<T>(v));
}

// Turns the three outcomes of the factory into text that a table can hold: "made", "null" or the
// message of the exception. Exceptions other than logic_error are not caught here and fail the
// test.
std::string Thrown(Value& value, const BargraphSpec& spec) {
  try {
    Graph g(value, spec);
    return g.bar ? "made" : "null";
  } catch (const std::logic_error& e) {
    return e.what();
  }
}

}  // namespace

TEST(BargraphFactory, EveryTypeDirectionAndScaleBuildsItsClassAndStrategies) {
  // This list and classes are matched by index, so a type added to one needs its class at the same
  // place in the other.
  const std::vector<std::function<std::unique_ptr<Value>()>> values = {
      [] { return Number<signed char>(1); },   [] { return Number<short>(1); },
      [] { return Number<int>(1); },           [] { return Number<int64_t>(1); },
      [] { return Number<unsigned char>(1); }, [] { return Number<unsigned short>(1); },
      [] { return Number<unsigned int>(1); },  [] { return Number<uint64_t>(1); },
      [] { return Number<float>(1); },         [] { return Number<double>(1); }};
  const std::vector<const std::type_info*> classes = {
      &typeid(Bargraph<signed char>),  &typeid(Bargraph<short>),         &typeid(Bargraph<int>),
      &typeid(Bargraph<int64_t>),      &typeid(Bargraph<unsigned char>), &typeid(Bargraph<unsigned short>),
      &typeid(Bargraph<unsigned int>), &typeid(Bargraph<uint64_t>),      &typeid(Bargraph<float>),
      &typeid(Bargraph<double>)};
  // The index is the direction byte: 0 upwards, 1 downwards, 2 to the right, 3 to the left. The
  // list of spans below uses the same order.
  const std::type_info* lines[] = {&typeid(OriginLinePainterBottomToTop), &typeid(OriginLinePainterTopToBottom),
                                   &typeid(OriginLinePainterLeftToRight), &typeid(OriginLinePainterRightToLeft)};
  const std::type_info* spans[] = {&typeid(BarSpanBottomToTop), &typeid(BarSpanTopToBottom),
                                   &typeid(BarSpanLeftToRight), &typeid(BarSpanRightToLeft)};
  // [vertical][scale position]
  const std::type_info* areas[2][3] = {
      {&typeid(BarAreaHorizontalNoScale), &typeid(BarAreaScaleTop), &typeid(BarAreaScaleBottom)},
      {&typeid(BarAreaVerticalNoScale), &typeid(BarAreaScaleLeft), &typeid(BarAreaScaleRight)}};
  // The first index is the bool vertical, used as 0 or 1. Scale position 0 means no scale, 1 is
  // top or left and 2 is bottom or right, depending on the direction.
  const std::type_info* scales[2][3] = {
      {&typeid(ScalePainterNull), &typeid(ScalePainterTop), &typeid(ScalePainterBottom)},
      {&typeid(ScalePainterNull), &typeid(ScalePainterLeft), &typeid(ScalePainterRight)}};
  int built = 0;
  for (std::size_t t = 0; t < values.size(); ++t)
    for (uint8_t direction = 0; direction < 4; ++direction)
      for (uint8_t position = 0; position < 3; ++position) {
        SCOPED_TRACE(std::to_string(t) + "/" + std::to_string(direction) + "/" + std::to_string(position));
        std::unique_ptr<Value> value = values[t]();
        BargraphSpec spec;
        spec.direction = direction, spec.scale = position, spec.divisions = 4, spec.line = 0xFF112233;
        Graph g(*value, spec);
        ASSERT_NE(g.bar, nullptr);
        // typeid gives the class of the object itself when it is applied to a reference to a
        // polymorphic type. Applied to the pointer it would give the pointer's type, so the
        // strategies below are bound to references too.
        const BargraphBase& b = *g.bar;
        EXPECT_EQ(typeid(b), *classes[t]);
        const bool vertical = direction < 2;
        const auto& line = *b.GetOriginLinePainter();
        const auto& span = *b.GetBarSpan();
        const auto& area = *b.GetBarArea();
        const auto& scale = *b.GetScalePainter();
        EXPECT_EQ(typeid(line), *lines[direction]);
        EXPECT_EQ(typeid(span), *spans[direction]);
        EXPECT_EQ(typeid(area), *areas[vertical][position]);
        EXPECT_EQ(typeid(scale), *scales[vertical][position]);
        // 983041 is 15 * 65536 + 1, one raw unit more than 15 pixels, so 15 * kPixel would not
        // match. The width is the same for every direction and also without a scale.
        EXPECT_EQ(b.GetBarArea()->GetBandWidth(), 983041);
        EXPECT_EQ(b.GetOriginLinePainter()->GetColour(), 0xFF112233u);
        // With scale position 0 the painter is ScalePainterNull and the cast gives null, so the
        // tick checks are left out. Ticks and origin line share the one line colour of the record.
        if (auto* ticks = dynamic_cast<const TickScalePainter*>(b.GetScalePainter())) {
          EXPECT_EQ(ticks->GetColour(), 0xFF112233u);
          EXPECT_EQ(ticks->GetDivisions(), 4);
        }
        ++built;
      }
  // 10 types * 4 directions * 3 scale positions. The count catches a list that has lost an entry:
  // nine types would give 108.
  EXPECT_EQ(built, 120);
}

// The rows with several faults show the order of the checks. A bit or a string gives null even
// with both bytes at 9, so the type comes first; direction 4 with scale 7 reports the direction,
// so the scale comes last. 4 and 3 are the first invalid values of their bytes.
TEST(BargraphFactory, ChecksTypeThenDirectionThenScalePosition) {
  BitValue bit;
  StringValue text(8, DataModel::StrEncoding::Utf8);
  NumericValue<int> number(1);
  struct Case {
    const char* name;
    Value* value;
    uint8_t direction, scale;
    std::string expected;
  } const cases[] = {
      {"bit, bytes invalid", &bit, 9, 9, "null"},
      {"string, bytes invalid", &text, 9, 9, "null"},
      {"direction before scale", &number, 4, 7, "BargraphFactory: Invalid direction value"},
      {"direction 255", &number, 255, 0, "BargraphFactory: Invalid direction value"},
      {"scale 3", &number, 0, 3, "BargraphFactory: Invalid scale position value"},
      {"valid", &number, 3, 2, "made"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BargraphSpec spec;
    spec.direction = c.direction, spec.scale = c.scale;
    EXPECT_EQ(Thrown(*c.value, spec), c.expected);
  }
}

TEST(BargraphFactory, DivisionByteZeroCountsAsOne) {
  NumericValue<int> number(1);
  for (const auto& c : std::vector<std::pair<uint8_t, uint8_t>>{{0, 1}, {1, 1}, {255, 255}}) {
    BargraphSpec spec;
    // A scale is needed here. At position 0 the painter would be ScalePainterNull, and the cast to
    // a reference below would throw bad_cast.
    spec.scale = 2, spec.divisions = c.first;
    Graph g(number, spec);
    EXPECT_EQ(dynamic_cast<const TickScalePainter&>(*g.bar->GetScalePainter()).GetDivisions(), c.second);
  }
}

// Offsets in whole pixels from the growth edge, the origin line's place.
TEST(Bargraph, LayoutPlacesBarAndOriginLine) {
  // A place is (value - minimum) / (maximum - minimum) times the length, counted from the edge the
  // bar grows from. For -100..100 on 200 pixels, origin 0 lies at 100 and value 50 at 150, so the
  // bar runs from 100 to 150. Value 150 of 0..100 on 200 pixels is 300 pixels long and ends at 200
  // - 300 = -100.
  struct Case {
    const char* name;
    uint8_t direction;
    int64_t minimum, origin, maximum, value;
    int16_t width, height;
    // Bar corners in pixels; line corners unordered; -1: no line.
    int x1, y1, x2, y2;
    // The line is one pixel thick, from 99 to 100 in each row that has one. The rows without a
    // line have their origin on the minimum.
    int lx1, ly1, lx2, ly2;
  } const cases[] = {
      {"half of 200 upwards", 0, 0, 0, 100, 50, 40, 200, 0, 100, 40, 200, -1, 0, 0, 0},
      {"half of 200 downwards", 1, 0, 0, 100, 50, 40, 200, 0, 0, 40, 100, -1, 0, 0, 0},
      {"middle to three quarters", 2, -100, 0, 100, 50, 200, 40, 100, 0, 150, 40, 100, 0, 99, 40},
      {"quarter to middle", 2, -100, 0, 100, -50, 200, 40, 50, 0, 100, 40, 99, 0, 100, 40},
      {"value at the origin", 2, -100, 0, 100, 0, 200, 40, 100, 0, 100, 40, 99, 0, 100, 40},
      {"right to left", 3, -100, 0, 100, 50, 200, 40, 50, 0, 100, 40, 99, 0, 100, 40},
      {"above the maximum is not clamped", 0, 0, 0, 100, 150, 40, 200, 0, -100, 40, 200, -1, 0, 0, 0},
      {"range 0 taken as 1", 2, 5, 5, 5, 6, 200, 40, 0, 0, 200, 40, -1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NumericValue<int> value(static_cast<int>(c.value));
    BargraphSpec spec;
    spec.direction = c.direction;
    // The record holds raw 64-bit patterns. A negative limit such as -100 goes in as its two's
    // complement bits and has to come out as -100 again for a signed value.
    spec.minimum = uint64_t(c.minimum), spec.origin = uint64_t(c.origin), spec.maximum = uint64_t(c.maximum);
    Graph g(value, spec, c.width, c.height);
    const CGUIRect area = g.bar->GetAbsRect();
    ASSERT_EQ(area.GetWidth(), c.width * kPixel);
    // The bar, the origin line and HasOriginLine are results of this call, so it has to come
    // before they are read.
    g.bar->LayoutBar();
    const CGUIRect& b = g.bar->GetBar();
    EXPECT_EQ(b.GetX1(), c.x1 * kPixel);
    EXPECT_EQ(b.GetY1(), c.y1 * kPixel);
    EXPECT_EQ(b.GetX2(), c.x2 * kPixel);
    EXPECT_EQ(b.GetY2(), c.y2 * kPixel);
    EXPECT_EQ(g.bar->HasOriginLine(), c.lx1 >= 0);
    if (c.lx1 < 0) continue;
    const CGUIRect& l = g.bar->GetOriginLinePainter()->GetLine();
    // The line's corners may come in either order, so the smaller and the larger coordinates are
    // compared. The bar's corners above have a fixed order and are compared directly.
    EXPECT_EQ(std::min(l.GetX1(), l.GetX2()), std::min(c.lx1, c.lx2) * kPixel);
    EXPECT_EQ(std::max(l.GetX1(), l.GetX2()), std::max(c.lx1, c.lx2) * kPixel);
    EXPECT_EQ(std::min(l.GetY1(), l.GetY2()), std::min(c.ly1, c.ly2) * kPixel);
    EXPECT_EQ(std::max(l.GetY1(), l.GetY2()), std::max(c.ly1, c.ly2) * kPixel);
  }
}

// The largest double less its negative overflows to infinity, and any finite distance divided by
// that is 0, which would leave the bar empty. With all numbers taken at a tenth, the range stays
// finite and 0 comes out at half of the 200 pixels.
TEST(Bargraph, AnInfiniteDoubleRangeIsScaledByATenth) {
  NumericValue<double> value(0.0);
  BargraphSpec spec;
  spec.direction = 2;
  spec.minimum = Fixtures::DoubleBits(-std::numeric_limits<double>::max());
  spec.origin = Fixtures::DoubleBits(-std::numeric_limits<double>::max());
  spec.maximum = Fixtures::DoubleBits(std::numeric_limits<double>::max());
  Graph g(value, spec, 200, 40);
  g.bar->LayoutBar();
  // 0 lies in the middle of the scaled range.
  EXPECT_EQ(g.bar->GetBar().GetX1(), 0);
  EXPECT_EQ(g.bar->GetBar().GetX2(), 100 * kPixel);
}

TEST(Bargraph, SourcesFromTagsTheTagItselfOrAFallback) {
  NumericValue<int> minimum(-100), maximum(100);
  TestScreen::Register(801, &minimum);
  TestScreen::Register(802, &maximum);
  NumericValue<int> value(0);
  BargraphSpec spec;
  spec.direction = 2;
  // With these bits set, the three fields below hold tag numbers instead of limits. Tag 799 is not
  // registered, so the origin falls back to 0.
  spec.sources = 0x01 | 0x10 | 0x04;  // minimum and maximum tags, origin tag unknown
  spec.minimum = 801, spec.maximum = 802, spec.origin = 799;
  Graph g(value, spec, 200, 40);
  g.bar->LayoutBar();
  // Origin 0 (unknown tag), value 0 in the middle.
  EXPECT_EQ(g.bar->GetBar().GetX1(), 100 * kPixel);
  // The limits are read from their tags at each layout. The range is now -100..300, so origin 0
  // lies at 100 / 400 * 200 = 50 pixels.
  maximum.Set(300);
  g.bar->LayoutBar();
  EXPECT_EQ(g.bar->GetBar().GetX1(), 50 * kPixel);

  // Bit 6: minimum from limit entry 3, maximum from entry 0, origin the
  // initial value.
  NumericValue<int> own(25);
  own.SetLowerLimit(0);
  own.SetUpperLimit(50);
  // The range is now the value's own 0..50 and the origin its initial 25. As the value is still
  // 25, the bar starts and ends at 100 pixels and is empty.
  spec.sources = 0x40;
  Graph self(own, spec, 200, 40);
  self.bar->LayoutBar();
  EXPECT_EQ(self.bar->GetBar().GetX1(), 100 * kPixel);
  EXPECT_EQ(self.bar->GetBar().GetX2(), 100 * kPixel);
  // The tags are locals of this test, and no fixture clears up after it. Left registered, they
  // could be found by later tests after they are gone.
  TestScreen::Register(801, nullptr);
  TestScreen::Register(802, nullptr);
}

TEST(Bargraph, ReadingTheLimitsOfAValueLeavesThemShared) {
  // A value without limits of its own shares one full-range block; a
  // control that only reads the limits must not give it a copy.
  NumericValue<int> value(5), other(7);
  // The const reference keeps the test itself to reading, so that a copy can come only from the
  // bargraph.
  const auto* shared = static_cast<const NumericValueBase<int>&>(value).GetLimits();
  // Both values have to start on the same block. If each had its own, the last comparison would
  // say nothing about sharing.
  ASSERT_EQ(shared, static_cast<const NumericValueBase<int>&>(other).GetLimits());
  BargraphSpec spec;
  // Together with the calls below this covers two ways of reading limits: LayoutBar for the range
  // and the origin, GetZone for the display limits.
  spec.sources = 0x40;  // minimum, maximum and origin from the value's limits
  spec.blink = 0x01;
  Graph g(value, spec);
  g.bar->LayoutBar();
  g.bar->GetZone();
  EXPECT_EQ(shared, static_cast<const NumericValueBase<int>&>(value).GetLimits());
}

TEST(Bargraph, TheZoneComparesInTheValueType) {
  struct Case {
    const char* name;
    std::function<std::unique_ptr<Value>()> value;
    BargraphZone zone;
  };
  // T comes from the first argument, and the limits are then set on a value of that type. The test
  // passes them in the same type, with casts where a plain literal would be an int.
  auto limited = [](auto v, auto low, auto high) {
    using T = decltype(v);
    auto* value = new NumericValue<T>(v);
    value->SetLowerDisplayLimit(low);
    value->SetUpperDisplayLimit(high);
    return std::unique_ptr<Value>(value);
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Both comparisons are strict, so a value equal to a limit is normal. With high 20 below low 40,
  // the value 30 is beyond both and Above wins. The signed char -1 has to stay signed: read as 255
  // it would be above 5. NaN compares false with everything, so it is neither above nor below.
  const std::vector<Case> cases = {
      {"u16 65535 above 65534", [&] { return limited(uint16_t(65535), uint16_t(0), uint16_t(65534)); },
       BargraphZone::Above},
      {"equal to high is normal", [&] { return limited(50, 10, 50); }, BargraphZone::Normal},
      {"equal to low is normal", [&] { return limited(10, 10, 50); }, BargraphZone::Normal},
      {"below", [&] { return limited(9, 10, 50); }, BargraphZone::Below},
      {"high below low: above wins", [&] { return limited(30, 40, 20); }, BargraphZone::Above},
      {"i8 -1 below 0",
       [&] { return limited(static_cast<signed char>(-1), static_cast<signed char>(0), static_cast<signed char>(5)); },
       BargraphZone::Below},
      {"NaN is normal", [&] { return limited(nan, 0.0, 1.0); }, BargraphZone::Normal},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<Value> value = c.value();
    BargraphSpec spec;
    // Bit 0x01 makes the zone above the limit blink and no other, so IsZoneBlinking has to be
    // false for Below and Normal.
    spec.blink = 0x01;
    Graph g(*value, spec);
    EXPECT_EQ(g.bar->GetZone(), c.zone);
    EXPECT_EQ(g.bar->IsZoneBlinking(), c.zone == BargraphZone::Above);
    const uint32_t colour = c.zone == BargraphZone::Above   ? spec.above
                            : c.zone == BargraphZone::Below ? spec.below
                                                            : spec.normal;
    EXPECT_EQ(g.bar->GetZoneColour(), colour);
  }
}

// The base line lies 10 pixels in from the outer edge, long ticks reach that edge and short ones
// go half the way. For the left scale this gives 10, 5 and 0; for the bottom one in an area 100
// high it gives 90, 95 and 100. The number of divisions, 4 or 3, does not change these.
TEST(ScalePainter, TicksDivideTheAreaEvenly) {
  ScalePainterLeft left(4, 0xFF000000);
  const CGUIRect area(0, 0, 40 * kPixel, 100 * kPixel);
  left.Layout(area);
  EXPECT_EQ(left.GetBase(), 10 * kPixel);
  EXPECT_EQ(left.GetShortEnd(), 5 * kPixel);
  EXPECT_EQ(left.GetLongEnd(), 0);
  ScalePainterBottom bottom(3, 0xFF000000);
  bottom.Layout(area);
  EXPECT_EQ(bottom.GetBase(), 90 * kPixel);
  EXPECT_EQ(bottom.GetShortEnd(), 95 * kPixel);
  EXPECT_EQ(bottom.GetLongEnd(), 100 * kPixel);
}

namespace {

// Each zone gets a colour of its own, green for normal, red for above and blue for below, so one
// pixel of the bar tells which zone was drawn.
class BargraphPixel : public ControlPixelTest {
 protected:
  const RndTest::Rgba blue{0, 0, 255, 255};
  // A bargraph at (20, 20)-(180, 130): 0..100 from 0, value as given.
  std::unique_ptr<Graph> Make(Value& value, uint8_t direction, uint8_t scale, uint8_t blink = 0) {
    BargraphSpec spec;
    spec.direction = direction, spec.scale = scale, spec.divisions = 4, spec.blink = blink;
    spec.normal = 0xFF00FF00, spec.above = 0xFFFF0000, spec.below = 0xFF0000FF;
    return std::unique_ptr<Graph>(new Graph(value, spec, 160, 110, 20, 20));
  }
};

}  // namespace

TEST_F(BargraphPixel, EveryDirectionAndScalePositionDrawsBarAndScale) {
  // Value 50 of 0..100 fills half the length, so one point lies well inside the bar and the other
  // in the empty half. The bands enclose the scale's base line, 10 pixels inside the graph's edge:
  // x = 20 + 10 = 30 on the left and 180 - 10 = 170 on the right, y = 30 at the top and 130 - 10 =
  // 120 at the bottom.
  struct Case {
    uint8_t direction, scale;
    int barX, barY, emptyX, emptyY;  // a point in the bar, one beside it
    int sx1, sy1, sx2, sy2;          // a band holding a stretch of the scale's base line
  } const cases[] = {
      {0, 1, 100, 110, 100, 40, 28, 50, 33, 70}, {0, 2, 100, 110, 100, 40, 167, 50, 172, 70},
      {1, 1, 100, 40, 100, 110, 28, 50, 33, 70}, {1, 2, 100, 40, 100, 110, 167, 50, 172, 70},
      {2, 1, 50, 100, 150, 100, 60, 28, 90, 33}, {2, 2, 50, 60, 150, 60, 60, 117, 90, 122},
      {3, 1, 150, 100, 50, 100, 60, 28, 90, 33}, {3, 2, 150, 60, 50, 60, 60, 117, 90, 122},
      {0, 0, 100, 110, 100, 40, 0, 0, 0, 0},     {2, 0, 50, 60, 150, 60, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.direction) + "/" + std::to_string(c.scale));
    NumericValue<int> value(50);
    std::unique_ptr<Graph> g = Make(value, c.direction, c.scale);
    Draw({g->bar.get()});
    EXPECT_TRUE(Lit(c.barX, c.barY, green)) << At(c.barX, c.barY);
    EXPECT_TRUE(Lit(c.emptyX, c.emptyY, white)) << At(c.emptyX, c.emptyY);
    if (c.scale) {
      // The band follows the line for 20 pixels at the sides and for 30 at the top or bottom, so
      // an unbroken line gives at least 20 dark pixels.
      EXPECT_GE(In(c.sx1, c.sy1, c.sx2, c.sy2, black, 90), 20);
    } else {
      // Without a scale there must be no black in the whole graph, neither a base line nor ticks.
      EXPECT_EQ(In(20, 20, 180, 130, black, 90), 0);
    }
  }
}

TEST_F(BargraphPixel, ZonesColourTheBarAndTheHiddenPhaseTakesOnlyTheBlinkingBar) {
  KPN::Controls::BlinkManager manager;
  // The graphs reach the manager through this global pointer. It points to a local, so it is set
  // back to null at the end of the test.
  KPN::Controls::BlinkManager::Install(&manager);
  struct Case {
    const char* name;
    int value;
    uint8_t blink;
    RndTest::Rgba colour;
    bool hidden;
  } const cases[] = {
      {"above", 150, 0x00, red, false},
      {"normal", 50, 0x00, green, false},
      {"below", 10, 0x00, blue, false},
      {"above blinks", 150, 0x01, red, true},
      {"normal does not blink", 50, 0x01, green, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NumericValue<int> value(c.value);
    value.SetUpperDisplayLimit(100);
    value.SetLowerDisplayLimit(20);
    std::unique_ptr<Graph> g = Make(value, 0, 1, c.blink);
    // Enters the graph in the manager or leaves it out, depending on its zone and the blink bits.
    // Value 150 is entered with bit 0x01 but not without it, and value 50 is not entered even with
    // the bit.
    g->bar->UpdateBlinking();
    EXPECT_EQ(manager.Contains(g->bar.get()), c.hidden);
    // Five pixels above the lower edge at 130. The shortest bar, value 10 of 100 on 110 pixels, is
    // 11 high and still covers this row.
    const int y = 125;
    Draw({g->bar.get()});
    EXPECT_TRUE(Lit(100, y, c.colour)) << At(100, y);
    // Brings the manager into the hidden phase, in which a blinking bar is left out and the white
    // background shows. Bars that do not blink have to keep their colour.
    if (!manager.IsHiddenPhase()) manager.DoAnimate(eC_FromInt(1));
    Draw({g->bar.get()});
    EXPECT_TRUE(Lit(100, y, c.hidden ? white : c.colour)) << At(100, y);
    EXPECT_GE(In(28, 50, 33, 70, black, 90), 20) << "the scale stays";
    // Goes back to the shown phase. The first drawing of the next row expects its bar to be
    // visible, which a blinking bar would not be in the hidden phase.
    manager.DoAnimate(eC_FromInt(1));
  }
  KPN::Controls::BlinkManager::Install(nullptr);
}
