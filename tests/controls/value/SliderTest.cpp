// Sliders: the scale between positions and values, the conversions per
// value type, the factory's choice of class, and drags and taps on the
// thumb with the tag written on release or at every drag step.
#include "controls/value/Slider.h"

#include "controls/foundation/FrameLayer.h"

#include "project/format/DisplayableValue.h"
#include "project/values/BoolValue.h"
#include "project/values/NumericValue.h"
#include "project/values/StringValue.h"
#include "tests/controls/foundation/ControlRecords.h"
#include "tests/controls/foundation/TestScreen.h"
#include "tests/fixtures/ScreenWriter.h"
#include "tests/controls/value/ValueFormatterFor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <typeinfo>

using namespace KPN::Controls;
using Fixtures::SliderSpec;

namespace {

const eC_Value kPixel = 0x10000;

// A slider of the value at (0, 0), 40 wide and 220 high (vertical) or
// 220 wide and 40 high, no frame, thumb 20: a knob travel of 200 pixels.
struct Track {
  // pressMode: the low bits of header byte 23 (2 hold, 3 double tap).
  Track(Value& value, const SliderSpec& spec, bool writeWhileDragging = false, uint8_t pressMode = 0)
      : item(0, 0, spec.orientation < 2 ? 40 : 220, spec.orientation < 2 ? 220 : 40, 0,
             uint8_t((writeWhileDragging ? 0x80 : 0) | pressMode)) {
    std::unique_ptr<DisplayableValue> formatter = Formatter(value);
    slider.reset(
        CreateSliderByDataType(&screen, item.bytes.data(), formatter, TableColors(), Fixtures::SliderRecord(spec)));
  }
  // Presses the thumb at its middle, drags to the pixel along the axis.
  void Grab() {
    const CGUIRect& t = slider->GetThumbRect();
    x = (t.GetX1() + t.GetX2()) / 2, y = (t.GetY1() + t.GetY2()) / 2;
    ASSERT_TRUE(slider->DoButtonDown(x, y));
  }
  void DragTo(int pixel) {
    const eC_Value at = eC_FromInt(pixel);
    if (slider->IsHorizontal())
      slider->DoDrag(at - x, 0, at, y), x = at;
    else
      slider->DoDrag(0, at - y, x, at), y = at;
  }
  TestScreen screen;
  ControlRecords::Item item;
  std::unique_ptr<SliderBase> slider;
  eC_Value x = 0, y = 0;
};

}  // namespace

TEST(SliderScale, FactorSpanAndDivisorFollowTheRangeAgainstTheTravel) {
  struct Case {
    double minimum, maximum, travel;
    double factor, divisor;
    int32_t span;
  } cases[] = {
      {0, 100, 200, 200, 1, 20000},       // fewer units than pixels: 20000 positions
      {0, 1000000, 200, 0.02, 1, 20000},  // a wide range: 20000 positions, 50 units each
      {0, 500, 200, 1, 1, 500},           // one position per unit
      {7, 7, 200, 20000, 1, 1},           // no range: taken as 1, at least one position
      {0, 32767, 200, 20000.0 / 32767, 1, 20000},
      {-1.7e308, 1.7e308, 200, 20000 / 3.4e307, 10, 20000},  // overflowing: scaled by 0.1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.minimum) + ".." + std::to_string(c.maximum));
    const SliderScale s = SliderScale::Compute(c.minimum, c.maximum, c.travel);
    EXPECT_DOUBLE_EQ(s.factor, c.factor);
    EXPECT_EQ(s.divisor, c.divisor);
    EXPECT_EQ(s.span, c.span);
  }
  const SliderScale s = SliderScale::Compute(0, 100, 200);
  EXPECT_DOUBLE_EQ(s.ValueAt(10050), 50.25);
  EXPECT_EQ(Slider<short>::ValueOf(s.ValueAt(10050)), 50);
  EXPECT_EQ(s.PositionOf(50, true), 10000);
  const SliderScale wide = SliderScale::Compute(0, 1000000, 200);
  EXPECT_EQ(Slider<unsigned>::ValueOf(wide.ValueAt(1)), 50u);
  EXPECT_EQ(wide.PositionOf(1e12, true), 2147483647);  // saturates
}

TEST(SliderValues, RecordConstantsAndCommittedValuesSaturatePerType) {
  const Fixtures::Bytes minus10 = Fixtures::SliderRecord([] {
    SliderSpec s;
    s.minimum = uint64_t(int64_t(-10)), s.maximum = 1000;
    return s;
  }());
  EXPECT_EQ(Slider<unsigned char>::RecordConstant(minus10.data() + 16), 0);
  EXPECT_EQ(Slider<unsigned char>::RecordConstant(minus10.data() + 24), 255);
  EXPECT_EQ(Slider<signed char>::RecordConstant(minus10.data() + 16), -10);
  const uint64_t bits = Fixtures::DoubleBits(2.5);
  EXPECT_EQ(Slider<double>::RecordConstant(reinterpret_cast<const uint8_t*>(&bits)), 2.5);

  EXPECT_EQ(Slider<short>::ValueOf(-2.5), -3);
  EXPECT_EQ(Slider<short>::ValueOf(40000), 32767);
  EXPECT_EQ(Slider<unsigned short>::ValueOf(-1), 0);
  EXPECT_EQ(Slider<int>::ValueOf(0.4), 0);
  EXPECT_FLOAT_EQ(Slider<float>::ValueOf(50.25), 50.25f);  // not brought to a whole number
  EXPECT_EQ(Slider<int64_t>::ValueOf(1e30), std::numeric_limits<int64_t>::max());
}

TEST(SliderFactory, NumericTypesOnlyAndTheRangeClampedToTheTagsLimits) {
  BitValue bit;
  StringValue text(8, DataModel::StrEncoding::Utf8);
  SliderSpec spec;
  EXPECT_EQ(Track(bit, spec).slider, nullptr);
  EXPECT_EQ(Track(text, spec).slider, nullptr);

  NumericValue<unsigned char> small(0);
  spec.minimum = uint64_t(int64_t(-10)), spec.maximum = 1000;
  Track t(small, spec);
  ASSERT_NE(t.slider, nullptr);
  const auto& slider = *t.slider;
  EXPECT_EQ(typeid(slider), typeid(Slider<unsigned char>));
  auto& typed = static_cast<Slider<unsigned char>&>(*t.slider);
  EXPECT_EQ(typed.GetMinimum(), 0);
  EXPECT_EQ(typed.GetMaximum(), 255);

  NumericValue<int> limited(0);
  limited.SetLowerLimit(10), limited.SetUpperLimit(60);
  spec.minimum = 0, spec.maximum = 100;
  Track l(limited, spec);
  EXPECT_EQ(static_cast<Slider<int>&>(*l.slider).GetMinimum(), 10);
  EXPECT_EQ(static_cast<Slider<int>&>(*l.slider).GetMaximum(), 60);
}

TEST(SliderInput, DragsReachTheEndsOfEachOrientationAndWriteOnReleaseOrEveryStep) {
  struct Case {
    uint8_t orientation;
    int farEnd;           // pixel beyond the top or left end
    int nearEnd;          // pixel beyond the bottom or right end
    short atFar, atNear;  // the values there
  } cases[] = {
      {0, -50, 300, 100, 0},
      {1, -50, 300, 0, 100},
      {2, -50, 300, 0, 100},
      {3, -50, 300, 100, 0},
  };
  for (const Case& c : cases)
    for (bool every : {false, true}) {
      SCOPED_TRACE(std::to_string(c.orientation) + (every ? " every step" : " on release"));
      NumericValue<short> tag(50);
      SliderSpec spec;
      spec.orientation = c.orientation;
      Track t(tag, spec, every);
      ASSERT_NE(t.slider, nullptr);
      t.Grab();
      t.DragTo(c.farEnd);
      EXPECT_EQ(t.slider->GetEditFormatter()->GetValue()->AsInt64(), c.atFar);
      EXPECT_EQ(tag.GetValue(), every ? c.atFar : 50);
      t.DragTo(c.nearEnd);
      EXPECT_EQ(tag.GetValue(), every ? c.atNear : 50);
      EXPECT_TRUE(t.slider->DoClick(t.x, t.y));
      EXPECT_EQ(tag.GetValue(), c.atNear);
      EXPECT_FALSE(t.slider->IsThumbPressed());
    }
}

TEST(SliderInput, ATapCommitsTheQuantisedPositionAndTheThumbFollowsTheTag) {
  NumericValue<unsigned> tag(1234);
  SliderSpec spec;
  spec.orientation = 2, spec.maximum = 1000000;
  Track t(tag, spec);
  t.Grab();
  EXPECT_TRUE(t.slider->DoClick(t.x, t.y));
  EXPECT_EQ(tag.GetValue(), 1250u);  // a multiple of 50

  // A tag change moves the thumb; a press beside it takes nothing.
  EXPECT_EQ(t.slider->GetThumbRect().GetX1(), 0);
  tag.Set(1000000u);
  t.slider->OnTagChanged(tag.GetData());
  EXPECT_EQ(t.slider->GetThumbRect().GetX1(), 200 * kPixel);
  EXPECT_FALSE(t.slider->DoButtonDown(kPixel, 20 * kPixel));
}

TEST(SliderInput, PressModesTakeTheThumbOnlyAfterAHoldOrADoubleTap) {
  // A plain press, a hold (mode 2) or a double tap (mode 3) takes the thumb;
  // each release commits only what its mode took.
  struct Case {
    uint8_t mode;
    bool pressTakes, holdTakes, doubleTapTakes;
  } const cases[] = {{1, true, false, true}, {2, false, true, false}, {3, false, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.mode));
    NumericValue<unsigned> tag(1234);
    SliderSpec spec;
    spec.orientation = 2, spec.maximum = 1000000;
    Track t(tag, spec, false, c.mode);
    const eC_Value x = 10 * kPixel, y = 20 * kPixel;  // on the thumb
    EXPECT_EQ(bool(t.slider->DoButtonDown(x, y)), c.pressTakes);
    if (!c.pressTakes) {
      EXPECT_FALSE(t.slider->DoClick(x, y)) << "a tap alone commits nothing";
      EXPECT_EQ(tag.GetValue(), 1234u);
    } else {
      t.slider->DoButtonUp(x, y);
    }
    EXPECT_EQ(bool(t.slider->DoLongClick(x, y)), c.holdTakes);
    if (c.holdTakes) {
      EXPECT_TRUE(t.slider->DoClick(x, y));
      EXPECT_EQ(tag.GetValue(), 1250u);
      EXPECT_FALSE(t.slider->DoClick(x, y)) << "the next tap needs its own hold";
      tag.Set(1234u);
    }
    EXPECT_EQ(bool(t.slider->DoDoubleClick(x, y)), c.doubleTapTakes);
    if (c.doubleTapTakes) {
      EXPECT_TRUE(t.slider->DoClick(x, y));
      EXPECT_EQ(tag.GetValue(), 1250u);
    }
  }
}

TEST(SliderInput, TheThumbTakesTheRecordsFrameKind) {
  for (uint8_t kind : {0, 1, 3}) {
    NumericValue<short> tag(0);
    SliderSpec spec;
    spec.orientation = 2, spec.thumbFrame = kind;
    Track t(tag, spec);
    ASSERT_TRUE(t.slider->GetThumbButton());
    const uint8_t header[104] = {};
    Button plain(nullptr, header, nullptr, TableColors(), true);
    // The thumb's frame is the one a button of that kind gets.
    std::unique_ptr<Layer> expected = CreateFrameLayer(&plain, TableColors(), kind, 1);
    ASSERT_TRUE(t.slider->GetThumbButton()->GetFrameLayer());
    const Layer& frame = *t.slider->GetThumbButton()->GetFrameLayer();
    const Layer& expectedFrame = *expected;
    EXPECT_EQ(typeid(frame), typeid(expectedFrame)) << int(kind);
    EXPECT_FALSE(t.slider->GetThumbButton()->IsOperable() && t.slider->GetThumbButton()->IsHitTestable());
  }
}
