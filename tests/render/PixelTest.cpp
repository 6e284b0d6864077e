#include "PixelFixture.h"

#include "render/GLRenderLayer.h"
#include "render/RenderPrimitiveGL.h"
#include "render/TextRenderer.h"

#include <cmath>

using namespace Rnd;
using RndTest::PixelTest;

namespace {
const uint32_t Red = 0xFFFF0000;
const uint32_t Green = 0xFF00FF00;
const uint32_t White = 0xFFFFFFFF;

}  // namespace

TEST_F(PixelTest, OnePixelLinesCoverExactlyTheirPixels) {
  DrawRenderer::DrawLine(F(10), F(5), F(20), F(5), White, F(1));
  DrawRenderer::DrawLine(F(40), F(5), F(40), F(15), White, F(1));
  m_ctx.Read();
  for (int x = 10; x <= 20; ++x) EXPECT_TRUE(Lit(x, 5, white)) << x;
  EXPECT_TRUE(Dark(9, 5));
  EXPECT_TRUE(Dark(21, 5));
  EXPECT_TRUE(Dark(15, 4));
  EXPECT_TRUE(Dark(15, 6));
  // The vertical segment ends 0.1 px into its last pixel, which the
  // diamond-exit rule of this rasterizer leaves out.
  for (int y = 5; y <= 14; ++y) EXPECT_TRUE(Lit(40, y, white)) << y;
  EXPECT_TRUE(Dark(40, 4));
  EXPECT_TRUE(Dark(41, 10));
}

TEST_F(PixelTest, LinesOfEveryWidthHaveThatThickness) {
  const double widths[] = {1, 2, 3, 5, 8, 12};
  for (int i = 0; i < 6; ++i) {
    const double x = 15 + i * 30;
    DrawRenderer::DrawLine(F(x), F(20), F(x + 20), F(20), White, F(widths[i]));
    DrawRenderer::DrawLine(F(x), F(60), F(x + 20), F(60 + 15), White, F(widths[i]));
  }
  m_ctx.Read();
  for (int i = 0; i < 6; ++i) {
    const int x = 15 + i * 30 + 10;
    const int h = m_ctx.CountIn(x, 0, x + 1, 40, white, 100);
    EXPECT_NEAR(widths[i], h, 1.0) << "width " << widths[i];
    // The slanted copy is drawn too and has no gaps along its length.
    EXPECT_GT(m_ctx.CountIn(x - 10, 45, x + 11, 95, white, 100), 10) << widths[i];
  }
}

TEST_F(PixelTest, SmoothHalfPixelLineIsHalfTransparent) {
  DrawRenderer::SetSmoothLines(1);
  DrawRenderer::DrawLine(F(10), F(30), F(150), F(30), White, F(0.5));
  DrawRenderer::SetSmoothLines(0);
  m_ctx.Read();
  int peak = 0;
  for (int y = 25; y < 35; ++y) peak = std::max<int>(peak, m_ctx.At(80, y).r);
  EXPECT_NEAR(127, peak, 12);
}

TEST_F(PixelTest, DashStylesAlternateDashesAndGaps) {
  // Style 5: 5 px dashes and 5 px gaps.
  DrawRenderer::DrawDottedLine(F(10), F(10), F(60), F(10), White, F(1));
  // Style 2 at width 2: 2 px dashes, 6 px gaps.
  const int style2 = 2, none = 0;
  DrawRenderer::DrawStyledLine(F(10), F(30), F(60), F(30), style2, none, none, White, F(2));
  // Style 3 at width 3: 9 px dashes, 3 px gaps.
  const int style3 = 3;
  DrawRenderer::DrawStyledLine(F(10), F(50), F(70), F(50), style3, none, none, White, F(3));
  m_ctx.Read();
  EXPECT_TRUE(Lit(12, 10, white));
  EXPECT_TRUE(Dark(17, 10));
  EXPECT_TRUE(Lit(22, 10, white));
  EXPECT_TRUE(Dark(27, 10));
  EXPECT_GT(m_ctx.CountIn(10, 29, 12, 32, white, 100), 0);
  EXPECT_EQ(0, m_ctx.CountIn(13, 28, 17, 33, white, 100));
  EXPECT_GT(m_ctx.CountIn(18, 29, 20, 32, white, 100), 0);
  EXPECT_TRUE(Lit(14, 50, white));
  EXPECT_EQ(0, m_ctx.CountIn(20, 45, 21, 55, white, 60));
  EXPECT_TRUE(Lit(26, 50, white));
}

TEST_F(PixelTest, DashesThinnerThanAPixelDrawSolid) {
  const int style1 = 1, style4 = 4, none = 0;
  DrawRenderer::DrawStyledLine(F(10), F(20), F(100), F(20), style1, none, none, White, F(0.5));
  DrawRenderer::DrawStyledLine(F(10), F(40), F(100), F(40), style4, none, none, White, F(0.9));
  m_ctx.Read();
  EXPECT_GE(m_ctx.CountIn(10, 18, 101, 23, white, 100), 80);
  EXPECT_GE(m_ctx.CountIn(10, 38, 101, 43, white, 100), 80);
}

TEST_F(PixelTest, CapsSitAtTheEndsOfTheLine) {
  const int none = 0, arrow = 1, block = 3, diamond = 4, dot = 5;
  DrawRenderer::DrawStyledLine(F(20), F(20), F(120), F(20), none, arrow, dot, White, F(1));
  DrawRenderer::DrawStyledLine(F(20), F(60), F(120), F(60), none, block, diamond, White, F(2));
  m_ctx.Read();
  // Arrow: 10 px long, 9 px wide, tip at x = 20.
  EXPECT_TRUE(Lit(28, 23, white));
  EXPECT_TRUE(Lit(28, 17, white));
  EXPECT_TRUE(Dark(22, 24));
  EXPECT_TRUE(Dark(33, 20) == false);
  // Dot at the far end: diameter 10, touching x = 120.
  EXPECT_TRUE(Lit(115, 16, white));
  EXPECT_TRUE(Dark(121, 16));
  // Block of 5w x 5w at the start of the wide line.
  EXPECT_GE(m_ctx.CountIn(20, 55, 30, 65, white, 60), 80);
  // Diamond: its widest point 5w*sqrt(2)/2 back from the end.
  EXPECT_TRUE(Lit(113, 55, white));
  EXPECT_TRUE(Dark(119, 55));
}

TEST_F(PixelTest, ArcsPiesAndEllipses) {
  const uint8_t filled = 1, open = 0;
  const int32_t a0 = 0, a90 = 90, a360 = 360;
  DrawRenderer::DrawArc(F(10), F(10), F(70), F(70), filled, a0, a90, Red, F(1));
  DrawRenderer::DrawArc(F(100), F(10), F(160), F(70), open, a0, a360, Green, F(3));
  DrawRenderer::DrawFilledEllipse(PixelRect(20, 90, 120, 140), F(2), Red, White);
  m_ctx.Read();
  // Pie in the top-right quarter (90 degrees points up).
  EXPECT_TRUE(Lit(55, 25, red));
  EXPECT_TRUE(Dark(25, 55));
  EXPECT_TRUE(Dark(25, 25));
  // Circle outline: on the ring, not in the middle.
  EXPECT_TRUE(Lit(130, 11, green, 80));
  EXPECT_TRUE(Lit(101, 40, green, 80));
  EXPECT_TRUE(Dark(130, 40));
  // Filled ellipse with a white outline.
  EXPECT_TRUE(Lit(70, 115, red));
  EXPECT_TRUE(Lit(70, 91, white, 80));
  EXPECT_TRUE(Dark(22, 92));
}

TEST_F(PixelTest, FilledArcsCoverTheSamePixelsAsTheirFan) {
  // A filled arc is drawn as runs of its rim instead of one fan, without
  // the runs' triangles that hold no pixel centre; every pixel of the fan
  // must be covered, once: blended at half alpha, a gap or an overlap
  // shows as a different colour.
  struct Case {
    double x, y, w, h;
    int start, end;
    double rotation;
  } cases[] = {
      {3.3, 2.7, 40, 40, 0, 270, 0},       {60.5, 3.25, 70, 44, 0, 360, 0},  {140.1, 5.6, 55, 30, 45, 300, 0},
      {5.75, 60.2, 30, 70, 300, 45, 0},    {50.2, 60.9, 12, 12, 10, 200, 0}, {75.4, 58.3, 64, 64, -30, 200, 20},
      {150.6, 70.1, 44, 18, 0, 360, 33.5}, {10.2, 120.6, 6, 6, 0, 360, 0},   {30.7, 118.4, 160, 28, 0, 180, 0},
  };
  const uint32_t halfBlue = 0x803060FF;
  int asRuns = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    for (int smooth = 0; smooth < 2; ++smooth) {
      // As drawn by the renderer ...
      m_ctx.Clear(0, 0, 0, 1);
      RenderPrimitiveGL arc;
      arc.SetClientArray(true);
      const Rect box(F(c.x), F(c.y), F(c.x + c.w), F(c.y + c.h));
      ASSERT_TRUE(arc.BuildArc(box, RenderPrimitiveGL::AutomaticSegments, true, F(1), Fx::FromInt(c.start),
                               Fx::FromInt(c.end), F(c.rotation)));
      arc.SetSmooth(smooth != 0);
      arc.SetPixelGrid(true);  // as the model's arcs: one unit per pixel here
      m_model->Wrapper().SetColor(halfBlue);
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      m_model->Wrapper().DrawPrimitive(arc);
      m_ctx.Read();
      const std::vector<uint8_t> runs = m_ctx.Pixels();

      // ... and its points as the fan they were built as.
      m_ctx.Clear(0, 0, 0, 1);
      const FxPoint* pts = nullptr;
      ASSERT_TRUE(arc.GetPointBuffer(pts));
      RenderPrimitiveGL fan;
      fan.SetClientArray(true);
      ASSERT_TRUE(fan.SetPoints(pts, arc.GetPointCount(), KindTriangleFan));
      fan.SetSmooth(smooth != 0);
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      m_model->Wrapper().DrawPrimitive(fan);
      glDisable(GL_BLEND);
      m_ctx.Read();
      EXPECT_EQ(KindTriangleFan, fan.DrawMode());
      EXPECT_GT(W * H - In(0, 0, W, H, black, 0), 10);  // something was drawn
      EXPECT_TRUE(runs == m_ctx.Pixels());
      if (arc.DrawMode() == KindTriangles) ++asRuns;
    }
  }
  EXPECT_GE(asRuns, 14);  // all but the flat ellipse
}

TEST_F(PixelTest, FilledArcsOffThePixelGridKeepEveryTriangle) {
  // Under a model-view shifted by a fraction of a pixel the pixel centres
  // are elsewhere: the model's arcs draw every triangle of their runs.
  auto draw = [&](bool asFan) -> std::vector<uint8_t> {
    m_ctx.Clear(0, 0, 0, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glTranslatef(0.37f, 0.21f, 0);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    for (int i = 0; i < 12; ++i) {
      const double x = 4.3 + 15.7 * i, y = 3.6 + 9.1 * i, d = 12 + 4 * (i % 5);
      const int start = 17 * i, end = 17 * i + 100 + 20 * i;
      if (!asFan) {
        DrawRenderer::DrawArc(F(x), F(y), F(x + d), F(y + d * 0.8), 1, start, end, 0x803060FF, F(1));
        continue;
      }
      RenderPrimitiveGL arc;
      EXPECT_TRUE(arc.BuildArc(Rect(F(x), F(y), F(x + d), F(y + d * 0.8)), RenderPrimitiveGL::AutomaticSegments, true,
                               F(1), Fx::FromInt(start), Fx::FromInt(end), 0));
      const FxPoint* pts = nullptr;
      if (!arc.GetPointBuffer(pts)) break;
      RenderPrimitiveGL fan;
      fan.SetClientArray(true);
      EXPECT_TRUE(fan.SetPoints(pts, arc.GetPointCount(), KindTriangleFan));
      m_model->Wrapper().SetColor(0x803060FF);
      m_model->Wrapper().DrawPrimitive(fan);
    }
    glDisable(GL_BLEND);
    glPopMatrix();
    m_ctx.Read();
    return m_ctx.Pixels();
  };
  const std::vector<uint8_t> runs = draw(false);
  const std::vector<uint8_t> fan = draw(true);
  EXPECT_GT(W * H - In(0, 0, W, H, black, 0), 1000);
  EXPECT_TRUE(runs == fan);
}

TEST_F(PixelTest, RoundedRectangles) {
  DrawRenderer::DrawFilledRoundRect(PixelRect(20, 20, 120, 80), F(15), F(15), White, Red, F(2));
  DrawRenderer::DrawRoundRect(PixelRect(130, 20, 190, 80), F(10), F(10), Green, F(1));
  m_ctx.Read();
  EXPECT_TRUE(Lit(70, 50, red));
  EXPECT_TRUE(Lit(70, 21, white, 80));
  EXPECT_TRUE(Dark(21, 21));  // the corner is rounded away
  EXPECT_TRUE(Dark(23, 23));
  EXPECT_TRUE(Lit(130, 50, green, 80));
  EXPECT_TRUE(Lit(160, 20, green, 80));
  EXPECT_TRUE(Dark(131, 21));
  EXPECT_TRUE(Dark(160, 50));
}

TEST_F(PixelTest, ConcavePolygonsFillByTheEvenOddRule) {
  // A pentagram: its inner pentagon is covered twice and stays empty.
  std::vector<FxPoint> star;
  for (int i = 0; i < 5; ++i) {
    const double a = -M_PI / 2 + i * 4 * M_PI / 5;
    star.push_back(P(70 + 50 * std::cos(a), 75 + 50 * std::sin(a)));
  }
  DrawRenderer::DrawPolygon(PixelRect(20, 25, 120, 125), star.data(), 5, 0, Red, 0);
  // An L-shaped concave polygon with a thick outline.
  const FxPoint ell[6] = {P(140, 20), P(190, 20), P(190, 40), P(160, 40), P(160, 120), P(140, 120)};
  DrawRenderer::DrawPolygon(PixelRect(140, 20, 190, 120), ell, 6, F(1), Green, White);
  m_ctx.Read();
  EXPECT_TRUE(Dark(70, 75));             // centre pentagon
  EXPECT_TRUE(Lit(70, 32, red));         // top tip
  EXPECT_TRUE(Lit(35, 62, red));         // left arm
  EXPECT_TRUE(Lit(150, 100, green));     // inside the L
  EXPECT_TRUE(Dark(175, 80));            // in the notch
  EXPECT_TRUE(Lit(140, 80, white, 90));  // outline
}

TEST_F(PixelTest, ConvexPolygonWithThickOutline) {
  const FxPoint tri[3] = {P(20, 20), P(120, 20), P(20, 120)};
  DrawRenderer::DrawConvexPolygon(PixelRect(20, 20, 120, 120), tri, 3, F(8), Red, White);
  m_ctx.Read();
  EXPECT_TRUE(Lit(40, 40, red));
  EXPECT_TRUE(Lit(70, 20, white));
  EXPECT_TRUE(Dark(110, 110));
}

TEST_F(PixelTest, ThickPolylinesJoinTheirSegments) {
  const FxPoint corner[3] = {P(20, 20), P(100, 20), P(100, 100)};
  DrawRenderer::DrawPolyline(Rect(), corner, 3, White, F(10), 0);
  const FxPoint zig[5] = {P(120, 120), P(140, 40), P(160, 120), P(180, 40), P(195, 120)};
  DrawRenderer::DrawPolyline(Rect(), zig, 5, Green, F(8), 0);
  const FxPoint thin[3] = {P(20, 60), P(60, 60), P(60, 100)};
  DrawRenderer::DrawPolyline(Rect(), thin, 3, Red, F(3), 0);
  m_ctx.Read();
  // The outer miter corner is filled, the inside is not.
  EXPECT_TRUE(Lit(103, 17, white));
  EXPECT_TRUE(Lit(60, 20, white));
  EXPECT_TRUE(Lit(100, 60, white));
  EXPECT_TRUE(Dark(80, 40));
  EXPECT_TRUE(Lit(140, 44, green));
  EXPECT_TRUE(Lit(40, 60, red));
  EXPECT_TRUE(Lit(60, 80, red));
}

TEST_F(PixelTest, FilledAndOutlinedRectanglesAndFrames) {
  DrawRenderer::FillRect(F(10), F(10), F(50), F(30), Red);
  DrawRenderer::DrawRect(F(60), F(10), F(100), F(40), Green, F(3));
  DrawRenderer::DrawFrame(PixelRect(110, 10, 170, 50), 1);
  m_ctx.Read();
  EXPECT_EQ(40 * 20, In(10, 10, 50, 30, red));
  EXPECT_TRUE(Dark(8, 20));
  EXPECT_TRUE(Dark(30, 32));
  EXPECT_EQ(3, m_ctx.CountIn(80, 8, 81, 20, green));
  EXPECT_TRUE(Lit(60, 25, green));
  EXPECT_TRUE(Dark(80, 25));
  // Raised frame: black outline, white top-left, grey bottom-right.
  EXPECT_TRUE(Lit(140, 10, black, 5));
  EXPECT_TRUE(Lit(140, 11, white));
  EXPECT_TRUE(Lit(111, 30, white));
  EXPECT_TRUE(Lit(140, 48, RndTest::Rgba{128, 128, 128, 255}));
  EXPECT_TRUE(Lit(168, 30, RndTest::Rgba{128, 128, 128, 255}));
  EXPECT_TRUE(Dark(140, 30));
}

TEST_F(PixelTest, ClipRectangleLimitsDrawing) {
  Rect previous;
  DrawRenderer::IntersectCliprect(PixelRect(20, 20, 60, 60), previous);
  DrawRenderer::DrawRect(F(0), F(0), F(100), F(100), White, F(30));
  DrawRenderer::SetCliprect(previous);
  m_ctx.Read();
  // Only the part of the 30 px band inside the clip is drawn.
  EXPECT_EQ(40 * 40 - 30 * 30, In(0, 0, W, H, white));
  EXPECT_TRUE(Lit(25, 25, white));
  EXPECT_TRUE(Dark(15, 15));
  EXPECT_TRUE(Dark(65, 25));
}

namespace {

// A text stand-in that draws a bar along the top of its owner box.
class BarText : public RndTest::FakeText {
 public:
  int draws = 0;
  BarText() : FakeText(PixelRect(50, 50, 150, 90)) {}
  void Draw() override {
    ++draws;
    const FxPoint bar[4] = {{owner.GetX1(), owner.GetY1()},
                            {owner.GetX1() + 80 * Fx::One, owner.GetY1()},
                            {owner.GetX1() + 80 * Fx::One, owner.GetY1() + 10 * Fx::One},
                            {owner.GetX1(), owner.GetY1() + 10 * Fx::One}};
    DrawRenderer::DrawConvexPolygon(owner, bar, 4, 0, 0xFFFFFFFF, 0);
  }
};

}  // namespace

TEST_F(PixelTest, RotatedTextTurnsClockwiseAboutTheOwnerCentre) {
  BarText text;
  TextRenderer::DrawObjectRotated(text, 90);
  m_ctx.Read();
  // The bar along the top edge now runs down the right side of the
  // turned box: x 110..120, y 20..100.
  EXPECT_TRUE(Lit(115, 40, white));
  EXPECT_TRUE(Lit(115, 90, white));
  EXPECT_TRUE(Dark(60, 55));
  EXPECT_EQ(PixelRect(80, 20, 120, 120), text.laidOut);
  EXPECT_FALSE(text.placement);
  EXPECT_EQ(1, text.draws);
}

TEST_F(PixelTest, HalfTurnKeepsTheLayout) {
  BarText text;
  TextRenderer::DrawObjectRotated(text, 180);
  m_ctx.Read();
  // Turned about (100, 70): the bar ends up along the bottom right.
  EXPECT_TRUE(Lit(140, 85, white));
  EXPECT_TRUE(Dark(60, 55));
  EXPECT_FALSE(text.laidOut.IsValid());
}

TEST_F(PixelTest, QuarterTurnBoxIsCentredOnTheOwner) {
  // Owner 100 x 40 at (10, 20): laid out in 40 x 100 at (40, -10).
  BarText text;
  text.owner = PixelRect(10, 20, 110, 60);
  TextRenderer::DrawObjectRotated(text, 270);
  EXPECT_EQ(PixelRect(40, -10, 80, 90), text.laidOut);
}

TEST_F(PixelTest, NullModelLeavesTheScreenUntouched) {
  ResetRendererModel();
  SetRendererModel(boost::make_shared<NullModel>());
  DrawRenderer::FillRect(F(0), F(0), F(200), F(150), White);
  DrawRenderer::DrawLine(F(0), F(0), F(200), F(150), White, F(5));
  m_ctx.Read();
  EXPECT_EQ(W * H, In(0, 0, W, H, black, 0));
}

TEST_F(PixelTest, OffscreenLayerIsBlendedOntoTheScreen) {
  GLRenderLayer layer(100, 50, GLContextState::Instance());
  ASSERT_TRUE(layer.Create());
  layer.BeginRender();
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(128, viewport[2]);
  layer.ClearAll();
  glClearColor(1, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  layer.EndRender();
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(W, viewport[2]);
  m_model->Wrapper().PushScreenProjection();
  layer.Draw(F(10), F(20));
  m_model->Wrapper().PopProjection();
  layer.Release();
  EXPECT_EQ(0u, layer.Texture());
  m_ctx.Read();
  EXPECT_EQ(100 * 50, In(10, 20, 110, 70, red, 10));
  EXPECT_TRUE(Dark(9, 30));
  EXPECT_TRUE(Dark(50, 71));
}

TEST_F(PixelTest, PrimitivesDrawTheSameUnderTheKitsFrameProjection) {
  // One of each kind of primitive, on fractional coordinates, with blending.
  auto drawOneOfEach = [&] {
    const uint32_t halfBlue = 0x803060FF;
    DrawRenderer::FillRect(F(3.3), F(4.6), F(40.2), F(20.7), Red);
    DrawRenderer::DrawLine(F(5.25), F(30.5), F(60.75), F(52.1), White, F(1));
    DrawRenderer::DrawLine(F(70.5), F(10.2), F(120.3), F(40.9), Green, F(4));
    DrawRenderer::DrawRect(F(10.5), F(60.5), F(55.5), F(90.5), halfBlue, F(2));
    DrawRenderer::DrawArc(F(130.2), F(5.7), F(170.2), F(45.7), 1, 0, 270, Green, F(1));
    DrawRenderer::DrawArc(F(130.2), F(55.7), F(170.2), F(95.7), 0, 30, 300, White, F(3));
    DrawRenderer::DrawRoundRect(Rect(F(60.4), F(60.6), F(110.4), F(90.6)), F(8), F(8), Red, F(2));
    const FxPoint pts[4] = {P(10.5, 100.5), P(30.5, 130.5), P(50.5, 100.5), P(65.5, 135.5)};
    DrawRenderer::DrawPolyline(Rect(), pts, 4, halfBlue, F(8), 0);
    DrawRenderer::DrawPolyline(Rect(), pts, 4, White, F(1), 0);
    const FxPoint tri[3] = {P(80.5, 100.5), P(120.5, 105.5), P(95.5, 135.5)};
    DrawRenderer::DrawConvexPolygon(Rect(), tri, 3, F(1), Green, White);
    DrawRenderer::DrawStyledLine(F(130.5), F(110.5), F(190.5), F(110.5), 2, 1, 0, White, F(2));
    DrawRenderer::DrawFrame(Rect(F(130), F(120), F(180), F(145)), 1);
  };
  // The model's own start-up projection: every primitive pushes the
  // screen projection.
  drawOneOfEach();
  m_ctx.Read();
  const std::vector<uint8_t> own = m_ctx.Pixels();

  // The GUI kit's frame projection maps x and y the same way, so the
  // primitives use it as it is.
  m_ctx.Clear(0, 0, 0, 1);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrthof(0, W, H, 0, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  drawOneOfEach();
  GLint depth = 0;
  glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &depth);
  EXPECT_EQ(1, depth);
  m_ctx.Read();
  EXPECT_GT(W * H - In(0, 0, W, H, black, 0), 3000);  // something was drawn
  EXPECT_TRUE(own == m_ctx.Pixels());
}
