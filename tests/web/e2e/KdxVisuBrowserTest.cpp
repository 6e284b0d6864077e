// The web visualisation in a real browser: headless Chromium opens the
// visualisation of a kdx daemon; its screenshot (taken over Chromium's
// remote debugging protocol) shows the start screen's rectangle in its
// colour, a mouse click sent through that protocol presses a button whose
// value the simulated PLC receives, and the touches of a two-finger gesture
// send the screen no move or release of its first finger.
#include "AppTestSupport.h"
#include "KdxPlc.h"
#include "KdxProcess.h"
#include "VisuClickScreen.h"

#include "tests/fixtures/Curl.h"
#include "tests/fixtures/DemoProject.h"
#include "tests/fixtures/DemoScreens.h"
#include "tests/fixtures/FreePort.h"
#include "tests/fixtures/HeadlessChromium.h"
#include "tests/fixtures/ProjectWriter.h"

#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <memory>
#include <thread>
#include <string>
#include <vector>

namespace {

using namespace AppTest;

std::string Browser() { return Fixtures::HeadlessChromium::Program(); }

class KdxVisuBrowser : public ::testing::Test, public KdxLogRun {
 protected:
  KdxVisuBrowser() : KdxLogRun("kdx-visu-browser") {}
  void TearDown() override {
    // The browser, and every process it started, ends first.
    chromium.reset();
    if (process) {
      process->Terminate();
      process->Wait();
    }
  }
  // The daemon on the project, its visualisation at "/".
  void StartDaemon(Fixtures::ProjectWriter writer) {
    Fixtures::WebServerSpec web;
    web.port = port;
    writer.SetWebServer(web);
    writer.SetWebVisualisation(true);
    writer.WriteTo(project);
    std::vector<std::string> env = this->env;
    env.push_back("SDL_VIDEODRIVER=offscreen");
    process.reset(new KdxProcess(
        {"-project", project, "-debug", "Test", "-dbglogpath", LogPath(), "-webdaemon", "-nogui"}, work, env));
    ASSERT_TRUE(WaitFor(60000, [&] {
      return Fixtures::Curl({Page() + "index.html"}).status == 200 || !process->IsRunning();
    })) << Output();
    ASSERT_TRUE(process->IsRunning()) << Output();
  }
  std::string Page() const { return "http://127.0.0.1:" + std::to_string(port) + "/"; }
  // Chromium on the page, and its remote debugging link to that page.
  void OpenPage(const std::string&) {
    chromium.reset(new Fixtures::HeadlessChromium(Page(), 800, 600, work + "/chromium"));
    ASSERT_TRUE(chromium->Ok());
  }
  // One command of the remote debugging protocol; false without its result.
  bool Call(const std::string& method, const std::string& params, rapidjson::Document& result) {
    std::string reply;
    if (!chromium->Call(method, params, reply)) return false;
    return !result.Parse(reply.c_str()).HasParseError() && result.HasMember("result");
  }
  // Waits until the page shows the colour at the point.
  bool Shows(int x, int y, std::uint32_t colour) {
    return WaitFor(60000, [&] {
      Fixtures::HeadlessChromium::Picture picture;
      if (!chromium->Screenshot(picture) || x >= picture.width || y >= picture.height) return false;
      const std::uint32_t shown = picture.At(x, y);
      return std::abs(int((shown >> 16) & 0xFF) - int((colour >> 16) & 0xFF)) <= 8 &&
             std::abs(int((shown >> 8) & 0xFF) - int((colour >> 8) & 0xFF)) <= 8 &&
             std::abs(int(shown & 0xFF) - int(colour & 0xFF)) <= 8;
    });
  }
  // The result value of an expression evaluated in the page; false
  // without one.
  bool Evaluate(const std::string& expression, rapidjson::Document& value) {
    std::string text;
    return chromium->Evaluate(expression, text) && !value.Parse(text.c_str()).HasParseError();
  }
  // Where the canvas lies on the page, once the page has it.
  bool CanvasOrigin(int& left, int& top) {
    rapidjson::Document rect;
    if (!WaitFor(30000, [&] {
          return Evaluate(
                     "document.readyState === 'complete' ?"
                     " JSON.stringify(document.getElementById('screen').getBoundingClientRect()) : 'null'",
                     rect) &&
                 rect.IsObject() && rect.HasMember("left");
        }))
      return false;
    left = int(rect["left"].GetDouble());
    top = int(rect["top"].GetDouble());
    return true;
  }
  const std::uint16_t port = Fixtures::FreeTcpPort();
  std::unique_ptr<Fixtures::HeadlessChromium> chromium;
};

TEST_F(KdxVisuBrowser, HeadlessChromiumShowsTheStartScreen) {
  const std::string browser = Browser();
  if (browser.empty()) GTEST_SKIP() << "no chromium-headless-shell (scripts/install-deps installs it)";
  StartDaemon(Fixtures::MakeDemoProject());
  OpenPage(browser);
  int left = 0, top = 0;
  ASSERT_TRUE(CanvasOrigin(left, top)) << Output();
  EXPECT_TRUE(Shows(left + 140, top + 100, Fixtures::DemoScreenColour(1))) << Output();
}

TEST_F(KdxVisuBrowser, AClickInChromiumPressesAButtonAndThePlcSeesItsValue) {
  const std::string browser = Browser();
  if (browser.empty()) GTEST_SKIP() << "no chromium-headless-shell (scripts/install-deps installs it)";
  AppTest::PlcFiles plc(work);
  const VisuTest::ClickScreen layout;
  StartDaemon(VisuTest::ClickProject(plc, layout));
  OpenPage(browser);
  // Where the canvas lies on the page, once the page has it.
  rapidjson::Document rect;
  ASSERT_TRUE(WaitFor(30000, [&] {
    rapidjson::Document box;
    if (!Call("Runtime.evaluate",
              "{\"expression\":\"document.readyState === 'complete' ? JSON.stringify(document.getElementById('screen')"
              ".getBoundingClientRect()) : 'null'\"}",
              box))
      return false;
    const auto& result = box["result"];
    return result.HasMember("result") && result["result"].HasMember("value") && result["result"]["value"].IsString() &&
           !rect.Parse(result["result"]["value"].GetString()).HasParseError() && rect.IsObject() &&
           rect.HasMember("left");
  })) << Output();
  const int x = int(rect["left"].GetDouble()) + layout.shared.X();
  const int y = int(rect["top"].GetDouble()) + layout.shared.Y();
  // The button is drawn: the web process serves the page.
  ASSERT_TRUE(Shows(x, y, 0x808080)) << Output();
  rapidjson::Document done;
  for (const char* type : {"mousePressed", "mouseReleased"}) {
    ASSERT_TRUE(Call("Input.dispatchMouseEvent",
                     std::string("{\"type\":\"") + type + "\",\"x\":" + std::to_string(x) +
                         ",\"y\":" + std::to_string(y) + ",\"button\":\"left\",\"buttons\":1,\"clickCount\":1}",
                     done));
    // A finger stays down a moment.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
  }
  EXPECT_TRUE(WaitFor(20000, [&] { return !VisuTest::WritesOf(plc, "Target").empty(); })) << plc.Record() << Output();
  for (long value : VisuTest::WritesOf(plc, "Target")) EXPECT_EQ(42, value) << plc.Record();
}

TEST_F(KdxVisuBrowser, LiftingTheFingersOfATwoFingerGesturePressesNothing) {
  const std::string browser = Browser();
  if (browser.empty()) GTEST_SKIP() << "no chromium-headless-shell (scripts/install-deps installs it)";
  StartDaemon(Fixtures::MakeDemoProject());
  OpenPage(browser);
  int left = 0, top = 0;
  ASSERT_TRUE(CanvasOrigin(left, top)) << Output();
  ASSERT_TRUE(Shows(left + 140, top + 100, Fixtures::DemoScreenColour(1))) << Output();
  // The codes of the messages the page sends from now on.
  rapidjson::Document ok;
  ASSERT_TRUE(
      Evaluate("(function () { var send = WebSocket.prototype.send; window.sentCodes = [];"
               " WebSocket.prototype.send = function (d) {"
               " if (d instanceof ArrayBuffer && d.byteLength >= 4)"
               " window.sentCodes.push(new DataView(d).getUint32(0, true));"
               " return send.call(this, d); }; return 'true'; })()",
               ok));
  rapidjson::Document done;
  ASSERT_TRUE(Call("Emulation.setTouchEmulationEnabled", "{\"enabled\":true,\"maxTouchPoints\":5}", done));
  const auto point = [&](int id, int x, int y) {
    return "{\"id\":" + std::to_string(id) + ",\"x\":" + std::to_string(left + x) +
           ",\"y\":" + std::to_string(top + y) + "}";
  };
  const auto touch = [&](const char* type, const std::string& points) {
    ASSERT_TRUE(Call("Input.dispatchTouchEvent",
                     std::string("{\"type\":\"") + type + "\",\"touchPoints\":[" + points + "]}", done));
  };
  const auto sent = [&] {
    rapidjson::Document codes;
    std::vector<int> list;
    if (Evaluate("JSON.stringify(window.sentCodes)", codes) && codes.IsArray())
      for (const auto& c : codes.GetArray()) list.push_back(c.GetInt());
    return list;
  };
  const auto count = [](const std::vector<int>& codes, int code) {
    return std::count(codes.begin(), codes.end(), code);
  };
  // One finger down, a second beside it, both move, both lift (the
  // protocol lifts no single point of several).
  touch("touchStart", point(1, 300, 200));
  touch("touchStart", point(1, 300, 200) + "," + point(2, 400, 200));
  touch("touchMove", point(1, 300, 240) + "," + point(2, 400, 240));
  touch("touchEnd", "");
  std::vector<int> codes = sent();
  EXPECT_EQ(1, count(codes, 11));
  EXPECT_GE(count(codes, 20), 1);
  // The gesture had the touch: neither the first finger's move nor its
  // lift reached the screen.
  EXPECT_EQ(0, count(codes, 10));
  EXPECT_EQ(0, count(codes, 12));
  // Every finger is up: the next touch operates the screen again.
  touch("touchStart", point(3, 300, 200));
  touch("touchEnd", "");
  codes = sent();
  EXPECT_EQ(2, count(codes, 11));
  EXPECT_EQ(1, count(codes, 12));
}

}  // namespace
