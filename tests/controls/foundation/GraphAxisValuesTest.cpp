// Text elements with and without background, constant-or-tag numbers and
// the axis settings built from their serialized fields.
#include "controls/foundation/ConstDynamicValue.h"
#include "controls/foundation/GraphAxisSettings.h"
#include "controls/foundation/GraphScaleState.h"
#include "controls/foundation/TextElement.h"

#include "project/values/NumericValue.h"
#include "tests/controls/foundation/RecordingRenderer.h"
#include "tests/controls/foundation/TestScreen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

using namespace KPN::Controls;

namespace {

// A text style with the text colour at offset 8 and the background at 12. A background of 0 is
// fully transparent and means that none is drawn.
struct StyleRecord {
  uint8_t bytes[32] = {};
  StyleRecord(uint32_t text, uint32_t background) {
    bytes[4] = 0xFF;
    bytes[6] = 12;
    std::memcpy(bytes + 8, &text, 4);
    std::memcpy(bytes + 12, &background, 4);
  }
};

// Limits are stored as doubles, so the float is widened before its 8 bytes are copied. The array
// reference lets the compiler refuse a field of another size.
void PutFloat(uint8_t (&field)[8], float v) {
  double d = v;
  std::memcpy(field, &d, 8);
}

// Writes the first four bytes only; the upper half keeps what an earlier PutFloat or memcpy left
// there.
void PutTag(uint8_t (&field)[8], uint32_t id) { std::memcpy(field, &id, 4); }

class GraphAxisValuesTest : public ::testing::Test {
 protected:
  // Tests register tags under fixed ids, so the store is dropped after each one and no id points
  // to a tag of a finished test.
  void TearDown() override { ValueManager::Destroy(); }
};

}  // namespace

TEST_F(GraphAxisValuesTest, TextElementDrawsItsBackgroundOnlyWhenItHasOne) {
  TestRender::ScopedRecording rec;
  StyleRecord plain(0xFF112233u, 0), boxed(0xFF112233u, 0xFFFFFF00u);

  TextElement a(nullptr, "12.5", plain.bytes);
  a.SetPosition(10 << 16, 20 << 16);
  // The recording renderer measures 6 pixels a character: four give 24 here, and the two of ".E"
  // give the 12 pixel wide background below.
  EXPECT_EQ(a.GetTextWidth(), 24 << 16);
  a.Draw();
  TextElement b(nullptr, ".E", boxed.bytes);
  b.SetPosition(0, 0);
  b.Draw();
  // A fixed size replaces the measured 12 x 10 for the background; the text stays where it was.
  b.SetFixedSize(30 << 16, 14 << 16);
  b.Draw();

  const std::vector<std::string> expected = {
      "text 10,20 \"12.5\" FF112233", "fill 0,0 12,10 FFFFFF00",  "text 0,0 \".E\" FF112233",
      "fill 0,0 30,14 FFFFFF00",      "text 0,0 \".E\" FF112233",
  };
  EXPECT_EQ(rec.Calls(), expected);
}

TEST_F(GraphAxisValuesTest, ConstantOrTagNumbers) {
  uint8_t field[8] = {};
  PutFloat(field, 2.5f);
  EXPECT_EQ(ConstDynamicValue(field, false, true).Read(), 2.5f);
  // With the last argument false the same 8 bytes are read as a 64-bit integer instead of a
  // double.
  const int64_t whole = 42;
  std::memcpy(field, &whole, 8);
  EXPECT_EQ(ConstDynamicValue(field, false, false).Read(), 42.0f);

  NumericValue<int> tag(7);
  TestScreen::Register(300, &tag);
  PutTag(field, 300);
  ConstDynamicValue fromTag(field, true, false);
  EXPECT_TRUE(fromTag.IsTag());
  EXPECT_EQ(fromTag.Read(), 7.0f);
  // A write goes through to the tag itself, whereas a constant refuses it and returns false.
  EXPECT_TRUE(fromTag.Write(9.0));
  EXPECT_EQ(tag.GetInt32(), 9);
  EXPECT_FALSE(ConstDynamicValue::Constant(1.0f).Write(3.0));
}

TEST_F(GraphAxisValuesTest, AnUnknownTagIsRefused) {
  // A known tag is registered first, so the refusal concerns the id 12345 and not an empty store.
  NumericValue<int> known(1);
  TestScreen::Register(1, &known);
  uint8_t field[8] = {};
  PutTag(field, 12345);
  try {
    ConstDynamicValue v(field, true, false);
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Invalid tag");
  }
}

// With both limits at 5, a limit read from a tag gives way by one: the maximum rises to 6 or the
// minimum falls to 4. A sample axis raises its maximum even when it is constant. Two constants on
// an ordinary axis stay equal, and the span stays 0.
TEST_F(GraphAxisValuesTest, EqualLimitsGiveASpanOfOne) {
  NumericValue<float> maxTag(5.0f), minTag(5.0f);
  TestScreen::Register(10, &maxTag);
  TestScreen::Register(11, &minTag);

  struct Case {
    const char* name;
    uint8_t limitFlags;
    bool sample;
    float expectMax;  // the maximum as read afterwards
    float expectMin;
  } cases[] = {
      {"constants", GraphAxisFields::kMinDouble | GraphAxisFields::kMaxDouble, false, 5.0f, 5.0f},
      {"sample axis", GraphAxisFields::kMinDouble | GraphAxisFields::kMaxDouble, true, 6.0f, 5.0f},
      {"maximum tag", GraphAxisFields::kMinDouble | GraphAxisFields::kMaxTag, false, 6.0f, 5.0f},
      {"minimum tag", GraphAxisFields::kMinTag | GraphAxisFields::kMaxDouble, false, 5.0f, 4.0f},
  };
  for (const Case& c : cases) {
    // Both tags go back to 5 so that no case depends on what an earlier one wrote.
    maxTag.Set(5.0f);
    minTag.Set(5.0f);
    GraphAxisFields f;
    f.leftSide = !c.sample;
    f.sampleAxis = c.sample;
    f.limitFlags = c.limitFlags;
    if (c.limitFlags & GraphAxisFields::kMaxTag)
      PutTag(f.maximum, 10);
    else
      PutFloat(f.maximum, 5.0f);
    if (c.limitFlags & GraphAxisFields::kMinTag)
      PutTag(f.minimum, 11);
    else
      PutFloat(f.minimum, 5.0f);
    GraphAxisSettings s(f);
    EXPECT_EQ(s.maximum.Read(), c.expectMax) << c.name;
    EXPECT_EQ(s.minimum.Read(), c.expectMin) << c.name;
    EXPECT_EQ(s.span, std::string(c.name) == "constants" ? 0.0 : 1.0) << c.name;
  }
}

TEST_F(GraphAxisValuesTest, SettingsFromTheFlagWordAndATimeAxisInMilliseconds) {
  GraphAxisFields f;
  f.timeAxis = true;
  f.flags =
      GraphAxisFields::kAxisLine | GraphAxisFields::kTicks | GraphAxisFields::kFixedTickStep | GraphAxisFields::kLabels;
  f.tickStep = 5;
  f.ownGridStep = 1;
  const float grid = 2.5f;
  // The grid step field holds raw bits; gridStepFloat tells the settings to read them as a float,
  // here 2.5, and not as an integer.
  std::memcpy(&f.gridStep, &grid, 4);
  f.gridStepFloat = true;
  f.span = 60.0;
  // With absolute at 0 the follow value counts as a percentage, so 25 becomes the fraction 0.25.
  f.absolute = 0;
  f.followPercent = 25;
  PutFloat(f.minimum, 3.0f);
  PutFloat(f.maximum, 3.0f);  // crossed, but a time axis keeps its bounds
  f.limitFlags = GraphAxisFields::kMinDouble | GraphAxisFields::kMaxDouble;
  GraphAxisSettings s(f);
  EXPECT_TRUE(s.axisLineShown && s.ticksShown && s.labelsShown && s.fixedTickStep);
  EXPECT_FALSE(s.lineOnOuterEdge || s.labelsInside || s.IsVertical());
  EXPECT_TRUE(s.percent);
  // Steps and span are given in seconds and multiplied by 1000: 5 gives 5000, 2.5 gives 2500 and
  // 60 gives 60000.
  EXPECT_EQ(s.tickStep, 5000.0);
  EXPECT_EQ(s.gridStep, 2500.0);
  EXPECT_EQ(s.span, 60000.0);
  EXPECT_DOUBLE_EQ(s.followFraction, 0.25);
  // On an ordinary axis a limit may be moved when both are equal; here the maximum must still read
  // 3.
  EXPECT_EQ(s.maximum.Read(), 3.0f);
}

TEST_F(GraphAxisValuesTest, ScaleStateStartsWithAnEmptyObservedRange) {
  GraphScaleState st;
  EXPECT_TRUE(st.ObservedEmpty());
  // Label width starts at 8 pixels in 16.16 fixed point.
  EXPECT_EQ(st.labelWidth, 8 << 16);
  EXPECT_EQ(st.lastMin, DBL_MAX);
  EXPECT_EQ(st.lastMax, DBL_MIN);
}
