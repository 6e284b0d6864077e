// The X11 form of the native windows on the test's display: a child window
// of a GUI window shows what its surface holds, where its owner put it.
#include "platform/nativewin/NativeWindows.h"

#include <gtest/gtest.h>

#ifdef KAVENO_HAVE_X11

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

unsigned long PixelAt(Display* display, ::Window window, int x, int y) {
  XSync(display, False);
  XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
  if (!image) return 0;
  const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
  XDestroyImage(image);
  return pixel;
}

// The X server draws on its own time: the test waits for the colour, with
// a generous bound that only a broken window reaches.
bool Shows(Display* display, ::Window window, int x, int y, unsigned long rgb) {
  for (int i = 0; i < 500; ++i) {
    if (PixelAt(display, window, x, y) == rgb) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST(X11NativeWindows, AChildOfTheGuiWindowShowsItsSurfaceWhereItWasPut) {
  const char* name = std::getenv("DISPLAY");
  Display* display = name ? XOpenDisplay(name) : nullptr;
  if (!display) GTEST_SKIP() << "no X display";
  const ::Window gui = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 200, 100, 0, 0, 0xFFFFFF);
  XMapWindow(display, gui);
  XSync(display, False);
  {
    std::unique_ptr<nativewin::WindowSystem> system = nativewin::MakeX11WindowSystem(gui, name);
    ASSERT_TRUE(system);
    std::uint32_t error = 0;
    ASSERT_TRUE(system->RegisterClass("Child", 0xFF0000FF, error));
    const nativewin::Handle child = system->Create("Child", "child", 0, 10, 20, 30, 40);
    ASSERT_NE(0u, child);
    EXPECT_TRUE(Shows(display, gui, 15, 25, 0xFFFFFF)) << "hidden until shown";
    system->Show(child, true);
    EXPECT_TRUE(Shows(display, gui, 15, 25, 0x0000FF));
    system->FillRect(child, nativewin::Rect{0, 0, 10, 40}, 0xFFFF0000);
    EXPECT_TRUE(Shows(display, gui, 15, 25, 0xFF0000));
    EXPECT_TRUE(Shows(display, gui, 35, 25, 0x0000FF));
    system->Move(child, 100, 20, 30, 40);
    EXPECT_TRUE(Shows(display, gui, 105, 25, 0xFF0000));
    EXPECT_TRUE(Shows(display, gui, 15, 25, 0xFFFFFF));
    system->Destroy(child);
    EXPECT_TRUE(Shows(display, gui, 105, 25, 0xFFFFFF));
  }
  XDestroyWindow(display, gui);
  XCloseDisplay(display);
}

}  // namespace

#endif
