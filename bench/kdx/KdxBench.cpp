// The runtime as a panel user meets it, on a private virtual display and
// beside a plain SDL2 + OpenGL ES 1.1 window (plain_gles_window), both run
// in the same minutes so that the machine's load falls on both:
// - at rest on a static screen: CPU of all threads over 30 s, and the
//   redraws per second after the first second (none without a clock, one a
//   second with one);
// - start to the first drawn screen of projects of 1,000 (what every start
//   pays whatever the project), 10,000 and 100,000 tags and 50 screens
//   against the plain window's first frame, each taken from the start of
//   the process to its first pixels on the display, the two started by
//   turns.
#include "bench/PanelProject.h"
#include "bench/Process.h"
#include "bench/SummaryReporter.h"
#include "tests/fixtures/ProjectWriter.h"
#include "tests/fixtures/VirtualDisplay.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Bench::CpuSeconds;
using Bench::Process;
using Clock = std::chrono::steady_clock;
using Bench::kMarkColour;
using Bench::kMarkLeft;
using Bench::kMarkSize;
using Bench::kMarkTop;

const uint32_t kPlainColour = 0x3366CC;  // plain_gles_window's clear colour

using Bench::WaitFor;

// The number of the last frame the runtime's log names.
unsigned LastFrame(const std::string& log) {
  const std::string mark = "Debug[Frames]: frame ";
  const size_t at = log.rfind(mark);
  return at == std::string::npos ? 0 : unsigned(std::strtoul(log.c_str() + at + mark.size(), nullptr, 10));
}

// The log's times (its milliseconds, "[ms] ...") of the frames after frame
// `after`, in order.
std::vector<double> FrameTimes(const std::string& log, unsigned after) {
  const std::string mark = "Debug[Frames]: frame ";
  std::vector<double> times;
  for (size_t at = log.find(mark); at != std::string::npos; at = log.find(mark, at + mark.size())) {
    if (std::strtoul(log.c_str() + at + mark.size(), nullptr, 10) <= after) continue;
    const size_t line = log.rfind('\n', at) == std::string::npos ? 0 : log.rfind('\n', at) + 1;
    if (log[line] == '[') times.push_back(std::strtod(log.c_str() + line + 1, nullptr));
  }
  return times;
}

// Redraws per second of the frames after frame `after` until `elapsed`
// seconds have passed. Two or more are taken over their own span, from the
// first to the last: a count over the window alone reads 0.9 or 1.1 for a
// redraw once a second, as a window of whole seconds may hold one tick more
// or less than its seconds.
double RedrawsPerSecond(const std::string& log, unsigned after, unsigned last, double elapsed) {
  const std::vector<double> times = FrameTimes(log, after);
  if (times.size() < 2 || times.size() != last - after) return (last - after) / elapsed;
  return (times.size() - 1) * 1000.0 / (times.back() - times.front());
}

bool Near(uint32_t a, uint32_t b) {
  for (int shift = 0; shift < 24; shift += 8) {
    const int d = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
    if (d > 24 || d < -24) return false;
  }
  return true;
}

struct Run {
  Fixtures::TempDir device;
  std::string log;
  std::unique_ptr<Process> process;
};

std::vector<std::string> DisplayEnv(const Fixtures::VirtualDisplay& display, const std::string& device) {
  std::vector<std::string> env = {"DISPLAY=" + display.Name(), "SDL_VIDEODRIVER=x11"};
  if (!device.empty()) env.push_back("KAVENO_DEVICE_DIR=" + device);
  return env;
}

void StartKdx(Run& run, const Fixtures::VirtualDisplay& display, const std::string& project) {
  run.log = run.device.Path() + "kdx.log";
  run.process.reset(new Process(
      KDX_PATH,
      {"-project", project, "-debug", "Debug4", "-logfilter", "Frames,ScreenChangeTime", "-dbglogpath", run.log},
      DisplayEnv(display, run.device.Path() + "device"), run.device.Path() + "out.txt"));
}

bool Shows(const Fixtures::VirtualDisplay& display, uint32_t colour) {
  const Fixtures::VirtualDisplay::Picture p = display.Capture(kMarkLeft, kMarkTop, kMarkSize, kMarkSize);
  return Near(p.At(kMarkLeft + kMarkSize / 2, kMarkTop + kMarkSize / 2), colour);
}

void Line(const std::string& name, double ratio, const Bench::Quantity& ours, const Bench::Quantity& baseline,
          const char* op, double target) {
  std::cout << Bench::FigureLine(name, ratio, ours, baseline, op, target) << std::endl;
}

// CPU and redraws of the runtime at rest, beside the plain window.
bool MeasureRest(const Fixtures::VirtualDisplay& display, const std::string& project, int seconds, bool cpu,
                 const char* what) {
  Fixtures::TempDir plainDir;
  Process plain(PLAIN_WINDOW_PATH, {}, DisplayEnv(display, ""), plainDir.Path() + "out.txt");
  Run kdx;
  StartKdx(kdx, display, project);
  if (!plain.Ok() || !kdx.process->Ok()) return false;
  if (!WaitFor(60000, [&] { return Process::Read(kdx.log).find("ScreenChangeTime") != std::string::npos; }) ||
      !WaitFor(10000, [&] { return plain.Output().find("shown") != std::string::npos; })) {
    std::cerr << "kdx bench: " << what << ": no first screen\n" << kdx.process->Output() << plain.Output();
    return false;
  }
  // The first second: background loads, the PLC's first values.
  std::this_thread::sleep_for(std::chrono::seconds(2));
  const unsigned frames = LastFrame(Process::Read(kdx.log));
  const double ours = CpuSeconds(kdx.process->Pid()), theirs = CpuSeconds(plain.Pid());
  const auto start = Clock::now();
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  const double oursPercent = (CpuSeconds(kdx.process->Pid()) - ours) * 100 / elapsed;
  const double theirsPercent = (CpuSeconds(plain.Pid()) - theirs) * 100 / elapsed;
  const std::string log = Process::Read(kdx.log);
  const double perSecond = RedrawsPerSecond(log, frames, LastFrame(log), elapsed);
  if (cpu)
    Line(std::string("kdx idle CPU on a static screen over ") + std::to_string(seconds) +
             " s, % of one core (plain SDL2 GLES window beside)",
         oursPercent, {oursPercent, "%"}, {theirsPercent, "%"}, "<=", 2);
  // The plain window draws no frame at rest either.
  Line(std::string("kdx redraws per second ") + what + " after the first second", perSecond, {perSecond, "/s"},
       {0, "/s"}, "<=", cpu ? 0 : 1);
  return true;
}

// Start to first drawn screen of each, taken in turn.
void MeasureStart(const Fixtures::VirtualDisplay& display, const std::string& project, unsigned tags, double target) {
  std::vector<double> ours, theirs;
  for (int i = 0; i < 5; ++i) {
    {
      Fixtures::TempDir plainDir;
      Process plain(PLAIN_WINDOW_PATH, {}, DisplayEnv(display, ""), plainDir.Path() + "out.txt");
      if (!WaitFor(20000, [&] { return Shows(display, kPlainColour); })) {
        std::cerr << "kdx bench: the plain window did not show\n" << plain.Output();
        return;
      }
      theirs.push_back(std::chrono::duration<double>(Clock::now() - plain.Started()).count());
    }
    WaitFor(5000, [&] { return !Shows(display, kPlainColour); });
    {
      Run kdx;
      StartKdx(kdx, display, project);
      if (!WaitFor(60000, [&] { return Shows(display, kMarkColour); })) {
        std::cerr << "kdx bench: kdx did not show its start screen\n" << kdx.process->Output();
        return;
      }
      ours.push_back(std::chrono::duration<double>(Clock::now() - kdx.process->Started()).count());
    }
    WaitFor(5000, [&] { return !Shows(display, kMarkColour); });
  }
  const double o = Bench::Median(ours), t = Bench::Median(theirs);
  Line("kdx start to first drawn screen, " + std::to_string(tags) +
           " tags and 50 screens, vs a plain SDL2 GLES window's first frame",
       o / t, Bench::Duration(o), Bench::Duration(t), "<=", target);
}

}  // namespace

int main() {
  if (!Fixtures::VirtualDisplay::Available()) {
    std::cerr << "kdx bench: Xvfb is not installed, no figures\n";
    return 0;
  }
  Fixtures::VirtualDisplay display;
  if (!display.Ok()) {
    std::cerr << "kdx bench: no virtual display, no figures\n";
    return 1;
  }
  Fixtures::TempDir projects;
  const std::string still = projects.Path() + "still/", clock = projects.Path() + "clock/";
  Bench::PanelSpec spec;
  Bench::WritePanelProject(still, spec);
  spec.clock = true;
  Bench::WritePanelProject(clock, spec);
  spec.clock = false;
  // The start's fixed part (1,000 tags) and its growth with the tags.
  const struct {
    unsigned tags;
    double target;
  } starts[] = {{1000, 1.3}, {10000, 1.5}, {100000, 2}};
  spec.screens = 50;
  for (const auto& start : starts) {
    spec.tags = start.tags;
    Bench::WritePanelProject(projects.Path() + "start" + std::to_string(start.tags) + "/", spec);
  }
  std::printf("load: %s\n", Process::Read("/proc/loadavg").c_str());
  bool ok = MeasureRest(display, still, 30, true, "on a static screen");
  ok = MeasureRest(display, clock, 10, false, "with a clock shown") && ok;
  for (const auto& start : starts)
    MeasureStart(display, projects.Path() + "start" + std::to_string(start.tags) + "/", start.tags, start.target);
  return ok ? 0 : 1;
}
