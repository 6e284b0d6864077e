/*
 * Runs the capture commands, which read screen pixels, render a GUI object into a texture, read
 * that texture back and delete it, each through Execute and then Wait for the result. The
 * PixelTest cases draw known colours and compare the bytes that come back. The cases on
 * RecordingGL count the GL calls instead, which lets them force failures such as an incomplete
 * framebuffer. Log and message sinks and the GL function tables are shared by the whole process,
 * so a test that sets them also puts them back. The last two tests cover the saved BMP file and a
 * command queued from another thread.
 */
#include "PixelFixture.h"
#include "RecordingGL.h"

#include "platform/guikit/CGUICommandHandler.h"
#include "render/GLReadCommand.h"
#include "render/RenderLog.h"
#include "render/SaveBitmap.h"
#include "utility/BmpHeader.h"

#include <GLES/glext.h>
#include <atomic>
#include <fstream>
#include <thread>
#include <iterator>

using namespace Rnd;
using RndTest::PixelTest;
using RndTest::RecordingGL;

namespace {

// A GUI object stand-in that paints itself as a red box with a green bar.
class BoxObject : public OffscreenRenderableAbs {
 public:
  uint32_t w, h;
  // Calls in the order they arrived. RenderToMemoryCommand must produce begin, render, end, and
  // nothing at all when it fails before drawing.
  std::vector<std::string> steps;
  BoxObject(uint32_t width, uint32_t height) : w(width), h(height) {}
  uint32_t WidthPixels() const override { return w; }
  uint32_t HeightPixels() const override { return h; }
  void BeginOffscreen() override { steps.push_back("begin"); }
  void EndOffscreen() override { steps.push_back("end"); }
  // Paints with clears alone, since glClear obeys the scissor box and needs no matrices or vertex
  // state. The first clear runs before the scissor test is on, so it covers the whole target; the
  // next two are limited to the object and to its first two GL rows. Only the red channel of
  // background is used.
  void RenderToBitmap(uint32_t tw, uint32_t th, uint32_t background) override {
    steps.push_back("render " + std::to_string(tw) + "x" + std::to_string(th));
    glClearColor(((background >> 16) & 255) / 255.f, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, static_cast<GLsizei>(w), static_cast<GLsizei>(h));
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glScissor(0, 0, static_cast<GLsizei>(w), 2);
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // Left on, the scissor test would cut later clears and draws down to the two-row bar.
    glDisable(GL_SCISSOR_TEST);
  }
};

// Collects the messages sent during its life as text and action. The sink captures this, so the
// object must stay in place, and the destructor removes the sink before list is gone.
struct Messages {
  std::vector<std::pair<std::string, int>> list;
  Messages() {
    RenderLog::SetMessageSink([this](int, const std::string& t, int action) { list.push_back({t, action}); });
  }
  ~Messages() { RenderLog::SetMessageSink(nullptr); }
};

GLint BoundFramebuffer() {
  // A start value of -1 keeps a query that wrote nothing from passing as framebuffer 0, the
  // screen.
  GLint fb = -1;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &fb);
  return fb;
}

}  // namespace

TEST_F(PixelTest, ReadPixelsCommandReadsTheScreenArea) {
  DrawRenderer::FillRect(F(10), F(10), F(30), F(20), 0xFF0000FF);
  // The 0xEE filling differs from each expected byte, so a read that writes nothing cannot pass.
  // The bytes come back as red, green, blue, alpha, while the colour above is written as alpha,
  // red, green, blue.
  std::vector<uint8_t> px(4 * 4 * 4, 0xEE);
  // Bottom-left origin: screen rows 11..14 are GL rows H-15..H-12.
  ReadPixelsCommand cmd(12, H - 15, 4, 4, px.data());
  cmd.Execute();
  ASSERT_TRUE(cmd.Wait());
  EXPECT_EQ(0, px[0]);
  EXPECT_EQ(0, px[1]);
  EXPECT_EQ(255, px[2]);
  EXPECT_EQ(255, px[3]);
}

TEST_F(PixelTest, RenderObjectToTextureThenReadItBack) {
  BoxObject box(200, 100);
  uint32_t texture = 0;
  RenderToMemoryCommand render(box, &texture);
  render.Execute();
  ASSERT_TRUE(render.Wait());
  EXPECT_NE(0u, texture);
  // The texture sides are the next powers of two: 200 becomes 256 and 100 becomes 128. The object
  // is handed the texture's size, not its own.
  EXPECT_EQ((std::vector<std::string>{"begin", "render 256x128", "end"}), box.steps);
  EXPECT_EQ(0, BoundFramebuffer());
  // The render needs a viewport of the texture's size; afterwards the screen's width must be back,
  // or later draws would be scaled to 256 pixels.
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(W, viewport[2]);

  std::vector<uint8_t> px(256 * 128 * 4, 0);
  ReadTextureCommand read(0, 0, 256, 128, px.data(), texture);
  read.Execute();
  ASSERT_TRUE(read.Wait());
  EXPECT_EQ(0, BoundFramebuffer());
  // Rows are packed at 256 pixels of 4 bytes with GL row 0 first, so (10, 50) starts at byte (50 *
  // 256 + 10) * 4 = 51240.
  auto at = [&](int x, int y) { return &px[(static_cast<size_t>(y) * 256 + x) * 4]; };
  EXPECT_EQ(0, at(10, 0)[0]);  // green bar in the first rows
  EXPECT_EQ(255, at(10, 0)[1]);
  EXPECT_EQ(255, at(10, 50)[0]);  // red box
  EXPECT_EQ(0, at(10, 50)[1]);
  EXPECT_EQ(0, at(220, 50)[0]);  // outside the object: the black background
  EXPECT_EQ(255, at(220, 50)[3]);

  DeleteTextureCommand del(texture);
  del.Execute();
  EXPECT_TRUE(del.Wait());
  EXPECT_FALSE(glIsTexture(texture));
}

TEST_F(PixelTest, UnsupportedDepthIsAFailure) {
  Messages messages;
  std::vector<uint8_t> px(16, 0xAB);
  // Passes a depth of 8 bits straight to the base class, to reach the branch of ReadPixelsGL that
  // refuses it. The buffer must stay untouched and exactly one message must be sent.
  struct Read8 : GLReadCommand {
    Read8(void* d) : GLReadCommand(0, 0, 2, 2, 8, d) {}
    bool Run() override { return ReadPixelsGL(); }
  } cmd(px.data());
  cmd.Execute();
  EXPECT_FALSE(cmd.Wait());
  EXPECT_EQ(std::vector<uint8_t>(16, 0xAB), px);
  ASSERT_EQ(1u, messages.list.size());
  EXPECT_EQ("OpenGL: Graphic pixel depth not supported!", messages.list[0].first);
  EXPECT_EQ(1, messages.list[0].second);
}

TEST_F(PixelTest, TwentyFourAndSixteenBitReadsConvert) {
  DrawRenderer::FillRect(F(0), F(0), F(200), F(150), 0xFF20C0F8);
  std::vector<uint8_t> px24(2 * 2 * 3), px16(2 * 2 * 2);
  struct Read : GLReadCommand {
    Read(uint16_t bpp, void* d) : GLReadCommand(5, 5, 2, 2, bpp, d) {}
    bool Run() override { return ReadPixelsGL(); }
  } r24(24, px24.data()), r16(16, px16.data());
  r24.Execute();
  r16.Execute();
  ASSERT_TRUE(r24.Wait());
  ASSERT_TRUE(r16.Wait());
  EXPECT_EQ((std::vector<uint8_t>{0x20, 0xC0, 0xF8}), std::vector<uint8_t>(px24.begin(), px24.begin() + 3));
  // The 16-bit pixel is stored low byte first with 5 bits of red, 6 of green and 5 of blue: 0x20,
  // 0xC0 and 0xF8 become 4, 48 and 31, together 0x261F.
  const uint16_t v = static_cast<uint16_t>(px16[0] | (px16[1] << 8));
  EXPECT_EQ(((0x20 >> 3) << 11) | ((0xC0 >> 2) << 5) | (0xF8 >> 3), v);
}

TEST(CaptureCommand, IncompleteFramebufferUnbindsAndFails) {
  RecordingGL recording;
  GLContextState::Instance().framebuffers.Fill();
  // From here on the framebuffer check reports an incomplete buffer. The read must then skip
  // glReadPixels, bind framebuffer 0 again and delete the framebuffer it made.
  RecordingGL::FramebufferStatus() = 0;
  Messages messages;
  std::vector<uint8_t> px(16);
  ReadTextureCommand read(0, 0, 2, 2, px.data(), 5);
  read.Execute();
  EXPECT_FALSE(read.Wait());
  EXPECT_EQ(0u, RecordingGL::CountOf("glReadPixels"));
  EXPECT_EQ(1u, RecordingGL::CountOf("glBindFramebufferOES(36160, 0)"));
  EXPECT_EQ(1u, RecordingGL::CountOf("glDeleteFramebuffersOES(1, 7)"));
  ASSERT_EQ(1u, messages.list.size());
  EXPECT_EQ("Creating bitmap failed. Could not instantiate OpenGL Buffer.", messages.list[0].first);
  EXPECT_EQ(0, messages.list[0].second);

  // Drops the calls of the read, so that the counts below belong to the render alone.
  RecordingGL::Clear();
  BoxObject box(10, 10);
  uint32_t texture = 0;
  RenderToMemoryCommand render(box, &texture);
  render.Execute();
  EXPECT_FALSE(render.Wait());
  // The caller's handle stays 0 because the texture made for the render is deleted again on
  // failure.
  EXPECT_EQ(0u, texture);
  EXPECT_TRUE(box.steps.empty());
  EXPECT_EQ(1u, RecordingGL::CountOf("glBindFramebufferOES(36160, 0)"));
  EXPECT_EQ(1u, RecordingGL::CountOf("glDeleteTextures"));
  GLContextState::Instance().ClearTables();
}

TEST(CaptureCommand, WithoutFramebufferObjectsTheCommandsFail) {
  RecordingGL recording;
  // With the tables empty there are no framebuffer functions to call, so the command must fail
  // with a single message.
  GLContextState::Instance().ClearTables();
  Messages messages;
  BoxObject box(10, 10);
  uint32_t texture = 0;
  RenderToMemoryCommand render(box, &texture);
  render.Execute();
  EXPECT_FALSE(render.Wait());
  EXPECT_EQ(1u, messages.list.size());
}

TEST(CaptureCommand, TextureSizeIsLoggedInFieldsOfFive) {
  RecordingGL recording;
  GLContextState::Instance().framebuffers.Fill();
  std::vector<std::string> lines;
  RenderLog::SetLogSink([](int level, const std::string& c) { return level <= LogDebug && c == "RenderToMemory"; },
                        [&](int, const std::string&, const std::string& t) { lines.push_back(t); });
  BoxObject box(200, 100);
  uint32_t texture = 0;
  RenderToMemoryCommand render(box, &texture);
  render.Execute();
  // The sinks hold references to the local lines, so they go before the first ASSERT can leave the
  // test.
  RenderLog::SetLogSink(nullptr, nullptr);
  ASSERT_EQ(1u, lines.size());
  EXPECT_EQ("Texture size: w=  256, h=  128\n", lines[0]);
  EXPECT_EQ(1u, RecordingGL::CountOf("glViewport(0, 0, 256, 128)"));
  GLContextState::Instance().ClearTables();
}

TEST_F(PixelTest, ScreenSavedAsBmpRoundTrips) {
  DrawRenderer::FillRect(F(0), F(0), F(100), F(150), 0xFF102030);
  DrawRenderer::FillRect(F(100), F(0), F(200), F(150), 0xFFC0B0A0);
  // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
  // literal.
  char tmpl[] = "/tmp/kaveno-screen-XXXXXX";
  const std::string dir = mkdtemp(tmpl);
  const std::string path = dir + "/screen.bmp";
  ASSERT_TRUE(m_model->Wrapper().SaveScreenAsBmp(path));
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> f((std::istreambuf_iterator<char>(in)), {});
  // The file is already in memory, so it is removed before the checks, which may end the test
  // early.
  std::remove(path.c_str());
  ::rmdir(dir.c_str());
  // Each file row is padded to a multiple of 4 bytes: a width of 5 would give 15 bytes, stored as
  // 16.
  const size_t row = (W * 3 + 3) / 4 * 4;
  ASSERT_EQ(66 + row * H, f.size());
  uint8_t header[KPN::Utility::kBmpHeaderSize];
  ASSERT_TRUE(KPN::Utility::WriteBmpHeader(header, W, H, 24));
  EXPECT_EQ(std::vector<uint8_t>(header, header + 66), std::vector<uint8_t>(f.begin(), f.begin() + 66));
  // Blue, green, red per pixel; the first file row is the bottom row.
  m_ctx.Read();
  // One column from each half of the screen; the boundary lies at x = 100.
  for (int x : {5, 150}) {
    const RndTest::Rgba c = m_ctx.At(x, H - 1);
    EXPECT_EQ(c.b, f[66 + x * 3]);
    EXPECT_EQ(c.g, f[66 + x * 3 + 1]);
    EXPECT_EQ(c.r, f[66 + x * 3 + 2]);
  }
  EXPECT_EQ(0x30, f[66 + 5 * 3]);
  EXPECT_EQ(0xC0, f[66 + 150 * 3 + 2]);
}

TEST_F(PixelTest, WorkerThreadWaitsForTheGuiThreadToReadTheScreen) {
  DrawRenderer::FillRect(F(0), F(0), F(200), F(150), 0xFF00FF00);
  std::vector<uint8_t> px(4 * 4 * 4, 0);
  std::atomic<bool> ok{false};
  std::thread printer([&] {
    auto cmd = std::make_shared<ReadPixelsCommand>(0, 0, 4, 4, px.data());
    CGUICommandHandler::Instance().AddCommand(cmd);
    // Blocks this thread until the test's thread has run the command in Process.
    ok = cmd->Wait();
  });
  // The GUI thread runs the queued command between two input events.
  while (CGUICommandHandler::Instance().Process() == 0) std::this_thread::yield();
  // The worker writes through references to px and ok, so it must have ended before they are read
  // or destroyed.
  printer.join();
  EXPECT_TRUE(ok);
  EXPECT_EQ(255, px[1]);
}
