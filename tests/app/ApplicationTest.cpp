// The run sequence as a derived program sees it: exit codes, the fatal
// boxes and the splash singleton.
#include "AppTestSupport.h"
#include "MessageBoxRecorder.h"

#include "app/Application.h"
#include "app/SplashScreen.h"
#include "app/project/Project.h"
#include "rpc/ModuleAbs.h"
#include "utility/ShutDownError.h"
#include "web/KavenoWebServer.h"
#include "web/WebServerInstance.h"

#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

// A program whose argument step fails the way the test asks.
class ThrowingApp : public Application {
 public:
  enum Kind { DefaultShutDown, TextShutDown, StdError, Unknown, ArgumentsFail };
  explicit ThrowingApp(Kind kind) : Application({"kdx"}, nullptr, 1), m_kind(kind) {}

 protected:
  bool CreateProgramArguments(int& exitCode) override {
    switch (m_kind) {
      case DefaultShutDown: throw ShutDownError();
      case TextShutDown: throw ShutDownError("KDX already running");
      case StdError: throw std::runtime_error("boom");
      case Unknown: throw 42;
      case ArgumentsFail: exitCode = 4; return false;
    }
    return false;
  }

 private:
  Kind m_kind;
};

class RunSequence : public ::testing::Test {
 protected:
  void SetUp() override { AppTest::DeviceDir(); }
  MessageBoxRecorder boxes;
};

TEST_F(RunSequence, SilentShutDownErrorEndsWithFiveAndShowsNothing) {
  EXPECT_EQ(5, ThrowingApp(ThrowingApp::DefaultShutDown).Run());
  EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(RunSequence, ShutDownErrorWithTextShowsTheFatalBox) {
  EXPECT_EQ(5, ThrowingApp(ThrowingApp::TextShutDown).Run());
  ASSERT_EQ(1u, boxes.texts.size());
  EXPECT_EQ("Fatal Application Error", boxes.captions[0]);
  EXPECT_EQ("An unrecoverable error occurred 'KDX already running'. Executing clean shutdown.", boxes.texts[0]);
  EXPECT_EQ(0x09u, boxes.styles[0]);
}

TEST_F(RunSequence, OtherFailuresAreShownAndLeaveRun) {
  EXPECT_THROW(ThrowingApp(ThrowingApp::StdError).Run(), std::runtime_error);
  EXPECT_THROW(ThrowingApp(ThrowingApp::Unknown).Run(), int);
  ASSERT_EQ(2u, boxes.texts.size());
  EXPECT_EQ("An unrecoverable error occurred 'boom'. Executing clean shutdown.", boxes.texts[0]);
  EXPECT_EQ("An unrecoverable error occured. Executing clean shutdown.", boxes.texts[1]);
}

TEST_F(RunSequence, ArgumentStepDecidesTheExitCode) {
  EXPECT_EQ(4, ThrowingApp(ThrowingApp::ArgumentsFail).Run());
  Application::ShowFatalError("");
  EXPECT_EQ("An unrecoverable error occurred ''. Executing clean shutdown.", boxes.texts.back());
}

bool AppTestWaitForChange(const SplashScreenModelWin& model, int from) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (std::chrono::steady_clock::now() < end) {
    if (model.GetIndicatorGap() != from) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

class SplashTest : public ::testing::Test {
 protected:
  // The splash window draws off-screen, wherever the tests run.
  void SetUp() override { setenv("SDL_VIDEODRIVER", "offscreen", 1); }
  void TearDown() override { Splash::Destroy(); }
};

TEST_F(SplashTest, CallsWithoutSplashDoNothing) {
  Splash::SetText("x");
  Splash::Repaint();
  Splash::Hide();
  Splash::Recreate(true, true);
  EXPECT_FALSE(Splash::GetModel());
}

TEST_F(SplashTest, HideThenRecreateBringsTheAlternateLook) {
  Splash::Install(boost::make_shared<SplashScreenModelWin>(false, false, 800));
  auto win = boost::dynamic_pointer_cast<SplashScreenModelWin>(Splash::GetModel());
  ASSERT_TRUE(win);
  EXPECT_EQ(101, win->GetBitmap());
  Splash::SetText("Booting runtime...");
  EXPECT_EQ("Booting runtime...", win->GetText());
  // A second install keeps the first model.
  Splash::Install(boost::make_shared<SplashScreenModelNull>());
  EXPECT_EQ(win, Splash::GetModel());
  Splash::Hide();
  EXPECT_TRUE(boost::dynamic_pointer_cast<SplashScreenModelNull>(Splash::GetModel()));
  Splash::SetText("after hide");
  EXPECT_EQ("Booting runtime...", win->GetText());
  Splash::Recreate(true, true);
  auto again = boost::dynamic_pointer_cast<SplashScreenModelWin>(Splash::GetModel());
  ASSERT_TRUE(again);
  EXPECT_TRUE(again->IsAlternate());
  EXPECT_TRUE(again->GetBitmap() == 112 || again->GetBitmap() == 113);
}

TEST_F(SplashTest, SizeChoosesBitmapAndLayout) {
  struct Row {
    int width;
    bool alternate;
    int bitmap;
    int progressX;
  };
  const Row rows[] = {{320, false, 108, 7}, {449, true, 113, 7}, {450, false, 101, 10}, {800, true, 112, 10}};
  for (const Row& r : rows) {
    int bitmap = 0;
    const SplashScreenModelWin::Layout& layout = SplashScreenModelWin::LayoutFor(r.width, r.alternate, bitmap);
    EXPECT_EQ(r.bitmap, bitmap) << r.width;
    EXPECT_EQ(r.progressX, layout.progressX) << r.width;
  }
}

TEST_F(SplashTest, IndicatorGapMovesAndTheThreadStops) {
  SplashScreenModelWin model(false, false, 800);
  const int first = model.GetIndicatorGap();
  EXPECT_TRUE(AppTestWaitForChange(model, first));
}

}  // namespace

namespace {

// The display size: the project's (the facade holds it from the header),
// the standard panel size when the project names none.
class DisplaySize : public Application {
 public:
  DisplaySize() : Application({"kdx"}, nullptr, 1) {}
  using Application::GetDisplaySize;
};

TEST(DisplaySizeTest, ProjectSizeOrStandardSize) {
  int mode = 0;
  Project facade(false, false, false, false, &mode);
  struct Case {
    uint32_t projectWidth, projectHeight;
    int width, height;
  };
  const Case cases[] = {
      {1024, 600, 1024, 600},
      {1280, 720, 1280, 720},
      {0, 600, 800, 480},
      {1024, 0, 800, 480},
  };
  for (const Case& c : cases) {
    facade.SetDisplayWidth(c.projectWidth);
    facade.SetDisplayHeight(c.projectHeight);
    int width = -1, height = -1;
    DisplaySize::GetDisplaySize(facade, width, height);
    EXPECT_EQ(c.width, width) << c.projectWidth << "x" << c.projectHeight;
    EXPECT_EQ(c.height, height);
  }
}

}  // namespace

namespace {

// The web server start of the boot against a recorded web server record.
struct RecordedVisu : WebInterface::VisuServiceAbs {
  void DisconnectAll() override {}
  void Configure(const Settings& s) override { settings = s; }
  bool Start(const std::string& path) override {
    started = path;
    return starts;
  }
  Settings settings;
  std::string started;
  bool starts = true;
};

struct RecordedHttp : WebInterface::HttpServerAbs {
  bool Stop(uint32_t) override { return true; }
  void Configure(const std::string& c, const std::string& k, uint32_t r) override {
    certificate = c;
    key = k;
    redirect = r;
  }
  bool Start(WebInterface::VisuServiceAbs* v, uint16_t p, const std::string& first, const std::string& second,
             const std::string& fonts) override {
    visu = v;
    port = p;
    roots = first + "|" + second + "|" + fonts;
    return false;  // not looked at
  }
  std::string certificate, key, roots;
  uint32_t redirect = 99;
  WebInterface::VisuServiceAbs* visu = nullptr;
  uint16_t port = 0;
};

struct FixedPortModule : Q2Q::ModuleAbs {
  void SetResponseTimeout(uint32_t) override {}
  uint16_t GetPort() override { return 4711; }
  boost::shared_ptr<Q2Q::RpcClient>& GetRpcClient() override { return client; }
  boost::shared_ptr<Q2Q::RpcClient> client;
};

class WebStart : public Application {
 public:
  WebStart() : Application({"kdx"}, nullptr, 1) {
    m_facade.reset(new Project(false, false, false, false, &m_runtimeModeCode));
    m_facade->SetProjectDirectory("/data/line/");
    m_facade->SetWebServerPort(8443);
    m_facade->SetWebAuxiliaryPort(9000);
  }
  ~WebStart() override { WebInterface::WebServerInstance::Stop(); }
  using Application::StartWebServer;
  Project& Facade() { return *m_facade; }
  void GiveQ2QModule() { m_q2qModule = boost::make_shared<FixedPortModule>(); }
};

TEST(WebServerStart, NothingWithoutARecord) {
  WebInterface::WebServerInstance::Stop();
  WebStart app;
  EXPECT_EQ(0, app.StartWebServer());
}

TEST(WebServerStart, PartsGetTheirRootsPortsAndTlsPaths) {
  WebStart app;
  app.GiveQ2QModule();
  app.Facade().SetWebTlsEnabled(1);
  app.Facade().SetWebTlsOption(1);
  app.Facade().SetWebTimeSeconds(45);
  app.Facade().SetWebCertificateFile("certs/server.pem");
  app.Facade().SetWebKeyFile("/etc/key.pem");
  WebInterface::WebServerInstance* record = WebInterface::WebServerInstance::Create();
  auto visu = boost::make_shared<RecordedVisu>();
  auto http = boost::make_shared<RecordedHttp>();
  record->visuService = visu;
  record->httpServer = http;
  EXPECT_EQ(0, app.StartWebServer());
  EXPECT_EQ(4711, visu->settings.q2qPort);
  EXPECT_EQ(9000, visu->settings.port);
  EXPECT_EQ("/data/line/web", visu->settings.webRoot);
  EXPECT_EQ("/data/line/appl/fonts", visu->settings.fontsRoot);
  EXPECT_EQ("/data/line/appl//visu.cnf", visu->started);
  EXPECT_EQ("/data/line/certs/server.pem", http->certificate);
  EXPECT_EQ("/etc/key.pem", http->key);
  // The redirect switch, not the web session time.
  EXPECT_EQ(1u, http->redirect);
  EXPECT_EQ(visu.get(), http->visu);
  EXPECT_EQ(8443, http->port);
  EXPECT_EQ("/data/line/web|/data/line/www|/data/line/appl/fonts", http->roots);
}

TEST(WebServerStart, WithoutTlsThePathsStayEmptyAndAFailingVisualisationEndsWithThree) {
  WebStart app;
  app.GiveQ2QModule();
  app.Facade().SetWebCertificateFile("certs/server.pem");
  // The redirect switch alone does not turn TLS on.
  app.Facade().SetWebTlsOption(1);
  WebInterface::WebServerInstance* record = WebInterface::WebServerInstance::Create();
  auto http = boost::make_shared<RecordedHttp>();
  record->httpServer = http;
  EXPECT_EQ(0, app.StartWebServer());
  EXPECT_EQ("", http->certificate);
  EXPECT_EQ(1u, http->redirect);

  auto visu = boost::make_shared<RecordedVisu>();
  visu->starts = false;
  WebInterface::WebServerInstance::Create()->visuService = visu;
  EXPECT_EQ(3, app.StartWebServer());
}

TEST(WebServerStart, VisualisationNeedsTheQ2QModule) {
  WebStart app;
  WebInterface::WebServerInstance::Create()->visuService = boost::make_shared<RecordedVisu>();
  try {
    app.StartWebServer();
    FAIL();
  } catch (const std::logic_error& e) {
    EXPECT_STREQ("Q2Q module not existing", e.what());
  }
}

}  // namespace

namespace {

struct RecordedWebProcess : WebInterface::KavenoWebServerNull {
  bool Initialize() override { return initializes; }
  void SetSessionSettings(uint32_t v, uint16_t s) override {
    value = v;
    setting = s;
  }
  bool initializes = true;
  uint32_t value = 0;
  uint16_t setting = 0;
};

class WebProcessStart : public WebStart {
 public:
  WebProcessStart() { m_runtimeMode = RTMode::KVB; }
};

TEST(WebServerStart, WebProcessInitialisesItsServerObject) {
  RecordedWebProcess web;
  WebInterface::KavenoWebServer::Install(&web);
  WebProcessStart app;
  app.Facade().SetWebSessionValue(77);
  app.Facade().SetWebTimeSeconds(45);
  WebInterface::WebServerInstance::Create();
  EXPECT_EQ(0, app.StartWebServer());
  EXPECT_EQ(77u, web.value);
  EXPECT_EQ(45, web.setting);
  web.initializes = false;
  EXPECT_EQ(3, app.StartWebServer());
  WebInterface::KavenoWebServer::Install(nullptr);
}

}  // namespace
