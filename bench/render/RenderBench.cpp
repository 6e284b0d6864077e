// Cost of drawing a frame of 1,000 mixed primitives through the drawing
// facade on an off-screen OpenGL ES context, against the same triangles and
// lines drawn from prepared buffers (what that geometry costs at least);
// the frame that only clears is printed as a raw number beside it.
#include "GLTestContext.h"

#include "bench/PreparedFrame.h"

#include "render/ContextManager.h"
#include "render/DrawBatch.h"
#include "render/DrawRenderer.h"
#include "render/GLFunctions.h"
#include "render/RendererModules.h"

#include <GLES/gl.h>
#include <benchmark/benchmark.h>

#include "bench/SummaryReporter.h"

#include <algorithm>
#include <chrono>
#include <boost/make_shared.hpp>
#include <cstdio>
#include <thread>
#include <vector>

using namespace Rnd;

namespace {

constexpr int W = 800;
constexpr int H = 480;

Fixed F(double v) { return Fx::FromFloat(v); }

struct Scene {
  RndTest::GLTestContext ctx{W, H};
  boost::shared_ptr<PlatformModel> model;
  Scene() {
    if (!ctx.Ok()) return;
    model = boost::make_shared<PlatformModel>(W, H);
    ConfigureFrames(model->Wrapper(), FrameSettings());
    SetRendererModel(model);
    ContextManager::Instance().Init(std::this_thread::get_id());
    // The projection the GUI kit's frame starts with, y downwards, and
    // its blending, which is on throughout a frame of the kit (the
    // shapes here are opaque: their pixels are the same without it).
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrthof(0, W, H, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  }
};

Scene& scene() {
  static Scene s;
  return s;
}

void Clear() {
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0.1f, 0.1f, 0.1f, 1);
  glClear(GL_COLOR_BUFFER_BIT);
}

void DrawMixed(int count) {
  const uint32_t colours[4] = {0xFFFF0000, 0xFF00FF00, 0xFF3060FF, 0xFFFFFFFF};
  const uint8_t filled = 1;
  const int32_t a0 = 0, a270 = 270;
  const int dash = 2, none = 0;
  for (int i = 0; i < count; ++i) {
    const double x = (i * 37) % (W - 60), y = (i * 53) % (H - 60);
    const uint32_t c = colours[i % 4];
    switch (i % 10) {
      case 0: DrawRenderer::FillRect(F(x), F(y), F(x + 40), F(y + 25), c); break;
      case 1: DrawRenderer::DrawLine(F(x), F(y), F(x + 50), F(y + 30), c, F(1)); break;
      case 2: DrawRenderer::DrawLine(F(x), F(y), F(x + 50), F(y + 20), c, F(4)); break;
      case 3: DrawRenderer::DrawRect(F(x), F(y), F(x + 45), F(y + 30), c, F(2)); break;
      case 4: DrawRenderer::DrawArc(F(x), F(y), F(x + 40), F(y + 40), filled, a0, a270, c, F(1)); break;
      case 5: DrawRenderer::DrawRoundRect(Rect(F(x), F(y), F(x + 50), F(y + 30)), F(8), F(8), c, F(2)); break;
      case 6: {
        const FxPoint pts[4] = {{F(x), F(y)}, {F(x + 20), F(y + 30)}, {F(x + 40), F(y)}, {F(x + 55), F(y + 35)}};
        DrawRenderer::DrawPolyline(Rect(), pts, 4, c, F(8), 0);
        break;
      }
      case 7: {
        const FxPoint tri[3] = {{F(x), F(y)}, {F(x + 40), F(y + 5)}, {F(x + 15), F(y + 35)}};
        DrawRenderer::DrawConvexPolygon(Rect(), tri, 3, F(1), c, 0xFFFFFFFF);
        break;
      }
      case 8: DrawRenderer::DrawStyledLine(F(x), F(y), F(x + 55), F(y), dash, none, none, c, F(2)); break;
      default: DrawRenderer::DrawFrame(Rect(F(x), F(y), F(x + 50), F(y + 30)), i % 3); break;
    }
  }
}

void ClearFrame() {
  Clear();
  glFinish();
}

// A frame as the GUI kit draws one: the renderer may hold draws back until
// the frame ends.
void MixedFrame() {
  Clear();
  {
    DrawBatch::Frame frame;
    DrawMixed(1000);
  }
  glFinish();
}

Bench::PreparedFrame& prepared() {
  static Bench::PreparedFrame frame;
  static bool recorded = false;
  if (!recorded) {
    recorded = true;
    Clear();
    frame.Record([] { DrawMixed(1000); });
    glFinish();
  }
  return frame;
}

void PreparedDraw() {
  Clear();
  prepared().Draw();
  glFinish();
}

void BM_ClearOnly(benchmark::State& state) {
  if (!scene().ctx.Ok()) {
    state.SkipWithError("no off-screen OpenGL ES context");
    return;
  }
  for (auto _ : state) ClearFrame();
}
BENCHMARK(BM_ClearOnly)->Unit(benchmark::kMicrosecond);

void BM_Mixed1000(benchmark::State& state) {
  if (!scene().ctx.Ok()) {
    state.SkipWithError("no off-screen OpenGL ES context");
    return;
  }
  for (auto _ : state) MixedFrame();
}
BENCHMARK(BM_Mixed1000)->Unit(benchmark::kMicrosecond);

void BM_PreparedSameGeometry(benchmark::State& state) {
  if (!scene().ctx.Ok()) {
    state.SkipWithError("no off-screen OpenGL ES context");
    return;
  }
  for (auto _ : state) PreparedDraw();
}
BENCHMARK(BM_PreparedSameGeometry)->Unit(benchmark::kMicrosecond);

using Bench::Median;
using Bench::Seconds;

// How many calls a frame makes through the renderer's function table: what
// our side asks of the driver per primitive, beside the one prepared draw.
struct CallCounter {
  static long& Count() {
    static long count = 0;
    return count;
  }
#define RENDER_COUNT_CALL(ret, name, params, args) \
  static ret name params {                         \
    ++Count();                                     \
    return GLFunctions::Real().name args;          \
  }
  RND_GL_FUNCTIONS(RENDER_COUNT_CALL)
#undef RENDER_COUNT_CALL

  static long& Draws() {
    static long draws = 0;
    return draws;
  }
  static void CountedDrawArrays(GLenum m, GLint f, GLsizei c) {
    ++Draws();
    glDrawArrays(m, f, c);
  }
  static void CountedDrawElements(GLenum m, GLsizei c, GLenum t, const void* i) {
    ++Draws();
    glDrawElements(m, c, t, i);
  }

  // The calls of one draw; Draws() then holds its draw calls.
  static long Of(void (*draw)()) {
    GLFunctions table;
#define RENDER_COUNT_SET(ret, name, params, args) table.name = &CallCounter::name;
    RND_GL_FUNCTIONS(RENDER_COUNT_SET)
#undef RENDER_COUNT_SET
    table.glDrawArrays = &CountedDrawArrays;
    table.glDrawElements = &CountedDrawElements;
    Count() = 0;
    Draws() = 0;
    const GLFunctions* previous = GLFunctions::Install(&table);
    draw();
    GLFunctions::Install(previous);
    return Count();
  }
};

// The figure: mixed and prepared frames taken in turn, so that both sides
// see the same load of the machine, and the ratio of their median frame
// times; the geometry is printed with it, so that a change of it shows.
void PrintFigure() {
  if (!scene().ctx.Ok()) {
    std::fprintf(stderr, "render: no off-screen OpenGL ES context, no figure\n");
    return;
  }
  const Bench::PreparedFrame& frame = prepared();
  for (int i = 0; i < 3; ++i) {
    PreparedDraw();
    MixedFrame();
  }
  std::vector<double> clear, mixed, same;
  const auto start = std::chrono::steady_clock::now();
  while (mixed.size() < 31 ||
         (mixed.size() < 301 && std::chrono::steady_clock::now() - start < std::chrono::seconds(3))) {
    clear.push_back(Seconds(ClearFrame));
    same.push_back(Seconds(PreparedDraw));
    mixed.push_back(Seconds(MixedFrame));
  }
  const double c = Median(clear), m = Median(mixed), p = Median(same);
  std::printf("%s\n", Bench::FigureLine("render 1000 mixed primitives vs the same triangles and lines in one "
                                        "prepared draw, llvmpipe, medians",
                                        m / p, Bench::Duration(m), Bench::Duration(p), "<=", 1.15)
                          .c_str());
  std::printf("render 1000 mixed primitives triangles: %zu triangles\n", frame.Triangles());
  std::printf("render 1000 mixed primitives lines: %zu lines\n", frame.Lines());
  std::printf("render 1000 mixed primitives draw calls: %zu calls\n", frame.DrawCalls());
  std::printf("render 1000 mixed primitives GL calls: %ld calls\n", CallCounter::Of(MixedFrame));
  std::printf("render 1000 mixed primitives draw calls in the frame: %ld calls\n", CallCounter::Draws());
  if (frame.Skipped() != 0)
    std::fprintf(stderr, "render: %zu draw calls (textured or points) are not in the prepared draw\n", frame.Skipped());
  const Bench::Quantity clearOnly = Bench::Duration(c);
  std::printf("render clear-only frame, llvmpipe, median: %s %s\n", Bench::Number(clearOnly.value).c_str(),
              clearOnly.unit.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Bench::SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  PrintFigure();
  std::fflush(stdout);
  ResetRendererModel();
  return 0;
}
