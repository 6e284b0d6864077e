// The web renderer model: which drawing calls become which objects, their
// rounding, and the primitives the browser has no drawing for.
#include "web/visu/DrawObject.h"
#include "web/visu/KavenoWebServerKVB.h"
#include "web/visu/RendererModelWebImpl.h"
#include "platform/guikit/CGUIImageData.h"
#include "platform/guikit/CGfxWrap.h"
#include "sysmsg/SystemMessage.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace WebInterface;
using Rnd::Fixed;
using Rnd::FxPoint;

// Whole pixels to 16.16 fixed point. Multiplying, unlike shifting, is well defined for a negative
// v; v must stay below 32768 or the int overflows.
Fixed Px(int v) { return Fixed(v * 65536); }

// The server has no link here, so everything the model draws stays in the pending list, where the
// tests look at it.
class WebRenderer : public ::testing::Test {
 protected:
  std::vector<std::uint32_t> Types() const {
    std::vector<std::uint32_t> t;
    for (const auto& o : server.Pending().Objects()) t.push_back(o->GetType());
    return t;
  }
  // The cast is unchecked: the caller must know the type of the last object, and the list must not
  // be empty. The reference lasts only as long as the object stays pending, so not past a
  // FullRedraw.
  template <class T>
  const T& Last() const {
    return static_cast<const T&>(*server.Pending().Objects().back());
  }
  // The model works on the server, so the server is declared first: it is built earlier and
  // destroyed later.
  KavenoWebServerKVB server;
  RendererModelWebImpl model{server, 800, 480};
};

// Line width 0 suppresses lines and outlines but not filled areas.
TEST_F(WebRenderer, LinesAndRectanglesFollowTheLineWidth) {
  model.SetLineWidth(0);
  model.DrawLine(Px(1), Px(1), Px(5), Px(5));
  model.DrawRect(Px(1), Px(1), Px(5), Px(5));
  // No points and a null pointer must be accepted without being read.
  model.DrawPolyline(Rnd::Rect(), nullptr, 0, 1);
  // A clip object may have been queued even though nothing was drawn, so a lone 4 is accepted too.
  EXPECT_TRUE(Types().empty() || Types() == std::vector<std::uint32_t>{4});
  // The arguments are two corners, so x from 1 to 11 gives a width of 10 and y from 2 to 22 a
  // height of 20.
  model.FillRect(Px(1), Px(2), Px(11), Px(22));
  const RoundRectObject& r = Last<RoundRectObject>();
  EXPECT_EQ(1, r.filled);
  EXPECT_EQ(10, r.width);
  EXPECT_EQ(20, r.height);
  model.SetLineWidth(Px(2));
  const FxPoint points[] = {{Px(0), Px(0)}, {Px(10), Px(0)}, {Px(10), Px(10)}};
  model.DrawPolyline(Rnd::Rect(), points, 3, 1);
  EXPECT_EQ(6u, Last<PolylineObject>().GetType());
  EXPECT_EQ(2, Last<PolylineObject>().lineWidth);
  model.DrawDottedLine(Px(0), Px(0), Px(3), Px(0));
  EXPECT_EQ(3, Last<LineObject>().style);
}

// Half a pixel is added and the result rounded down: 0x18000 is 1.5 and becomes 2, 0x17FFF lies
// just below and becomes 1. The negative half, -0x8000, goes up to 0; rounding away from zero
// would give -1.
TEST_F(WebRenderer, CoordinatesRoundHalfUp) {
  const struct {
    Fixed v;
    int pixel;
  } cases[] = {{-0x8000, 0}, {0x7FFF, 0}, {0x18000, 2}, {0x17FFF, 1}};
  for (const auto& c : cases) {
    model.FillRect(c.v, 0, Px(50), Px(50));
    EXPECT_EQ(c.pixel, Last<RoundRectObject>().x) << c.v;
  }
}

TEST_F(WebRenderer, PrimitivesBecomeTrianglesAndEllipses) {
  model.SetLineWidth(Px(1));
  std::unique_ptr<Rnd::RenderPrimitiveAbs> primitive(model.CreatePrimitive());
  std::vector<FxPoint> seven;
  // The points lie on a parabola, so no three are in line and no triangle collapses to nothing.
  for (int i = 0; i < 7; ++i) seven.push_back({Px(i), Px(i * i)});
  // From seven points, separate triangles use six and drop one, a strip makes 7 - 2 = 5, and a fan
  // goes out as one object. Lines pair six points into 3, a line strip makes 6 and a loop adds the
  // closing line for 7. Three points of the ellipse kind and single points draw nothing.
  const struct {
    int kind;
    std::size_t points;
    std::size_t objects;
  } cases[] = {{Rnd::KindTriangles, 7, 2}, {Rnd::KindTriangleStrip, 7, 5}, {Rnd::KindTriangleFan, 7, 1},
               {Rnd::KindLines, 7, 3},     {Rnd::KindLineStrip, 7, 6},     {Rnd::KindLineLoop, 7, 7},
               {Rnd::KindEllipse, 3, 0},   {Rnd::KindPoints, 7, 0}};
  for (const auto& c : cases) {
    // Emptying the pending list lets each case count only its own objects.
    server.FullRedraw();
    primitive->SetPoints(seven.data(), std::uint32_t(c.points), c.kind);
    model.DrawPrimitive(*primitive);
    std::size_t drawn = 0;
    // Clip and colour objects only set state, and whether they appear depends on what was sent
    // before, so they are not counted.
    for (std::uint32_t t : Types())
      if (t != kClipRectObject && t != kColorObject) ++drawn;
    EXPECT_EQ(c.objects, drawn) << "kind " << c.kind;
  }
  server.FullRedraw();
  // The box is given by its corners, 10 to 50 across, so the arc's width is 40.
  primitive->BuildArc(Rnd::Rect(Px(10), Px(10), Px(50), Px(30)), 0, true, Px(1), Px(0), Px(90), 0);
  model.DrawPrimitive(*primitive);
  const ArcObject& arc = Last<ArcObject>();
  EXPECT_EQ(40, arc.width);
  EXPECT_EQ(90, arc.endAngle);
  EXPECT_EQ(1, arc.filled);
}

// A primitive's points are sent moved by its translation and turned by its
// matrix (x' = tx + a x + b y, y' = ty + c x + d y); an arc's bounding box
// moves with them, its angles stay.
TEST_F(WebRenderer, PrimitivesAreSentMovedAndTurned) {
  model.SetLineWidth(Px(1));
  std::unique_ptr<Rnd::RenderPrimitiveAbs> primitive(model.CreatePrimitive());
  const FxPoint line[] = {{Px(0), Px(0)}, {Px(5), Px(0)}};
  // A quarter turn: with b = -1 and c = 1, the point (x, y) goes to (-y, x).
  Rnd::FxMatrix2 quarter;
  quarter.a = 0, quarter.b = -Px(1), quarter.c = Px(1), quarter.d = 0;
  const FxPoint offset{Px(10), Px(20)};
  // The line's end (5, 0) shows the order: turned it is (0, 5), and then moved by (10, 20) it is
  // (10, 25). Moving first and turning afterwards would give (-20, 15).
  const struct {
    bool move, turn;
    int x1, y1, x2, y2;
  } cases[] = {{false, false, 0, 0, 5, 0},
               {true, false, 10, 20, 15, 20},
               {false, true, 0, 0, 0, 5},
               {true, true, 10, 20, 10, 25}};
  for (const auto& c : cases) {
    // Both parts are set in every case, with the identity and a zero offset as defaults, so
    // nothing carries over from the case before.
    primitive->SetRotationAndTranslation(c.turn ? quarter : Rnd::FxMatrix2(), c.move ? offset : FxPoint{});
    primitive->SetPoints(line, 2, Rnd::KindLineStrip);
    server.FullRedraw();
    model.DrawPrimitive(*primitive);
    const LineObject& l = Last<LineObject>();
    EXPECT_EQ(c.x1, l.x1) << c.move << c.turn;
    EXPECT_EQ(c.y1, l.y1) << c.move << c.turn;
    EXPECT_EQ(c.x2, l.x2) << c.move << c.turn;
    EXPECT_EQ(c.y2, l.y2) << c.move << c.turn;
  }
  // Set after the points, the translation moves them too.
  primitive->SetRotationAndTranslation(Rnd::FxMatrix2(), FxPoint{});
  // The last case left the primitive turned and moved, which is why it was reset just before the
  // arc is built.
  primitive->BuildArc(Rnd::Rect(Px(10), Px(10), Px(50), Px(30)), 0, false, Px(1), Px(0), Px(90), 0);
  primitive->SetTranslation(offset);
  server.FullRedraw();
  model.DrawPrimitive(*primitive);
  const ArcObject& arc = Last<ArcObject>();
  // The box's corner moves from (10, 10) to (20, 30), while its size and the angles stay as built.
  EXPECT_EQ(20, arc.x);
  EXPECT_EQ(30, arc.y);
  EXPECT_EQ(40, arc.width);
  EXPECT_EQ(0, arc.startAngle);
  EXPECT_EQ(90, arc.endAngle);
}

// A missing or broken image (the kit could not load it) is reported once
// and sends nothing; a loaded one goes to the browser.
TEST_F(WebRenderer, AnImageThatCouldNotBeLoadedIsReportedOnce) {
  // The collector has to exist before the scoped collecting starts, or there would be nothing to
  // gather the report.
  SystemMessage::RegisterCollector();
  SystemMessage::ScopedCollecting messages;
  CGUIImageData picture;
  picture.width = 4;
  picture.height = 2;
  picture.rgba.assign(4 * 2 * 4, 0xFF);
  // The web model's wrapper is the kit's, into which the kit loads images.
  ASSERT_NE(nullptr, CGfxWrap::Instance());
  ASSERT_TRUE(CGfxWrap::Instance()->LoadImg(ImageResource_t(40), picture));
  // The redraw between the rounds drops the pending objects but must not make the model forget
  // that image 41 was reported.
  for (int round = 0; round < 2; ++round) {
    server.FullRedraw();
    model.BlitImage(Rnd::ImageId(41), Px(0), Px(0), Px(4), Px(2), false, 255);
    for (std::uint32_t t : Types()) EXPECT_NE(kImageObject, t);
  }
  ASSERT_EQ(1u, messages.Messages().size());
  EXPECT_EQ("Image with 41 invalid", messages.Messages()[0].text);
  model.BlitImage(Rnd::ImageId(40), Px(0), Px(0), Px(4), Px(2), false, 255);
  EXPECT_EQ(40, Last<ImageObject>().imageId);
  // Drawing the good image adds no message, so the count stays at the one for 41.
  EXPECT_EQ(1u, messages.Messages().size());
  SystemMessage::DestroyService();
}

// An image drawn into a larger rectangle: stretched only when asked, else
// at its own size from the rectangle's corner, as the panel draws it.
TEST_F(WebRenderer, AnImageIsStretchedToItsRectangleOnlyWhenAsked) {
  CGUIImageData picture;
  picture.width = 4;
  picture.height = 2;
  picture.rgba.assign(4 * 2 * 4, 0xFF);
  ASSERT_NE(nullptr, CGfxWrap::Instance());
  ASSERT_TRUE(CGfxWrap::Instance()->LoadImg(ImageResource_t(42), picture));
  // BlitImage takes a corner and a size, unlike FillRect with its two corners: 30 by 20 is the
  // stretched size itself. Without stretching, the size is the picture's own 4 by 2. The source
  // size is 4 by 2 either way.
  const struct {
    bool stretch;
    int width, height;
  } cases[] = {{false, 4, 2}, {true, 30, 20}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stretch);
    model.BlitImage(Rnd::ImageId(42), Px(10), Px(5), Px(30), Px(20), c.stretch, 255);
    const ImageObject& image = Last<ImageObject>();
    EXPECT_EQ(10, image.x);
    EXPECT_EQ(5, image.y);
    EXPECT_EQ(c.width, image.width);
    EXPECT_EQ(c.height, image.height);
    EXPECT_EQ(4, image.sourceWidth);
    EXPECT_EQ(2, image.sourceHeight);
  }
}

// The styles travel with the first frame that needs them, so two frames still produce one styles
// object.
TEST_F(WebRenderer, FramesSendTheirStylesOnceAndColoursAreScaled) {
  Rnd::FrameSettings settings;
  model.SetFrameStyles(settings);
  model.DrawFrame(Rnd::Rect(Px(0), Px(0), Px(10), Px(10)), 0);
  model.DrawFrame(Rnd::Rect(Px(0), Px(0), Px(10), Px(10)), 2);
  std::size_t styles = 0;
  for (std::uint32_t t : Types()) styles += t == kFrameStylesObject ? 1 : 0;
  EXPECT_EQ(1u, styles);
  // The last frame was drawn with style 2, which is sent to the browser as 0.
  EXPECT_EQ(0, Last<FrameObject>().WireStyle());
  EXPECT_EQ(Px(3), model.GetFrameWidth(0));
  // A style without a width of its own answers 0, not an error.
  EXPECT_EQ(0, model.GetFrameWidth(3));
  model.SetGlobalOpacity(Rnd::Fx::Half);
  model.SetColor(0xFF102030);
  const ColorObject& c = Last<ColorObject>();
  // Half of 0xFF is 127.5, cut down to 0x7F. Only the alpha is scaled; the colour parts go out
  // unchanged.
  EXPECT_EQ(0x7F, c.alpha);
  EXPECT_EQ(0x10, c.red);
}

// A text with a fixed box and caret, measured 7 pixels a character and 14
// high.
class FixedText : public Rnd::TextDrawableAbs {
 public:
  explicit FixedText(int cursor) : m_cursor(cursor) {}
  void Draw() override {}
  void DrawDrawable() override {}
  bool GetOwnerBox(Rnd::Rect&, Fixed&, Fixed&) override { return false; }
  void LayOutInBox(const Rnd::Rect&) override {}
  void SetPlacementReference(bool) override {}
  void RestoreOwner() override {}
  bool DescribeBox(Rnd::TextBoxDescription& out) override {
    out.x1 = Px(10);
    out.y1 = Px(20);
    out.x2 = Px(110);
    out.y2 = Px(50);
    // The text has four characters in five bytes, as the third takes two, so a caret counted in
    // bytes would land in the wrong place. The literal is split because "\xA4c" would be read as
    // one longer hex escape.
    out.text =
        "ab\xC3\xA4"
        "c";
    out.cursor = m_cursor;
    return true;
  }

 private:
  int m_cursor;
};

class SevenWide : public Rnd::FontWrapperAbs {
 public:
  void SetFont(Rnd::FontId) override {}
  // Counts code points, so the two-byte character is 7 pixels wide like the others.
  void GetTextSize(const Rnd::Text& text, Fixed& width, Fixed& height) override {
    width = Px(7 * int(text.ToUTF32().size()));
    height = Px(14);
  }
  void DrawText(Fixed, Fixed, const Rnd::Text&, std::uint32_t) override {}
  std::int32_t GetExtraLineSpacing() override { return 0; }
};

// The caret stands at the box's left edge plus 7 pixels for each character before the cursor: 10 +
// 3 * 7 = 31 for cursor 3 and 38 behind the last one. A cursor of -1 means the text is not being
// edited.
TEST_F(WebRenderer, AnEditedTextGetsACaretBehindTheCharactersBeforeTheCursor) {
  SevenWide font;
  model.SetFontWrapper(&font);
  model.SetLineWidth(Px(1));
  const struct {
    int cursor;
    bool caret;
    int x;
  } cases[] = {{-1, false, 0}, {0, true, 10}, {3, true, 31}, {4, true, 38}};
  for (const auto& c : cases) {
    server.FullRedraw();
    FixedText text(c.cursor);
    model.DrawObject(text);
    ASSERT_FALSE(Types().empty());
    if (!c.caret) {
      EXPECT_EQ(std::uint32_t(kTextBoxObject), Types().back()) << c.cursor;
      continue;
    }
    // The caret is queued after the text box, so it is the last object and is drawn over the text.
    ASSERT_EQ(std::uint32_t(kLineObject), Types().back()) << c.cursor;
    const LineObject& line = Last<LineObject>();
    EXPECT_EQ(c.x, line.x1) << c.cursor;
    EXPECT_EQ(c.x, line.x2) << c.cursor;
    // The text's height, in the middle of its box.
    EXPECT_EQ(28, line.y1) << c.cursor;
    EXPECT_EQ(42, line.y2) << c.cursor;
  }
  // Without a line width there is no caret.
  server.FullRedraw();
  model.SetLineWidth(0);
  FixedText text(1);
  model.DrawObject(text);
  EXPECT_EQ(std::uint32_t(kTextBoxObject), Types().back());
  // The font is local while the model is a member of the fixture and outlives it, so the pointer
  // is taken back.
  model.SetFontWrapper(nullptr);
}

}  // namespace
