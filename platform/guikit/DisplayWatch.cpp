#include "platform/guikit/DisplayWatch.h"

#include "platform/logger/Filter.h"
#include "platform/logger/Logger.h"
#include "platform/wince/DisplayLoss.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace guikit {

namespace {

// Never destroyed: a connection may break while the process ends.
std::mutex& AdoptedLock() {
  static std::mutex* lock = new std::mutex();
  return *lock;
}

// The connections whose break is handled in order.
std::set<Display*>& Adopted() {
  static std::set<Display*>* adopted = new std::set<Display*>();
  return *adopted;
}

bool IsAdopted(Display* display) {
  std::lock_guard<std::mutex> guard(AdoptedLock());
  return Adopted().count(display) != 0;
}

void Log(const std::string& text) {
  typedef kq::Logger::Logger<kq::Logger::OutputPolicy::Dynamic, kq::Logger::TimeFormatPolicy::HighResTicks> Line;
  std::fprintf(stderr, "%s\n", text.c_str());
  std::fflush(stderr);
  if (kq::Logger::OutputPolicy::Dynamic::IsOpen() && Line::GetReportingLevel() >= kq::Logger::Log::Error &&
      kq::Logger::Filter::HasWhiteListFilter("Window"))
    Line().Get(kq::Logger::Log::Error, "Window") << text << "\n";
}

// The first report of a loss starts the orderly end, then waits the grace
// time on a thread of its own: a process still there by then ends at once.
void ReportLoss(const char* how) {
  if (!wince::MarkDisplayLost()) return;
  Log(std::string("Display lost: ") + how + "; the program ends with exit code " +
      std::to_string(wince::kDisplayLostExitCode));
  std::thread([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(DisplayWatch::kGraceMs));
    Log("Display lost: the program did not end in time and ends now");
    ::_exit(wince::kDisplayLostExitCode);
  }).detach();
}

// Xlib's handler of a broken connection (on the thread whose call found
// it). For an adopted connection it returns, and so does the exit handler
// below: the call fails and the program goes on to end in order. Any other
// connection (the private one of a message box) would end the process
// through exit(), whose clean-up then talks to the dead display and never
// finishes: the process ends here instead, at once (SDL shows its boxes from
// a child process of its own, where no thread may start).
int OnIOError(Display* display) {
  if (!IsAdopted(display)) {
    Log("Display lost: a connection of a message box broke; the program ends now with exit code " +
        std::to_string(wince::kDisplayLostExitCode));
    ::_exit(wince::kDisplayLostExitCode);
  }
  ReportLoss("the connection to the X server broke");
  return 0;
}

// Inside DisplayWatch::Guarded on this thread.
thread_local int t_guarded = 0;

// Carries a guarded thread out of the library's call that found the loss.
struct LeaveLostDisplay {};

// Xlib keeps the broken display's lock for the thread that found the break,
// so that no other call enters it; the unwinding passes only through the
// library's own frames, which hold nothing else.
void OnIOErrorExit(Display* display, void*) {
  if (t_guarded > 0 && IsAdopted(display)) throw LeaveLostDisplay();
}

// Sees the server's end of the socket close even while the GUI thread
// waits or draws.
void Watch(int fd) {
  for (;;) {
    pollfd p = {fd, POLLRDHUP, 0};
    const int n = ::poll(&p, 1, -1);
    if (n < 0) continue;
    // The descriptor was closed by this process: nothing to watch.
    if (p.revents & POLLNVAL) return;
    if (p.revents & (POLLHUP | POLLERR | POLLRDHUP)) {
      ReportLoss("the X server ended");
      return;
    }
  }
}

}  // namespace

void DisplayWatch::Start(SDL_Window* window) {
  static std::once_flag once;
  std::call_once(once, [window] {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display)
      return;
    Display* display = info.info.x11.display;
    Adopt(display);
    std::thread(&Watch, ConnectionNumber(display)).detach();
  });
}

bool DisplayWatch::Guarded(const std::function<void()>& calls) {
  if (wince::IsDisplayLost()) return false;
  struct Depth {
    Depth() { ++t_guarded; }
    ~Depth() { --t_guarded; }
  } depth;
  try {
    calls();
  } catch (const LeaveLostDisplay&) {
    return false;
  }
  return !wince::IsDisplayLost();
}

void DisplayWatch::Adopt(Display* display) {
  if (!display) return;
  {
    std::lock_guard<std::mutex> guard(AdoptedLock());
    Adopted().insert(display);
  }
  XSetIOErrorHandler(&OnIOError);
  XSetIOErrorExitHandler(display, &OnIOErrorExit, nullptr);
}

}  // namespace guikit
