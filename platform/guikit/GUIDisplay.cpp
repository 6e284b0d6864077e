#include "platform/guikit/GUIDisplay.h"

#include "platform/drivers/TouchInput.h"
#include "platform/guikit/DisplayWatch.h"
#include "platform/guikit/GUIGesture.h"
#include "platform/guikit/GUIMessageQueue.h"
#include "platform/guikit/GUIWindowTable.h"
#include "platform/guikit/eC_String.h"
#include "platform/wince/MessageBox.h"
#include "platform/wince/DisplayLoss.h"
#include "platform/wince/MessageQueue.h"
#include "platform/wince/Window.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

namespace guikit {

namespace {

// The SDL window of a shown window follows its visibility, place and title.
class SDLBackend : public wince::WindowBackend {
 public:
  explicit SDLBackend(SDL_Window* window) : m_window(window) {}
  ~SDLBackend() override {
    // A window of a lost display is left as it is: destroying it would
    // talk to the dead server.
    if (m_window && !wince::IsDisplayLost()) SDL_DestroyWindow(m_window);
  }
  void OnShow(HWND, bool visible) override {
    DisplayWatch::Guarded([&] {
      if (visible) {
        SDL_ShowWindow(m_window);
        SDL_RaiseWindow(m_window);
      } else {
        SDL_HideWindow(m_window);
      }
    });
  }
  void OnMove(HWND, const RECT& rect) override {
    DisplayWatch::Guarded([&] { SDL_SetWindowPosition(m_window, rect.left, rect.top); });
  }
  void OnText(HWND, const std::u16string& text) override {
    DisplayWatch::Guarded([&] { SDL_SetWindowTitle(m_window, eC_String(text).ToUTF8().c_str()); });
  }
  void OnDestroy(HWND hwnd) override { GUIDisplay::Instance().Forget(hwnd); }

 private:
  SDL_Window* m_window;
};

}  // namespace

GUIDisplay& GUIDisplay::Instance() {
  static GUIDisplay display;
  return display;
}

GUIDisplay::~GUIDisplay() {
  // Late in the process's end the driver is left loaded as it is.
  std::lock_guard<std::mutex> guard(m_preloadLock);
  if (m_preload.joinable()) m_preload.join();
}

namespace {

// Mesa's software rasterizer draws a panel's frame on the drawing thread
// alone as fast as with a thread for every core, which each frame has to
// wake: on a busy machine they come late (a changed value showed
// milliseconds after its frame began), and every wake costs the resting
// panel too. A choice made in the environment stays; before the first
// display or driver load.
void DrawOnOneRasterizerThread() {
  static std::once_flag once;
  std::call_once(once, [] { ::setenv("LP_NUM_THREADS", "1", 0); });
}

}  // namespace

void GUIDisplay::PreloadGraphicsDriver() {
  DrawOnOneRasterizerThread();
  std::lock_guard<std::mutex> guard(m_preloadLock);
  if (m_preloadStarted) return;
  m_preloadStarted = true;
  m_preload = std::thread([this] {
    // A display without a window system loads the same driver as the
    // windows' display, without a connection of its own to the display
    // server (which could go meanwhile). Where the graphics library has
    // no such display, nothing is loaded ahead.
    const char* extensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    const auto getDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (extensions && std::strstr(extensions, "EGL_MESA_platform_surfaceless") && getDisplay) {
      EGLDisplay display = getDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
      if (display != EGL_NO_DISPLAY && eglInitialize(display, nullptr, nullptr)) m_preloadDisplay = display;
    }
    eglReleaseThread();
  });
}

bool GUIDisplay::WaitForGraphicsDriverPreload() {
  std::lock_guard<std::mutex> guard(m_preloadLock);
  if (m_preload.joinable()) m_preload.join();
  return m_preloadDisplay != nullptr;
}

void GUIDisplay::EndGraphicsDriverPreload() {
  if (!WaitForGraphicsDriverPreload()) return;
  std::lock_guard<std::mutex> guard(m_preloadLock);
  // The driver stays loaded while another display holds it.
  eglTerminate(static_cast<EGLDisplay>(m_preloadDisplay));
  m_preloadDisplay = nullptr;
}

bool GUIDisplay::GetDesktopMode(int& width, int& height) {
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(0, &mode) != 0 || mode.w <= 0 || mode.h <= 0) return false;
  width = mode.w;
  height = mode.h;
  return true;
}

bool GUIDisplay::Open() {
  if (m_open) return true;
  DrawOnOneRasterizerThread();
  // The renderer needs eglGetCurrentDisplay/eglGetCurrentContext, so the
  // context must come from EGL also under X11.
  SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  }
  m_driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  m_open = true;
  m_thread = std::this_thread::get_id();
  // The display's own button events carry where the pointer was; SDL's
  // copy of that place can lag behind (see Translate).
  if (m_driver == "x11") SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  if (m_driver == "x11" || m_driver == "wayland") {
    // These drivers block on their display connection, so the GUI thread
    // sleeps until input comes or another thread posts to it; polling
    // the display every few milliseconds would keep an idle panel busy.
    m_wakeEvent = SDL_RegisterEvents(1);
    wince::SetInputPump([] { GUIDisplay::Instance().Pump(); }, 5);
    if (m_wakeEvent != static_cast<uint32_t>(-1))
      wince::SetInputWait([](DWORD ms) { return GUIDisplay::Instance().WaitForInput(ms); },
                          [] { GUIDisplay::Instance().WakeInputWait(); });
  } else {
    // Off screen no input comes from outside: the display's own events
    // are taken whenever the thread wakes.
    wince::SetInputPump([] { GUIDisplay::Instance().Pump(); }, INFINITE);
  }
  wince::SetModalBoxClosedHook([] { GUIDisplay::Instance().DropPendingInput(); });
  // SDL raises the program's window after a box, over the main connection.
  wince::SetMessageBoxGuard(&DisplayWatch::Guarded);
  return true;
}

namespace {

int64_t SteadyNanoseconds() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// How long a look at the display stays fresh for the pumps that follow it.
const int64_t kLookFreshNs = 1000000;

}  // namespace

bool GUIDisplay::WaitForInput(DWORD milliseconds) {
  {
    // Without a window SDL would poll instead of waiting.
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_windows.empty()) return false;
  }
  const int timeout = milliseconds == INFINITE || milliseconds > 0x7FFFFFFF ? -1 : static_cast<int>(milliseconds);
  return DisplayWatch::Guarded([&] {
    SDL_Event event;
    if (m_x11Display && m_wakeFd >= 0) {
      // A wait that ends with nothing to do (the main loop's cycle) costs
      // one look at the connection and one poll, not SDL's rounds of
      // pumping before and after its own wait.
      if (BlockOnDisplay(timeout))
        while (SDL_PollEvent(&event)) Translate(event);
    } else if (SDL_WaitEventTimeout(&event, timeout)) {
      Translate(event);
      // The display's note comes just before what SDL makes of it.
      while (event.type == SDL_SYSWMEVENT && SDL_PollEvent(&event)) Translate(event);
    }
    m_lastLook = SteadyNanoseconds();
  });
}

bool GUIDisplay::BlockOnDisplay(int timeout) {
  // What SDL or Xlib hold already, and what came over the connection
  // (the look also sends what is still buffered, as any wait must).
  if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) || XPending(m_x11Display) > 0) return true;
  pollfd waits[2] = {{ConnectionNumber(m_x11Display), POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
  const int ready = ::poll(waits, 2, timeout);
  if (ready <= 0) return false;
  if (waits[1].revents & POLLIN) {
    uint64_t count = 0;
    while (::read(m_wakeFd, &count, sizeof count) < 0 && errno == EINTR) {
    }
  }
  return waits[0].revents != 0;
}

void GUIDisplay::WakeInputWait() {
  const int wakeFd = m_wakeFd.load();
  if (wakeFd >= 0) {
    const uint64_t one = 1;
    while (::write(wakeFd, &one, sizeof one) < 0 && errno == EINTR) {
    }
    return;
  }
  // The wake-up goes through a connection of the library's own, which a
  // lost display has broken too.
  if (wince::IsDisplayLost()) return;
  SDL_Event event;
  SDL_zero(event);
  event.type = m_wakeEvent;
  SDL_PushEvent(&event);
}

bool GUIDisplay::AttachSDLWindow(HWND hwnd, const std::string& title, int x, int y, int width, int height) {
  if (!Open()) return false;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 1);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_Window* window = nullptr;
  // SDL's display takes the driver over from the preload, which has
  // loaded it by then.
  const bool preloaded = WaitForGraphicsDriverPreload();
  DisplayWatch::Guarded(
      [&] { window = SDL_CreateWindow(title.c_str(), x, y, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN); });
  if (preloaded) EndGraphicsDriverPreload();
  if (!window || wince::IsDisplayLost()) return false;
  DisplayWatch::Start(window);
  if (!m_x11Display && m_driver == "x11" && m_wakeEvent != static_cast<uint32_t>(-1)) {
    // The GUI thread then blocks on the connection itself; other threads
    // wake it through an event counter.
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11 && info.info.x11.display) {
      const int wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
      if (wakeFd >= 0) {
        m_x11Display = info.info.x11.display;
        m_wakeFd = wakeFd;
      }
    }
  }
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_windows[hwnd] = window;
  }
  wince::AttachWindowBackend(hwnd, std::make_shared<SDLBackend>(window));
  return true;
}

SDL_Window* GUIDisplay::GetSDLWindow(HWND hwnd) const {
  std::lock_guard<std::mutex> guard(m_lock);
  auto it = m_windows.find(hwnd);
  return it == m_windows.end() ? nullptr : it->second;
}

HWND GUIDisplay::FindWindow(uint32_t sdlWindowId) const {
  std::lock_guard<std::mutex> guard(m_lock);
  for (const auto& w : m_windows)
    if (SDL_GetWindowID(w.second) == sdlWindowId) return w.first;
  return nullptr;
}

void GUIDisplay::Forget(HWND hwnd) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_windows.erase(hwnd);
}

bool GUIDisplay::Translate(const SDL_Event& event) {
  GUIWindowTable& windows = GUIWindowTable::Instance();
  GUIMessageQueue& queue = GUIMessageQueue::Instance();
  auto target = [&](uint32_t windowId) -> HWND {
    HWND hwnd = FindWindow(windowId);
    return hwnd && windows.IsWindowEnabled(hwnd) ? hwnd : nullptr;
  };
  // The mouse stands in for the touch screen: a disabled touch controller
  // lets none of it through.
  auto pointer = [&](uint32_t windowId) -> HWND { return drivers::IsTouchInputEnabled() ? target(windowId) : nullptr; };
  auto buttons = [&]() -> WPARAM { return (m_leftDown ? MK_LBUTTON : 0) | (m_rightDown ? MK_RBUTTON : 0); };
  switch (event.type) {
    case SDL_MOUSEMOTION: {
      HWND hwnd = pointer(event.motion.windowID);
      if (!hwnd) return false;
      return queue.PostMessage(hwnd, MSG_MOUSEMOVE, buttons(), MakePointParam(event.motion.x, event.motion.y));
    }
    case SDL_SYSWMEVENT: NoteDisplayButton(event); return false;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      HWND hwnd = pointer(event.button.windowID);
      int x = event.button.x, y = event.button.y;
      // SDL puts a button where the last pointer motion it took went; the
      // display's event says where the press really was. SDL has been
      // seen to miss the motion just before a press (a touch that went
      // to where the previous touch had been).
      if (m_displayButton.valid && m_displayButton.button == event.button.button &&
          m_displayButton.down == (event.type == SDL_MOUSEBUTTONDOWN)) {
        x = m_displayButton.x;
        y = m_displayButton.y;
        m_displayButton.valid = false;
      }
      bool down = event.type == SDL_MOUSEBUTTONDOWN;
      UINT message;
      // The buttons' state follows the device also while no window takes
      // the event (a window disabled meanwhile): a release that went
      // nowhere leaves no button held in the moves that follow.
      if (event.button.button == SDL_BUTTON_LEFT) {
        m_leftDown = down;
        message = down ? MSG_LBUTTONDOWN : MSG_LBUTTONUP;
      } else if (event.button.button == SDL_BUTTON_RIGHT) {
        m_rightDown = down;
        message = down ? MSG_RBUTTONDOWN : MSG_RBUTTONUP;
      } else {
        return false;
      }
      if (!hwnd) return false;
      return queue.PostMessage(hwnd, message, buttons(), MakePointParam(x, y));
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      HWND hwnd = target(event.key.windowID);
      if (!hwnd) return false;
      return queue.PostMessage(hwnd, event.type == SDL_KEYDOWN ? MSG_KEYDOWN : MSG_KEYUP,
                               static_cast<WPARAM>(event.key.keysym.sym), 0);
    }
    case SDL_TEXTINPUT: {
      HWND hwnd = target(event.text.windowID);
      if (!hwnd) return false;
      for (char32_t c : eC_String(event.text.text).ToUTF32()) queue.PostMessage(hwnd, MSG_CHAR, c, 0);
      return true;
    }
    case SDL_MOUSEWHEEL: {
      HWND hwnd = target(event.wheel.windowID);
      if (!hwnd || (event.wheel.x == 0 && event.wheel.y == 0)) return false;
      return PostWheelGesture(hwnd, event.wheel.x, event.wheel.y);
    }
    case SDL_MULTIGESTURE:
      return PostPanGesture(event.mgesture.numFingers, event.mgesture.x, event.mgesture.y, event.mgesture.dDist);
    case SDL_FINGERUP: return EndPanGesture();
    case SDL_WINDOWEVENT: {
      HWND hwnd = FindWindow(event.window.windowID);
      if (!hwnd) return false;
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) return queue.PostMessage(hwnd, MSG_CLOSE, 0, 0);
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED) return queue.PostMessage(hwnd, MSG_PAINT, 0, 0);
      return false;
    }
    default: return false;
  }
}

void GUIDisplay::NoteDisplayButton(const SDL_Event& event) {
  // Every display event comes first as such a note: a note of anything
  // but a button ends the one before, so it serves only the button event
  // that SDL makes of the same display event.
  m_displayButton.valid = false;
  const SDL_SysWMmsg* msg = event.syswm.msg;
  if (!msg || msg->subsystem != SDL_SYSWM_X11) return;
  const XEvent& x = msg->msg.x11.event;
  if (x.type != ButtonPress && x.type != ButtonRelease) return;
  // X numbers left, middle and right as SDL does.
  m_displayButton.button = static_cast<uint8_t>(x.xbutton.button);
  m_displayButton.down = x.type == ButtonPress;
  m_displayButton.x = x.xbutton.x;
  m_displayButton.y = x.xbutton.y;
  m_displayButton.valid = true;
}

bool GUIDisplay::PostWheelGesture(HWND hwnd, int dx, int dy) {
  GestureInfo scroll;
  scroll.id = GID_SCROLL;
  SDL_GetMouseState(&scroll.x, &scroll.y);
  if (dy != 0)
    scroll.arguments = ScrollArguments(dy > 0 ? kScrollUp : kScrollDown, static_cast<int16_t>(dy));
  else
    scroll.arguments = ScrollArguments(dx > 0 ? kScrollRight : kScrollLeft, static_cast<int16_t>(dx));
  if (!PostGesture(hwnd, scroll)) return false;
  GestureInfo end;
  end.id = GID_END;
  end.x = scroll.x;
  end.y = scroll.y;
  return PostGesture(hwnd, end);
}

bool GUIDisplay::PostPanGesture(int fingers, float x, float y, float distance) {
  // Touch positions are relative to the window the mouse is in.
  SDL_Window* sdl = SDL_GetMouseFocus();
  HWND hwnd = sdl ? FindWindow(SDL_GetWindowID(sdl)) : nullptr;
  if (!hwnd || fingers < 2) return false;
  int width = 0, height = 0;
  SDL_GetWindowSize(sdl, &width, &height);
  GestureInfo pan;
  pan.id = GID_PAN;
  pan.x = static_cast<int>(x * width);
  pan.y = static_cast<int>(y * height);
  // The upper half carries the change of the fingers' spread, never 0.
  const int32_t spread = static_cast<int32_t>(distance * width);
  pan.arguments = static_cast<uint64_t>(static_cast<uint32_t>(spread != 0 ? spread : 1)) << 32;
  if (!PostGesture(hwnd, pan)) return false;
  m_panWindow = hwnd;
  return true;
}

bool GUIDisplay::EndPanGesture() {
  if (!m_panWindow) return false;
  GestureInfo end;
  end.id = GID_END;
  const bool posted = PostGesture(m_panWindow, end);
  m_panWindow = nullptr;
  return posted;
}

void GUIDisplay::DropPendingInput() {
  // Only the GUI thread reads the display; a box of another thread was no
  // box over the windows.
  if (!m_open || std::this_thread::get_id() != m_thread) return;
  DisplayWatch::Guarded([] {
    SDL_PumpEvents();
    // Keys, text, mouse, touch and gestures; window events stay.
    SDL_FlushEvents(SDL_KEYDOWN, SDL_MULTIGESTURE);
  });
}

void GUIDisplay::Pump() {
  if (!m_open) return;
  const bool blocking = m_wakeEvent != 0 && m_wakeEvent != static_cast<uint32_t>(-1);
  if (blocking && m_lastLook != 0 && SteadyNanoseconds() - m_lastLook < kLookFreshNs) return;
  DisplayWatch::Guarded([this] {
    SDL_Event event;
    while (SDL_PollEvent(&event)) Translate(event);
  });
  m_lastLook = SteadyNanoseconds();
}

}  // namespace guikit
