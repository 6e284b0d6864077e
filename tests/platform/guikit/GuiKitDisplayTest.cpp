// The display layer in the test process, on the offscreen driver: an OpenGL
// ES 1.1 context made through EGL, frames read back, and SDL input turned
// into messages of the window (none while the window is disabled, no
// pointer input while the touch controller is disabled).
#include "platform/drivers/DeviceDriver.h"
#include "platform/drivers/DriverCodes.h"
#include "platform/drivers/TouchInput.h"
#include "platform/guikit/CGfxWrapOGLES.h"
#include "platform/guikit/GUIDisplay.h"
#include "platform/guikit/GUIMessageQueue.h"
#include "platform/guikit/GUIWindowTable.h"
#include "tests/fixtures/ProjectWriter.h"

#include <EGL/egl.h>
#include <GLES/gl.h>
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
// After the test framework, whose names the display's macros would hit.
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#undef None

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include <unistd.h>

using namespace guikit;

namespace {

class GuiKitDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ASSERT_TRUE(GUIDisplay::Instance().Open());
    window = GUIWindowTable::Instance().CreateWindow("display-test", "display test", true, 0, 0, 64, 48, nullptr);
    ASSERT_NE(window, nullptr);
  }
  void TearDown() override {
    GUIWindowTable::Instance().DestroyWindow(window);
    GUIMessageQueue::Instance().Reset();
  }
  HWND window = nullptr;
};

TEST_F(GuiKitDisplay, ContextComesFromEglAndFramesReadBack) {
  CGfxWrapOGLES gfx(window);
  ASSERT_TRUE(gfx.IsValid());
  EXPECT_NE(eglGetCurrentDisplay(), EGL_NO_DISPLAY);
  EXPECT_NE(eglGetCurrentContext(), EGL_NO_CONTEXT);
  EXPECT_NE(std::strstr(reinterpret_cast<const char*>(glGetString(GL_VERSION)), "OpenGL ES"), nullptr);
  EXPECT_EQ(gfx.GetPhysicalScreenWidth(), 64u);
  gfx.SetCaptureFrames(true);
  gfx.InvalidateRect(0, 0, eC_FromInt(64), eC_FromInt(48));
  ASSERT_TRUE(gfx.Refresh([&](const CGUIRect&) {
    gfx.SetForegroundColor(0xFFFF0000);
    gfx.FilledRect(eC_FromInt(10), eC_FromInt(10), eC_FromInt(20), eC_FromInt(20));
  }));
  CGUIImageData frame;
  ASSERT_TRUE(gfx.ReadFrame(frame));
  auto pixel = [&](int x, int y) {
    const uint8_t* p = &frame.rgba[(static_cast<size_t>(y) * frame.width + x) * 4];
    return (static_cast<uint32_t>(p[0]) << 16) | (static_cast<uint32_t>(p[1]) << 8) | p[2];
  };
  EXPECT_EQ(pixel(15, 15), 0xFF0000u);
  EXPECT_EQ(pixel(15, 25), 0x000000u);
  EXPECT_EQ(pixel(9, 15), 0x000000u);
}

// The wrapper of a window whose buffer keeps the last frame over the swap
// (the off-screen driver's surface keeps its one buffer anyway).
class KeptFrameGraphics : public CGfxWrapOGLES {
 public:
  using CGfxWrapOGLES::CGfxWrapOGLES;

 protected:
  bool KeepsLastFrame() const override { return true; }
};

// A frame of an invalidated part draws the whole pixels that cover it where
// the buffer keeps the last frame, and the screen elsewhere stays as that
// frame left it; where it does not, every frame is whole. The first frame,
// and the first of another size, are whole either way.
TEST_F(GuiKitDisplay, AFrameOfAPartDrawsThatPartAloneWhereTheBufferKeepsTheLastFrame) {
  for (const bool kept : {true, false}) {
    SCOPED_TRACE(kept ? "kept" : "not kept");
    std::unique_ptr<CGfxWrapOGLES> owned(kept ? new KeptFrameGraphics(window) : new CGfxWrapOGLES(window));
    CGfxWrapOGLES& gfx = *owned;
    ASSERT_TRUE(gfx.IsValid());
    if (!kept && gfx.GetEnvironment()->KeepsContent()) continue;
    gfx.SetCaptureFrames(true);
    CGUIRect drawn;
    auto frame = [&](const CGUIRect& invalid, GUIColor_t colour) {
      gfx.InvalidateRect(invalid);
      return gfx.Refresh([&](const CGUIRect& area) {
        drawn = area;
        gfx.SetForegroundColor(colour);
        gfx.FilledRect(0, 0, eC_FromInt(64), eC_FromInt(48));
      });
    };
    const CGUIRect whole(0, 0, eC_FromInt(64), eC_FromInt(48));
    ASSERT_TRUE(frame(CGUIRect(eC_FromInt(1), eC_FromInt(1), eC_FromInt(2), eC_FromInt(2)), 0xFFFF0000));
    EXPECT_TRUE(drawn == whole);
    // Half pixels widen to the pixels they touch.
    const eC_Value half = eC_FromInt(1) / 2;
    ASSERT_TRUE(
        frame(CGUIRect(eC_FromInt(10) + half, eC_FromInt(10), eC_FromInt(20) + half, eC_FromInt(20)), 0xFF00FF00));
    CGUIImageData picture;
    ASSERT_TRUE(gfx.ReadFrame(picture));
    auto pixel = [&](int x, int y) {
      const uint8_t* p = &picture.rgba[(static_cast<size_t>(y) * picture.width + x) * 4];
      return (static_cast<uint32_t>(p[0]) << 16) | (static_cast<uint32_t>(p[1]) << 8) | p[2];
    };
    EXPECT_EQ(pixel(15, 15), 0x00FF00u);
    EXPECT_EQ(pixel(10, 12), 0x00FF00u);
    EXPECT_EQ(pixel(20, 12), 0x00FF00u);
    const uint32_t outside = kept ? 0xFF0000u : 0x00FF00u;
    EXPECT_EQ(pixel(5, 5), outside);
    EXPECT_EQ(pixel(21, 15), outside);
    EXPECT_EQ(pixel(15, 20), outside);
    EXPECT_TRUE(drawn == (kept ? CGUIRect(eC_FromInt(10), eC_FromInt(10), eC_FromInt(21), eC_FromInt(20)) : whole));
    // Another size: the next frame is whole.
    gfx.SetScreenSize(32, 24);
    ASSERT_TRUE(frame(CGUIRect(eC_FromInt(1), eC_FromInt(1), eC_FromInt(2), eC_FromInt(2)), 0xFF0000FF));
    EXPECT_TRUE(drawn == CGUIRect(0, 0, eC_FromInt(32), eC_FromInt(24)));
  }
}

TEST_F(GuiKitDisplay, DisplayInputBecomesWindowMessages) {
  SDL_Window* sdl = GUIWindowTable::Instance().GetSDLWindow(window);
  ASSERT_NE(sdl, nullptr);
  SDL_Event event;
  SDL_zero(event);
  event.type = SDL_MOUSEBUTTONDOWN;
  event.button.windowID = SDL_GetWindowID(sdl);
  event.button.button = SDL_BUTTON_LEFT;
  event.button.x = 12;
  event.button.y = 34;
  ASSERT_TRUE(GUIDisplay::Instance().Translate(event));
  Msg msg;
  ASSERT_TRUE(GUIMessageQueue::Instance().PeekMessage(msg, window, 0, 0, true));
  EXPECT_EQ(msg.message, MSG_LBUTTONDOWN);
  EXPECT_EQ(msg.wParam, MK_LBUTTON);
  EXPECT_EQ(PointX(msg.lParam), 12);
  EXPECT_EQ(PointY(msg.lParam), 34);
  // A disabled window takes no input.
  GUIWindowTable::Instance().EnableWindow(window, false);
  event.type = SDL_MOUSEBUTTONUP;
  EXPECT_FALSE(GUIDisplay::Instance().Translate(event));
  GUIWindowTable::Instance().EnableWindow(window, true);
  // Closing the window on the display asks the window to close.
  SDL_zero(event);
  event.type = SDL_WINDOWEVENT;
  event.window.windowID = SDL_GetWindowID(sdl);
  event.window.event = SDL_WINDOWEVENT_CLOSE;
  ASSERT_TRUE(GUIDisplay::Instance().Translate(event));
  ASSERT_TRUE(GUIMessageQueue::Instance().PeekMessage(msg, window, 0, 0, true));
  EXPECT_EQ(msg.message, MSG_CLOSE);
}

// SDL puts a button where the last pointer motion it took went; the display
// says where the press was, and that place counts. A note of any other
// display event in between leaves SDL's place.
TEST_F(GuiKitDisplay, AButtonGoesWhereTheDisplaySaysItWas) {
  SDL_Window* sdl = GUIWindowTable::Instance().GetSDLWindow(window);
  ASSERT_NE(sdl, nullptr);
  auto note = [](SDL_SysWMmsg& msg, int type, int x, int y) {
    SDL_zero(msg);
    SDL_VERSION(&msg.version);
    msg.subsystem = SDL_SYSWM_X11;
    msg.msg.x11.event.type = type;
    msg.msg.x11.event.xbutton.button = Button1;
    msg.msg.x11.event.xbutton.x = x;
    msg.msg.x11.event.xbutton.y = y;
    SDL_Event event;
    SDL_zero(event);
    event.type = SDL_SYSWMEVENT;
    event.syswm.msg = &msg;
    EXPECT_FALSE(GUIDisplay::Instance().Translate(event));
  };
  auto button = [&](bool down) {
    SDL_Event event;
    SDL_zero(event);
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = SDL_GetWindowID(sdl);
    event.button.button = SDL_BUTTON_LEFT;
    // Where SDL's last motion went.
    event.button.x = 12;
    event.button.y = 34;
    EXPECT_TRUE(GUIDisplay::Instance().Translate(event));
    Msg msg;
    EXPECT_TRUE(GUIMessageQueue::Instance().PeekMessage(msg, window, 0, 0, true));
    EXPECT_EQ(msg.message, down ? MSG_LBUTTONDOWN : MSG_LBUTTONUP);
    return std::make_pair(PointX(msg.lParam), PointY(msg.lParam));
  };
  SDL_SysWMmsg msg;
  note(msg, ButtonPress, 40, 30);
  EXPECT_EQ(std::make_pair(40, 30), button(true));
  note(msg, ButtonRelease, 41, 31);
  EXPECT_EQ(std::make_pair(41, 31), button(false));
  // Without a note, or after a note of something else, SDL's place.
  EXPECT_EQ(std::make_pair(12, 34), button(true));
  note(msg, ButtonRelease, 50, 20);
  note(msg, MotionNotify, 60, 20);
  EXPECT_EQ(std::make_pair(12, 34), button(false));
  // A note serves one button event only.
  note(msg, ButtonPress, 40, 30);
  EXPECT_EQ(std::make_pair(40, 30), button(true));
  EXPECT_EQ(std::make_pair(12, 34), button(false));
}

// The touch driver's request, as the hardware interface sends it.
bool TouchRequest(uint32_t code) {
  HANDLE driver = drivers::OpenDevice(u"TCH1:");
  if (driver == INVALID_HANDLE_VALUE) return false;
  const bool ok = DeviceIoControl(driver, code, nullptr, 0, nullptr, 0, nullptr, nullptr) == TRUE;
  CloseHandle(driver);
  return ok;
}

TEST_F(GuiKitDisplay, DisabledTouchControllerStopsPointerInputOnly) {
  // Goes whole with the test, with the board's lock file in it.
  const Fixtures::TempDir dir;
  setenv("KAVENO_DEVICE_DIR", dir.Path().c_str(), 1);
  SDL_Window* sdl = GUIWindowTable::Instance().GetSDLWindow(window);
  ASSERT_NE(sdl, nullptr);
  SDL_Event press;
  SDL_zero(press);
  press.type = SDL_MOUSEBUTTONDOWN;
  press.button.windowID = SDL_GetWindowID(sdl);
  press.button.button = SDL_BUTTON_LEFT;
  SDL_Event move;
  SDL_zero(move);
  move.type = SDL_MOUSEMOTION;
  move.motion.windowID = SDL_GetWindowID(sdl);
  SDL_Event key;
  SDL_zero(key);
  key.type = SDL_KEYDOWN;
  key.key.windowID = SDL_GetWindowID(sdl);

  ASSERT_TRUE(TouchRequest(drivers::Touch::kDisable));
  EXPECT_FALSE(drivers::IsTouchInputEnabled());
  EXPECT_FALSE(GUIDisplay::Instance().Translate(press));
  EXPECT_FALSE(GUIDisplay::Instance().Translate(move));
  EXPECT_TRUE(GUIDisplay::Instance().Translate(key));
  ASSERT_TRUE(TouchRequest(drivers::Touch::kEnable));
  EXPECT_TRUE(drivers::IsTouchInputEnabled());
  EXPECT_TRUE(GUIDisplay::Instance().Translate(press));

  unsetenv("KAVENO_DEVICE_DIR");
}

}  // namespace
