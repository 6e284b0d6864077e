/*
 * Checks how the static calls of DrawRenderer and TextRenderer turn into operations on the
 * installed renderer model. Each test installs a RecordingModel, makes a call and compares what
 * the model noted: operation names with their arguments, blit geometry or the clip. Nothing is
 * drawn, so no GL context is needed. Only one model can be installed at a time, which is why the
 * fixture resets before and after each test.
 */
#include "render/DrawRenderer.h"
#include "render/RendererModules.h"
#include "render/TextRenderer.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <string>
#include <vector>

using namespace Rnd;

namespace {

// The null model with the facade-relevant operations recorded.
class RecordingModel : public NullModel {
 public:
  // State setters are noted with their raw value and draws by name only, so the tests can check
  // the order: state first, then the draw.
  std::vector<std::string> calls;
  // Answers the tests choose for GetTextSize. They are Fixed, whereas metric below is in whole
  // pixels.
  Fixed textWidth = 0, textHeight = 0;
  int32_t metric = 0;
  Rect clip;
  // Geometry of the last blit only. BlitImage leaves 4 values and BlitImageExt 11, the first four
  // of them whole source pixels and the rest Fixed.
  std::vector<Fixed> blit;

  Fixed SetLineWidth(const Fixed& w) override {
    calls.push_back("SetLineWidth " + std::to_string(w));
    // The base class supplies the return value, so recording does not alter what the caller gets
    // back.
    return NullModel::SetLineWidth(w);
  }
  void SetColor(const uint32_t& c) override { calls.push_back("SetColor " + std::to_string(c)); }
  void DrawLine(const Fixed&, const Fixed&, const Fixed&, const Fixed&) override { calls.push_back("DrawLine"); }
  void DrawStyledLine(const Fixed&, const Fixed&, const Fixed&, const Fixed&, const int&, const int&,
                      const int&) override {
    calls.push_back("DrawStyledLine");
  }
  void FillRect(const Fixed&, const Fixed&, const Fixed&, const Fixed&) override { calls.push_back("FillRect"); }
  void DrawRect(const Fixed&, const Fixed&, const Fixed&, const Fixed&) override { calls.push_back("DrawRect"); }
  void BlitImage(ImageId, const Fixed& x, const Fixed& y, const Fixed& w, const Fixed& h, bool, uint8_t) override {
    blit = {x, y, w, h};
  }
  void BlitImageExt(ImageId, int32_t sx, int32_t sy, int32_t sw, int32_t sh, const Fixed& dx, const Fixed& dy,
                    const Fixed& dw, const Fixed& dh, uint8_t, const Fixed& angle, const Fixed& cx,
                    const Fixed& cy) override {
    blit = {sx, sy, sw, sh, dx, dy, dw, dh, angle, cx, cy};
  }
  void SetFont(const FontId& f) override { calls.push_back("SetFont " + std::to_string(f)); }
  void GetTextSize(const Text& t, Fixed& w, Fixed& h) override {
    calls.push_back("GetTextSize " + std::to_string(t.GetLength()));
    w = textWidth;
    h = textHeight;
  }
  int32_t GetFontMetric() override { return metric; }
  void DrawText(const Fixed&, const Fixed&, const Text&) override { calls.push_back("DrawText"); }
  void GetCliprect(Rect& r) override { r = clip; }
  void SetCliprect(const Rect& r) override { clip = r; }
};

class DrawRendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // SetRendererModel refuses a second model, so one left by an earlier test would make the
    // ASSERT below fail.
    ResetRendererModel();
    m_model = boost::make_shared<RecordingModel>();
    ASSERT_TRUE(SetRendererModel(m_model));
  }
  void TearDown() override { ResetRendererModel(); }
  boost::shared_ptr<RecordingModel> m_model;
};

const Fixed One = Fx::One;

}  // namespace

TEST_F(DrawRendererTest, InstallsOnceAndResets) {
  EXPECT_NE(nullptr, DrawRenderer::Instance());
  EXPECT_NE(nullptr, TextRenderer::Instance());
  // The refused model must not replace the first one, which the next line confirms.
  EXPECT_FALSE(SetRendererModel(boost::make_shared<NullModel>()));
  EXPECT_EQ(m_model, GetRendererModel());
  ResetRendererModel();
  EXPECT_EQ(nullptr, DrawRenderer::Instance());
  EXPECT_EQ(nullptr, TextRenderer::Instance());
  EXPECT_TRUE(SetRendererModel(m_model));
}

TEST_F(DrawRendererTest, StyledLineWithoutStyleOrCapsIsAPlainLine) {
  // A single non-zero value among dash, start and end is enough to need the styled call; only all
  // three at zero fall back to DrawLine.
  struct Case {
    int dash, start, end;
    const char* expected;
  } cases[] = {
      {0, 0, 0, "DrawLine"}, {1, 0, 0, "DrawStyledLine"}, {0, 2, 0, "DrawStyledLine"}, {0, 0, 5, "DrawStyledLine"}};
  for (const Case& c : cases) {
    m_model->calls.clear();
    DrawRenderer::DrawStyledLine(0, 0, 10 * One, 0, c.dash, c.start, c.end, 0xFF00FF00, 2 * One);
    // Ends the test on a wrong count, before the indexing below could run past the end.
    ASSERT_EQ(3u, m_model->calls.size());
    // Fixed has 16 fraction bits, so a width of 2 is 2 * 65536 = 131072.
    EXPECT_EQ("SetLineWidth 131072", m_model->calls[0]);
    EXPECT_EQ("SetColor 4278255360", m_model->calls[1]);
    EXPECT_EQ(c.expected, m_model->calls[2]);
  }
}

TEST_F(DrawRendererTest, FillRectLeavesTheLineWidthAlone) {
  DrawRenderer::FillRect(0, 0, One, One, 0xFF112233);
  EXPECT_EQ((std::vector<std::string>{"SetColor 4279312947", "FillRect"}), m_model->calls);
  m_model->calls.clear();
  DrawRenderer::DrawRect(0, 0, One, One, 0xFF112233, 3 * One);
  EXPECT_EQ((std::vector<std::string>{"SetLineWidth 196608", "SetColor 4279312947", "DrawRect"}), m_model->calls);
}

TEST_F(DrawRendererTest, ImagePositionsAreRoundedSizesAreNot) {
  DrawRenderer::BlitImageInRect(
      1, Rect(Fx::FromFloat(10.5), Fx::FromFloat(3.25), Fx::FromFloat(30.75), Fx::FromFloat(13.25)), true, 255);
  // The position 10.5, 3.25 becomes 11, 3. The size comes from the unrounded edges, so the width
  // stays 30.75 - 10.5 = 20.25.
  EXPECT_EQ((std::vector<Fixed>{11 * One, 3 * One, Fx::FromFloat(20.25), 10 * One}), m_model->blit);

  DrawRenderer::BlitImagePart(1, Rect(Fx::FromFloat(1.9), Fx::FromFloat(2.5), Fx::FromFloat(5.9), Fx::FromFloat(8)),
                              Rect(Fx::FromFloat(4.5), Fx::FromFloat(4.4), Fx::FromFloat(9), Fx::FromFloat(9.4)), 128);
  // Source values are cut to whole pixels: 1.9 and 2.5 give 1 and 2, and the height 8 - 2.5 = 5.5
  // gives 5, not the 6 that cut edges would give. The target position 4.5, 4.4 is rounded to 5, 4
  // while its width stays 4.5. The last three are angle 0 and a centre of one half each way.
  EXPECT_EQ((std::vector<Fixed>{1, 2, 4, 5, 5 * One, 4 * One, Fx::FromFloat(4.5), 5 * One, 0, Fx::Half, Fx::Half}),
            m_model->blit);
}

TEST_F(DrawRendererTest, IntersectCliprectReturnsThePreviousClip) {
  m_model->clip = PixelRect(0, 0, 100, 100);
  Rect previous;
  DrawRenderer::IntersectCliprect(PixelRect(50, 50, 200, 200), previous);
  EXPECT_EQ(PixelRect(0, 0, 100, 100), previous);
  EXPECT_EQ(PixelRect(50, 50, 100, 100), m_model->clip);
  // This area does not touch the current clip of 50 to 100, so the result must be an invalid
  // rectangle rather than the old clip.
  DrawRenderer::IntersectCliprect(PixelRect(300, 300, 400, 400), previous);
  EXPECT_FALSE(m_model->clip.IsValid());
}

TEST_F(DrawRendererTest, TextOperationsSelectTheFontFirst) {
  m_model->textWidth = 30 * One;
  m_model->textHeight = 12 * One;
  m_model->metric = 2;
  EXPECT_EQ(30 * One, TextRenderer::GetTextWidth(4, Text("abc")));
  // Measuring depends on the selected font, so SetFont has to come before GetTextSize.
  EXPECT_EQ("SetFont 4", m_model->calls[0]);
  EXPECT_EQ(10 * One, TextRenderer::GetAverageCharWidth(4, Text("abc")));
  // The text height of 12 pixels plus the metric of 2, which has to be scaled to Fixed before it
  // is added.
  EXPECT_EQ(14 * One, TextRenderer::GetFontHeight(4));
  m_model->calls.clear();
  TextRenderer::DrawText(0, 0, Text("x"), 9, 0xFF000000);
  EXPECT_EQ((std::vector<std::string>{"SetFont 9", "SetColor 4278190080", "DrawText"}), m_model->calls);
}

TEST_F(DrawRendererTest, AverageCharWidthOfAnEmptyTextIsZero) {
  m_model->textWidth = 0;
  EXPECT_EQ(0, TextRenderer::GetAverageCharWidth(1, Text("")));
  // Even if the model reports a width for an empty text, the result must be 0, without a division
  // by its length of 0.
  m_model->textWidth = 25 * One;
  EXPECT_EQ(0, TextRenderer::GetAverageCharWidth(1, Text("")));
  // 25 px over 2 characters is 12.5, rounded half up.
  EXPECT_EQ(13 * One, TextRenderer::GetAverageCharWidth(1, Text("ab")));
}
