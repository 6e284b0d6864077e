#include "platform/nativewin/NativeWindows.h"

#ifdef KAVENO_HAVE_X11

#include "platform/guikit/DisplayWatch.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <cstring>

namespace nativewin {

namespace {

// Every window also exists as a child of the GUI window on a connection of
// its own; the base's lock serialises every call on that connection.
class X11WindowSystem : public WindowSystem {
 public:
  X11WindowSystem(Display* display, ::Window parent) : m_display(display), m_parent(parent) {}
  // A connection that broke with the display is left as it is: Xlib was
  // left inside a call there, and closing it would talk to it again.
  ~X11WindowSystem() override {
    guikit::DisplayWatch::Guarded([this] { XCloseDisplay(m_display); });
  }

 protected:
  void OnCreated(Window& window) override {
    const int w = window.rect.Width() > 0 ? window.rect.Width() : 1;
    const int h = window.rect.Height() > 0 ? window.rect.Height() : 1;
    const unsigned long background = window.pixels.empty() ? 0 : window.pixels[0] & 0xFFFFFF;
    window.native = XCreateSimpleWindow(m_display, m_parent, window.rect.left, window.rect.top,
                                        static_cast<unsigned>(w), static_cast<unsigned>(h), 0, 0, background);
    // The window exists on the server before its id goes to another
    // connection (a video sink, an embedded toolkit).
    XSync(m_display, False);
  }
  void OnDestroyed(Window& window) override {
    if (window.native) XDestroyWindow(m_display, window.native);
    XFlush(m_display);
  }
  void OnChanged(Window& window) override {
    if (!window.native) return;
    // X11 has no window of no size: an empty one is unmapped instead.
    const bool empty = window.rect.Width() <= 0 || window.rect.Height() <= 0;
    if (!empty)
      XMoveResizeWindow(m_display, window.native, window.rect.left, window.rect.top,
                        static_cast<unsigned>(window.rect.Width()), static_cast<unsigned>(window.rect.Height()));
    // Content from elsewhere is not cleared by the server either.
    if (window.foreign != window.backgroundNone) {
      if (window.foreign)
        XSetWindowBackgroundPixmap(m_display, window.native, None);
      else
        XSetWindowBackground(m_display, window.native, window.pixels.empty() ? 0 : window.pixels[0] & 0xFFFFFF);
      window.backgroundNone = window.foreign;
    }
    if (window.visible && !empty) {
      XMapRaised(m_display, window.native);
      if (!window.foreign) Paint(window, Rect{0, 0, window.rect.Width(), window.rect.Height()});
    } else {
      XUnmapWindow(m_display, window.native);
    }
    XFlush(m_display);
  }
  void OnPainted(Window& window, const Rect& rect) override {
    if (window.native && window.visible && !window.foreign) Paint(window, rect);
    XFlush(m_display);
  }

 private:
  void Paint(Window& window, const Rect& rect) {
    const int w = rect.Width(), h = rect.Height();
    if (w <= 0 || h <= 0) return;
    const int screen = DefaultScreen(m_display);
    char* data = static_cast<char*>(std::malloc(static_cast<std::size_t>(w) * h * 4));
    if (!data) return;
    for (int y = 0; y < h; ++y)
      std::memcpy(data + static_cast<std::size_t>(y) * w * 4,
                  &window.pixels[static_cast<std::size_t>(rect.top + y) * window.rect.Width() + rect.left],
                  static_cast<std::size_t>(w) * 4);
    XImage* image = XCreateImage(m_display, DefaultVisual(m_display, screen), 24, ZPixmap, 0, data,
                                 static_cast<unsigned>(w), static_cast<unsigned>(h), 32, 0);
    if (!image) {
      std::free(data);
      return;
    }
    GC gc = XCreateGC(m_display, window.native, 0, nullptr);
    XPutImage(m_display, window.native, gc, image, 0, 0, rect.left, rect.top, static_cast<unsigned>(w),
              static_cast<unsigned>(h));
    XFreeGC(m_display, gc);
    XDestroyImage(image);
  }

  Display* m_display;
  ::Window m_parent;
};

}  // namespace

std::unique_ptr<WindowSystem> MakeX11WindowSystem(unsigned long parentWindow, const std::string& displayName) {
  if (!parentWindow) return nullptr;
  Display* display = XOpenDisplay(displayName.empty() ? nullptr : displayName.c_str());
  if (!display) return nullptr;
  // A break of this connection is a loss of the display.
  guikit::DisplayWatch::Adopt(display);
  return std::unique_ptr<WindowSystem>(new X11WindowSystem(display, parentWindow));
}

}  // namespace nativewin

#else

namespace nativewin {

std::unique_ptr<WindowSystem> MakeX11WindowSystem(unsigned long, const std::string&) { return nullptr; }

}  // namespace nativewin

#endif
