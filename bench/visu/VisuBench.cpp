// The web visualisation as a browser meets it, with kdx as a web daemon
// without a window and its real web process, driven by a client that
// speaks the browser's side of "control-protocol":
// - the demo plant's start screen drawn whole for the browser, per frame:
//   the draw-data packet's bytes against the panel's frame of that screen
//   (its pixels, 4 bytes each), and the web process's time to draw the
//   frame into objects and hand its packet to the link (its own log of each
//   frame) against the panel's time to draw the same frame (the whole
//   runtime on the plant in this process, drawing off screen). No target:
//   these two show what the browser's stream costs;
// - a click, from the release of the pointer to the simulated PLC's record
//   of the value the button writes, against the same write made by a touch
//   on the panel's window of a runtime on the same project (a press and a
//   release through XTest, from the release to the PLC's record) plus one
//   frame pacing interval of the web process, which a click may wait for
//   (the interval between the packets while the browser asks for redraws
//   faster than the process may draw), both measured in the same run; the
//   click over the touch alone is printed beside. Two buttons write 42 and 43 into a tag the
//   runtime shares with its web processes, clicked by turns so that every
//   click changes the value; a click is counted as wrong when any write it
//   brought the PLC holds another value;
// - a PLC change to the changed pixels of the picture in headless Chromium
//   running the shipped client, against the same pacing interval plus PLC
//   cycle (skipped when no Chromium is installed).
#include "bench/GuiThread.h"

#include "utility/ByteOrder.h"
#include "bench/PanelProject.h"
#include "bench/Process.h"
#include "bench/SummaryReporter.h"

#include "app/Application.h"
#include "platform/guikit/CGUI.h"
#include "screen/ScreenManager.h"
#include "tests/fixtures/Curl.h"
#include "tests/fixtures/HeadlessChromium.h"
#include "tests/fixtures/DemoPlant.h"
#include "tests/fixtures/FreePort.h"
#include "tests/fixtures/PanelItems.h"
#include "tests/fixtures/ProjectWriter.h"
#include "tests/fixtures/ScreenWriter.h"
#include "tests/fixtures/StyleRecords.h"
#include "tests/fixtures/VirtualDisplay.h"
#include "tests/fixtures/WsClient.h"
#include "utility/FileFunctions.h"
#include "utility/WorkQueue.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <rapidjson/document.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {

using Clock = std::chrono::steady_clock;
using Fixtures::Box;
typedef std::vector<std::uint8_t> Bytes;

// The demo plant's own PLC cycle.
const unsigned kUpdateCycleMs = 100;
const int kClicks = 20;
const int kFrames = 20;
const int kBrowserChanges = 10;

using Bench::WaitFor;

double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

bool IsFrame(const Bytes& m) { return m.size() >= 8 && m[0] == 3 && !m[1] && !m[2] && !m[3]; }

// The values the runtime wrote into the address, in order.
std::vector<long> Writes(const std::string& record, const std::string& address) {
  std::vector<long> values;
  std::istringstream text(Bench::Process::Read(record));
  const std::string prefix = "write " + address + "=";
  for (std::string line; std::getline(text, line);)
    if (line.compare(0, prefix.size(), prefix) == 0) values.push_back(std::stol(line.substr(prefix.size())));
  return values;
}

Bytes Pointer(std::uint32_t code, int x, int y) {
  return {std::uint8_t(code), 0, 0, 0, std::uint8_t(x), std::uint8_t(x >> 8), std::uint8_t(y), std::uint8_t(y >> 8)};
}

Bytes Redraw(int x, int y, int w, int h) {
  Bytes m = {13, 0, 0, 0};
  for (int v : {x, y, w, h}) {
    m.push_back(std::uint8_t(v));
    m.push_back(std::uint8_t(v >> 8));
  }
  return m;
}

void Line(const std::string& name, double ratio, const Bench::Quantity& ours, const Bench::Quantity& baseline,
          double target) {
  std::cout << Bench::FigureLine(name, ratio, ours, baseline, "<=", target) << std::endl;
}

// A figure without a target: the ratio (three significant digits, small
// as it may be) and both sides.
void Line(const std::string& name, double ratio, const Bench::Quantity& ours, const Bench::Quantity& baseline) {
  char digits[32];
  std::snprintf(digits, sizeof digits, ratio >= 1e-4 ? "%.3g" : "%.7f", ratio);
  std::cout << name << ": " << digits << " (ours " << Bench::Number(ours.value) << " " << ours.unit << ", baseline "
            << Bench::Number(baseline.value) << " " << baseline.unit << ") no target" << std::endl;
}

Bench::Quantity Kilobytes(double bytes) { return {bytes / 1024, "KiB"}; }

// ------------------------------------------------------------ the browser

// The X display of this run, which every program it starts uses: a
// private one, so that nothing of another program on the machine meets
// them there.
std::string& RunDisplay() {
  static std::string name;
  return name;
}

// A web daemon on a project and a browser client of its visualisation.
// The daemon keeps its device folder (and with it the lock that lets one
// runtime run at a time) in a folder of its own: a runtime that another
// program started on the machine is never "already running" for it.
class Visualisation {
 public:
  Visualisation(const std::string& project, const std::string& path, std::uint16_t port, const std::string& log)
      : m_kdx(
            KDX_PATH,
            {"-project", project, "-debug", "Test", "-logfilter", "RodAziz", "-dbglogpath", log, "-webdaemon",
             "-nogui"},
            {"SDL_VIDEODRIVER=offscreen", "KAVENO_DEVICE_DIR=" + m_device.Path() + "device", "DISPLAY=" + RunDisplay()},
            log + ".out"),
        m_log(log) {
    if (!WaitFor(60000,
                 [&] {
                   m_browser.reset(new Fixtures::WsClient(port, "control-protocol", false, path));
                   return m_browser->IsOpen() || !m_kdx.Running();
                 }) ||
        !m_browser->IsOpen() || !m_browser->SendText("READY") || !FirstFrame())
      throw std::runtime_error("no frame from the web process\n" + m_kdx.Output() + Bench::Process::Read(log));
  }
  Fixtures::WsClient& Browser() { return *m_browser; }
  std::string Log() const { return Bench::Process::Read(m_log); }
  std::uint16_t Width() const { return m_width; }
  std::uint16_t Height() const { return m_height; }

  // The packets that come within the time, with their arrival.
  struct Packet {
    Clock::time_point at;
    std::size_t bytes;
  };
  std::vector<Packet> Packets(int ms, const std::function<void()>& meanwhile = nullptr) {
    std::vector<Packet> packets;
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < end) {
      if (meanwhile) meanwhile();
      Bytes m;
      if (m_browser->Poll(m, 2) && m_browser->LastWasBinary() && IsFrame(m))
        packets.push_back({Clock::now(), m.size()});
    }
    return packets;
  }
  // Takes what the web process sends, so that its link never backs up.
  void Drain() {
    Bytes m;
    while (m_browser->Poll(m, 1)) {
    }
  }

 private:
  // Reads until a draw-data packet came, pinging while the web process
  // starts.
  bool FirstFrame() {
    const auto until = Clock::now() + std::chrono::seconds(60);
    while (Clock::now() < until) {
      Bytes m;
      if (!m_browser->Poll(m, 2000)) {
        m_browser->SendText("PING");
        continue;
      }
      if (m_browser->LastWasBinary() && IsFrame(m)) {
        m_width = KPN::Utility::U16At(m.data(), 4);
        m_height = KPN::Utility::U16At(m.data(), 6);
        return true;
      }
    }
    return false;
  }

  Fixtures::TempDir m_device;
  Bench::Process m_kdx;
  std::string m_log;
  std::unique_ptr<Fixtures::WsClient> m_browser;
  std::uint16_t m_width = 0, m_height = 0;
};

// The mean interval between the packets.
double MeanInterval(const std::vector<Visualisation::Packet>& packets) {
  if (packets.size() < 3) throw std::runtime_error("too few packets to time their interval");
  return std::chrono::duration<double>(packets.back().at - packets.front().at).count() / double(packets.size() - 1);
}

// The median interval between the packets.
double MedianInterval(const std::vector<Visualisation::Packet>& packets) {
  std::vector<double> gaps;
  for (std::size_t i = 1; i < packets.size(); ++i)
    gaps.push_back(std::chrono::duration<double>(packets[i].at - packets[i - 1].at).count());
  if (gaps.empty()) throw std::runtime_error("too few packets to time their interval");
  return Bench::Median(gaps);
}

// The web process's own account of its frames: bytes -> microseconds.
std::multimap<std::size_t, double> LoggedFrames(const std::string& log) {
  std::multimap<std::size_t, double> frames;
  std::istringstream text(log);
  const std::string mark = "KVB frame: ";
  for (std::string line; std::getline(text, line);) {
    const std::size_t at = line.find(mark);
    if (at == std::string::npos) continue;
    std::istringstream fields(line.substr(at + mark.size()));
    std::size_t bytes = 0;
    std::string unit, in;
    double us = 0;
    if (fields >> bytes >> unit >> in >> us) frames.emplace(bytes, us);
  }
  return frames;
}

struct WebFrame {
  double bytes = 0, seconds = 0;
  std::uint16_t width = 0, height = 0;
};

// The plant's start screen drawn whole for a browser, kFrames times.
WebFrame WebStartScreen(const std::string& dir) {
  const std::uint16_t port = Fixtures::FreeTcpPort();
  Fixtures::DemoPlantOptions options;
  options.web = true;
  options.webPort = port;
  Fixtures::MakeDemoPlant(dir + "web-plant/", options);
  Visualisation visu(dir + "web-plant/", "/", port, dir + "web-plant.log");
  // The plant's first values are in and drawn.
  visu.Packets(2000);
  std::vector<double> sizes;
  for (int i = 0; i < kFrames; ++i) {
    visu.Browser().SendBinary(Redraw(0, 0, visu.Width(), visu.Height()));
    std::size_t biggest = 0;
    for (const auto& p : visu.Packets(200)) biggest = std::max(biggest, p.bytes);
    if (biggest) sizes.push_back(double(biggest));
  }
  if (sizes.empty()) throw std::runtime_error("no whole frame of the start screen");
  const std::multimap<std::size_t, double> logged = LoggedFrames(visu.Log());
  std::vector<double> times;
  for (double size : sizes) {
    const auto range = logged.equal_range(std::size_t(size));
    for (auto it = range.first; it != range.second; ++it) times.push_back(it->second * 1e-6);
  }
  if (times.empty()) throw std::runtime_error("the web process logged none of its whole frames");
  WebFrame frame;
  frame.bytes = Bench::Median(sizes);
  frame.seconds = Bench::Median(times);
  frame.width = visu.Width();
  frame.height = visu.Height();
  return frame;
}

// ------------------------------------------------------------ the panel

using Bench::OnGuiThread;

// The plant on the panel, in this process: its start screen's frame drawn
// whole, kFrames times; the median.
double PanelStartScreenSeconds(const std::string& dir) {
  ::setenv("KAVENO_DEVICE_DIR", (dir + "device").c_str(), 1);
  ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
  Fixtures::MakeDemoPlant(dir + "panel-plant/");
  double seconds = 0;
  std::string error;
  std::thread driver([&] {
    try {
      const bool shown = WaitFor(60000, [] {
        ScreenManager* screens = ScreenManager::Instance();
        bool start = false;
        if (screens && CGUI::Instance())
          OnGuiThread([&] { start = screens->GetCurrentScreenId() == Fixtures::DemoPlantLayout::StartScreen; });
        return start;
      });
      if (!shown) throw std::runtime_error("the panel did not show the start screen");
      // Its values are in and drawn.
      std::this_thread::sleep_for(std::chrono::seconds(2));
      std::vector<double> frames;
      for (int i = 0; i < kFrames; ++i)
        OnGuiThread([&] {
          CGUI* root = CGUI::Instance();
          const auto start = Clock::now();
          root->InvalidateAll();
          root->Redraw();
          frames.push_back(Since(start));
        });
      seconds = Bench::Median(frames);
    } catch (const std::exception& e) {
      error = e.what();
    }
    Application::RequestQuit();
  });
  {
    Application application(
        {"kdx", "-project", dir + "panel-plant/", "-debug", "Info", "-dbglogpath", dir + "panel-plant.log"}, nullptr,
        1);
    application.Run();
  }
  driver.join();
  ::unsetenv("KAVENO_DEVICE_DIR");
  if (!error.empty()) throw std::runtime_error(error);
  return seconds;
}

// ------------------------------------------------------------ the click

struct ClickLayout {
  Box a{200, 200, 360, 260}, b{400, 200, 560, 260};
  // The value the PLC changes in every cycle.
  Box tick{200, 300, 360, 350};
  // The value the benchmark sets in the PLC, for the browser to show.
  Box shown{400, 300, 560, 350};
  // The value the buttons write, for the panel to show.
  Box target{200, 380, 360, 430};
};

void WriteClickProject(const std::string& folder, const std::string& record, const std::string& control,
                       std::uint16_t port, const ClickLayout& layout) {
  Fixtures::ProjectWriter writer("visubench");
  Fixtures::Communication comm;
  comm.name = "PLC1";
  comm.extraLines = {"UpdateCycle=" + std::to_string(kUpdateCycleMs),
                     "RecordFile=" + record,
                     "ControlFile=" + control,
                     "Value.Target=0",
                     "Value.Shown=0",
                     "Sawtooth.Tick=0,60000,60"};
  writer.AddCommunication(comm);
  // The alarm history's "full" flag, which every runtime asks for.
  Fixtures::TagSpec historyFull;
  historyFull.code = Fixtures::CodeSysBool;
  historyFull.functionId = 130;
  writer.AddTag(historyFull);
  Fixtures::TagSpec shared = Fixtures::SpecOf(Fixtures::CodeUInt16);
  shared.options = 0x04;
  const std::uint32_t target = writer.AddCommTag(0, "Target", shared);
  const std::uint32_t tick = writer.AddCommTag(0, "Tick", shared);
  const std::uint32_t shown = writer.AddCommTag(0, "Shown", shared);
  struct Fixtures::TextStyleRecord style;
  style.backgroundColor = 0xFF808080u;
  style.fontSize = 20;
  const auto look = style.Bytes();
  const Fixtures::Bytes bytes(look.begin(), look.end());
  Fixtures::ScreenSpec screen;
  screen.kind = 5;
  screen.name = "Click";
  screen.items.push_back(
      Fixtures::ItemAt(1002, 1, layout.a, Fixtures::ValueButtonRecord(target, 2, 0, 42, 0), {bytes, bytes}));
  screen.items.push_back(
      Fixtures::ItemAt(1002, 2, layout.b, Fixtures::ValueButtonRecord(target, 2, 0, 43, 0), {bytes, bytes}));
  const Fixtures::Bytes field = Bench::PanelStyle(0xFFFFFF);
  screen.items.push_back(
      Fixtures::ItemAt(1004, 3, layout.tick, Fixtures::ValueFieldRecord(tick, 0, 0), 0, {field, field, field}));
  screen.items.push_back(
      Fixtures::ItemAt(1004, 4, layout.shown, Fixtures::ValueFieldRecord(shown, 0, 0), 0, {field, field, field}));
  screen.items.push_back(
      Fixtures::ItemAt(1004, 5, layout.target, Fixtures::ValueFieldRecord(target, 0, 0), 0, {field, field, field}));
  writer.AddScreenFile(1, "Click_1.kvs", Fixtures::BuildScreenFile(screen), 0, 0);
  writer.SetStartScreen(1);
  Fixtures::WebServerSpec web;
  web.port = port;
  writer.SetWebServer(web);
  writer.SetWebVisualisation(true);
  writer.AddVisualisation(Fixtures::VisuRecord{"Main", "Local", "/line1", {}});
  writer.WriteTo(folder);
}

// Waits until the PLC's record of the address took no write for a while (at
// most 10 s); the number of writes.
std::size_t QuietWrites(const std::string& record, const std::string& address, Visualisation& visu) {
  std::size_t count = Writes(record, address).size();
  auto changed = Clock::now();
  const auto end = changed + std::chrono::seconds(10);
  while (Clock::now() < end && Clock::now() - changed < std::chrono::milliseconds(400)) {
    visu.Drain();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const std::size_t now = Writes(record, address).size();
    if (now != count) {
      count = now;
      changed = Clock::now();
    }
  }
  return count;
}

// The PLC's control file, replaced whole so that the PLC never reads half of
// it.
void SetControl(const std::string& path, const std::string& text) {
  if (!KPN::Utility::WriteFileReplacing(path, [&](std::ostream& out) { return bool(out << text); }))
    throw std::runtime_error("cannot write " + path);
}

// A PLC change to the changed pixels of the browser's picture: headless
// Chromium runs the shipped client on the same visualisation; a watcher in
// the page notes, at every animation frame, when the canvas pixels of the
// value's field change. Each change of the value is written into the PLC's
// control file, which the PLC reads once per cycle. The median of the
// delays; empty when no browser is installed.
std::vector<double> BrowserDelays(std::uint16_t port, const std::string& control, const ClickLayout& layout,
                                  Visualisation& visu, const std::string& dir) {
  std::vector<double> delays;
  if (Fixtures::HeadlessChromium::Program().empty()) return delays;
  Fixtures::HeadlessChromium page("http://127.0.0.1:" + std::to_string(port) + "/line1/", 800, 480, dir + "/chromium");
  if (!page.Ok()) throw std::runtime_error("headless Chromium did not open the visualisation");
  double left = 0, top = 0, width = 0, height = 0;
  if (!page.CanvasBox(left, top, width, height)) throw std::runtime_error("the page shows no canvas");
  const Box& b = layout.shown;
  std::string done;
  const std::string watcher =
      "(function () { var g = document.getElementById('screen').getContext('2d'); window.changedAt = 0;"
      " var last = null; function look() { var d = g.getImageData(" +
      std::to_string(b.left + 4) + ", " + std::to_string(b.top + 4) + ", " + std::to_string(b.right - b.left - 8) +
      ", " + std::to_string(b.bottom - b.top - 8) +
      ").data, h = 0; for (var i = 0; i < d.length; i += 4) h = (h * 31 + d[i] + 7 * d[i + 1] + 13 * d[i + 2]) | 0;"
      " if (last !== null && h !== last) window.changedAt = Date.now(); last = h; requestAnimationFrame(look); }"
      " look(); return 'true'; })()";
  if (!page.Evaluate(watcher, done)) throw std::runtime_error("the page took no watcher");
  const auto changedAt = [&]() -> double {
    std::string at;
    return page.Evaluate("JSON.stringify(window.changedAt)", at) ? std::strtod(at.c_str(), nullptr) : 0;
  };
  const auto now = [] {
    return double(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count());
  };
  for (int i = 1; i <= kBrowserChanges + 2; ++i) {
    // The field shows the value before: nothing changes any more.
    visu.Drain();
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    const double before = changedAt();
    const double written = now();
    SetControl(control, "Shown=" + std::to_string(100 * i) + "\n");
    double at = 0;
    if (!WaitFor(10000, [&] {
          visu.Drain();
          at = changedAt();
          return at > before && at >= written;
        }))
      throw std::runtime_error("the browser's picture did not change with the PLC's value");
    // The first changes bring the page's fonts and images.
    if (i > 2) delays.push_back((at - written) / 1000.0);
  }
  return delays;
}

// What the browser's clicks took, and the baselines measured beside them.
struct ClickFigures {
  double click = 0, pacing = 0, cycle = 0;
};

// Touches on the panel's window (on the display of the runtime serving the
// click project): each button pressed and released as a finger does, by
// turns, from the release to the PLC's record of the write; the first two
// (the panel's first drawings) are not counted.
std::vector<double> TouchWrites(const Fixtures::VirtualDisplay& display, const std::string& record,
                                const ClickLayout& layout) {
  Display* x = XOpenDisplay(display.Name().c_str());
  if (!x) throw std::runtime_error("no connection to the panel's display");
  std::vector<double> touches;
  // Counted as the browser's clicks on the panel are after them, so that
  // the last touch leaves the value the browser's first click changes.
  for (int i = 1; i <= kClicks + 2; ++i) {
    const Box& button = i % 2 == 0 ? layout.a : layout.b;
    // Every write of the touch before is in the record.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const std::size_t before = Writes(record, "Target").size();
    XTestFakeMotionEvent(x, -1, button.X(), button.Y(), 0);
    XTestFakeButtonEvent(x, 1, True, 0);
    XFlush(x);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    XTestFakeButtonEvent(x, 1, False, 0);
    XFlush(x);
    const auto released = Clock::now();
    if (!WaitFor(10000, [&] { return Writes(record, "Target").size() > before; })) {
      XCloseDisplay(x);
      throw std::runtime_error("touch " + std::to_string(i) + " reached no PLC\n" + Bench::Process::Read(record));
    }
    if (i > 2) touches.push_back(Since(released));
  }
  XCloseDisplay(x);
  return touches;
}

// A browser click to the changed pixels on the panel: kdx -webdaemon with
// its window on a private display serves the same visualisation to
// headless Chromium running the shipped client; each click on a button
// writes another value, which the panel's field of it shows. The pixels of
// that field are taken from the display until they change. The delays;
// empty when no browser or no virtual display is installed.
std::vector<double> PanelClickDelays(const std::string& dir, std::vector<double>& touches) {
  std::vector<double> delays;
  if (!Fixtures::VirtualDisplay::Available()) return delays;
  Fixtures::VirtualDisplay display;
  if (!display.Ok()) throw std::runtime_error("no virtual display for the panel");
  const std::string project = dir + "panel-click/", record = dir + "panel-plc-record.txt",
                    control = dir + "panel-plc-control.txt";
  const std::uint16_t port = Fixtures::FreeTcpPort();
  const ClickLayout layout;
  SetControl(control, "");
  WriteClickProject(project, record, control, port, layout);
  Bench::Process kdx(
      KDX_PATH, {"-project", project, "-debug", "Info", "-dbglogpath", dir + "panel-click.log", "-webdaemon"},
      {"DISPLAY=" + display.Name(), "KAVENO_DEVICE_DIR=" + dir + "panel-device"}, dir + "panel-click.out");
  const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/line1/";
  if (!WaitFor(60000, [&] { return Fixtures::Curl({url + "index.html"}).status == 200 || !kdx.Running(); }) ||
      !kdx.Running())
    throw std::runtime_error("kdx with its window serves no page\n" + kdx.Output() +
                             Bench::Process::Read(dir + "panel-click.log"));
  // The touches first, with no browser connected.
  touches = TouchWrites(display, record, layout);
  if (Fixtures::HeadlessChromium::Program().empty()) return delays;
  Fixtures::HeadlessChromium page(url, 800, 480, dir + "panel-chromium");
  double left = 0, top = 0, width = 0, height = 0;
  if (!page.Ok() || !page.CanvasBox(left, top, width, height))
    throw std::runtime_error("headless Chromium did not open the visualisation");
  const Box& t = layout.target;
  const auto field = [&] {
    return display.Capture(t.left + 4, t.top + 4, t.right - t.left - 8, t.bottom - t.top - 8).rgba;
  };
  // The browser's page takes its fonts and images first.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  for (int i = 1; i <= kBrowserChanges + 2; ++i) {
    const Box& button = i % 2 == 0 ? layout.a : layout.b;
    // The field shows the value before: nothing changes any more.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    const std::vector<std::uint8_t> before = field();
    const auto clicked = Clock::now();
    if (!page.Click(int(left + button.X() * width / 800), int(top + button.Y() * height / 480), 0))
      throw std::runtime_error("the browser took no click");
    if (!WaitFor(10000, [&] { return field() != before; }))
      throw std::runtime_error("the panel's picture did not change with the browser's click\n" +
                               Bench::Process::Read(dir + "panel-click.log"));
    // The first ones bring the panel's and the page's first drawings.
    if (i > 2) delays.push_back(Since(clicked));
  }
  return delays;
}

ClickFigures Clicks(const std::string& dir) {
  const std::string project = dir + "click/", record = dir + "plc-record.txt", control = dir + "plc-control.txt";
  const std::uint16_t port = Fixtures::FreeTcpPort();
  const ClickLayout layout;
  SetControl(control, "");
  WriteClickProject(project, record, control, port, layout);
  Visualisation visu(project, "/line1", port, dir + "click.log");
  // The PLC's cycle: each one changes the value shown, and each change is
  // a frame of its own, as the cycle is longer than the frame interval
  // (a frame may wait for the process's next pass, so the mean).
  visu.Packets(1000);
  const double cycle = MeanInterval(visu.Packets(3000));
  // The frame pacing: redraws asked for every 5 ms.
  auto asked = Clock::now();
  const double pacing = MedianInterval(visu.Packets(2000, [&] {
    if (Clock::now() - asked < std::chrono::milliseconds(5)) return;
    asked = Clock::now();
    visu.Browser().SendBinary(Redraw(0, 0, 16, 16));
  }));
  visu.Packets(500);

  std::vector<double> clicks;
  int wrong = 0;
  for (int i = 0; i < kClicks; ++i) {
    const Box& button = i % 2 == 0 ? layout.a : layout.b;
    const long value = i % 2 == 0 ? 42 : 43;
    // Every write of the click before goes before this one is counted.
    const std::size_t before = QuietWrites(record, "Target", visu);
    visu.Browser().SendBinary(Pointer(11, button.X(), button.Y()));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    visu.Drain();
    visu.Browser().SendBinary(Pointer(12, button.X(), button.Y()));
    const auto released = Clock::now();
    if (!WaitFor(10000, [&] { return Writes(record, "Target").size() > before; }))
      throw std::runtime_error("click " + std::to_string(i) + " reached no PLC\n" + Bench::Process::Read(record));
    clicks.push_back(Since(released));
    QuietWrites(record, "Target", visu);
    const std::vector<long> writes = Writes(record, "Target");
    for (std::size_t w = before; w < writes.size(); ++w)
      if (writes[w] != value) {
        ++wrong;
        break;
      }
  }
  const double ours = Bench::Median(clicks), baseline = pacing + cycle;
  const std::vector<double> delays = BrowserDelays(port, control, layout, visu, dir);
  if (!delays.empty()) {
    const double shown = Bench::Median(delays);
    Line("web visualisation PLC change to the changed pixels of headless Chromium's picture, median of " +
             std::to_string(delays.size()) + ", vs one frame pacing interval plus one PLC cycle, both measured",
         shown / baseline, Bench::Duration(shown), Bench::Duration(baseline), 1.5);
  }
  std::cout << "web visualisation frame pacing interval: " << Bench::Number(pacing * 1000) << " ms" << std::endl;
  std::cout << "web visualisation PLC cycle (set " << kUpdateCycleMs << " ms): " << Bench::Number(cycle * 1000) << " ms"
            << std::endl;
  std::cout << "web visualisation clicks that wrote another value than their button's: " << wrong << " clicks"
            << std::endl;
  ClickFigures figures;
  figures.click = ours;
  figures.pacing = pacing;
  figures.cycle = cycle;
  return figures;
}

}  // namespace

int main() {
  Fixtures::TempDir dir;
  const Fixtures::VirtualDisplay display;
  if (!display.Ok()) {
    std::cerr << "visu bench: no virtual display could be started\n";
    return 1;
  }
  RunDisplay() = display.Name();
  ::setenv("DISPLAY", display.Name().c_str(), 1);
  try {
    const ClickFigures clicks = Clicks(dir.Path());
    const double baseline = clicks.pacing + clicks.cycle;
    std::vector<double> touches;
    const std::vector<double> onPanel = PanelClickDelays(dir.Path(), touches);
    if (!touches.empty()) {
      // A click may wait for the web process's frame pacing, which a
      // touch never meets: one pacing interval is added to the touch.
      const double touch = Bench::Median(touches), floor = touch + clicks.pacing;
      Line("web visualisation click released to the PLC's write, median of " + std::to_string(kClicks) +
               ", vs a touch's write on the panel plus one frame pacing interval, both measured",
           clicks.click / floor, Bench::Duration(clicks.click), Bench::Duration(floor), 3);
      std::cout << "web visualisation click released to the PLC's write over a touch's write alone: "
                << Bench::Number(clicks.click / touch) << " times" << std::endl;
      std::cout << "panel touch released to the PLC's write: " << Bench::Number(touch * 1000) << " ms" << std::endl;
    }
    if (!onPanel.empty()) {
      const double shown = Bench::Median(onPanel);
      Line(
          "web visualisation browser click to the changed pixels on the panel's window of the same runtime, "
          "median of " +
              std::to_string(onPanel.size()) + ", vs one frame pacing interval plus one PLC cycle, both measured",
          shown / baseline, Bench::Duration(shown), Bench::Duration(baseline), 1.5);
    }
    const WebFrame web = WebStartScreen(dir.Path());
    const double panel = PanelStartScreenSeconds(dir.Path());
    const double pixels = 4.0 * web.width * web.height;
    Line("web visualisation draw-data of the demo plant's start screen per frame vs the panel's frame of it (" +
             std::to_string(web.width) + " x " + std::to_string(web.height) + " pixels of 4 bytes)",
         web.bytes / pixels, Kilobytes(web.bytes), Kilobytes(pixels));
    Line(
        "web visualisation drawing and encoding of the demo plant's start screen per frame vs the panel "
        "drawing its frame",
        web.seconds / panel, Bench::Duration(web.seconds), Bench::Duration(panel));
  } catch (const std::exception& e) {
    std::cerr << "visu bench: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
