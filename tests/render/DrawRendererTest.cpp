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
    std::vector<std::string> calls;
    Fixed textWidth = 0, textHeight = 0;
    int32_t metric = 0;
    Rect clip;
    std::vector<Fixed> blit;

    Fixed SetLineWidth(const Fixed& w) override
    {
        calls.push_back("SetLineWidth " + std::to_string(w));
        return NullModel::SetLineWidth(w);
    }
    void SetColor(const uint32_t& c) override { calls.push_back("SetColor " + std::to_string(c)); }
    void DrawLine(const Fixed&, const Fixed&, const Fixed&, const Fixed&) override { calls.push_back("DrawLine"); }
    void DrawStyledLine(const Fixed&, const Fixed&, const Fixed&, const Fixed&, const int&, const int&,
                        const int&) override
    {
        calls.push_back("DrawStyledLine");
    }
    void FillRect(const Fixed&, const Fixed&, const Fixed&, const Fixed&) override { calls.push_back("FillRect"); }
    void DrawRect(const Fixed&, const Fixed&, const Fixed&, const Fixed&) override { calls.push_back("DrawRect"); }
    void BlitImage(ImageId, const Fixed& x, const Fixed& y, const Fixed& w, const Fixed& h, bool, uint8_t) override
    {
        blit = {x, y, w, h};
    }
    void BlitImageExt(ImageId, int32_t sx, int32_t sy, int32_t sw, int32_t sh, const Fixed& dx, const Fixed& dy,
                      const Fixed& dw, const Fixed& dh, uint8_t, const Fixed& angle, const Fixed& cx,
                      const Fixed& cy) override
    {
        blit = {sx, sy, sw, sh, dx, dy, dw, dh, angle, cx, cy};
    }
    void SetFont(const FontId& f) override { calls.push_back("SetFont " + std::to_string(f)); }
    void GetTextSize(const Text& t, Fixed& w, Fixed& h) override
    {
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
    void SetUp() override
    {
        ResetRendererModel();
        model_ = boost::make_shared<RecordingModel>();
        ASSERT_TRUE(SetRendererModel(model_));
    }
    void TearDown() override { ResetRendererModel(); }
    boost::shared_ptr<RecordingModel> model_;
};

const Fixed One = Fx::One;

} // namespace

TEST_F(DrawRendererTest, InstallsOnceAndResets)
{
    EXPECT_NE(nullptr, DrawRenderer::Instance());
    EXPECT_NE(nullptr, TextRenderer::Instance());
    EXPECT_FALSE(SetRendererModel(boost::make_shared<NullModel>()));
    EXPECT_EQ(model_, GetRendererModel());
    ResetRendererModel();
    EXPECT_EQ(nullptr, DrawRenderer::Instance());
    EXPECT_EQ(nullptr, TextRenderer::Instance());
    EXPECT_TRUE(SetRendererModel(model_));
}

TEST_F(DrawRendererTest, StyledLineWithoutStyleOrCapsIsAPlainLine)
{
    struct Case {
        int dash, start, end;
        const char* expected;
    } cases[] = {{0, 0, 0, "DrawLine"}, {1, 0, 0, "DrawStyledLine"}, {0, 2, 0, "DrawStyledLine"},
                 {0, 0, 5, "DrawStyledLine"}};
    for (const Case& c : cases) {
        model_->calls.clear();
        DrawRenderer::DrawStyledLine(0, 0, 10 * One, 0, c.dash, c.start, c.end, 0xFF00FF00, 2 * One);
        ASSERT_EQ(3u, model_->calls.size());
        EXPECT_EQ("SetLineWidth 131072", model_->calls[0]);
        EXPECT_EQ("SetColor 4278255360", model_->calls[1]);
        EXPECT_EQ(c.expected, model_->calls[2]);
    }
}

TEST_F(DrawRendererTest, FillRectLeavesTheLineWidthAlone)
{
    DrawRenderer::FillRect(0, 0, One, One, 0xFF112233);
    EXPECT_EQ((std::vector<std::string>{"SetColor 4279312947", "FillRect"}), model_->calls);
    model_->calls.clear();
    DrawRenderer::DrawRect(0, 0, One, One, 0xFF112233, 3 * One);
    EXPECT_EQ((std::vector<std::string>{"SetLineWidth 196608", "SetColor 4279312947", "DrawRect"}), model_->calls);
}

TEST_F(DrawRendererTest, ImagePositionsAreRoundedSizesAreNot)
{
    DrawRenderer::BlitImageInRect(1, Rect(Fx::FromFloat(10.5), Fx::FromFloat(3.25), Fx::FromFloat(30.75),
                                          Fx::FromFloat(13.25)),
                                  true, 255);
    EXPECT_EQ((std::vector<Fixed>{11 * One, 3 * One, Fx::FromFloat(20.25), 10 * One}), model_->blit);

    DrawRenderer::BlitImagePart(1, Rect(Fx::FromFloat(1.9), Fx::FromFloat(2.5), Fx::FromFloat(5.9), Fx::FromFloat(8)),
                                Rect(Fx::FromFloat(4.5), Fx::FromFloat(4.4), Fx::FromFloat(9), Fx::FromFloat(9.4)),
                                128);
    EXPECT_EQ((std::vector<Fixed>{1, 2, 4, 5, 5 * One, 4 * One, Fx::FromFloat(4.5), 5 * One, 0, Fx::Half, Fx::Half}),
              model_->blit);
}

TEST_F(DrawRendererTest, IntersectCliprectReturnsThePreviousClip)
{
    model_->clip = PixelRect(0, 0, 100, 100);
    Rect previous;
    DrawRenderer::IntersectCliprect(PixelRect(50, 50, 200, 200), previous);
    EXPECT_EQ(PixelRect(0, 0, 100, 100), previous);
    EXPECT_EQ(PixelRect(50, 50, 100, 100), model_->clip);
    DrawRenderer::IntersectCliprect(PixelRect(300, 300, 400, 400), previous);
    EXPECT_FALSE(model_->clip.IsValid());
}

TEST_F(DrawRendererTest, TextOperationsSelectTheFontFirst)
{
    model_->textWidth = 30 * One;
    model_->textHeight = 12 * One;
    model_->metric = 2;
    EXPECT_EQ(30 * One, TextRenderer::GetTextWidth(4, Text("abc")));
    EXPECT_EQ("SetFont 4", model_->calls[0]);
    EXPECT_EQ(10 * One, TextRenderer::GetAverageCharWidth(4, Text("abc")));
    EXPECT_EQ(14 * One, TextRenderer::GetFontHeight(4));
    model_->calls.clear();
    TextRenderer::DrawText(0, 0, Text("x"), 9, 0xFF000000);
    EXPECT_EQ((std::vector<std::string>{"SetFont 9", "SetColor 4278190080", "DrawText"}), model_->calls);
}

TEST_F(DrawRendererTest, AverageCharWidthOfAnEmptyTextIsZero)
{
    model_->textWidth = 0;
    EXPECT_EQ(0, TextRenderer::GetAverageCharWidth(1, Text("")));
    model_->textWidth = 25 * One;
    EXPECT_EQ(0, TextRenderer::GetAverageCharWidth(1, Text("")));
    // 25 px over 2 characters is 12.5, rounded half up.
    EXPECT_EQ(13 * One, TextRenderer::GetAverageCharWidth(1, Text("ab")));
}
