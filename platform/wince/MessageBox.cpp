#include "platform/wince/MessageBox.h"

#include "platform/wince/DisplayLoss.h"

#include <dlfcn.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <chrono>
#include <fstream>
#include <list>
#include <mutex>
#include <set>
#include <thread>

namespace wince {
namespace {

// SDL is loaded when a box is first shown, so that programs without a
// display never need it.
typedef int (*ShowSimpleMessageBoxFn)(uint32_t flags, const char* title, const char* message, void* window);

constexpr uint32_t kSdlError = 0x10;
constexpr uint32_t kSdlWarning = 0x20;
constexpr uint32_t kSdlInformation = 0x40;

ShowSimpleMessageBoxFn LoadSdlMessageBox() {
  static std::once_flag once;
  static ShowSimpleMessageBoxFn show = nullptr;
  std::call_once(once, [] {
    void* sdl = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_GLOBAL);
    if (sdl) show = reinterpret_cast<ShowSimpleMessageBoxFn>(dlsym(sdl, "SDL_ShowSimpleMessageBox"));
  });
  return show;
}

std::mutex g_hookLock;
std::function<void()> g_closedHook;
std::function<bool(const std::function<void()>&)> g_guard;

void RunClosedHook() {
  std::function<void()> hook;
  {
    std::lock_guard<std::mutex> guard(g_hookLock);
    hook = g_closedHook;
  }
  if (hook) hook();
}

// The width of the X screen in pixels, 0 when there is none to ask.
typedef void* (*XOpenDisplayFn)(const char*);
typedef int (*XCloseDisplayFn)(void*);
typedef int (*XDefaultScreenFn)(void*);
typedef int (*XDisplayWidthFn)(void*, int);

int ScreenWidth() {
  static std::once_flag once;
  static void* x11 = nullptr;
  std::call_once(once, [] { x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL); });
  if (!x11) return 0;
  const auto open = reinterpret_cast<XOpenDisplayFn>(dlsym(x11, "XOpenDisplay"));
  const auto close = reinterpret_cast<XCloseDisplayFn>(dlsym(x11, "XCloseDisplay"));
  const auto screen = reinterpret_cast<XDefaultScreenFn>(dlsym(x11, "XDefaultScreen"));
  const auto width = reinterpret_cast<XDisplayWidthFn>(dlsym(x11, "XDisplayWidth"));
  if (!open || !close || !screen || !width) return 0;
  void* display = open(nullptr);
  if (!display) return 0;
  const int pixels = width(display, screen(display));
  close(display);
  return pixels;
}

// The box's font draws few characters wider than this; the box adds its
// margins on both sides.
constexpr int kWidestCharacter = 9;
constexpr int kBoxMargins = 40;
// Without a screen to ask: the standard panel.
constexpr int kStandardWidth = 800;

std::size_t CharactersPerLine() {
  int width = ScreenWidth();
  if (width <= 0) width = kStandardWidth;
  return static_cast<std::size_t>(std::max(20, (width - kBoxMargins) / kWidestCharacter));
}

// The boxes being shown. The windowing library shows a box from a child
// process of the showing thread and waits for it there; nothing of the
// library can be told to give up the wait. Ending a box ends that child,
// which the thread's list of children names: every child it has that it
// did not have before the box.
struct OpenBox {
  pid_t thread;
  std::set<pid_t> childrenBefore;
  bool ended = false;
};

std::mutex g_boxLock;
std::list<OpenBox> g_openBoxes;
bool g_boxesEnded = false;

pid_t ThreadId() { return static_cast<pid_t>(::syscall(SYS_gettid)); }

std::set<pid_t> ChildrenOf(pid_t thread) {
  std::set<pid_t> children;
  std::ifstream list("/proc/self/task/" + std::to_string(thread) + "/children");
  pid_t child = 0;
  while (list >> child) children.insert(child);
  return children;
}

// Under g_boxLock. True while boxes are still open.
bool EndOpenBoxes() {
  for (OpenBox& box : g_openBoxes) {
    box.ended = true;
    for (pid_t child : ChildrenOf(box.thread))
      if (!box.childrenBefore.count(child)) ::kill(child, SIGKILL);
  }
  return !g_openBoxes.empty();
}

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

bool NonEmpty(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

uint32_t SdlFlags(UINT style) {
  switch (style & 0xF0) {
    case MB_ICONHAND: return kSdlError;
    case MB_ICONEXCLAMATION: return kSdlWarning;
    case MB_ICONASTERISK: return kSdlInformation;
    default: return 0;
  }
}

}  // namespace

bool HasDisplay() {
  if (IsDisplayLost()) return false;
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) return false;
  return NonEmpty("DISPLAY") || NonEmpty("WAYLAND_DISPLAY");
}

std::string WrapMessageText(const std::string& text, std::size_t maxCharacters) {
  if (maxCharacters == 0) return text;
  std::string out;
  std::size_t lineStart = 0;
  while (lineStart <= text.size()) {
    std::size_t lineEnd = text.find('\n', lineStart);
    if (lineEnd == std::string::npos) lineEnd = text.size();
    // One line of the text, cut where it grows too long.
    std::size_t start = lineStart;
    while (true) {
      std::size_t count = 0, at = start, blank = std::string::npos;
      while (at < lineEnd && count < maxCharacters) {
        if (text[at] == ' ') blank = at;
        ++at;
        while (at < lineEnd && IsContinuation(text[at])) ++at;
        ++count;
      }
      if (at >= lineEnd) {
        out.append(text, start, lineEnd - start);
        break;
      }
      // The line goes on: break at its last blank, or inside a word that
      // has none.
      if (at < lineEnd && text[at] == ' ') blank = at;
      const std::size_t cut = blank != std::string::npos && blank > start ? blank : at;
      std::size_t end = cut;
      while (end > start && text[end - 1] == ' ') --end;
      out.append(text, start, end - start);
      out += '\n';
      start = cut;
      while (start < lineEnd && text[start] == ' ') ++start;
      if (start >= lineEnd) {
        out.pop_back();
        break;
      }
    }
    if (lineEnd == text.size()) break;
    out += '\n';
    lineStart = lineEnd + 1;
  }
  return out;
}

bool ShowMessageBox(const std::string& caption, const std::string& text, UINT style) {
  if (HasDisplay() && !AreMessageBoxesEnded()) {
    if (ShowSimpleMessageBoxFn show = LoadSdlMessageBox()) {
      // The box is as wide as its longest line: never wider than the screen.
      const std::string wrapped = WrapMessageText(text, CharactersPerLine());
      std::function<bool(const std::function<void()>&)> guard;
      {
        std::lock_guard<std::mutex> lock(g_hookLock);
        guard = g_guard;
      }
      int shown = -1;
      std::list<OpenBox>::iterator box;
      bool ended = false;
      {
        std::lock_guard<std::mutex> lock(g_boxLock);
        ended = g_boxesEnded;
        const pid_t thread = ThreadId();
        if (!ended) box = g_openBoxes.insert(g_openBoxes.end(), OpenBox{thread, ChildrenOf(thread)});
      }
      bool whole = false;
      if (!ended) {
        const auto calls = [&] { shown = show(SdlFlags(style), caption.c_str(), wrapped.c_str(), nullptr); };
        whole = guard ? guard(calls) : (calls(), true);
        std::lock_guard<std::mutex> lock(g_boxLock);
        ended = box->ended;
        g_openBoxes.erase(box);
      }
      // A box ended by a termination request was never confirmed: its
      // text goes where a box that cannot be shown puts it.
      if (whole && shown == 0 && !ended) {
        RunClosedHook();
        return true;
      }
    }
  }
  std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
  std::fflush(stderr);
  return false;
}

void EndMessageBoxes() {
  std::lock_guard<std::mutex> lock(g_boxLock);
  if (g_boxesEnded) return;
  g_boxesEnded = true;
  if (!EndOpenBoxes()) return;
  // A box whose child was not made yet when the request came is ended as
  // soon as it is; the watch ends with the last open box.
  std::thread([] {
    for (;;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      std::lock_guard<std::mutex> lock(g_boxLock);
      if (!EndOpenBoxes()) return;
    }
  }).detach();
}

bool AreMessageBoxesEnded() {
  std::lock_guard<std::mutex> lock(g_boxLock);
  return g_boxesEnded;
}

void SetModalBoxClosedHook(std::function<void()> hook) {
  std::lock_guard<std::mutex> guard(g_hookLock);
  g_closedHook = std::move(hook);
}

void SetMessageBoxGuard(std::function<bool(const std::function<void()>&)> guard) {
  std::lock_guard<std::mutex> lock(g_hookLock);
  g_guard = std::move(guard);
}

}  // namespace wince
