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
#include "tests/fixtures/ProjectWriter.h"
#include "tests/fixtures/WsClient.h"

#include <gtest/gtest.h>

#include <png.h>
#include <rapidjson/document.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <chrono>
#include <memory>
#include <thread>
#include <string>
#include <vector>

extern char** environ;

namespace {

using namespace AppTest;

std::string Browser() {
    // The program itself, not Debian's wrapper script, so that ending it ends
    // the browser.
    for (const char* path : {"/usr/lib/chromium/chromium-headless-shell", "/usr/bin/chromium-headless-shell",
                             "/usr/bin/chromium"})
        if (access(path, X_OK) == 0) return path;
    return std::string();
}

std::vector<std::uint8_t> Base64(const std::string& text) {
    static const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::vector<std::uint8_t> out;
    unsigned value = 0;
    int bits = 0;
    for (char c : text) {
        const std::string::size_type d = digits.find(c);
        if (d == std::string::npos) continue;
        value = (value << 6) | unsigned(d);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(std::uint8_t(value >> bits));
        }
    }
    return out;
}

// RGB of a PNG's pixels, row by row; empty when it cannot be read.
std::vector<std::uint8_t> DecodePng(const std::vector<std::uint8_t>& bytes, int& width, int& height) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return {};
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
    width = int(image.width);
    height = int(image.height);
    return pixels;
}

class KdxVisuBrowser : public ::testing::Test, public KdxLogRun {
protected:
    KdxVisuBrowser() : KdxLogRun("kdx-visu-browser") {}
    void TearDown() override {
        // The browser and every process it started are one process group.
        if (chromium > 0) {
            kill(-chromium, SIGKILL);
            waitpid(chromium, nullptr, 0);
        }
        if (process) {
            process->Terminate();
            process->Wait();
        }
    }
    void StartBrowser(const std::string& program, std::vector<std::string> args) {
        args.insert(args.begin(), program);
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(&a[0]);
        argv.push_back(nullptr);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, 0);
        const int error = posix_spawn(&chromium, program.c_str(), nullptr, &attributes, argv.data(), environ);
        posix_spawnattr_destroy(&attributes);
        ASSERT_EQ(0, error);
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
    void OpenPage(const std::string& program) {
        StartBrowser(program, {"--headless", "--no-sandbox", "--disable-gpu", "--disable-background-networking",
                               "--remote-debugging-port=" + std::to_string(debugPort), "--window-size=800,600",
                               "--user-data-dir=" + work + "/chromium", Page()});
        std::string target;
        ASSERT_TRUE(WaitFor(30000, [&] {
            const Fixtures::CurlReply list =
                Fixtures::Curl({"http://127.0.0.1:" + std::to_string(debugPort) + "/json/list"});
            rapidjson::Document doc;
            if (list.status != 200 || doc.Parse(list.body.c_str()).HasParseError() || !doc.IsArray()) return false;
            for (const auto& t : doc.GetArray())
                if (t.HasMember("type") && std::string(t["type"].GetString()) == "page" && t.HasMember("id"))
                    target = std::string("/devtools/page/") + t["id"].GetString();
            return !target.empty();
        }));
        devtools.reset(new Fixtures::WsClient(debugPort, "", false, target));
        ASSERT_TRUE(devtools->IsOpen());
    }
    // One command of the remote debugging protocol; false without its result.
    bool Call(const std::string& method, const std::string& params, rapidjson::Document& result) {
        const int id = ++lastId;
        devtools->SendText("{\"id\":" + std::to_string(id) + ",\"method\":\"" + method + "\",\"params\":" + params +
                           "}");
        std::vector<std::uint8_t> reply;
        while (devtools->Read(reply, 10000)) {
            const std::string text(reply.begin(), reply.end());
            if (result.Parse(text.c_str()).HasParseError() || !result.HasMember("id") || result["id"].GetInt() != id)
                continue;
            return result.HasMember("result");
        }
        return false;
    }
    // The page's pixels (RGB); empty when no screenshot came.
    std::vector<std::uint8_t> Screenshot(int& width, int& height) {
        rapidjson::Document doc;
        if (!Call("Page.captureScreenshot", "{}", doc) || !doc["result"].HasMember("data")) return {};
        return DecodePng(Base64(doc["result"]["data"].GetString()), width, height);
    }
    // Waits until the page shows the colour at the point.
    bool Shows(int x, int y, std::uint32_t colour) {
        return WaitFor(60000, [&] {
            int w = 0, h = 0;
            const std::vector<std::uint8_t> rgb = Screenshot(w, h);
            if (rgb.empty() || x >= w || y >= h) return false;
            const std::size_t at = (std::size_t(y) * std::size_t(w) + std::size_t(x)) * 3;
            return std::abs(int(rgb[at]) - int((colour >> 16) & 0xFF)) <= 8 &&
                   std::abs(int(rgb[at + 1]) - int((colour >> 8) & 0xFF)) <= 8 &&
                   std::abs(int(rgb[at + 2]) - int(colour & 0xFF)) <= 8;
        });
    }
    // The result value of an expression evaluated in the page; false
    // without one.
    bool Evaluate(const std::string& expression, rapidjson::Document& value) {
        rapidjson::Document reply;
        std::string escaped;
        for (char c : expression) {
            if (c == '"' || c == '\\') escaped += '\\';
            escaped += c;
        }
        if (!Call("Runtime.evaluate", "{\"expression\":\"" + escaped + "\",\"returnByValue\":true}", reply))
            return false;
        const auto& result = reply["result"];
        if (!result.HasMember("result") || !result["result"].HasMember("value") || !result["result"]["value"].IsString())
            return false;
        return !value.Parse(result["result"]["value"].GetString()).HasParseError();
    }
    // Where the canvas lies on the page, once the page has it.
    bool CanvasOrigin(int& left, int& top) {
        rapidjson::Document rect;
        if (!WaitFor(30000, [&] {
                return Evaluate("document.readyState === 'complete' ?"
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
    const std::uint16_t debugPort = Fixtures::FreeTcpPort();
    pid_t chromium = -1;
    std::unique_ptr<Fixtures::WsClient> devtools;
    int lastId = 0;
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
        return result.HasMember("result") && result["result"].HasMember("value") &&
               result["result"]["value"].IsString() &&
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
    EXPECT_TRUE(WaitFor(20000, [&] { return !VisuTest::WritesOf(plc, "Target").empty(); }))
        << plc.Record() << Output();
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
    ASSERT_TRUE(Evaluate("(function () { var send = WebSocket.prototype.send; window.sentCodes = [];"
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

} // namespace
