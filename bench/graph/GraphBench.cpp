// Cost of drawing a trend graph of four line curves over a recording block
// of 100,000 samples, all of them in view, on an off-screen OpenGL ES
// context (llvmpipe), against the same curves drawn as one prepared line
// strip each (the samples across the graph's area, from a buffer object);
// and the frame against its deadline.
#include "GLTestContext.h"

#include "utility/ByteOrder.h"

#include "controls/graph/Graph.h"
#include "render/ContextManager.h"
#include "render/DrawRenderer.h"
#include "render/RendererModules.h"
#include "tests/controls/foundation/TestScreen.h"
#include "tests/fixtures/TrendGraphRecord.h"
#include "tests/trend/TrendTestSupport.h"
#include "trend/GraphBlock.h"

#include <GLES/gl.h>
#include <benchmark/benchmark.h>

#include "bench/SummaryReporter.h"

#include <boost/filesystem.hpp>
#include <boost/make_shared.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

using namespace KPN::Controls;

namespace {

constexpr int W = 800;
constexpr int H = 480;
constexpr uint32_t kSamples = 100000;

struct Scene {
  // Declared first and so destroyed last: the GL calls in the destructor need the context.
  RndTest::GLTestContext ctx{W, H};
  boost::shared_ptr<Rnd::PlatformModel> model;
  std::string dir = TrendTest::MakeTempDir();
  std::shared_ptr<TrendTest::FakeEnvironment> env = std::make_shared<TrendTest::FakeEnvironment>(dir);
  std::unique_ptr<GraphBlockManager> manager;
  TestScreen screen;
  std::unique_ptr<Graph> graph;
  // The curves as line strips over the graph's rectangle, one buffer each.
  GLuint strips[4] = {0, 0, 0, 0};

  Scene() {
    // An early return here or after a failed Create leaves graph null, which Ok() reports; the
    // benchmarks must ask it before they draw.
    if (!ctx.Ok()) return;
    model = boost::make_shared<Rnd::PlatformModel>(W, H);
    Rnd::ConfigureFrames(model->Wrapper(), Rnd::FrameSettings());
    Rnd::SetRendererModel(model);
    Rnd::ContextManager::Instance().Init(std::this_thread::get_id());
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // One unit is one pixel with y growing downwards, so the strips can use the same screen
    // coordinates as the graph's rectangle.
    glOrthof(0, W, H, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    // Four tags sampled 100,000 times a second apart.
    std::vector<uint32_t> tags;
    for (int i = 0; i < 4; ++i) tags.push_back(env->AddTag<double>(0.0));
    Fixtures::GraphSectionWriter section;
    Fixtures::GraphBlockSpec spec;
    spec.capacity = kSamples + 1;
    for (uint32_t t : tags) spec.tags.push_back({t, 0});
    section.Add(spec);
    manager.reset(new GraphBlockManager(env, false));
    if (!TrendTest::Create(*manager, section)) return;
    Trend::GraphBlock* block = manager->GetBlock(0);
    manager->StartStopGraphBlock(1, -1, 1);
    // Every value lies between 10 and 90, and curve i swings i + 1 times as fast as the first. The
    // values and the time are set before Sample() so that each sample records its own step.
    for (uint32_t s = 0; s < kSamples; ++s) {
      for (size_t i = 0; i < tags.size(); ++i)
        env->store.GetValue(tags[i])->Set(50.0 + 40.0 * std::sin(s * 0.001 * (i + 1)));
      env->now += 1000;
      block->Sample();
    }
    manager->StartStopGraphBlock(1, 0, 1);
    PrepareStrips();

    Fixtures::TrendGraphSpec g;
    // With one sample a second the recording covers 99,999 s, so a span of 100,000 s holds it all.
    g.spanSeconds = kSamples;
    g.follow = 0;
    // Alpha, red, green, blue from the top byte down; DrawStrips has the same four colours as RGBA
    // bytes, for example 0xFF00A000 as {0, 160, 0, 255}.
    const uint32_t colours[4] = {0xFFFF0000u, 0xFF00A000u, 0xFF0000FFu, 0xFF000000u};
    for (int i = 0; i < 4; ++i) {
      Fixtures::TrendCurveSpec c;
      c.tagId = tags[size_t(i)];
      c.colours[1] = colours[i];
      g.curves.push_back(c);
    }
    std::vector<uint8_t> header(104, 0);
    // The graph's rectangle, 20 pixels in from each edge: 20, 20, 780, 460. PrepareStrips works
    // out its points from the same margins, so a change here must be made there too.
    KPN::Utility::WriteLe16At(header, 14, 20);
    KPN::Utility::WriteLe16At(header, 16, 20);
    KPN::Utility::WriteLe16At(header, 18, W - 20);
    KPN::Utility::WriteLe16At(header, 20, H - 20);
    GraphEnvironment environment;
    // Raw pointers: the manager and the store must outlive the graph.
    environment.blocks = manager.get();
    environment.store = &env->store;
    graph.reset(new Graph(nullptr, &screen, environment, header.data(), Fixtures::TrendGraphRecord(g),
                          Fixtures::TrendCurveRecords(g)));
    graph->Attach();
  }
  // The graph goes before the manager whose blocks it points to, and the directory after both.
  // Buffer names are still 0 if the setup stopped early, and then no GL call is made.
  ~Scene() {
    for (GLuint& b : strips)
      if (b) glDeleteBuffers(1, &b);
    graph.reset();
    manager.reset();
    boost::filesystem::remove_all(dir);
  }
  bool Ok() const { return ctx.Ok() && graph; }

  // The samples as the graph shows them: across 20..780, values 0..100
  // from 460 up to 20.
  void PrepareStrips() {
    for (int i = 0; i < 4; ++i) {
      std::vector<GLfloat> points;
      points.reserve(2 * kSamples);
      for (uint32_t s = 0; s < kSamples; ++s) {
        // The formula of the recording loop once more; the two must stay the same or the
        // comparison draws different curves.
        const double v = 50.0 + 40.0 * std::sin(s * 0.001 * (i + 1));
        // Dividing by kSamples - 1 puts the first sample at x = 20 and the last at exactly 780.
        // For y, a value of 50 gives 480 - 20 - 440 * 0.5 = 240, and 90 gives 64, higher up on the
        // screen.
        points.push_back(GLfloat(20 + (W - 40) * double(s) / (kSamples - 1)));
        points.push_back(GLfloat(H - 20 - (H - 40) * v / 100.0));
      }
      glGenBuffers(1, &strips[i]);
      glBindBuffer(GL_ARRAY_BUFFER, strips[i]);
      // 200,000 floats, 800,000 bytes a curve. GL takes its own copy, so the vector may go at the
      // end of the round.
      glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(points.size() * sizeof(GLfloat)), points.data(), GL_STATIC_DRAW);
    }
    // With a buffer left bound, a later glVertexPointer would take a client address for an offset
    // into it.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
  }
  void DrawStrips() const {
    const GLubyte colours[4][4] = {{255, 0, 0, 255}, {0, 160, 0, 255}, {0, 0, 255, 255}, {0, 0, 0, 255}};
    // Sets the state it depends on itself, as the strips are drawn in turn with graph frames. With
    // the colour array off, glColor4ub decides the colour.
    glDisable(GL_SCISSOR_TEST);
    glEnableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glLineWidth(1);
    for (int i = 0; i < 4; ++i) {
      glColor4ub(colours[i][0], colours[i][1], colours[i][2], colours[i][3]);
      glBindBuffer(GL_ARRAY_BUFFER, strips[i]);
      // The null pointer means offset 0 in the bound buffer, so the bind has to come first.
      glVertexPointer(2, GL_FLOAT, 0, nullptr);
      glDrawArrays(GL_LINE_STRIP, 0, GLsizei(kSamples));
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
  }
};

Scene& scene() {
  static Scene s;
  return s;
}

void Clear() {
  // glClear respects the scissor box; with the test left on, only part of the picture might be
  // cleared.
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0.1f, 0.1f, 0.1f, 1);
  glClear(GL_COLOR_BUFFER_BIT);
}

void ClearFrame() {
  Clear();
  // Waits until the drawing is done; without it the time would cover little more than handing over
  // the commands.
  glFinish();
}

void GraphFrame() {
  Clear();
  scene().graph->DoDraw();
  glFinish();
}

void StripsFrame() {
  Clear();
  scene().DrawStrips();
  glFinish();
}

// The share of clearing and finishing that the other two frames also contain.
void BM_ClearOnly(benchmark::State& state) {
  if (!scene().Ok()) {
    state.SkipWithError("no off-screen OpenGL ES context or no block");
    return;
  }
  for (auto _ : state) ClearFrame();
}
BENCHMARK(BM_ClearOnly)->Unit(benchmark::kMicrosecond);

void BM_FourCurvesOf100000Samples(benchmark::State& state) {
  if (!scene().Ok()) {
    state.SkipWithError("no off-screen OpenGL ES context or no block");
    return;
  }
  for (auto _ : state) GraphFrame();
}
BENCHMARK(BM_FourCurvesOf100000Samples)->Unit(benchmark::kMillisecond);

void BM_FourPreparedLineStrips(benchmark::State& state) {
  if (!scene().Ok()) {
    state.SkipWithError("no off-screen OpenGL ES context or no block");
    return;
  }
  for (auto _ : state) StripsFrame();
}
BENCHMARK(BM_FourPreparedLineStrips)->Unit(benchmark::kMillisecond);

using Bench::Median;
using Bench::Seconds;

// The figures: graph frames and prepared strips taken in turn, medians;
// and the graph frame against its deadline, half of the shortest sampling
// period of one second, so that a graph keeps up with its block.
void PrintFigure() {
  // Without a scene there is only a message, and main still goes on to its normal end.
  if (!scene().Ok()) {
    std::fprintf(stderr, "graph: no off-screen OpenGL ES context, no figure\n");
    return;
  }
  std::vector<double> strips, frames;
  const auto start = std::chrono::steady_clock::now();
  // At least 11 pairs however long they take, then more until 5 s have passed or there are 101.
  // Pairs of 1 s stop at 11, after 11 s; pairs of 10 ms reach 101 in about one second.
  while (frames.size() < 11 ||
         (frames.size() < 101 && std::chrono::steady_clock::now() - start < std::chrono::seconds(5))) {
    strips.push_back(Seconds(StripsFrame));
    frames.push_back(Seconds(GraphFrame));
  }
  const double p = Median(strips), g = Median(frames);
  std::printf("%s\n", Bench::FigureLine("graph 4 curves x 100,000 samples frame vs the same curves as one prepared "
                                        "line strip each, llvmpipe, medians",
                                        g / p, Bench::Duration(g), Bench::Duration(p), "<=", 1.5)
                          .c_str());
  std::printf("%s\n", Bench::FigureLine("graph 4 curves x 100,000 samples frame against its deadline, llvmpipe, "
                                        "median",
                                        g / 0.5, Bench::Duration(g), Bench::Duration(0.5), "<=", 1)
                          .c_str());
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Bench::SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  PrintFigure();
  std::fflush(stdout);
  // Released while the context and the renderer model are still there, rather than when the static
  // scene is destroyed after main. Ok() is false from here on, and the reset in the destructor
  // finds nothing left to do.
  scene().graph.reset();
  Rnd::ResetRendererModel();
  return 0;
}
