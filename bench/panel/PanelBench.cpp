// The whole runtime in this process (its GUI thread is the main thread,
// drawing off screen), driven through the simulated PLC's own interface as
// a PLC program drives it:
// - a screen change asked for with the control words, from the request to
//   the first frame that shows the new screen, against what the change must
//   take: the runtime's status write and its 2 ms pause before the change,
//   and one frame of that screen drawn again once it is shown; to a screen
//   in the cache and to one that has to be loaded;
// - a tag changed at the PLC while the communication's cycle runs (the
//   value written into the PLC's memory at a random point of the cycle,
//   nothing woken for it), from the change to the frame that shows it,
//   against the mean wait for the cycle's next read (half the update cycle)
//   and one frame;
// - alarms raised at the PLC as fast as the runtime takes them: every
//   alarm bit of the project set (then cleared) in one round, from the
//   first bit to the frame of the alarm list that shows them all in the
//   history, per alarm, against an append to the flash history alone
//   (measured before the runtime starts, on a device of its own); and the
//   latency of one alarm, its bit to its frame, which a round includes once.
#include "bench/FlashAppend.h"
#include "bench/GuiThread.h"
#include "bench/PanelProject.h"
#include "bench/SummaryReporter.h"

#include "alarm/ServiceAbs.h"
#include "project/ProjectAbs.h"
#include "render/RunnerGUIImpl.h"

#include "app/Application.h"
#include "platform/comm/kq/Manager.h"
#include "platform/comm/kq/Simulation/SimulatedPlc.h"
#include "platform/guikit/CGUI.h"
#include "screen/ScreenManager.h"
#include "tests/fixtures/ProjectWriter.h"
#include "utility/WorkQueue.h"

#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <mutex>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

const unsigned kUpdateCycleMs = 20;
const unsigned kScreens = 40;
// The panel's project has a hundred alarms, as a panel's project has. The
// alarm rounds run in a process of their own (the program started again
// with kAlarmRaiseArgument) on a project of their own, whose many alarm
// tags the communication reads in every cycle: the panel's figures do not
// pay for them. Two rounds of every alarm (came, went) and the latency
// probes fit in the flash history's ring (32,768 entries) and in the
// history's capacity: nothing is dropped or wrapped while timed.
const unsigned kAlarms = 100;
const unsigned kAlarmRoundSize = 15000, kAlarmRounds = 2, kAlarmLatencyProbes = 5;
const unsigned kAlarmHistorySize = kAlarmRounds * kAlarmRoundSize + 2 * kAlarmLatencyProbes + 1000;
const char* const kAlarmRaiseArgument = "--alarm-raise";

// What the GUI thread tells the driver after every frame.
struct Frames {
  std::mutex lock;
  std::condition_variable drawn;
  unsigned count = 0;
  int32_t screen = -1;
  // The alarm history's entries when the frame was drawn.
  uint32_t entries = 0;
  Clock::time_point last;

  void Hook() {
    ScreenManager* screens = ScreenManager::Instance();
    const int32_t id = screens ? screens->GetCurrentScreenId() : -1;
    RunnerGUIImpl* runner = RunnerGUIImpl::Instance();
    ProjectAbs* project = runner ? runner->GetRuntimeEnvironment() : nullptr;
    Alarm::ServiceAbs* alarms = project ? project->GetAlarmService() : nullptr;
    const uint32_t m_count = alarms ? alarms->GetEntryCount() : 0;
    {
      std::lock_guard<std::mutex> guard(lock);
      ++count;
      screen = id;
      entries = m_count;
      last = Clock::now();
    }
    drawn.notify_all();
  }
  // Waits for a frame whose alarm history holds that many entries.
  bool WaitForEntries(uint32_t wanted, Clock::time_point& when, int timeoutMs = 10000) {
    std::unique_lock<std::mutex> guard(lock);
    const bool ok = drawn.wait_for(guard, std::chrono::milliseconds(timeoutMs), [&] { return entries >= wanted; });
    when = last;
    return ok;
  }
  uint32_t Entries() {
    std::lock_guard<std::mutex> guard(lock);
    return entries;
  }
  // Waits for a frame after `after` that shows the screen (-1: any).
  bool WaitFor(unsigned after, int32_t wanted, Clock::time_point& when, int timeoutMs = 10000) {
    std::unique_lock<std::mutex> guard(lock);
    const bool ok = drawn.wait_for(guard, std::chrono::milliseconds(timeoutMs),
                                   [&] { return count > after && (wanted < 0 || screen == wanted); });
    when = last;
    return ok;
  }
  unsigned Count() {
    std::lock_guard<std::mutex> guard(lock);
    return count;
  }
};

Frames frames;

using Bench::OnGuiThread;

// One frame of the screen shown, drawn again whole, timed on the GUI thread.
double FrameSeconds() {
  double seconds = 0;
  OnGuiThread([&] {
    CGUI* root = CGUI::Instance();
    const auto start = Clock::now();
    root->InvalidateAll();
    root->Redraw();
    seconds = std::chrono::duration<double>(Clock::now() - start).count();
  });
  return seconds;
}

std::shared_ptr<kq::Simulation::SimulatedPlc> Plc() { return kq::Manager::Instance().GetSimulatedPlc(0); }

bool WaitForWord(const char* address, std::uint64_t mask, bool set) {
  const auto end = Clock::now() + std::chrono::seconds(10);
  while (Clock::now() < end) {
    const kq::Simulation::PlcValue v = Plc()->GetValue(address);
    if (!v.IsEmpty() && ((std::uint64_t(v.AsInt()) & mask) != 0) == set) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

// The PLC asks for the screen, the screen's id and the request bit written
// in one scan as a PLC program writes them (the communication woken with
// the last); the time until a frame shows it. The PLC then withdraws the
// request once the runtime acknowledged it.
double ChangeSeconds(uint16_t screen) {
  const unsigned before = frames.Count();
  const auto start = Clock::now();
  Plc()->SetValueInCycle("CW1", kq::Simulation::PlcValue::FromUInt(screen));
  Plc()->SetValue("CW0", kq::Simulation::PlcValue::FromUInt(4096));
  Clock::time_point shown;
  if (!frames.WaitFor(before, screen, shown)) {
    throw std::runtime_error("screen " + std::to_string(screen) + " was not shown");
  }
  const double seconds = std::chrono::duration<double>(shown - start).count();
  if (!WaitForWord("SW0", 0x1000, true)) std::cerr << "panel: the change was not acknowledged\n";
  Plc()->SetValue("CW0", kq::Simulation::PlcValue::FromUInt(0));
  WaitForWord("SW0", 0x1000, false);
  // The frames of the change are over before the next one is timed.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  return seconds;
}

// The PLC program changes the first tag of screen 1 at a random point of
// the communication's cycle, which reads it when its time comes; the time
// until a frame shows it.
double TagChangeSeconds(unsigned value, std::mt19937& random) {
  std::uniform_int_distribution<unsigned> phase(0, kUpdateCycleMs * 1000 - 1);
  std::this_thread::sleep_for(std::chrono::microseconds(phase(random)));
  const unsigned before = frames.Count();
  const auto start = Clock::now();
  Plc()->SetValueInCycle("Tag0", kq::Simulation::PlcValue::FromUInt(value));
  Clock::time_point shown;
  if (!frames.WaitFor(before, -1, shown)) {
    throw std::runtime_error("the tag's change was not drawn");
  }
  const double seconds = std::chrono::duration<double>(shown - start).count();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  return seconds;
}

std::vector<std::string> alarmBits;
// Their places in the PLC's memory, where its program writes them.
std::vector<kq::Simulation::SimulatedPlc::Slot> alarmSlots;

// A time of the steady clock as CLOCK_MONOTONIC seconds, the clock profiles
// can be told to keep.
std::string MonotonicSeconds(Clock::time_point when) {
  timespec now;
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  const double seconds =
      double(now.tv_sec) + now.tv_nsec * 1e-9 - std::chrono::duration<double>(Clock::now() - when).count();
  char text[32];
  std::snprintf(text, sizeof text, "%.6f", seconds);
  return text;
}

// One round: every alarm bit written as a PLC program writes them in one
// scan (into the PLC's memory, the communication woken with the last), the
// time per alarm from the first bit until a frame of the list is drawn with
// all of them in the history.
double AlarmRoundSeconds(bool on) {
  const uint32_t before = frames.Entries();
  const unsigned framesBefore = frames.Count();
  const kq::Simulation::PlcValue value = kq::Simulation::PlcValue::FromUInt(on ? 1 : 0);
  const auto plc = Plc();
  const auto start = Clock::now();
  for (std::size_t i = 0; i + 1 < alarmSlots.size(); ++i) plc->SetValueAtInCycle(alarmSlots[i], value);
  plc->SetValueAt(alarmSlots.back(), value);
  Clock::time_point shown;
  if (!frames.WaitForEntries(before + kAlarmRoundSize, shown, 120000))
    throw std::runtime_error("a round of " + std::to_string(kAlarmRoundSize) +
                             " alarms was not drawn in the history (" + std::to_string(frames.Entries() - before) +
                             " of them)");
  const double seconds = std::chrono::duration<double>(shown - start).count() / kAlarmRoundSize;
  // For a profile of the rounds alone (perf record -k CLOCK_MONOTONIC,
  // perf report --time): when each began and ended, in seconds.
  if (std::getenv("BENCH_ALARM_ROUND_TIMES"))
    std::cerr << "alarm round from " << MonotonicSeconds(start) << " to " << MonotonicSeconds(shown) << ", "
              << frames.Count() - framesBefore << " frames\n";
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  return seconds;
}

// One alarm raised (or cleared) alone: its bit to the frame that shows it.
double AlarmLatencySeconds(unsigned bit, bool on) {
  const uint32_t before = frames.Entries();
  const auto start = Clock::now();
  Plc()->SetValueAt(alarmSlots[bit], kq::Simulation::PlcValue::FromUInt(on ? 1 : 0));
  Clock::time_point shown;
  if (!frames.WaitForEntries(before + 1, shown))
    throw std::runtime_error("the alarm " + alarmBits[bit] + " was not drawn in the history");
  const double seconds = std::chrono::duration<double>(shown - start).count();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  return seconds;
}

double appendSeconds = 0;

void Line(const std::string& name, double ratio, double ours, double baseline, double target) {
  std::cout << Bench::FigureLine(name, ratio, Bench::Duration(ours), Bench::Duration(baseline), "<=", target)
            << std::endl;
}

// Waits until the first screen is up and the PLC's first values are in.
void WaitForRuntime() {
  const auto end = Clock::now() + std::chrono::seconds(60);
  while (!ScreenManager::Instance() || !Plc()) {
    if (Clock::now() > end) throw std::runtime_error("the runtime did not start");
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // A frame at once, so that the screen shown is known.
  OnGuiThread([] {
    CGUI::Instance()->SetFrameHook([] { frames.Hook(); });
    CGUI::Instance()->InvalidateAll();
  });
  Clock::time_point when;
  frames.WaitFor(0, 1, when, 60000);
  std::this_thread::sleep_for(std::chrono::seconds(2));
}

void Drive() {
  WaitForRuntime();
  std::vector<double> cached, loaded, frame, tag;
  // Screens 1 and 2 are in the cache once shown; 3 and up are shown for
  // the first time, one each round.
  ChangeSeconds(2);
  ChangeSeconds(1);
  for (unsigned round = 0; round < 9 && 3 + round <= kScreens; ++round) {
    cached.push_back(ChangeSeconds(2));
    frame.push_back(FrameSeconds());
    cached.push_back(ChangeSeconds(1));
    frame.push_back(FrameSeconds());
    loaded.push_back(ChangeSeconds(uint16_t(3 + round)));
    frame.push_back(FrameSeconds());
    ChangeSeconds(1);
  }
  std::mt19937 random(7);
  for (unsigned i = 0; i < 31; ++i) {
    tag.push_back(TagChangeSeconds(100 + i, random));
    frame.push_back(FrameSeconds());
  }
  const double f = Bench::Median(frame), c = Bench::Median(cached), l = Bench::Median(loaded), t = Bench::Median(tag);
  const double cycleHalf = kUpdateCycleMs / 2000.0;
  // The status write and pause that come before every change.
  const double pause = 0.002;
  Line("screen change from the PLC to its frame, screen in the cache, vs its 2 ms pause and one frame of it",
       c / (pause + f), c, pause + f, 1.3);
  Line("screen change from the PLC to its frame, screen loaded, vs its 2 ms pause and one frame of it", l / (pause + f),
       l, pause + f, 1.3);
  Line("tag change at the PLC with the update cycle of " + std::to_string(kUpdateCycleMs) +
           " ms running to its frame vs the mean wait for the cycle's read and one frame",
       t / (cycleHalf + f), t, cycleHalf + f, 1.3);
}

// The alarm rounds, on the alarm project's alarm screen.
void DriveAlarms() {
  WaitForRuntime();
  std::vector<double> alarm, latency;
  for (unsigned i = 0; i < kAlarmRoundSize; ++i) {
    alarmBits.push_back("A" + std::to_string(i));
    alarmSlots.push_back(Plc()->Resolve(alarmBits.back()));
  }
  ChangeSeconds(2);
  // The lone alarms first (raised, then cleared): the list has drawn its
  // rows once before the rounds, as a panel's list has, so that the first
  // round does not pay for the driver's first text.
  for (unsigned i = 0; i < kAlarmLatencyProbes; ++i) latency.push_back(AlarmLatencySeconds(i, true));
  for (unsigned i = 0; i < kAlarmLatencyProbes; ++i) latency.push_back(AlarmLatencySeconds(i, false));
  for (unsigned round = 0; round < kAlarmRounds; ++round) alarm.push_back(AlarmRoundSeconds(round % 2 == 0));
  // What a round costs at the least: one frame of the alarm list.
  std::vector<double> listFrame;
  for (unsigned i = 0; i < 5; ++i) listFrame.push_back(FrameSeconds());
  const double a = Bench::Median(alarm);
  Line("alarm raise from the PLC bits to the history entries and the list's frame, rounds of " +
           std::to_string(kAlarmRoundSize) + " alarms, per alarm, vs the flash history's append alone",
       a / appendSeconds, a, appendSeconds, 2);
  std::cout << "alarm list frame: " << Bench::Median(listFrame) * 1000 << " ms" << std::endl;
  std::cout << "alarm raise round of " << kAlarmRoundSize
            << " from the PLC bits to the list's frame: " << a * kAlarmRoundSize * 1000 << " ms" << std::endl;
  std::cout << "alarm raise latency of one alarm from its PLC bit to the list's frame: "
            << Bench::Median(latency) * 1000 << " ms" << std::endl;
}

// Runs the runtime on the project in dir/project/ while `drive` drives it;
// the runtime's exit code, 1 when driving failed.
int RunRuntime(const std::string& dir, void (*drive)()) {
  bool driven = false;
  std::thread driver([&driven, drive] {
    try {
      drive();
      driven = true;
    } catch (const std::exception& e) {
      std::cerr << "panel: " << e.what() << "\n";
    }
    Application::RequestQuit();
  });
  int code = 0;
  {
    Application application({"kdx", "-project", dir + "project/", "-debug", "Info", "-dbglogpath", dir + "kdx.log"},
                            nullptr, 1);
    code = application.Run();
  }
  driver.join();
  return driven ? code : 1;
}

// The alarm rounds in this process: the baseline, then the runtime.
int RunAlarmRaise() {
  {
    Fixtures::TempDir flashDevice;
    ::setenv("KAVENO_DEVICE_DIR", (flashDevice.Path() + "device").c_str(), 1);
    std::vector<double> appends;
    for (int round = 0; round < 5; ++round) appends.push_back(Bench::FlashAppendMicros(1024) * 1e-6);
    appendSeconds = Bench::Median(appends);
  }
  Fixtures::TempDir dir;
  ::setenv("KAVENO_DEVICE_DIR", (dir.Path() + "device").c_str(), 1);
  Bench::PanelSpec spec;
  spec.screens = 1;
  spec.alarms = kAlarmRoundSize;
  spec.alarmHistorySize = kAlarmHistorySize;
  spec.updateCycle = kUpdateCycleMs;
  Bench::WritePanelProject(dir.Path() + "project/", spec);
  return RunRuntime(dir.Path(), DriveAlarms);
}

// This program again, with the argument, its output this program's.
int RunSelf(const char* argument) {
  char self[] = "/proc/self/exe";
  std::string arg(argument);
  char* argv[] = {self, &arg[0], nullptr};
  pid_t pid = -1;
  if (posix_spawn(&pid, self, nullptr, nullptr, argv, environ) != 0) return 1;
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return 1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // The frames are drawn off screen: the same frames, no display needed.
  ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]) == kAlarmRaiseArgument) return RunAlarmRaise();
  int code = 0;
  {
    Fixtures::TempDir dir;
    ::setenv("KAVENO_DEVICE_DIR", (dir.Path() + "device").c_str(), 1);
    Bench::PanelSpec spec;
    spec.screens = kScreens;
    spec.alarms = kAlarms;
    spec.updateCycle = kUpdateCycleMs;
    Bench::WritePanelProject(dir.Path() + "project/", spec);
    code = RunRuntime(dir.Path(), Drive);
  }
  std::cout.flush();
  const int alarms = RunSelf(kAlarmRaiseArgument);
  return code != 0 ? code : alarms;
}
