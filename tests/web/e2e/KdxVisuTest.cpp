// The web visualisation end to end: the real kdx as a daemon without a
// window on the demo project starts the real web process for a test client
// that speaks the browser's side of "control-protocol"; the client paints
// the draw-data packets into an image and finds the start screen's shapes
// in place; a click of the client presses a button whose value the
// simulated PLC sees; closing the client ends the web process.
#include "AppTestSupport.h"
#include "KdxPicture.h"
#include "KdxPlc.h"
#include "KdxProcess.h"
#include "VisuClickScreen.h"

#include "tests/fixtures/Curl.h"
#include "tests/fixtures/DemoProject.h"
#include "tests/fixtures/DemoScreens.h"
#include "tests/fixtures/FreePort.h"
#include "tests/fixtures/ProjectWriter.h"
#include "tests/fixtures/WsClient.h"
#include "utility/ByteOrder.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace AppTest;
using KPN::Utility::U16At;
using KPN::Utility::U32At;
typedef std::vector<std::uint8_t> Bytes;

// Paints what the browser paints of filled rectangles and ellipses, in the
// packets' colours and clips, into an RGB image; texts are kept with their
// boxes. As the shipped client does, it keeps a packet's colour and clip for
// the packets after it (the web process sends each only when it changes),
// and a new screen size resets the clip. It tests the packets; what the user
// sees is the shipped client's picture in Chromium (KdxVisuPictureTest).
class Painter {
 public:
  struct TextBox {
    int x, y, w, h;
    std::string text;
  };
  Painter() : m_pixels(800 * 480, 0) {}

  // False for a packet whose objects do not add up.
  bool Paint(const Bytes& p) {
    if (p.size() < 8 || U32At(p.data(), 0) != 3) return false;
    m_width = U16At(p.data(), 4);
    m_height = U16At(p.data(), 6);
    if (m_pixels.size() != std::size_t(m_width) * m_height) {
      m_pixels.assign(std::size_t(m_width) * m_height, 0);
      m_clip = {0, 0, m_width, m_height};
    }
    std::size_t at = 8;
    while (at + 4 <= p.size()) {
      const std::uint32_t type = U32At(p.data(), at);
      std::size_t size = 0;
      switch (type) {
        case 0:
        case 1:
          if (p[at + 14])
            Fill(U16At(p.data(), at + 4), U16At(p.data(), at + 6), U16At(p.data(), at + 8), U16At(p.data(), at + 10),
                 type == 1);
          size = 20;
          break;
        case 2: size = ((10 + U16At(p.data(), at + 8) - 1) | 3) + 1; break;
        case 3: size = 32; break;
        case 4:
          m_clip = {U16At(p.data(), at + 4), U16At(p.data(), at + 6), U16At(p.data(), at + 8),
                    U16At(p.data(), at + 10)};
          size = 12;
          break;
        case 5: size = 16; break;
        case 6:
        case 9:
        case 10: size = 8 + 8 * std::size_t(U16At(p.data(), at + 6)); break;
        case 11: size = 12 + 8 * std::size_t(U16At(p.data(), at + 6)); break;
        case 7: size = 12; break;
        case 8:
          m_colour = (std::uint32_t(p[at + 6]) << 16) | (std::uint32_t(p[at + 5]) << 8) | p[at + 4];
          size = 8;
          break;
        case 14: size = 32; break;
        case 15: size = 16; break;
        case 16: {
          const std::size_t n = U16At(p.data(), at + 16);
          texts.push_back({U16At(p.data(), at + 4), U16At(p.data(), at + 6), U16At(p.data(), at + 8),
                           U16At(p.data(), at + 10),
                           std::string(p.begin() + long(at + 18), p.begin() + long(at + 18 + n))});
          size = ((18 + n - 1) | 3) + 1;
          break;
        }
        default: return false;
      }
      at += size;
    }
    return at == p.size();
  }
  std::uint32_t At(int x, int y) const { return m_pixels[std::size_t(y) * m_width + std::size_t(x)]; }
  int Width() const { return m_width; }
  int Height() const { return m_height; }
  std::vector<TextBox> texts;

 private:
  void Fill(int x, int y, int w, int h, bool ellipse) {
    for (int j = std::max(y, m_clip[1]); j < std::min(y + h, m_clip[1] + m_clip[3]) && j < m_height; ++j)
      for (int i = std::max(x, m_clip[0]); i < std::min(x + w, m_clip[0] + m_clip[2]) && i < m_width; ++i) {
        if (ellipse) {
          const double dx = (i + 0.5 - x - w / 2.0) / (w / 2.0), dy = (j + 0.5 - y - h / 2.0) / (h / 2.0);
          if (dx * dx + dy * dy > 1) continue;
        }
        m_pixels[std::size_t(j) * m_width + std::size_t(i)] = m_colour;
      }
  }
  int m_width = 800, m_height = 480;
  std::uint32_t m_colour = 0;
  std::vector<int> m_clip = {0, 0, 800, 480};
  std::vector<std::uint32_t> m_pixels;
};

bool Close(std::uint32_t a, std::uint32_t b) {
  for (int shift = 0; shift < 24; shift += 8)
    if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 8) return false;
  return true;
}

// The processes whose parent is the given one.
std::vector<pid_t> Children(pid_t parent) {
  std::vector<pid_t> children;
  DIR* proc = opendir("/proc");
  if (!proc) return children;
  while (dirent* entry = readdir(proc)) {
    const pid_t pid = pid_t(std::atoi(entry->d_name));
    if (pid <= 0) continue;
    std::ifstream stat("/proc/" + std::string(entry->d_name) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream fields(text.substr(close + 2));
    std::string state;
    pid_t ppid = 0;
    fields >> state >> ppid;
    if (ppid == parent && state != "Z") children.push_back(pid);
  }
  closedir(proc);
  return children;
}

class KdxVisu : public ::testing::Test, public KdxLogRun {
 protected:
  KdxVisu() : KdxLogRun("kdx-visu") {}
  void TearDown() override {
    if (process) {
      process->Terminate();
      process->Wait();
    }
  }
  void Start() { Start(Fixtures::MakeDemoProject()); }
  void Start(Fixtures::ProjectWriter writer) {
    Fixtures::WebServerSpec web;
    web.port = port;
    writer.SetWebServer(web);
    writer.SetWebVisualisation(true);
    writer.AddVisualisation(Fixtures::VisuRecord{"Main", "Local", "/line1", {}});
    writer.WriteTo(project);
    std::vector<std::string> env = this->env;
    env.push_back("SDL_VIDEODRIVER=offscreen");
    process.reset(new KdxProcess(
        {"-project", project, "-debug", "Test", "-dbglogpath", LogPath(), "-webdaemon", "-nogui"}, work, env));
    ASSERT_TRUE(WaitFor(60000, [&] {
      return Fixtures::Curl({"http://127.0.0.1:" + std::to_string(port) + "/line1/index.html"}).status == 200 ||
             !process->IsRunning();
    })) << Output();
    ASSERT_TRUE(process->IsRunning()) << Output();
  }
  // Reads until a draw-data packet came (pinging while the web process
  // starts); false when none came.
  static bool FirstFrame(Fixtures::WsClient& browser) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < until) {
      Bytes m;
      if (!browser.Read(m, 2000)) {
        browser.SendText("PING");
        continue;
      }
      if (browser.LastWasBinary() && m.size() >= 4 && U32At(m.data(), 0) == 3) return true;
    }
    return false;
  }
  static Bytes Pointer(std::uint32_t code, int x, int y) {
    return {std::uint8_t(code), 0, 0, 0, std::uint8_t(x), std::uint8_t(x >> 8), std::uint8_t(y), std::uint8_t(y >> 8)};
  }
  const std::uint16_t port = Fixtures::FreeTcpPort();
};

TEST_F(KdxVisu, TheStartScreenReachesABrowserAndTheWebProcessEndsWithIt) {
  Start();
  Painter painter;
  {
    Fixtures::WsClient browser(port, "control-protocol", false, "/line1");
    ASSERT_TRUE(browser.IsOpen()) << Output();
    ASSERT_TRUE(browser.SendText("READY"));
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    bool rectangle = false;
    while (!rectangle && std::chrono::steady_clock::now() < until) {
      Bytes m;
      if (!browser.Read(m, 2000)) {
        browser.SendText("PING");
        continue;
      }
      if (browser.LastWasBinary() && m.size() >= 4 && U32At(m.data(), 0) == 3) {
        ASSERT_TRUE(painter.Paint(m));
        rectangle = Close(painter.At(140, 100), Fixtures::DemoScreenColour(1));
      }
    }
    EXPECT_TRUE(ReadFile(LogPath()).find("KVB Connected!") != std::string::npos);
    ASSERT_TRUE(rectangle) << Output();
    EXPECT_EQ(800, painter.Width());
    EXPECT_EQ(480, painter.Height());
    using L = Fixtures::DemoScreenLayout;
    EXPECT_TRUE(Close(painter.At((L::kEllipseLeft + L::kEllipseRight) / 2, (L::kEllipseTop + L::kEllipseBottom) / 2),
                      0xE0C000));
    bool textInPlace = false;
    for (const Painter::TextBox& t : painter.texts)
      if (std::abs(t.x - L::kTextLeft) <= 8 && std::abs(t.y - L::kTextTop) <= 8) textInPlace = true;
    EXPECT_TRUE(textInPlace);
    EXPECT_EQ(1u, Children(process->Pid()).size());
  }
  // The browser went: its web process ends.
  EXPECT_TRUE(WaitFor(30000, [&] { return Children(process->Pid()).empty(); })) << Output();
}

TEST_F(KdxVisu, AClickOfTheBrowserPressesAButtonAndThePlcSeesItsValue) {
  AppTest::PlcFiles plc(work);
  const VisuTest::ClickScreen layout;
  Start(VisuTest::ClickProject(plc, layout));
  Fixtures::WsClient browser(port, "control-protocol", false, "/line1");
  ASSERT_TRUE(browser.IsOpen()) << Output();
  ASSERT_TRUE(browser.SendText("READY"));
  ASSERT_TRUE(FirstFrame(browser)) << Output();
  const auto click = [&](const Box& b) {
    ASSERT_TRUE(browser.SendBinary(Pointer(11, b.X(), b.Y())));
    // A finger stays down a moment.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    ASSERT_TRUE(browser.SendBinary(Pointer(12, b.X(), b.Y())));
  };
  using VisuTest::WritesOf;
  click(layout.shared);
  EXPECT_TRUE(WaitFor(20000, [&] { return !WritesOf(plc, "Target").empty(); })) << plc.Record() << Output();
  // Then the runtime's own tag, then the shared one once more: its second
  // write comes after whatever the click on the other one made.
  click(layout.own);
  click(layout.shared);
  EXPECT_TRUE(WaitFor(20000, [&] { return WritesOf(plc, "Target").size() >= 2; })) << plc.Record() << Output();
  // Only the value the panel writes, never the runtime's older copy.
  for (long value : WritesOf(plc, "Target")) EXPECT_EQ(42, value) << plc.Record();
  // The runtime holds no value of the web process for its own tag.
  EXPECT_TRUE(WritesOf(plc, "Own").empty()) << plc.Record();
}

}  // namespace
