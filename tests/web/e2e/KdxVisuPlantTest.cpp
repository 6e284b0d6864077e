// The demo plant operated from headless Chromium running the shipped client
// beside the panel's own window, on one serving runtime (kdx -webdaemon
// with its window, or the plant's start mode): a click on "Pump" in the
// browser starts the pump on the simulated PLC, and both pictures show the
// tank filling; a click on the panel shows in the browser; a setpoint typed
// on the browser's keyboard and a recipe loaded by the browser's key reach
// the PLC through the runtime (the web process opens no recipe file);
// special function 0x1800 closes every browser with 4006; a language key
// in the browser changes the browser's texts and the daemon passes the
// process's {16,0,0,0} on.
#include "KdxOnDemoPlant.h"

#include "tests/fixtures/Curl.h"
#include "tests/fixtures/DemoPlant.h"
#include "tests/fixtures/FreePort.h"
#include "tests/fixtures/HeadlessChromium.h"
#include "tests/fixtures/PanelItems.h"
#include "tests/fixtures/ScreenWriter.h"
#include "tests/fixtures/StyleRecords.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <iostream>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

namespace {

using AppTest::LiquidTop;
using AppTest::Near;
using Fixtures::Box;
using Fixtures::HeadlessChromium;
using L = Fixtures::DemoPlantLayout;
using Picture = Fixtures::VirtualDisplay::Picture;

const std::uint32_t kWhite = 0xFFFFFF, kTitleBar = 0x23415F;

// One browser on the visualisation: where its canvas lies on the page.
struct Page {
  std::unique_ptr<HeadlessChromium> chromium;
  double left = 0, top = 0, width = L::kWidth, height = L::kHeight;
};

// The paths of the files the process holds open that contain the text.
std::set<std::string> OpenFiles(pid_t pid, const std::string& text) {
  std::set<std::string> found;
  const std::string dir = "/proc/" + std::to_string(pid) + "/fd";
  DIR* fds = opendir(dir.c_str());
  if (!fds) return found;
  while (dirent* e = readdir(fds)) {
    char target[512];
    const ssize_t n = readlink((dir + "/" + e->d_name).c_str(), target, sizeof target - 1);
    if (n <= 0) continue;
    const std::string path(target, std::size_t(n));
    if (path.find(text) != std::string::npos) found.insert(path);
  }
  closedir(fds);
  return found;
}

// Watches the files a process opens, as often as it can, until stopped.
class OpenFileWatch {
 public:
  OpenFileWatch(pid_t pid, const std::string& text)
      : m_thread([this, pid, text] {
          while (!m_stop) {
            const std::set<std::string> now = OpenFiles(pid, text);
            std::lock_guard<std::mutex> lock(m_mutex);
            m_seen.insert(now.begin(), now.end());
          }
        }) {}
  ~OpenFileWatch() { Stop(); }
  std::set<std::string> Stop() {
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_seen;
  }

 private:
  std::atomic<bool> m_stop{false};
  std::mutex m_mutex;
  std::set<std::string> m_seen;
  std::thread m_thread;
};

class KdxVisuPlantBase : public AppTest::KdxOnDisplay {
 protected:
  explicit KdxVisuPlantBase(const std::string& prefix) : AppTest::KdxOnDisplay(prefix) {}

  void SetUp() override {
    if (HeadlessChromium::Program().empty())
      GTEST_SKIP() << "no chromium-headless-shell (scripts/install-deps installs it)";
    AppTest::KdxOnDisplay::SetUp();
  }

  // kdx with its window serving the browsers; waits for the panel's first
  // screen and the page.
  void StartServing(const std::vector<std::string>& arguments) {
    Start(arguments);
    ASSERT_TRUE(WaitForFirstScreen()) << process->Stderr() << Log();
    ASSERT_TRUE(AppTest::WaitFor(60000, [&] {
      return Fixtures::Curl({Url() + "index.html"}).status == 200 || !process->IsRunning();
    })) << Log();
    ASSERT_TRUE(process->IsRunning()) << process->Stderr() << Log();
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port) + "/"; }

  void Open(Page& page, const std::string& name) {
    page.chromium.reset(new HeadlessChromium(Url(), L::kWidth, L::kHeight + 60, work + "/chromium-" + name));
    ASSERT_TRUE(page.chromium->Ok()) << Log();
    ASSERT_TRUE(page.chromium->CanvasBox(page.left, page.top, page.width, page.height)) << Log();
    // The first picture is there, and with it the page's final layout.
    ASSERT_TRUE(BrowserWatch(page, "first-" + name, 30000, [](const Picture& p) {
      return p.At(20, 20) != 0 && p.At(L::kWidth - 20, L::kHeight - 20) != 0;
    })) << Log();
  }
  // A tap on the canvas at the panel position (x, y).
  void Tap(Page& page, int x, int y) const {
    ASSERT_TRUE(page.chromium->CanvasBox(page.left, page.top, page.width, page.height));
    ASSERT_TRUE(page.chromium->Click(int(page.left + x * page.width / L::kWidth),
                                     int(page.top + y * page.height / L::kHeight)));
  }
  void Tap(Page& page, const Box& b) const { Tap(page, b.X(), b.Y()); }

  // The canvas as a picture of the panel's size.
  static bool Canvas(Page& page, Picture& out) {
    HeadlessChromium::Picture shot;
    // Where the canvas lies now: the page may have moved it.
    if (!page.chromium->CanvasBox(page.left, page.top, page.width, page.height, 1000) ||
        !page.chromium->Screenshot(shot))
      return false;
    out = Picture();
    out.width = L::kWidth;
    out.height = L::kHeight;
    out.rgba.assign(std::size_t(out.width) * std::size_t(out.height) * 4, 0xFF);
    for (int y = 0; y < out.height; ++y)
      for (int x = 0; x < out.width; ++x) {
        const std::uint32_t c = shot.At(int(page.left + (x + 0.5) * page.width / L::kWidth),
                                        int(page.top + (y + 0.5) * page.height / L::kHeight));
        std::uint8_t* p = &out.rgba[(std::size_t(y) * std::size_t(out.width) + std::size_t(x)) * 4];
        p[0] = std::uint8_t(c >> 16), p[1] = std::uint8_t(c >> 8), p[2] = std::uint8_t(c);
      }
    return true;
  }
  // Pictures of the browser's canvas until the check holds; on a time-out
  // the last one is kept.
  bool BrowserWatch(Page& page, const std::string& name, int timeoutMs,
                    const std::function<bool(const Picture&)>& check) const {
    Picture last;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs) * AppTest::kWaitScale;
    do {
      if (Canvas(page, last) && check(last)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < end);
    const std::string path = ::testing::TempDir() + "KdxVisuPlant-browser-" + name + ".png";
    if (Fixtures::SavePng(last, path)) ADD_FAILURE() << "screenshot kept: " << path;
    return false;
  }
  // Keeps both pictures of the moment, to be looked at.
  void KeepPictures(Page& page, const std::string& name) const {
    const std::string browser = ::testing::TempDir() + "KdxVisuPlant-" + name + "-browser.png";
    const std::string panel = ::testing::TempDir() + "KdxVisuPlant-" + name + "-panel.png";
    Picture canvas;
    if (Canvas(page, canvas) && Fixtures::SavePng(canvas, browser)) std::cout << "browser picture: " << browser << "\n";
    if (Fixtures::SavePng(display->Capture(0, 0, L::kWidth, L::kHeight), panel))
      std::cout << "panel picture: " << panel << "\n";
  }
  // The web process the runtime started for a browser.
  pid_t WebProcess() const {
    pid_t web = -1;
    AppTest::WaitFor(20000, [&] {
      const std::vector<pid_t> children = AppTest::ChildrenOf(process->Pid());
      if (!children.empty()) web = children.front();
      return web > 0;
    });
    return web;
  }

  const std::uint16_t port = Fixtures::FreeTcpPort();
};

class KdxVisuPlant : public KdxVisuPlantBase {
 protected:
  KdxVisuPlant() : KdxVisuPlantBase("KdxVisuPlant") {}

  void WriteProject() override {
    // The plant fills in about ten seconds and empties fast.
    Fixtures::DemoPlantOptions options;
    options.fillRate = 10;
    options.drainRate = 20;
    options.temperatureLag = 1;
    options.updateCycle = 20;
    options.commLines = {"ControlFile=" + plc.controlFile, "RecordFile=" + plc.recordFile};
    options.web = true;
    options.webPort = port;
    Fixtures::MakeDemoPlant(project, options);
  }
  // The browser shows the screen's button of the navigation bar selected.
  bool BrowserShows(Page& page, std::uint16_t screen, const std::string& name) {
    return BrowserWatch(page, "selected-" + name, 20000, [&](const Picture& p) {
      const Box b = L::NavigationButton(screen);
      return Near(p.At(b.left + 8, b.top + 8), 0x7FA7CF);
    });
  }
  bool PanelShows(std::uint16_t screen, const std::string& name) {
    return Watch("selected-" + name, 20000, [&](const Picture& p) {
      const Box b = L::NavigationButton(screen);
      return Near(p.At(b.left + 8, b.top + 8), 0x7FA7CF);
    });
  }
  // How often the runtime wrote the address to the PLC.
  int PlcWritesOf(const std::string& address) const {
    std::istringstream record(plc.Record());
    const std::string prefix = "write " + address + "=";
    int count = 0;
    for (std::string line; std::getline(record, line);) count += line.compare(0, prefix.size(), prefix) == 0 ? 1 : 0;
    return count;
  }
  // The tank's level rises over several pictures, to near the top.
  static std::function<bool(const Picture&)> Rising() {
    auto last = std::make_shared<int>(L::kTank.bottom);
    auto rises = std::make_shared<int>(0);
    return [last, rises](const Picture& p) {
      const int top = LiquidTop(p);
      if (top < *last - 5) ++*rises, *last = top;
      return *rises >= 3 && top < L::kTank.top + 100;
    };
  }
};

}  // namespace

TEST_F(KdxVisuPlant, ThePanelAndABrowserOperateOneRuntimeEachSeeingTheOthersClick) {
  StartServing({"-webdaemon"});
  Page page;
  Open(page, "one");
  ASSERT_TRUE(BrowserWatch(page, "start", 30000, [](const Picture& p) { return Near(p.At(20, 20), kTitleBar, 8); }))
      << Log();
  // Both show the process screen, each through its own navigation bar.
  Tap(page, L::NavigationButton(L::ProcessScreen));
  ASSERT_TRUE(BrowserShows(page, L::ProcessScreen, "Process")) << Log();
  Click(L::NavigationButton(L::ProcessScreen));
  ASSERT_TRUE(PanelShows(L::ProcessScreen, "Process")) << Log();
  // The tank has emptied; the pump stands.
  ASSERT_TRUE(Watch("tank-empty", 20000, [](const Picture& p) { return LiquidTop(p) > L::kTank.bottom - 10; }));

  // "Pump" in the browser: the PLC's pump runs, the panel's indicator
  // turns green, and both pictures show the level rising.
  Tap(page, L::kPump);
  EXPECT_TRUE(PlcGets("Pump", 1)) << plc.Record() << Log();
  EXPECT_TRUE(Watch("pump-on", 20000, [](const Picture& p) {
    return Near(p.At(L::kPumpState.left + 6, L::kPumpState.Y()), L::kPumpOn, 12);
  }));
  const auto panelRising = Rising();
  const auto browserRising = Rising();
  bool panelRose = false, browserRose = false;
  AppTest::WaitFor(30000, [&] {
    Picture canvas;
    if (!panelRose) panelRose = panelRising(display->Capture(0, 0, L::kWidth, L::kHeight));
    if (!browserRose && Canvas(page, canvas)) browserRose = browserRising(canvas);
    return panelRose && browserRose;
  });
  EXPECT_TRUE(panelRose);
  EXPECT_TRUE(browserRose);
  KeepPictures(page, "pump-on");
  // One click, one PLC write, as a click on the panel gives.
  EXPECT_EQ(PlcWritesOf("Pump"), 1) << plc.Record();

  // "Valve" on the panel: the browser shows it open.
  Click(L::kValve);
  EXPECT_TRUE(PlcGets("Valve", 1)) << plc.Record() << Log();
  EXPECT_TRUE(BrowserWatch(page, "valve-open", 20000, [](const Picture& p) {
    return Near(p.At(L::kValveState.left + 6, L::kValveState.Y()), L::kPumpOn, 12);
  }));
  KeepPictures(page, "valve-open");
  EXPECT_EQ(PlcWritesOf("Valve"), 1) << plc.Record();
}

TEST_F(KdxVisuPlant, ASetpointTypedOnTheBrowsersKeyboardReachesThePlc) {
  // The plant's start mode: kdx -project alone opens the window and serves.
  StartServing({});
  Page page;
  Open(page, "keys");
  Tap(page, L::NavigationButton(L::ProcessScreen));
  ASSERT_TRUE(BrowserShows(page, L::ProcessScreen, "Process")) << Log();
  Tap(page, L::kSetpointField);
  // The numeric keyboard: its dark ground shows right of its 0 key, in a
  // run of 68 pixels that ends at the keyboard's right edge, 120 pixels
  // below its top.
  Box keyboard{};
  ASSERT_TRUE(BrowserWatch(page, "keyboard", 20000, [&](const Picture& p) {
    for (int y = 0; y < L::kHeight; ++y)
      for (int x = 0, run = 0; x < L::kWidth; ++x) {
        run = Near(p.At(x, y), L::kKeyboardGround, 10) ? run + 1 : 0;
        if (run >= 60 && !Near(p.At(x + 1, y), L::kKeyboardGround, 10)) {
          keyboard = {x + 1 - L::kKeyboardWidth, y - 120, x + 1, y - 120 + L::kKeyboardHeight};
          return true;
        }
      }
    return false;
  })) << Log();
  KeepPictures(page, "keyboard");
  const int w = L::kKeyboardWidth / 3, h = 30;
  // 5 is in the middle of the second row of digits; OK right of the bottom row.
  for (int i = 0; i < 2; ++i) Tap(page, keyboard.left + w + w / 2, keyboard.top + 2 * h + h / 2);
  Tap(page, keyboard.left + 3 * L::kKeyboardWidth / 4, keyboard.top + 5 * h + h / 2);
  EXPECT_TRUE(PlcGets("Setpoint", 55)) << plc.Record() << Log();
  KeepPictures(page, "setpoint");
}

TEST_F(KdxVisuPlant, ARecipeLoadedByTheBrowsersKeyGoesThroughTheRuntime) {
  StartServing({});
  Page page;
  Open(page, "recipe");
  Tap(page, L::NavigationButton(L::RecipeScreen));
  ASSERT_TRUE(BrowserShows(page, L::RecipeScreen, "Recipes")) << Log();
  const pid_t web = WebProcess();
  ASSERT_GT(web, 0);
  // The second product, Cheese (setpoint 65).
  Tap(page, 220, L::kRecipes.top + L::kRecipeRow + L::kRecipeRow / 2);
  Picture before;
  ASSERT_TRUE(BrowserWatch(page, "selected", 20000, [&](const Picture& p) {
    before = p;
    return Near(p.At(L::kRecipes.left + 4, L::kRecipes.top + L::kRecipeRow + L::kRecipeRow / 2), 0x000000, 30);
  })) << Log();
  OpenFileWatch watch(web, "Products");
  Tap(page, L::kLoad);
  EXPECT_TRUE(PlcGets("Setpoint", 65)) << plc.Record() << Log();
  EXPECT_TRUE(Logged(" loaded by the runtime: ")) << Log();
  const std::set<std::string> opened = watch.Stop();
  EXPECT_TRUE(opened.empty()) << *opened.begin();
  EXPECT_EQ(std::string::npos, Log().find("did not reach every tag")) << Log();
  // The browser's field shows the loaded setpoint (65 in place of 40).
  EXPECT_TRUE(BrowserWatch(page, "loaded", 20000, [&](const Picture& p) {
    int differ = 0;
    const Box& b = L::kRecipeSetpoint;
    for (int y = b.top; y < b.bottom; ++y)
      for (int x = b.left; x < b.right; ++x)
        if (!Near(p.At(x, y), before.At(x, y), 40)) ++differ;
    return differ > 20;
  }));
  KeepPictures(page, "recipe");
}

TEST_F(KdxVisuPlant, ALanguageKeyInTheBrowserChangesItsTextsAndTheDaemonPassesTheChangeOn) {
  StartServing({});
  Page page;
  Open(page, "language");
  ASSERT_TRUE(BrowserWatch(page, "start", 30000, [&](const Picture& p) {
    return Near(p.At(20, 20), kTitleBar, 8) && AppTest::DarkPixels(p, L::kEnglish) > 20;
  })) << Log();
  std::vector<std::pair<std::uint32_t, std::uint32_t>> received;
  std::vector<int> closes;
  ASSERT_TRUE(page.chromium->SocketLog(received, closes));
  const auto changes = [&] {
    return std::count(received.begin(), received.end(), std::make_pair(std::uint32_t(16), std::uint32_t(4)));
  };
  const auto before = changes();
  Tap(page, L::kGerman);
  EXPECT_TRUE(
      AppTest::WaitFor(20000, [&] { return page.chromium->SocketLog(received, closes) && changes() > before; }));
  // The language key asks for no rebuild of the screen shown: the next
  // screen comes in German, its title and the navigation bar.
  EXPECT_TRUE(Logged("Language 1 from " + project + "appl/lang/plant_01.xml")) << Log();
  std::vector<std::string> texts;
  page.chromium->DrawnTexts(texts);
  Tap(page, L::NavigationButton(L::ProcessScreen));
  std::set<std::string> drawn;
  const bool german = AppTest::WaitFor(20000, [&] {
    if (page.chromium->DrawnTexts(texts)) drawn.insert(texts.begin(), texts.end());
    return drawn.count("Prozess") && drawn.count("Sollwert") && drawn.count("Pumpe");
  });
  std::string seen;
  for (const std::string& t : drawn) seen += "\"" + t + "\" ";
  EXPECT_TRUE(german) << seen << Log();
  KeepPictures(page, "german");
}

namespace {

// A screen of one key on the panel that closes every browser (0x1800).
class KdxVisuDisconnect : public KdxVisuPlantBase {
 protected:
  KdxVisuDisconnect() : KdxVisuPlantBase("KdxVisuDisconnect") {}
  void WriteProject() override {
    Fixtures::ProjectWriter writer = plc.Project("visuclose", {});
    Fixtures::ScreenSpec screen;
    screen.kind = 5;
    screen.name = "Close";
    screen.right = L::kWidth, screen.bottom = L::kHeight;
    screen.items.push_back(
        Fixtures::KeyItem(1, key, 0x1800, 1, 1, 0, 0, {Fixtures::TextStyle(0x000000, 0x808080, 20, 0, 0, 0x05)}));
    writer.AddScreenFile(1, "Close_1.kvs", Fixtures::BuildScreenFile(screen), 0, 0);
    writer.SetStartScreen(1);
    writer.AddIdByte(0x1800, 0x01);
    Fixtures::WebServerSpec web;
    web.port = port;
    writer.SetWebServer(web);
    writer.SetWebVisualisation(true, true);
    writer.WriteTo(project);
  }
  const Box key{200, 200, 360, 260};
};

}  // namespace

TEST_F(KdxVisuDisconnect, SpecialFunction0x1800OnThePanelClosesEveryBrowserWith4006) {
  StartServing({});
  Page first, second;
  Open(first, "first");
  Open(second, "second");
  for (Page* page : {&first, &second})
    ASSERT_TRUE(BrowserWatch(*page, "key", 30000, [&](const Picture& p) {
      return Near(p.At(key.X(), key.top + 8), 0x808080, 8);
    })) << Log();
  Click(key);
  for (Page* page : {&first, &second}) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> received;
    std::vector<int> closes;
    EXPECT_TRUE(
        AppTest::WaitFor(20000, [&] { return page->chromium->SocketLog(received, closes) && !closes.empty(); }));
    std::string seen;
    page->chromium->Evaluate(
        "JSON.stringify([String(window.WebSocket), window.socketLog, document.getElementById('status').textContent])",
        seen);
    ASSERT_EQ(1u, closes.size()) << seen;
    EXPECT_EQ(4006, closes.front());
    std::string status;
    EXPECT_TRUE(page->chromium->Evaluate("document.getElementById('status').textContent", status));
    EXPECT_EQ("The panel closed the connection.", status);
  }
  // The runtime and its window go on.
  EXPECT_TRUE(process->IsRunning());
}
