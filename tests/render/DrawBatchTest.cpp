// Draws held back during a frame and handed over as one draw call: every
// pixel and the order of overlapping shapes must be what drawing each shape
// at once gives, whatever state changes between them.
#include "PixelFixture.h"

#include "platform/guikit/CGfxWrapGL.h"
#include "render/DrawBatch.h"
#include "render/GLFunctions.h"

#include <GLES/gl.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace Rnd;
using RndTest::PixelTest;

namespace {

const uint32_t Red = 0xFFFF0000;
const uint32_t Green = 0xFF00FF00;
const uint32_t Blue = 0xFF3060FF;
const uint32_t White = 0xFFFFFFFF;
const uint32_t HalfYellow = 0x80FFFF00;

class DrawBatchTest : public PixelTest {
 protected:
  // The state the GUI kit's frames draw in: y downwards, blending and the
  // vertex array on.
  void KitFrameState() {
    glEnableClientState(GL_VERTEX_ARRAY);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrthof(0, W, H, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  }

  // The pixels of draw, drawn at once or inside a frame, on a cleared
  // screen in the same starting state.
  std::vector<uint8_t> Drawn(const std::function<void()>& draw, bool inFrame, bool kitState) {
    m_ctx.Clear(0, 0, 0, 1);
    DrawRenderer::SetCliprect(Rect());
    m_model->Wrapper().SetupGL();
    if (kitState) KitFrameState();
    if (inFrame) {
      DrawBatch::Frame frame;
      draw();
    } else {
      draw();
    }
    EXPECT_FALSE(DrawBatch::Pending());
    m_ctx.Read();
    return m_ctx.Pixels();
  }

  // Both ways, compared pixel by pixel; returns the flushes of the frame.
  std::size_t ExpectSamePixels(const std::function<void()>& draw, bool kitState, const std::string& what) {
    const std::vector<uint8_t> atOnce = Drawn(draw, false, kitState);
    const std::size_t before = DrawBatch::FlushCount();
    const std::vector<uint8_t> batched = Drawn(draw, true, kitState);
    const std::size_t flushes = DrawBatch::FlushCount() - before;
    EXPECT_EQ(atOnce.size(), batched.size());
    int differing = 0, first = -1;
    for (std::size_t i = 0; i < atOnce.size() && i < batched.size(); i += 4)
      if (std::memcmp(&atOnce[i], &batched[i], 4) != 0) {
        if (first < 0) first = static_cast<int>(i / 4);
        ++differing;
      }
    EXPECT_EQ(differing, 0) << what << ": first at x " << first % W << ", y " << first / W;
    return flushes;
  }
};

// Overlapping shapes of every kind the renderer draws, in several colours,
// widths, blendings and clips.
void MixedScene() {
  const Fixed one = Fx::One;
  auto F = [](double v) { return Fx::FromFloat(v); };
  const uint32_t colours[4] = {Red, Green, Blue, White};
  for (int i = 0; i < 60; ++i) {
    const double x = (i * 37) % 150, y = (i * 53) % 110;
    const uint32_t c = colours[i % 4];
    switch (i % 15) {
      case 0: DrawRenderer::FillRect(F(x), F(y), F(x + 40), F(y + 25), c); break;
      case 1: DrawRenderer::DrawLine(F(x), F(y), F(x + 50), F(y + 30), c, one); break;
      case 2: DrawRenderer::DrawLine(F(x), F(y), F(x + 50), F(y + 20), c, F(4)); break;
      case 3: DrawRenderer::DrawRect(F(x), F(y), F(x + 45), F(y + 30), c, F(2)); break;
      case 4: DrawRenderer::DrawArc(F(x), F(y), F(x + 40), F(y + 40), 1, 0, 270, c, one); break;
      case 5: DrawRenderer::DrawRoundRect(Rect(F(x), F(y), F(x + 50), F(y + 30)), F(8), F(8), c, F(2)); break;
      case 6: {
        const FxPoint pts[4] = {{F(x), F(y)}, {F(x + 20), F(y + 30)}, {F(x + 40), F(y)}, {F(x + 55), F(y + 35)}};
        DrawRenderer::DrawPolyline(Rect(), pts, 4, c, F(8), 0);
        break;
      }
      case 7: {
        const FxPoint tri[3] = {{F(x), F(y)}, {F(x + 40), F(y + 5)}, {F(x + 15), F(y + 35)}};
        DrawRenderer::DrawConvexPolygon(Rect(), tri, 3, one, c, White);
        break;
      }
      case 8: DrawRenderer::DrawStyledLine(F(x), F(y), F(x + 55), F(y), 2, 1, 3, c, F(2)); break;
      case 9: DrawRenderer::DrawFrame(Rect(F(x), F(y), F(x + 50), F(y + 30)), i % 3); break;
      case 10: DrawRenderer::FillRect(F(x + 5), F(y + 5), F(x + 35), F(y + 30), HalfYellow); break;
      case 11: {
        // A concave shape is filled through a framebuffer of its own.
        const FxPoint star[5] = {{F(x), F(y + 10)},
                                 {F(x + 30), F(y + 10)},
                                 {F(x + 5), F(y + 30)},
                                 {F(x + 15), F(y)},
                                 {F(x + 25), F(y + 30)}};
        DrawRenderer::DrawPolygon(Rect(F(x), F(y), F(x + 30), F(y + 30)), star, 5, one, c, White);
        break;
      }
      case 12: {
        Rect previous;
        DrawRenderer::IntersectCliprect(Rect(F(x + 10), F(y + 5), F(x + 40), F(y + 25)), previous);
        DrawRenderer::FillRect(F(x), F(y), F(x + 50), F(y + 30), c);
        DrawRenderer::DrawLine(F(x), F(y + 15), F(x + 50), F(y + 15), White, F(3));
        DrawRenderer::SetCliprect(previous);
        break;
      }
      case 13:
        DrawRenderer::SetSmoothLines(1);
        DrawRenderer::DrawLine(F(x), F(y), F(x + 40), F(y + 35), c, F(2.5));
        DrawRenderer::DrawArc(F(x), F(y), F(x + 30), F(y + 20), 0, 0, 360, c, F(2));
        DrawRenderer::SetSmoothLines(0);
        break;
      default: DrawRenderer::DrawFilledEllipse(Rect(F(x), F(y), F(x + 30), F(y + 20)), F(2), Blue, White); break;
    }
  }
}

}  // namespace

TEST_F(DrawBatchTest, AFrameDrawsEveryPixelAsDrawingEachShapeAtOnce) {
  // Under the kit's frame state most shapes join the draw before them.
  const std::size_t flushes = ExpectSamePixels(MixedScene, true, "the kit's frame state");
  EXPECT_GT(flushes, 0u);
  EXPECT_LT(flushes, 60u) << "60 shapes of 15 kinds and their outlines went as " << flushes << " draws";
  // Under the model's own projection each shape pushes one of its own.
  ExpectSamePixels(MixedScene, false, "the model's projection");
}

TEST_F(DrawBatchTest, HeldDrawsGoBeforeWhatChangesTheirState) {
  CGfxWrapGL kit(W, H, false);
  const Fixed one = Fx::One;
  // Red below, green over it; between them a change that the red shape
  // must not see.
  struct Case {
    const char* what;
    std::function<void()> between;
  };
  const Case cases[] = {
      {"a clip", [] { DrawRenderer::SetCliprect(Rect(F(40), F(30), F(80), F(60))); }},
      {"blending off", [] { gl().glDisable(GL_BLEND); }},
      {"another blend factor", [] { gl().glBlendFunc(GL_ONE, GL_ONE); }},
      {"a matrix", [] { gl().glTranslatef(7, 3, 0); }},
      {"a colour mask", [] { gl().glColorMask(GL_TRUE, GL_FALSE, GL_TRUE, GL_TRUE); }},
      {"the kit's own draw",
       [&kit] {
         kit.SetForegroundColor(0xFF0000FF);
         kit.FilledRect(Fx::FromInt(30), Fx::FromInt(20), Fx::FromInt(70), Fx::FromInt(50));
       }},
  };
  for (const Case& c : cases) {
    const auto draw = [&] {
      DrawRenderer::FillRect(F(10), F(10), F(90), F(70), 0xC0FF0000);
      DrawRenderer::DrawLine(F(10), F(40), F(90), F(40), White, one);
      DrawRenderer::DrawLine(F(10), F(45), F(90), F(45), White, F(4));
      c.between();
      DrawRenderer::FillRect(F(50), F(20), F(120), F(90), 0xC000FF00);
      DrawRenderer::DrawLine(F(10), F(50), F(110), F(50), Blue, one);
      // What the change set is put back for the next case.
      gl().glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
      gl().glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      gl().glLoadIdentity();
      gl().glEnable(GL_BLEND);
      DrawRenderer::SetCliprect(Rect());
    };
    ExpectSamePixels(draw, true, c.what);
    // The red shape is there where the green one does not cover it.
    EXPECT_TRUE(Lit(20, 20, red, 80)) << c.what;
  }
}

TEST_F(DrawBatchTest, ShapesOfOneStateGoAsOneDrawInTheirOrder) {
  KitFrameState();
  // The model learns the kit's projection from its first shape.
  DrawRenderer::DrawLine(F(0), F(149), F(1), F(149), White, Fx::One);
  const std::size_t before = DrawBatch::FlushCount();
  {
    DrawBatch::Frame frame;
    // Each covers the one before; the last drawn must show.
    DrawRenderer::FillRect(F(10), F(10), F(60), F(60), Red);
    DrawRenderer::DrawRect(F(20), F(20), F(70), F(70), Green, F(6));
    DrawRenderer::FillRect(F(30), F(30), F(80), F(80), Blue);
    EXPECT_TRUE(DrawBatch::Pending());
  }
  EXPECT_EQ(DrawBatch::FlushCount() - before, 1u);
  EXPECT_FALSE(DrawBatch::Pending());
  m_ctx.Read();
  EXPECT_TRUE(Lit(15, 15, red));
  EXPECT_TRUE(Lit(22, 40, green));
  EXPECT_TRUE(Lit(40, 40, RndTest::Rgba{0x30, 0x60, 0xFF, 255}));
  EXPECT_TRUE(Lit(67, 40, RndTest::Rgba{0x30, 0x60, 0xFF, 255}));
}
