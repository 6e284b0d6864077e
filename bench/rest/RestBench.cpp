// The runtime at rest, on a private virtual display, beside plain SDL2 +
// OpenGL ES 1.1 windows run in the same seconds, so that the machine's load
// falls on both sides:
// - the PLC cycle with nothing changing: the CPU of a runtime whose
//   communication keeps 10,000 subscribed tags up to date (alarm bits, which
//   the alarm service subscribes, on a 20 ms update cycle) against the same
//   runtime with 1,000, both running at once;
// - a static screen of a 10,000-tag project against the plain window's idle
//   (which is next to nothing: the ratio is taken against at least 0.01 %
//   of a core), and, without a target, against a plain window that wakes
//   every 100 ms to find nothing to do, as the runtime's event cycle has
//   it wake (the floor of any runtime with that cycle on this machine);
// - a screen with a clock against a plain window that draws a frame at every
//   full second;
// - a serving runtime (a web daemon and its web visualisation process)
//   with headless Chromium running the shipped client on the demo plant's
//   start screen, which shows a clock, against the panel at rest on the
//   same screen, both at once (skipped when no Chromium is installed).
// CPU is each process's time on a processor, from the scheduler's
// nanosecond counts of all its threads.
#include "bench/PanelProject.h"
#include "bench/Process.h"
#include "bench/SummaryReporter.h"
#include "tests/fixtures/Curl.h"
#include "tests/fixtures/DemoPlant.h"
#include "tests/fixtures/FreePort.h"
#include "tests/fixtures/HeadlessChromium.h"
#include "tests/fixtures/ProjectWriter.h"
#include "tests/fixtures/VirtualDisplay.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Bench::Process;
using Clock = std::chrono::steady_clock;

const unsigned kCycleMs = 20;

// Seconds on a processor of all the threads the process has now.
double OnCpu(pid_t pid) {
  const std::string dir = "/proc/" + std::to_string(pid) + "/task";
  DIR* tasks = opendir(dir.c_str());
  if (!tasks) return 0;
  double total = 0;
  while (dirent* entry = readdir(tasks)) {
    if (entry->d_name[0] == '.') continue;
    std::ifstream stat(dir + "/" + entry->d_name + "/schedstat");
    unsigned long long ns = 0;
    if (stat >> ns) total += double(ns) / 1e9;
  }
  closedir(tasks);
  return total;
}

void Line(const std::string& name, double ratio, const Bench::Quantity& ours, const Bench::Quantity& baseline,
          const char* op, double target) {
  std::cout << Bench::FigureLine(name, ratio, ours, baseline, op, target) << std::endl;
}

std::vector<std::string> DisplayEnv(const Fixtures::VirtualDisplay& display, const std::string& device) {
  std::vector<std::string> env = {"DISPLAY=" + display.Name(), "SDL_VIDEODRIVER=x11"};
  if (!device.empty()) env.push_back("KAVENO_DEVICE_DIR=" + device);
  return env;
}

// A runtime on a project, with a device folder of its own (so that two run
// at once and none meets another's single-instance lock).
struct Kdx {
  Fixtures::TempDir dir;
  std::string log = dir.Path() + "kdx.log";
  std::unique_ptr<Process> process;
  Kdx(const Fixtures::VirtualDisplay& display, const std::string& project)
      : process(new Process(
            KDX_PATH, {"-project", project, "-debug", "Debug4", "-logfilter", "ScreenChangeTime", "-dbglogpath", log},
            DisplayEnv(display, dir.Path() + "device"), dir.Path() + "out.txt")) {}
  bool Shown() const { return Process::Read(log).find("ScreenChangeTime") != std::string::npos; }
};

struct Plain {
  Fixtures::TempDir dir;
  Process process;
  Plain(const Fixtures::VirtualDisplay& display, const char* path)
      : process(path, {}, DisplayEnv(display, ""), dir.Path() + "out.txt") {}
  bool Shown() const { return process.Output().find("shown") != std::string::npos; }
};

// The CPU seconds each process takes over the same seconds, after the
// first screens and a settling time.
std::vector<double> Rest(const std::vector<pid_t>& pids, int seconds, double& elapsed) {
  std::this_thread::sleep_for(std::chrono::seconds(3));
  std::vector<double> before;
  for (pid_t pid : pids) before.push_back(OnCpu(pid));
  const auto start = Clock::now();
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  std::vector<double> used;
  for (size_t i = 0; i < pids.size(); ++i) used.push_back(OnCpu(pids[i]) - before[i]);
  return used;
}

bool Cycle(const Fixtures::VirtualDisplay& display, const std::string& small, const std::string& large) {
  Kdx few(display, small), many(display, large);
  if (!Bench::WaitFor(120000, [&] { return few.Shown() && many.Shown(); })) {
    std::cerr << "rest bench: no first screen for the cycle\n" << few.process->Output() << many.process->Output();
    return false;
  }
  double elapsed = 0;
  const std::vector<double> used = Rest({many.process->Pid(), few.process->Pid()}, 20, elapsed);
  const double cycles = elapsed * 1000 / kCycleMs;
  Line("PLC cycle with nothing changing, runtime CPU per 20 ms cycle at 10,000 subscribed tags vs at 1,000",
       used[0] / used[1], Bench::Duration(used[0] / cycles), Bench::Duration(used[1] / cycles), "<=", 1.5);
  return true;
}

// A plain window at rest takes next to nothing; a ratio is given against
// at least this share of a core, the figures' resolution.
const double kLeastPercent = 0.01;

// `floorPath` and `floorName`, when given: a further plain window run in
// the same seconds, and a figure without a target against it.
bool Beside(const Fixtures::VirtualDisplay& display, const std::string& project, const char* plainPath,
            const std::string& name, double target, const char* floorPath = nullptr, const char* floorName = nullptr) {
  Plain plain(display, plainPath);
  std::unique_ptr<Plain> floor(floorPath ? new Plain(display, floorPath) : nullptr);
  Kdx kdx(display, project);
  if (!Bench::WaitFor(120000, [&] { return kdx.Shown() && plain.Shown() && (!floor || floor->Shown()); })) {
    std::cerr << "rest bench: " << name << ": no first screen\n" << kdx.process->Output() << plain.process.Output();
    return false;
  }
  double elapsed = 0;
  std::vector<pid_t> pids = {kdx.process->Pid(), plain.process.Pid()};
  if (floor) pids.push_back(floor->process.Pid());
  const std::vector<double> used = Rest(pids, 30, elapsed);
  const double ours = used[0] * 100 / elapsed, theirs = used[1] * 100 / elapsed;
  Line(name, ours / std::max(theirs, kLeastPercent), {ours, "%"}, {theirs, "%"}, "<=", target);
  if (floor) {
    const double least = used[2] * 100 / elapsed;
    std::cout << floorName << ": " << Bench::Number(ours / std::max(least, kLeastPercent)) << " (ours "
              << Bench::Number(ours) << " %, baseline " << Bench::Number(least) << " %) no target" << std::endl;
  }
  return true;
}

// The process and all processes it started, and theirs.
std::vector<pid_t> WithDescendants(pid_t root) {
  std::vector<pid_t> all{root};
  for (size_t next = 0; next < all.size(); ++next) {
    DIR* proc = opendir("/proc");
    if (!proc) break;
    while (dirent* entry = readdir(proc)) {
      const pid_t pid = pid_t(std::atoi(entry->d_name));
      if (pid <= 0) continue;
      const std::string stat = Process::Read("/proc/" + std::to_string(pid) + "/stat");
      const size_t close = stat.rfind(')');
      if (close == std::string::npos) continue;
      std::istringstream fields(stat.substr(close + 2));
      std::string state;
      pid_t parent = 0;
      if (fields >> state >> parent && parent == all[next]) all.push_back(pid);
    }
    closedir(proc);
  }
  return all;
}

bool Serving(const Fixtures::VirtualDisplay& display, const std::string& dir) {
  if (Fixtures::HeadlessChromium::Program().empty()) {
    std::cerr << "rest bench: no headless Chromium, no figure of the serving runtime\n";
    return true;
  }
  const std::uint16_t port = Fixtures::FreeTcpPort();
  Fixtures::DemoPlantOptions options;
  options.web = true;
  options.webPort = port;
  Fixtures::MakeDemoPlant(dir + "web-plant/", options);
  Fixtures::MakeDemoPlant(dir + "panel-plant/");
  Fixtures::TempDir device;
  Process daemon(
      KDX_PATH, {"-project", dir + "web-plant/", "-webdaemon", "-nogui"},
      {"SDL_VIDEODRIVER=offscreen", "KAVENO_DEVICE_DIR=" + device.Path() + "device", "DISPLAY=" + display.Name()},
      device.Path() + "out.txt");
  Kdx panel(display, dir + "panel-plant/");
  const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/";
  if (!Bench::WaitFor(60000, [&] { return Fixtures::Curl({url + "index.html"}).status == 200 || !daemon.Running(); }) ||
      !daemon.Running()) {
    std::cerr << "rest bench: the web daemon serves no page\n" << daemon.Output();
    return false;
  }
  Fixtures::HeadlessChromium page(url, 800, 480, device.Path() + "chromium");
  double left = 0, top = 0, width = 0, height = 0;
  if (!page.Ok() || !page.CanvasBox(left, top, width, height) ||
      !Bench::WaitFor(60000, [&] { return panel.Shown(); })) {
    std::cerr << "rest bench: the browser or the panel shows no start screen\n" << daemon.Output();
    return false;
  }
  // The page's fonts and images, the plant's first values.
  std::this_thread::sleep_for(std::chrono::seconds(3));
  const std::vector<pid_t> serving = WithDescendants(daemon.Pid());
  std::vector<pid_t> pids = serving;
  pids.push_back(panel.process->Pid());
  double elapsed = 0;
  const std::vector<double> used = Rest(pids, 30, elapsed);
  double ours = 0;
  for (size_t i = 0; i < serving.size(); ++i) {
    std::cout << (i == 0 ? "serving runtime at rest, the daemon alone" : "serving runtime at rest, a web process")
              << ": " << used[i] * 100 / elapsed << " %" << std::endl;
    ours += used[i];
  }
  ours = ours * 100 / elapsed;
  const double theirs = used.back() * 100 / elapsed;
  Line(
      "serving runtime at rest with one browser on the demo plant's start screen (daemon and web processes), "
      "% of one core, vs the panel at rest on the same screen",
      ours / std::max(theirs, kLeastPercent), {ours, "%"}, {theirs, "%"}, "<=", 2);
  return true;
}

}  // namespace

int main() {
  if (!Fixtures::VirtualDisplay::Available()) {
    std::cerr << "rest bench: Xvfb is not installed, no figures\n";
    return 0;
  }
  Fixtures::VirtualDisplay display;
  if (!display.Ok()) {
    std::cerr << "rest bench: no virtual display, no figures\n";
    return 1;
  }
  Fixtures::TempDir projects;
  const std::string small = projects.Path() + "small/", large = projects.Path() + "large/",
                    big = projects.Path() + "big/", clock = projects.Path() + "clock/";
  Bench::PanelSpec spec;
  spec.updateCycle = kCycleMs;
  spec.alarms = 1000;
  Bench::WritePanelProject(small, spec);
  spec.alarms = 10000;
  Bench::WritePanelProject(large, spec);
  spec = Bench::PanelSpec();
  spec.tags = 10000;
  spec.screens = 50;
  Bench::WritePanelProject(big, spec);
  spec = Bench::PanelSpec();
  spec.clock = true;
  Bench::WritePanelProject(clock, spec);
  // REST_BENCH_ONLY=<figure> (cycle, static, clock, serving) runs one of them, to
  // profile it.
  const char* only = std::getenv("REST_BENCH_ONLY");
  const auto wanted = [only](const char* figure) { return !only || std::string(only) == figure; };
  bool ok = true;
  if (wanted("cycle")) ok = Cycle(display, small, large) && ok;
  if (wanted("static"))
    ok = Beside(display, big, PLAIN_WINDOW_PATH,
                "kdx at rest on a static screen of a 10,000-tag project, % of one core, vs a plain SDL2 GLES "
                "window at rest (at least 0.01 %)",
                3, WAKING_WINDOW_PATH,
                "kdx at rest on a static screen of a 10,000-tag project, % of one core, vs a plain SDL2 GLES "
                "window waking every 100 ms with nothing to do (at least 0.01 %)") &&
         ok;
  if (wanted("clock"))
    ok = Beside(display, clock, TICKING_WINDOW_PATH,
                "kdx at rest on a screen with a clock, % of one core, vs a plain SDL2 GLES window drawing once a "
                "second",
                2) &&
         ok;
  if (wanted("serving")) ok = Serving(display, projects.Path()) && ok;
  return ok ? 0 : 1;
}
