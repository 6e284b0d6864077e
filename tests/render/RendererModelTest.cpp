/*
 * Checks the renderer models, the primitive builder, the context manager and the layer textures by
 * reading back the GL calls they make. A RecordingGL object stands in for the driver, and its
 * static lists of calls and draws are then searched by text, count or order. The platform model's
 * tests share a fixture that starts each of them with default frame widths and an empty record.
 * Coordinates and widths are fixed point, so expected values are built from One or converted
 * before comparing. Log sinks and the shared context state outlive a test, so tests that set them
 * put them back before they end.
 */
#include "RecordingGL.h"

#include "render/ContextManager.h"
#include "render/FloatVertices.h"
#include "render/GLRenderLayer.h"
#include "render/RenderLog.h"
#include "render/RenderPrimitiveGL.h"
#include "render/RendererModules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

using namespace Rnd;
using RndTest::RecordingGL;

namespace {

// One pixel in 16.16 fixed point, the raw value 65536; a line width of One therefore reaches the
// driver as glLineWidthx(65536).
const Fixed One = Fx::One;

// A position as the driver receives it: fixed-point vertices go to it as
// the floats it makes of fixed point itself.
double AsSent(double v) { return VertexFloat(Fx::FromFloat(v)); }

// The recorder must stay declared before the model: members are built in order of declaration and
// destroyed in reverse, so calls made while the model is built or torn down still find the
// recorder in place.
class PlatformModelTest : public ::testing::Test {
 protected:
  RecordingGL m_recording;
  // The 200 by 100 size comes back in the tests as the full redraw area and as the viewport
  // restored after off-screen drawing.
  PlatformModel m_model{200, 100};
  RendererModelPlatformImpl& wrapper() { return m_model.Wrapper(); }

  // The record is cleared last, so the counts in a test start at zero and leave out what building
  // and configuring the model called.
  void SetUp() override {
    ConfigureFrames(wrapper(), FrameSettings());
    RecordingGL::Clear();
  }
  // Returns copies in drawing order, which stay valid after the record is cleared. Indexed draws
  // are not in the recorder's list, so they never show up here.
  std::vector<RecordingGL::Draw> DrawsOf(GLenum mode) {
    std::vector<RecordingGL::Draw> out;
    for (const auto& d : RecordingGL::Draws())
      if (d.mode == mode) out.push_back(d);
    return out;
  }
};

}  // namespace

// Runs without the fixture: the null model needs no set-up, and the local recorder is there only
// to prove that no GL call gets through.
TEST(NullModel, AcceptsAndDropsEveryCall) {
  RecordingGL recording;
  NullModel model;
  const Rect r = PixelRect(0, 0, 10, 10);
  const FxPoint pts[3] = {{0, 0}, {One, 0}, {0, One}};
  const Fixed a = 0, b = 10 * One;
  const int zero = 0, one = 1;
  model.DrawLine(a, a, b, b);
  model.DrawDottedLine(a, a, b, b);
  model.DrawStyledLine(a, a, b, b, one, one, one);
  model.DrawPolygon(r, pts, 3, One, 0xFF000000, 0xFF000000);
  model.DrawConvexPolygon(r, pts, 3, One, 0xFF000000, 0xFF000000);
  model.DrawPolyline(r, pts, 3, 1);
  model.DrawLineStrip(pts, 2);
  model.DrawRect(a, a, b, b);
  model.FillRect(a, a, b, b);
  model.DrawRoundRect(r, One, One);
  model.DrawFilledRoundRect(r, One, One, 1, 2);
  model.DrawEllipse(a, a, b, b, true);
  model.DrawArc(a, a, b, b, 1, zero, 90);
  model.DrawFilledEllipse(r, One, 1, 2);
  model.DrawFrame(r, 1);
  model.Refresh();
  model.BlitToWindow();
  model.BlitImage(1, a, a, b, b, true, 255);
  model.BlitImageInRect(1, r, true, 255);
  model.SetCliprect(r);
  model.InvalidateRect(r);
  // Checked once after the whole series, so a single GL call from any of the methods above fails
  // the test.
  EXPECT_TRUE(RecordingGL::Calls().empty());
  // The null model reports itself ready to refresh even though its screen measures 0 by 0.
  EXPECT_TRUE(model.PrepareRefresh(3));
  EXPECT_EQ(0u, model.GetScreenWidth());
  EXPECT_EQ(0u, model.GetScreenHeight());
  EXPECT_EQ(0, model.GetLineWidth());
  EXPECT_EQ(0, model.PassThrough(42));
  EXPECT_EQ(0, model.GetSmoothLines());
  EXPECT_EQ(nullptr, model.GetDeviceContext());
  EXPECT_EQ(0, model.GetFrameWidth(1));
  EXPECT_EQ(0, model.GetFontMetric());
  EXPECT_EQ(0, model.Reserved());
  // SetLineWidth returns the width it replaces. The model starts at One and does remember the new
  // value, so the second call gets 3 * One back, although GetLineWidth answered 0 above.
  EXPECT_EQ(One, model.SetLineWidth(3 * One));
  EXPECT_EQ(3 * One, model.SetLineWidth(One));
  // CreatePrimitive has nothing to hand out and throws. The delete only matters if it should
  // return after all, when it frees the result.
  EXPECT_THROW(delete model.CreatePrimitive(), std::exception);
  // The outputs are preset to 7 to show that the width is left untouched rather than set to zero.
  Fixed w = 7, h = 7;
  model.GetTextSize(Text("abc"), w, h);
  EXPECT_EQ(7, w);
}

// Colours are packed as alpha, red, green, blue. Half opacity turns alpha 0x80 (128) into 0x40
// (64) and leaves the red alone. SetForegroundColor takes its channels one by one and is not
// scaled: alpha 200 stays 0xC8 with the same opacity still in force.
TEST_F(PlatformModelTest, ColourAlphaIsScaledByTheGlobalOpacity) {
  wrapper().SetGlobalOpacity(Fx::Half);
  m_model.SetColor(0x80FF0000);
  EXPECT_EQ(0x40FF0000u, m_model.GetColor());
  const uint8_t r = 1, g = 2, b = 3, a = 200;
  m_model.SetForegroundColor(r, g, b, a);
  EXPECT_EQ(0xC8010203u, m_model.GetColor());
}

// The widths are those of the default settings. Style 3 is unknown and reports width 0, yet
// DrawFrame still draws it, in the shape of style 1.
TEST_F(PlatformModelTest, FrameWidthsAndStyles) {
  EXPECT_EQ(3 * One, m_model.GetFrameWidth(0));
  EXPECT_EQ(3 * One, m_model.GetFrameWidth(1));
  EXPECT_EQ(One, m_model.GetFrameWidth(2));
  EXPECT_EQ(0, m_model.GetFrameWidth(3));

  // The outline ring (10 vertices), the bottom-right and the top-left
  // bevels (6 each) are one strip with a colour per vertex, the pieces
  // joined by repeated vertices; an unknown style draws as style 1.
  auto colourAt = [](const RecordingGL::Draw& d, int v) {
    // Four colour bytes belong to each vertex, so vertex v starts at byte 4 * v. As text, a
    // mismatch prints all four channels at once.
    char text[32];
    std::snprintf(text, sizeof text, "%d %d %d %d", d.colours[4 * v], d.colours[4 * v + 1], d.colours[4 * v + 2],
                  d.colours[4 * v + 3]);
    return std::string(text);
  };
  const std::string outline = "0 0 0 255", bottomRight = "128 128 128 255", topLeft = "255 255 255 255";
  for (int style : {3, 1}) {
    RecordingGL::Clear();
    m_model.DrawFrame(PixelRect(10, 10, 50, 30), style);
    ASSERT_EQ(1u, RecordingGL::Draws().size());
    const RecordingGL::Draw& d = RecordingGL::Draws()[0];
    // Ring, join, bevel, join, bevel: 26 vertices, with four colour bytes for each of them.
    ASSERT_EQ(10 + 2 + 6 + 2 + 6, d.count);
    ASSERT_EQ(4u * 26, d.colours.size());
    // A join repeats the last vertex of one piece and the first of the next, each in its own
    // piece's colour. The ring's vertices 0 to 9 plus the repeated one end at 10; the bottom-right
    // bevel covers 11 to 18 with a repeat on both sides; the top-left one covers 19 to 25.
    for (int v = 0; v < 11; ++v) EXPECT_EQ(outline, colourAt(d, v)) << v;
    for (int v = 11; v < 19; ++v) EXPECT_EQ(bottomRight, colourAt(d, v)) << v;
    for (int v = 19; v < 26; ++v) EXPECT_EQ(topLeft, colourAt(d, v)) << v;
    // The current colour ends as the last piece's.
    EXPECT_EQ(1u, RecordingGL::CountOf("glColor4ub(255, 255, 255, 255)"));
  }

  RecordingGL::Clear();
  m_model.DrawFrame(PixelRect(10, 10, 50, 30), 2);
  ASSERT_EQ(1u, RecordingGL::Draws().size());
  EXPECT_EQ(6 + 2 + 6, RecordingGL::Draws()[0].count);  // no outer band
}

TEST_F(PlatformModelTest, MoreThanFiftyInvalidationsBecomeOneFullRedraw) {
  std::vector<Rect> redrawn;
  wrapper().SetRedrawHook([&](const Rect& r) { redrawn.push_back(r); });
  // The areas are 2 pixels wide and start 3 pixels apart. The gap of one pixel keeps them from
  // being merged, so the list really grows to 50 entries.
  for (int i = 0; i < 50; ++i) m_model.InvalidateRect(PixelRect(i * 3, 0, i * 3 + 2, 2));
  m_model.Refresh();
  // Fifty is still within the limit: the hook runs once for each area.
  EXPECT_EQ(50u, redrawn.size());
  redrawn.clear();
  for (int i = 0; i < 51; ++i) m_model.InvalidateRect(PixelRect(i * 3, 0, i * 3 + 2, 2));
  m_model.Refresh();
  ASSERT_EQ(1u, redrawn.size());
  // With the 51st area the list is given up for the whole screen, and the hook runs once with the
  // model's full size.
  EXPECT_EQ(PixelRect(0, 0, 200, 100), redrawn[0]);
}

// A refresh that is held back must not use up the list, or the area would never be redrawn once
// refreshing is allowed again.
TEST_F(PlatformModelTest, DisabledRefreshKeepsTheInvalidatedAreas) {
  int redraws = 0;
  wrapper().SetRedrawHook([&](const Rect&) { ++redraws; });
  m_model.InvalidateRect(PixelRect(0, 0, 5, 5));
  m_model.DisableRefresh();
  m_model.Refresh();
  EXPECT_EQ(0, redraws);
  m_model.EnableRefresh();
  m_model.Refresh();
  EXPECT_EQ(1, redraws);
  // The refresh that does go through empties the list, so the next one does not redraw the same
  // area again.
  EXPECT_TRUE(wrapper().Invalidated().empty());
}

// The earlier refresh, made with the channel off, must not appear in the total: the first line
// says 1, not 2. The next two refreshes fall into the same second and stay silent, so the test
// relies on the three calls running within a second.
TEST_F(PlatformModelTest, RedrawsAreCountedOncePerSecondOnlyWhenTheChannelIsOn) {
  std::vector<std::string> lines;
  m_model.Refresh();  // channel off: nothing counted
  RenderLog::SetLogSink([](int level, const std::string& c) { return level <= LogTest && c == "Redraws"; },
                        [&](int level, const std::string&, const std::string& t) {
                          EXPECT_EQ(LogTest, level);
                          lines.push_back(t);
                        });
  m_model.Refresh();
  m_model.Refresh();
  m_model.Refresh();
  // The sink writes to a local vector by reference, so it is removed before the assertions, which
  // may leave the test early.
  RenderLog::SetLogSink(nullptr, nullptr);
  ASSERT_EQ(1u, lines.size());  // the first report, then quiet for a second
  EXPECT_EQ("1\n", lines[0]);
}

// Two overlapping areas are replaced by the rectangle around both, (0, 0) to (20, 20), in the
// place of the first. The third touches neither and stays an entry of its own.
TEST_F(PlatformModelTest, OverlappingInvalidationsMerge) {
  m_model.InvalidateRect(PixelRect(0, 0, 10, 10));
  m_model.InvalidateRect(PixelRect(5, 5, 20, 20));
  m_model.InvalidateRect(PixelRect(50, 50, 60, 60));
  ASSERT_EQ(2u, wrapper().Invalidated().size());
  EXPECT_EQ(PixelRect(0, 0, 20, 20), wrapper().Invalidated()[0]);
}

// Line ends are moved by half a pixel onto pixel centres, and the far end is then stretched so
// that its last pixel is lit. Across, 20 becomes 21.5, a whole pixel past the centre; down, 15
// becomes only 15.6.
TEST_F(PlatformModelTest, ThinLinesGetTheirLastPixel) {
  m_model.SetLineWidth(One);
  m_model.DrawLine(10 * One, 5 * One, 20 * One, 5 * One);
  ASSERT_EQ(1u, RecordingGL::Draws().size());
  EXPECT_EQ(GLenum(GL_LINES), RecordingGL::Draws()[0].mode);
  // The comparison is exact, so the expected numbers go through the same fixed-point conversion as
  // the model's.
  EXPECT_EQ((std::vector<double>{AsSent(10.5), AsSent(5.5), AsSent(21.5), AsSent(5.5)}),
            RecordingGL::Draws()[0].vertices);
  RecordingGL::Clear();
  m_model.DrawLine(10 * One, 5 * One, 10 * One, 15 * One);
  const auto& v = RecordingGL::Draws()[0].vertices;
  EXPECT_DOUBLE_EQ(AsSent(10.5), v[2]);
  // 15.6 has no exact 16.16 value, hence a tolerance here and not for the half-pixel coordinates.
  EXPECT_NEAR(15.6, v[3], 0.001);
}

// Width zero means no outline at all, not the thinnest one. The arc is asked for unfilled, so only
// its outline could have produced a draw.
TEST_F(PlatformModelTest, ZeroWidthDrawsNothing) {
  m_model.SetLineWidth(0);
  RecordingGL::Clear();
  const FxPoint pts[2] = {{0, 0}, {10 * One, 0}};
  m_model.DrawLine(0, 0, 10 * One, 0);
  m_model.DrawRect(0, 0, 10 * One, 10 * One);
  m_model.DrawPolyline(Rect(), pts, 2, 0);
  m_model.DrawLineStrip(pts, 2);
  m_model.DrawArc(0, 0, 10 * One, 10 * One, 0, 0, 90);
  EXPECT_TRUE(RecordingGL::Draws().empty());
}

TEST_F(PlatformModelTest, WideLinesUseTheExactNormalAndCapsFromThreePixels) {
  // A slanted line, 40 pixels long at 30 degrees, ending near (44.64, 30), so that it is neither
  // horizontal nor vertical.
  const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
  const Fixed x2 = Fx::FromFloat(10 + 40 * c), y2 = Fx::FromFloat(10 + 40 * s);
  m_model.SetLineWidth(3 * One);
  m_model.DrawLine(10 * One, 10 * One, x2, y2);
  // One strip: the body's 8 vertices, then each end piece's 6, each
  // joined by two repeated vertices (triangles without area).
  ASSERT_EQ(1u, RecordingGL::Draws().size());
  // 24 vertices in total: the body is 0 to 7, the first end piece 10 to 15 and the second 18 to
  // 23, with two joining vertices before each end piece.
  ASSERT_EQ(8 + 2 + 6 + 2 + 6, RecordingGL::Draws()[0].count);
  const std::vector<double>& v = RecordingGL::Draws()[0].vertices;
  ASSERT_EQ(2u * (8 + 2 + 6 + 2 + 6), v.size());  // x and y of each vertex
  // Compares both coordinates exactly, since a joining vertex has to be a true copy for its
  // triangles to have no area.
  auto same = [&](int a, int b) { return v[2 * a] == v[2 * b] && v[2 * a + 1] == v[2 * b + 1]; };
  EXPECT_TRUE(same(7, 8));
  EXPECT_TRUE(same(9, 10));
  EXPECT_TRUE(same(15, 16));
  EXPECT_TRUE(same(17, 18));
  RecordingGL::Clear();
  // Just below three pixels the end pieces are left out and only the body's 8 vertices remain.
  m_model.SetLineWidth(Fx::FromFloat(2.9));
  m_model.DrawLine(10 * One, 10 * One, x2, y2);
  ASSERT_EQ(1u, RecordingGL::Draws().size());
  EXPECT_EQ(8, RecordingGL::Draws()[0].count);
}

TEST_F(PlatformModelTest, LineDrawsSetTheirWidthTrianglesLeaveItAlone) {
  m_model.SetLineWidth(One);
  // SetLineWidth only stores the width; the driver hears of it when a line is drawn. The searched
  // text also covers glLineWidthx, so neither form has been called yet.
  EXPECT_EQ(0u, RecordingGL::CountOf("glLineWidth"));
  m_model.DrawLine(10 * One, 5 * One, 20 * One, 5 * One);
  // The 1 is the GL_LINES mode of the recorded call. Find gives the position of a call in the
  // record, and a negative number when there is none, so the result is checked before positions
  // are compared.
  const int thin = RecordingGL::Find("glDrawArrays(1,");
  ASSERT_GE(thin, 0);
  EXPECT_GE(RecordingGL::Find("glLineWidthx(65536)"), 0);
  // The width has to be set before the draw call it is meant for.
  EXPECT_LT(RecordingGL::Find("glLineWidthx(65536)"), thin);

  // Stroked lines are triangles: the GL width does not follow.
  RecordingGL::Clear();
  m_model.SetLineWidth(2 * One);
  m_model.DrawRoundRect(Rect(10 * One, 10 * One, 60 * One, 40 * One), 8 * One, 8 * One);
  m_model.DrawRect(10 * One, 10 * One, 60 * One, 40 * One);
  const FxPoint wide[3] = {{0, 0}, {30 * One, 0}, {30 * One, 30 * One}};
  m_model.SetLineWidth(8 * One);
  m_model.DrawPolyline(Rect(), wide, 3, 0);
  EXPECT_FALSE(RecordingGL::Draws().empty());
  EXPECT_EQ(0u, RecordingGL::CountOf("glLineWidth"));

  // An outline of its own width sets it for its line loop only.
  RecordingGL::Clear();
  const FxPoint tri[3] = {{0, 0}, {30 * One, 0}, {15 * One, 20 * One}};
  // The outline's own width of 2 counts here, not the current width of 8 left over from the
  // polyline above.
  m_model.DrawConvexPolygon(Rect(), tri, 3, 2 * One, 0xFF00FF00, 0xFFFFFFFF);
  const int loop = RecordingGL::Find("glDrawArrays(2,");
  ASSERT_GE(loop, 0);
  EXPECT_EQ(1u, RecordingGL::CountOf("glLineWidth"));
  EXPECT_LT(RecordingGL::Find("glLineWidth(2)"), loop);

  // A thin polyline is a line strip of its own width.
  RecordingGL::Clear();
  // At width 3 the same three points are drawn as a GL line strip, where width 8 made triangles of
  // them. None of it goes through a buffer object.
  m_model.SetLineWidth(3 * One);
  m_model.DrawPolyline(Rect(), wide, 3, 0);
  const int strip = RecordingGL::Find("glDrawArrays(3,");
  ASSERT_GE(strip, 0);
  EXPECT_LT(RecordingGL::Find("glLineWidth(3)"), strip);
  EXPECT_EQ(0u, RecordingGL::CountOf("glGenBuffers"));
  EXPECT_EQ(0u, RecordingGL::CountOf("glBufferData"));
  EXPECT_EQ(0u, RecordingGL::CountOf("glDeleteBuffers"));
}

TEST_F(PlatformModelTest, DrawsTakeTheCurrentColourAsAColourArray) {
  m_model.SetColor(0xFF102030);
  m_model.SetLineWidth(One);
  m_model.DrawLine(10 * One, 5 * One, 20 * One, 5 * One);
  m_model.FillRect(One, One, 5 * One, 5 * One);
  const FxPoint wide[3] = {{0, 0}, {30 * One, 0}, {30 * One, 30 * One}};
  m_model.SetLineWidth(8 * One);
  m_model.DrawPolyline(Rect(), wide, 3, 0);
  // The line and the fill are the two plain draws; the wide polyline is indexed and counted on its
  // own, which makes three draws for the counts below.
  ASSERT_EQ(2u, RecordingGL::Draws().size());
  ASSERT_EQ(1u, RecordingGL::CountOf("glDrawElements"));
  // Each draw: the colour read back, the array enabled and disabled again.
  EXPECT_EQ(3u, RecordingGL::CountOf("glGetFloatv(2816"));
  EXPECT_EQ(3u, RecordingGL::CountOf("glColorPointer(4, 5121"));
  EXPECT_EQ(3u, RecordingGL::CountOf("glEnableClientState(32886)"));
  // Each enable is matched by a disable, so the colour array does not stay switched on for
  // whatever is drawn next.
  EXPECT_EQ(3u, RecordingGL::CountOf("glDisableClientState(32886)"));
  // SetColor ran once, yet the colour call appears once per draw. The red, green and blue bytes
  // 0x10, 0x20 and 0x30 are 16, 32 and 48.
  EXPECT_EQ(3u, RecordingGL::CountOf("glColor4ub(16, 32, 48, 255)"));
}

TEST_F(PlatformModelTest, ColourArraysHoldEachDrawsOwnColour) {
  // The copies of a colour are kept for the next draw in that colour; a
  // longer draw or another colour fills the array anew.
  const struct {
    uint32_t colour;
    bool outline;
  } draws[] = {{0xFF102030, false}, {0xFF102030, true}, {0xFF102030, false}, {0x80405060, true},
               {0x80405060, false}, {0xFF102030, true}, {0xFFFFFFFF, false}};
  m_model.SetLineWidth(2 * One);
  for (const auto& d : draws) {
    m_model.SetColor(d.colour);
    if (d.outline)
      m_model.DrawRect(One, One, 30 * One, 20 * One);  // 10 vertices
    else
      m_model.FillRect(One, One, 5 * One, 5 * One);  // 4 vertices
  }
  const std::vector<RecordingGL::Draw>& recorded = RecordingGL::Draws();
  ASSERT_EQ(sizeof draws / sizeof draws[0], recorded.size());
  for (size_t i = 0; i < recorded.size(); ++i) {
    SCOPED_TRACE(i);
    const uint32_t c = draws[i].colour;
    // Reorders the packed colour into the bytes the array holds: 0x80405060 becomes 0x40, 0x50,
    // 0x60, 0x80, with alpha moved from first to last.
    const uint8_t rgba[4] = {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), uint8_t(c >> 24)};
    // The array must reach exactly as far as the draw: 40 bytes for an outline of 10 vertices, 16
    // for a fill of 4.
    ASSERT_EQ(static_cast<size_t>(recorded[i].count) * 4, recorded[i].colours.size());
    for (size_t k = 0; k < recorded[i].colours.size(); ++k) EXPECT_EQ(rgba[k % 4], recorded[i].colours[k]) << k;
  }
}

TEST_F(PlatformModelTest, DashPatternsByStyleAndWidth) {
  struct Case {
    int style;
    double width;
    size_t dashes;
  } cases[] = {
      {1, 2, 10},                // 2 on, 2 off over 40 px
      {2, 2, 5},                 // 2 on, 6 off
      {3, 2, 5},                 // 6 on, 2 off
      {4, 2, 4},                 // 6 on, 6 off
      {5, 1, 4},                 // 5 on, 5 off at any width
      {5, 3, 4},   {1, 0.5, 1},  // thinner than a pixel: solid
      {4, 0.9, 1}, {9, 2, 1},    // unknown style: solid
      {0, 2, 1},
  };
  for (const Case& c : cases) {
    RecordingGL::Clear();
    m_model.SetLineWidth(Fx::FromFloat(c.width));
    // The line is 40 pixels long. Style 4 at width 2 repeats every 12 pixels: three whole repeats
    // take 36, and the remaining 4 pixels hold a shortened fourth dash, which counts as well.
    m_model.DrawStyledLine(10 * One, 50 * One, 50 * One, 50 * One, c.style, 0, 0);
    // The dashes of one line come in one draw: thin ones as segments,
    // smooth ones as eight-vertex pieces of one strip, joined by
    // repeated vertices.
    size_t lines = 0;
    for (const auto& d : RecordingGL::Draws()) {
      // A segment has two vertices, so a single GL_LINES draw of 8 vertices stands for four
      // dashes.
      if (d.mode == GL_LINES) lines += static_cast<size_t>(d.count) / 2;
      if (d.mode != GL_TRIANGLE_STRIP) continue;
      const size_t n = d.vertices.size() / 2;
      auto same = [&](size_t i, size_t j) {
        return std::equal(d.vertices.begin() + 2 * i, d.vertices.begin() + 2 * i + 2, d.vertices.begin() + 2 * j);
      };
      // Counts vertices until one repeats its predecessor. A dash gives a run of 8; the join after
      // it gives a run of 2, the old last vertex and the new first one, which is not counted; the
      // next dash then starts again from its repeated first vertex.
      size_t run = 1;
      // The loop goes one step past the last vertex so that the final run is closed and counted
      // too.
      for (size_t i = 1; i <= n; ++i) {
        if (i < n && !same(i - 1, i)) {
          ++run;
          continue;
        }
        if (run == 8) ++lines;
        run = 1;
      }
    }
    EXPECT_EQ(c.dashes, lines) << "style " << c.style << " width " << c.width;
    // However many dashes there are, they may cost one draw call at most.
    EXPECT_GE(1u, RecordingGL::Draws().size()) << "style " << c.style << " width " << c.width;
  }
}

// The arrow's tip sits exactly on the line's start at (20, 50). Its base is 10 pixels further
// along at x = 30 and reaches 4.5 pixels to either side.
TEST_F(PlatformModelTest, ArrowCapOfAOnePixelLine) {
  m_model.SetColor(0xFFFFFFFF);
  m_model.SetLineWidth(One);
  m_model.DrawStyledLine(20 * One, 50 * One, 100 * One, 50 * One, 0, 1, 0);
  const auto fans = DrawsOf(GL_TRIANGLE_FAN);
  ASSERT_EQ(1u, fans.size());
  EXPECT_EQ((std::vector<double>{AsSent(20), AsSent(50), AsSent(30), AsSent(54.5), AsSent(30), AsSent(45.5)}),
            fans[0].vertices);
  // The line starts at the arrow's base.
  const auto lines = DrawsOf(GL_LINES);
  ASSERT_EQ(1u, lines.size());
  // The line no longer starts at 20 but at the base, 30, plus the half pixel that puts it on a
  // pixel centre.
  EXPECT_DOUBLE_EQ(AsSent(30.5), lines[0].vertices[0]);
  // Clip and line width are back.
  Rect clip;
  m_model.GetCliprect(clip);
  EXPECT_FALSE(clip.IsValid());
  EXPECT_EQ(One, m_model.GetLineWidth());
}

TEST_F(PlatformModelTest, PolygonFillRendersIntoAFramebufferWithItsOwnViewport) {
  GLContextState& state = GLContextState::Instance();
  // Makes the framebuffer functions available, which the off-screen fill needs. The state is a
  // shared instance, so the tables are cleared again at the end for the tests that follow.
  state.framebuffers.Fill();
  const FxPoint pts[3] = {{10 * One, 10 * One}, {60 * One, 10 * One}, {10 * One, 40 * One}};
  // The polygon's box is 50 by 30 pixels, and its texture takes the next powers of two, 64 by 32.
  m_model.DrawPolygon(PixelRect(10, 10, 60, 40), pts, 3, 0, 0xFFFF0000, 0);
  EXPECT_EQ(1u, RecordingGL::CountOf("glTexImage2D(3553, 0, 6408, 64, 32"));
  const int bind = RecordingGL::Find("glBindFramebufferOES(36160, 7)");
  // The position is turned into an unsigned value for the searches below, so a missing call has to
  // stop the test here.
  ASSERT_GE(bind, 0);
  // Both searches start at the bind: the viewport first takes the texture's size for drawing off
  // screen and later returns to the model's 200 by 100.
  EXPECT_GT(RecordingGL::Find("glViewport(0, 0, 64, 32)", static_cast<size_t>(bind)), bind);
  EXPECT_GE(RecordingGL::Find("glViewport(0, 0, 200, 100)", static_cast<size_t>(bind)), 0);
  // The framebuffer and the texture serve this one fill and are deleted with it.
  EXPECT_EQ(1u, RecordingGL::CountOf("glDeleteFramebuffersOES(1, 7)"));
  EXPECT_EQ(1u, RecordingGL::CountOf("glDeleteTextures"));
  state.ClearTables();
}

// In these cases a quarter turn gets as many segments as the radius has pixels: radius 10 over two
// quarters gives 20, radius 1 over one quarter gives 1. The full circle of radius 1 is the
// exception with 8 instead of 4. An angle of zero has no segments.
TEST(RenderPrimitive, AutomaticSegmentCounts) {
  EXPECT_EQ(8u, RenderPrimitiveGL::AutoSegments(One, One, 360 * One));
  EXPECT_EQ(20u, RenderPrimitiveGL::AutoSegments(10 * One, 10 * One, 180 * One));
  EXPECT_EQ(1u, RenderPrimitiveGL::AutoSegments(One, One, 90 * One));
  EXPECT_EQ(0u, RenderPrimitiveGL::AutoSegments(One, One, 0));
}

TEST(RenderPrimitive, RoundedRectangleCornersLieOnTheirArcs) {
  RenderPrimitiveGL p;
  const Fixed w = 2 * One;
  ASSERT_TRUE(p.BuildRoundRect(PixelRect(10, 20, 110, 80), w, 20 * One, 20 * One));
  // Quarter arcs of the automatic count: 20 segments for a radius of 20.
  const uint32_t n = RenderPrimitiveGL::AutoSegments(20 * One, 20 * One, 90 * One);
  ASSERT_EQ(20u, n);
  // A fan of 86 points: the centre, four arcs of 21 points each, and the first rim point once more
  // to close the outline.
  ASSERT_EQ(4 * (n + 1) + 2, p.GetPointCount());
  const FxPoint* pts = nullptr;
  ASSERT_TRUE(p.GetPointBuffer(pts));
  EXPECT_EQ((FxPoint{60 * One, 50 * One}), pts[0]);
  EXPECT_EQ(pts[1], pts[p.GetPointCount() - 1]);
  // The rectangle shrunk by half the width, (11, 21) to (109, 79): corners
  // of radius 20 around (89, 41), (31, 41), (31, 59), (89, 59), 0 to 360
  // degrees in turn.
  const double cx[4] = {89, 31, 31, 89}, cy[4] = {41, 41, 59, 59};
  // Corner q starts at index 1 + q * 21, behind the centre; corner 2, for example, at 43.
  for (uint32_t q = 0; q < 4; ++q) {
    for (uint32_t i = 0; i <= n; ++i) {
      const FxPoint a = pts[1 + q * (n + 1) + i];
      const double dx = Fx::ToDouble(a.x) - cx[q], dy = Fx::ToDouble(a.y) - cy[q];
      EXPECT_NEAR(20.0, std::hypot(dx, dy), 0.001) << q << " " << i;
      // The last point of a corner has no successor on the same arc; the next one belongs to
      // another corner's centre.
      if (i == n) continue;
      const FxPoint b = pts[2 + q * (n + 1) + i];
      const double mx = (Fx::ToDouble(a.x) + Fx::ToDouble(b.x)) / 2 - cx[q];
      const double my = (Fx::ToDouble(a.y) + Fx::ToDouble(b.y)) / 2 - cy[q];
      // The middle of each chord may lie slightly inside the arc. For radius 20 and steps of 4.5
      // degrees that is about 0.015 pixels, within the 0.02 allowed, while a skipped point would
      // exceed it.
      EXPECT_GE(std::hypot(mx, my), 20.0 - 0.02) << q << " " << i;
    }
  }
}

TEST(RenderPrimitive, ArcBuilding) {
  RecordingGL recording;
  RenderPrimitiveGL p;
  const Rect box = PixelRect(0, 0, 20, 10);
  // Start and end angle are equal, so there is nothing to build and the call reports failure.
  EXPECT_FALSE(p.BuildArc(box, RenderPrimitiveGL::AutomaticSegments, false, One, 30 * One, 30 * One, 0));
  // A stroke wider than the half height fills the ellipse.
  ASSERT_TRUE(p.BuildArc(box, RenderPrimitiveGL::AutomaticSegments, false, 6 * One, 0, 360 * One, 0));
  // A stroke of 6 exceeds the half height of 5, which leaves no hole. The result is a filled fan
  // around the centre although an outline was asked for.
  EXPECT_TRUE(p.IsFilled());
  const FxPoint* pts = nullptr;
  ASSERT_TRUE(p.GetPointBuffer(pts));
  EXPECT_EQ((FxPoint{10 * One, 5 * One}), pts[0]);
  EXPECT_EQ(pts[1], pts[p.GetPointCount() - 1]);
  // A partial outline is a line strip of n + 1 points around the centre.
  ASSERT_TRUE(p.BuildArc(PixelRect(0, 0, 20, 20), RenderPrimitiveGL::AutomaticSegments, false, 0, 0, 180 * One, 0));
  int kind = -1;
  p.GetKind(kind);
  EXPECT_EQ(KindLineStrip, kind);
  // Radius 10 over 180 degrees gives 20 segments and so 21 points. An outline has no centre point,
  // so index 0 is already on the rim and index 10 is the halfway point at 90 degrees.
  EXPECT_EQ(21, p.GetPointCount());
  p.GetPointBuffer(pts);
  EXPECT_EQ((FxPoint{20 * One, 10 * One}), pts[0]);  // 0 degrees: right
  EXPECT_NEAR(0.0, Fx::ToDouble(pts[10].y), 0.01);   // 90 degrees: up
  std::vector<FxPoint> out;
  // Copying the points out throws for this arc, although GetPointBuffer has just served the same
  // primitive.
  EXPECT_THROW(p.GetPoints(out), std::logic_error);
}

TEST(RenderPrimitive, FilledArcsAreRunsOfTheirRim) {
  // Runs of at most a quarter turn, and none where the rim is too
  // straight for the rasterizer's grid (flat or huge ellipses).
  struct Case {
    double rx, ry, step;
    uint32_t run;
  } cases[] = {
      {20, 20, 4.5, 20}, {8, 8, 11.25, 8},    {1, 1, 45, 2},      {1, 1, 90, 0},      {20, 20, 0, 0},
      {20, 2, 4.1, 0},   {300, 300, 0.15, 0}, {40, 40, 2.25, 40}, {-20, 20, 4.5, 20},
  };
  // Where a run is given, run times step is a quarter turn: 20 * 4.5, 8 * 11.25 and 2 * 45 all
  // make 90 degrees. One step per quarter or a step of zero gives no run, and a negative radius
  // counts by its size.
  for (const Case& c : cases)
    EXPECT_EQ(c.run, RenderPrimitiveGL::FanRun(Fx::FromFloat(c.rx), Fx::FromFloat(c.ry), c.step))
        << c.rx << " x " << c.ry << " by " << c.step;

  RecordingGL recording;
  RenderPrimitiveGL p;
  p.SetClientArray(true);
  // 40 x 40, 270 degrees: 60 segments of 4.5 degrees, runs of 20.
  ASSERT_TRUE(p.BuildArc(PixelRect(0, 0, 40, 40), RenderPrimitiveGL::AutomaticSegments, true, 0, 0, 270 * One, 0));
  p.Draw();
  EXPECT_EQ(KindTriangles, p.DrawMode());
  // The centre and 61 rim points for 60 segments. Each run of 20 segments takes one triangle from
  // the centre to its two ends and 19 more out to the rim, so three runs make 60 triangles or 180
  // indices.
  EXPECT_EQ(62u, p.VertexCount());
  const std::vector<std::string> draws = RecordingGL::Matching("glDrawElements(4, 180, 5123,");
  EXPECT_EQ(1u, draws.size());
  EXPECT_EQ(0u, RecordingGL::CountOf("glDrawArrays"));
  int kind = -1;
  p.GetKind(kind);
  EXPECT_EQ(KindTriangleFan, kind);  // what it is, whatever it is drawn as

  // On the pixel grid it leaves out the run triangles that hold no pixel
  // centre (most of the thin ones along the rim); never one from the centre.
  RecordingGL::Clear();
  p.SetPixelGrid(true);
  p.Draw();
  const std::vector<std::string> grid = RecordingGL::Matching("glDrawElements(4, ");
  ASSERT_EQ(1u, grid.size());
  // Indexed draws are not in the recorder's list, so the index count is read from the text of the
  // call; stoi stops at the comma behind it.
  const int indices = std::stoi(grid[0].substr(std::string("glDrawElements(4, ").size()));
  EXPECT_LT(indices, 180);
  EXPECT_GE(indices, 3 * 3);  // the three runs' triangles from the centre
  p.SetPixelGrid(false);

  // Its points set again as a fan are drawn as that fan.
  RecordingGL::Clear();
  const FxPoint* pts = nullptr;
  ASSERT_TRUE(p.GetPointBuffer(pts));
  // Copied first, so that SetPoints is not handed the primitive's own buffer as its source.
  const std::vector<FxPoint> copy(pts, pts + p.GetPointCount());
  p.SetPoints(copy.data(), static_cast<uint32_t>(copy.size()), KindTriangleFan);
  p.Draw();
  EXPECT_EQ(1u, RecordingGL::CountOf("glDrawArrays(6, 0, 62)"));
  EXPECT_EQ(0u, RecordingGL::CountOf("glDrawElements"));
}

TEST(RenderPrimitive, ThickLinesAreStrokedThinOnesAreNot) {
  RecordingGL recording;
  const FxPoint pts[4] = {{0, 0}, {10 * One, 0}, {10 * One, 10 * One}, {20 * One, 10 * One}};
  RenderPrimitiveGL p;
  p.SetPoints(pts, 4, KindLineStrip);
  // 1.25 and 1.5 lie on either side of the width from which a line is turned into triangles.
  p.SetLineWidth(Fx::FromFloat(1.25));
  p.Draw();
  EXPECT_EQ(KindLineStrip, p.DrawMode());
  EXPECT_EQ(4u, p.VertexCount());
  EXPECT_EQ(1u, RecordingGL::CountOf("glDrawArrays(3, 0, 4)"));
  p.SetLineWidth(Fx::FromFloat(1.5));
  // The width decides which vertices are built, so what the first draw prepared is dropped before
  // drawing again.
  p.Invalidate();
  p.Draw();
  EXPECT_EQ(KindTriangleStrip, p.DrawMode());
  // The stroke uses no more than four vertices per point, 16 here.
  EXPECT_LE(p.VertexCount(), 4u * 4);
  EXPECT_GT(p.VertexCount(), 4u);
  p.SetKind(KindLines);
  p.Invalidate();
  p.Draw();
  EXPECT_EQ(KindTriangles, p.DrawMode());
  // As separate lines the four points form two segments, each drawn as two triangles with six
  // vertices.
  EXPECT_EQ(12u, p.VertexCount());
}

TEST(RenderPrimitive, UnknownKindUploadsNothingAndLogs) {
  RecordingGL recording;
  std::vector<std::string> lines;
  RenderLog::SetLogSink([](int, const std::string&) { return true; },
                        [&](int, const std::string&, const std::string& t) { lines.push_back(t); });
  const FxPoint pts[2] = {{0, 0}, {One, One}};
  RenderPrimitiveGL p;
  // 9 is no known kind. Drawing it must stop before the upload that a primitive outside client
  // array mode would otherwise make.
  p.SetPoints(pts, 2, 9);
  p.Draw();
  RenderLog::SetLogSink(nullptr, nullptr);
  EXPECT_EQ(0u, RecordingGL::CountOf("glBufferData"));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ("Unknown source OGL type\n", lines[0]);
}

TEST(ContextManager, TwoConfigsAreRefused) {
  RecordingGL recording;
  // Replaces one entry of the recorder's EGL table so that the driver claims two matching configs.
  recording.Table().eglChooseConfig = [](EGLDisplay, const EGLint*, EGLConfig*, EGLint, EGLint* n) -> EGLBoolean {
    *n = 2;
    return EGL_TRUE;
  };
  std::vector<std::string> lines;
  RenderLog::SetLogSink(
      [](int level, const std::string& channel) { return level <= LogDebug && channel == "ContextManager"; },
      [&](int, const std::string&, const std::string& t) { lines.push_back(t); });
  // The calling thread is named as the main thread, which decides later who is given the
  // functions.
  EXPECT_FALSE(ContextManager::Instance().Init(std::this_thread::get_id()));
  RenderLog::SetLogSink(nullptr, nullptr);
  ASSERT_EQ(1u, lines.size());
  EXPECT_EQ("Didn't get exactly one config, but 2\n", lines[0]);
  // A refused set-up must not leave the function tables marked as available.
  EXPECT_FALSE(GLContextState::Instance().framebuffers.available);
  EXPECT_FALSE(GLContextState::Instance().buffers.available);

  recording.Table().eglChooseConfig = [](EGLDisplay, const EGLint*, EGLConfig*, EGLint, EGLint* n) -> EGLBoolean {
    *n = 1;
    return EGL_TRUE;
  };
  // The same manager can be set up again after a failure, this time with exactly one config.
  EXPECT_TRUE(ContextManager::Instance().Init(std::this_thread::get_id()));
  EXPECT_TRUE(GLContextState::Instance().framebuffers.available);
  EXPECT_EQ(&GLContextState::Instance(), ContextManager::Instance().GetFunctions());
  // Only the thread named in Init gets the functions; another one gets null. Once the main thread
  // is forgotten, this thread gets null too.
  std::thread other([] { EXPECT_EQ(nullptr, ContextManager::Instance().GetFunctions()); });
  other.join();
  ContextManager::Instance().ForgetMainThread();
  EXPECT_EQ(nullptr, ContextManager::Instance().GetFunctions());
  GLContextState::Instance().ClearTables();
}

TEST(GLRenderLayer, TextureIsThePowerOfTwoAroundTheLayer) {
  RecordingGL recording;
  GLContextState state;
  GLRenderLayer layer(100, 50, state);
  EXPECT_EQ(128, layer.TextureWidth());
  EXPECT_EQ(64, layer.TextureHeight());
  // Coordinates are the used share of the texture in 16.16: 100 / 128 and 50 / 64 are both
  // 0.78125, which is 51200.
  EXPECT_EQ(51200, layer.TexCoords()[2]);
  EXPECT_EQ(51200, layer.TexCoords()[1]);
  GLRenderLayer empty(0, 0, state);
  // An empty layer still gets a texture of the smallest power of two, 1, and not of size zero.
  EXPECT_EQ(1, empty.TextureWidth());
}

TEST_F(PlatformModelTest, ShapesDrawnOnceMakeNoBufferObjects) {
  // Arcs, ellipses and rounded rectangles of the model are drawn once
  // each: from client memory, never through a buffer made and deleted
  // for that one draw.
  m_model.SetLineWidth(2 * One);
  const Rect r = PixelRect(10, 10, 60, 40);
  m_model.DrawArc(10 * One, 10 * One, 50 * One, 50 * One, true, 0, 270);
  m_model.DrawArc(10 * One, 10 * One, 50 * One, 50 * One, false, 0, 360);
  m_model.DrawRoundRect(r, 8 * One, 8 * One);
  m_model.DrawFilledRoundRect(r, 8 * One, 8 * One, 0xFF000000, 0xFFFFFFFF);
  const FxPoint strip[3] = {{0, 0}, {10 * One, 5 * One}, {20 * One, 0}};
  m_model.DrawLineStrip(strip, 3);
  EXPECT_EQ(0u, RecordingGL::CountOf("glGenBuffers"));
  EXPECT_EQ(0u, RecordingGL::CountOf("glBufferData"));
  EXPECT_EQ(0u, RecordingGL::CountOf("glBindBuffer"));
  // The filled arc is indexed triangles (see FilledArcsAreRunsOfTheirRim).
  ASSERT_EQ(5u, RecordingGL::Draws().size());
  // The five plain draws are the arc's outline, the rounded rectangle, the fill and the outline of
  // the filled one, and the line strip.
  ASSERT_EQ(1u, RecordingGL::CountOf("glDrawElements(4,"));
  for (const RecordingGL::Draw& d : RecordingGL::Draws()) {
    EXPECT_GT(d.count, 2);
    EXPECT_EQ(static_cast<size_t>(d.count) * 2, d.vertices.size());  // the vertices came from client memory
  }
}

TEST_F(PlatformModelTest, ArcsAndRoundedRectanglesAreBuiltOncePerShape) {
  // The same shape drawn again takes the vertices of its first draw; a
  // shape that differs in anything it is built from gets its own.
  const Rect r = PixelRect(10, 10, 60, 40);
  // Draws the same four shapes with only the width and the end angle varying. The lists come back
  // in drawing order: arc outline, rounded rectangle, then fill and outline of the filled one.
  auto draw = [&](Fixed width, int endAngle) {
    RecordingGL::Clear();
    m_model.SetLineWidth(width);
    m_model.DrawArc(10 * One, 10 * One, 50 * One, 50 * One, true, 0, endAngle);
    m_model.DrawArc(10 * One, 10 * One, 50 * One, 50 * One, false, 0, endAngle);
    m_model.DrawRoundRect(r, 8 * One, 8 * One);
    m_model.DrawFilledRoundRect(r, 8 * One, 8 * One, 0xFF000000, 0xFFFFFFFF);
    std::vector<std::vector<double>> vertices;
    for (const RecordingGL::Draw& d : RecordingGL::Draws()) vertices.push_back(d.vertices);
    return vertices;
  };
  const auto first = draw(2 * One, 270);
  ASSERT_EQ(4u, first.size());  // the filled arc is indexed, not among the recorded draws
  EXPECT_EQ(first, draw(2 * One, 270));
  // The filled rounded rectangle's outline is the rounded rectangle's.
  EXPECT_EQ(first[1], first[3]);
  const auto wider = draw(4 * One, 270);
  const auto longer = draw(2 * One, 300);
  for (size_t i = 0; i < first.size(); ++i) {
    SCOPED_TRACE(i);
    // The width goes into all four shapes, the fill included, so none may reuse the vertices built
    // for width 2.
    EXPECT_NE(first[i], wider[i]);
    // The end angle belongs to the arcs alone, so the rounded rectangles are not expected to
    // change with it.
    if (i == 0) {
      EXPECT_NE(first[i], longer[i]);  // the outline of the arc
    }
  }
  // The first shapes must still come out right after the wider and longer ones have been built in
  // between.
  EXPECT_EQ(first, draw(2 * One, 270));
}

// Without client array mode the primitive uploads its vertices once, and the second draw uses the
// same buffer object again. That pays off for a kept primitive, unlike the model's shapes that are
// drawn once.
TEST(RenderPrimitiveGLTest, AKeptPrimitiveStaysInItsBufferObject) {
  RecordingGL recording;
  RenderPrimitiveGL primitive;
  ASSERT_TRUE(
      primitive.BuildArc(PixelRect(0, 0, 40, 40), RenderPrimitiveGL::AutomaticSegments, true, One, 0, 360 * One, 0));
  primitive.Draw();
  primitive.Draw();
  EXPECT_EQ(1u, RecordingGL::CountOf("glGenBuffers"));
  EXPECT_EQ(1u, RecordingGL::CountOf("glBufferData"));
  ASSERT_EQ(2u, RecordingGL::Draws().size());
  EXPECT_EQ(RecordingGL::Draws()[0].count, RecordingGL::Draws()[1].count);
}
