// Legend rows: switching their curve by touch and by tag, the on value
// written back, locked and fixed rows, the sample line and the drawing.
#include "controls/foundation/CurveLegendRow.h"
#include "controls/foundation/DropDownArrow.h"

#include "project/values/NumericValue.h"
#include "tests/controls/foundation/RecordingRenderer.h"
#include "tests/controls/foundation/TestScreen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

using namespace KPN::Controls;

namespace {

// One pixel in 16.16 fixed point, so 120 * kPx is a width of 120 pixels.
const eC_Value kPx = 0x10000;

// A graph that only remembers what rows ask of it. A curve nobody switched has no entry and counts
// as hidden; the count() test comes first because at() throws on a missing key.
class Curves : public GraphCurvesAbs {
 public:
  bool IsCurveShown(uint32_t c) const override { return shown.count(c) && shown.at(c); }
  void ShowCurve(uint32_t c, bool on) override { shown[c] = on; }
  void RedrawGraph() override { ++redraws; }
  bool ShowsCurveSamples() const override { return samples; }
  std::map<uint32_t, bool> shown;
  int redraws = 0;
  bool samples = true;
};

class CurveLegendRowTest : public ::testing::Test {
 protected:
  void TearDown() override { ValueManager::Destroy(); }

  // Makes a row for curve 2, with width in whole pixels. Rows of one test share the same screen,
  // curves and tag, so a second row starts from what the first one left behind.
  std::unique_ptr<CurveLegendRow> Row(uint8_t flags, bool locked = false, int width = 120) {
    CurveLegendEntry entry;
    entry.flags = flags;
    entry.colour = 0xFF00FF00u;
    entry.sampleWidth = 2;
    entry.switchTag = &tag;
    return std::unique_ptr<CurveLegendRow>(new CurveLegendRow(nullptr, &screen, &curves, 2, entry, nullptr,
                                                              CGUIRect(0, 0, width * kPx, 20 * kPx), "Flow", locked));
  }

  TestScreen screen;
  Curves curves;
  NumericValue<int> tag{0};
};

}  // namespace

TEST_F(CurveLegendRowTest, ATouchSwitchesTheCurveAndWritesTheOnValue) {
  auto row = Row(CurveLegendEntry::kSwitchable | CurveLegendEntry::kOnValue);
  ASSERT_EQ(screen.pairs.size(), 1u);
  // The first touch shows the curve and writes 1, the second hides it and writes 0. Both ask for a
  // redraw, which gives the count of 2.
  EXPECT_TRUE(row->DoClick(0, 0));
  EXPECT_TRUE(curves.IsCurveShown(2));
  EXPECT_EQ(tag.GetInt32(), 1);
  EXPECT_TRUE(row->DoClick(0, 0));
  EXPECT_FALSE(curves.IsCurveShown(2));
  EXPECT_EQ(tag.GetInt32(), 0);
  EXPECT_EQ(curves.redraws, 2);

  // With an on value of 0 a shown curve writes 0.
  auto inverse = Row(CurveLegendEntry::kSwitchable);
  inverse->DoClick(0, 0);
  EXPECT_TRUE(curves.IsCurveShown(2));
  EXPECT_EQ(tag.GetInt32(), 0);
}

TEST_F(CurveLegendRowTest, TheSwitchTagSwitchesTheCurve) {
  auto row = Row(CurveLegendEntry::kSwitchable | CurveLegendEntry::kOnValue);
  tag.Set(1);
  row->OnTagChanged(tag.GetData());
  EXPECT_TRUE(curves.IsCurveShown(2));
  // The tag is compared with the on value 1, not tested for being non-zero, so 5 hides the curve.
  tag.Set(5);
  row->OnTagChanged(tag.GetData());
  EXPECT_FALSE(curves.IsCurveShown(2));
}

TEST_F(CurveLegendRowTest, LockedAndFixedRowsSwitchNothing) {
  auto locked = Row(CurveLegendEntry::kSwitchable, true);
  EXPECT_FALSE(locked->DoClick(0, 0));
  auto fixed = Row(0);
  EXPECT_FALSE(fixed->DoClick(0, 0));
  tag.Set(1);
  fixed->OnTagChanged(tag.GetData());
  // An empty map proves that ShowCurve was not called at all, not even with false.
  EXPECT_TRUE(curves.shown.empty());
  EXPECT_EQ(curves.redraws, 0);
}

TEST_F(CurveLegendRowTest, SampleLineAndDrawing) {
  // The text room is the row width less 12 pixels: 61 leaves 49, too little for a sample, while
  // the default 120 leaves 108.
  EXPECT_FALSE(Row(0, false, 61)->HasSampleLine());  // 49 px of text room
  curves.samples = false;
  EXPECT_FALSE(Row(0)->HasSampleLine());
  curves.samples = true;
  auto row = Row(0);
  EXPECT_TRUE(row->HasSampleLine());
  EXPECT_EQ(row->GetTextWidth(), 108 * kPx);

  TestRender::ScopedRecording rec;
  row->DoDraw();
  // The sample runs from 6 to 42 at half the row height, and the text starts 6 pixels after it.
  const std::vector<std::string> expected = {
      "fill 0,0 120,20 FFFFFFFF",
      "line 6,10 42,10 FF00FF00 w2",
      "text 48,5 \"Flow\" FF000000",
  };
  EXPECT_EQ(rec.Calls(), expected);
}

TEST(DropDownArrowTest, ButtonLineAndArrowEitherWay) {
  TestRender::ScopedRecording rec;
  // Only the line colour at offset 16 is set; the other bytes stay zero.
  uint8_t appearance[24] = {};
  const uint32_t line = 0xFF102030u;
  std::memcpy(appearance + 16, &line, 4);  // button colour 0: silver
  // The button covers 10,0 to 30,12, so the arrow is centred on x = 20. Closed, the line is on the
  // top edge and the tip points down to y = 8; with the flag set, both are mirrored to y = 12 and
  // y = 4.
  CGUIObject button(nullptr, 10 * kPx, 0, 20 * kPx, 12 * kPx);
  DrawDropDownArrow(appearance, false, button, nullptr);
  DrawDropDownArrow(appearance, true, button, nullptr);
  const std::vector<std::string> expected = {
      "fill 10,0 30,12 FFC0C0C0", "line 10,0 30,0 FF102030 w1",   "polygon 16,4 24,4 20,8 FF102030",
      "fill 10,0 30,12 FFC0C0C0", "line 10,12 30,12 FF102030 w1", "polygon 16,8 24,8 20,4 FF102030",
  };
  EXPECT_EQ(rec.Calls(), expected);
}
