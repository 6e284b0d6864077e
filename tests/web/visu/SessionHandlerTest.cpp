// The daemon's side of the web visualisation against real peers on the
// loopback: a browser-side WebSocket client, curl for the pages, and a
// stand-in web process that the daemon starts and that echoes what its
// browser sends.
#include "tests/fixtures/Curl.h"
#include "tests/fixtures/ProjectWriter.h"
#include "tests/fixtures/VisuConfigWriter.h"
#include "tests/fixtures/WsClient.h"
#include "users/PasswordCipher.h"
#include "web/server/LwsServer.h"
#include "web/visu/KDXStarterWindows.h"
#include "web/visu/VisuSessionHandler.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <signal.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace WebInterface;
using Fixtures::CurlReply;
using Fixtures::WsClient;

// An entry requires a login only if a password is given. The digest holds the enciphered password
// block, the form the handler's login check works with, so the plain text is not kept in the
// entry.
VisuConfigEntry Entry(const std::string& name, const std::string& key, const std::string& password = "") {
  VisuConfigEntry e;
  e.name = name;
  e.group = "Group";
  e.urlKey = key;
  if (!password.empty()) {
    Usermanagement::PasswordBlock block{};
    EXPECT_TRUE(Usermanagement::PasswordCipher::Encipher(1, password, block));
    std::copy(block.begin(), block.end(), e.digest.begin());
    e.requiresLogin = true;
  }
  return e;
}

// Each test calls Start itself, because limit, table and default font have to be settled before
// the server runs. The daemon then listens on the loopback, and every accepted browser gets a web
// process of its own, whose messages the handler passes on. TearDown stops the server before the
// members and their folders go.
class Daemon : public ::testing::Test {
 protected:
  // table: a visualisation table loaded in place of the two visualisations.
  void Start(std::uint32_t maxActive, const std::string& table = "") {
    // The handler starts the web process when a browser connects, so the program has to be set
    // before the server runs.
    KDXStarterWindows::SetExecutable(FAKE_WEB_PROCESS);
    // Each page contains its own file name, so a test can tell from the body which page was
    // served.
    for (const char* page : {"index.html", "login.html", "conLimReached.html"})
      std::ofstream(web.File(page)) << "<p>" << page << "</p>";
    std::ofstream(fonts.File("face.ttf")) << "font bytes";
    VisuConfigMap visus;
    visus["/line1"] = Entry("Main", "/line1");
    visus["/line2"] = Entry("Guarded", "/line2", "secret");
    handler = boost::make_shared<VisuSessionHandler>();
    handler->SetVisus(visus);
    if (!table.empty()) {
      // A failed ASSERT leaves only Start; the test body carries on. That is also why Start
      // returns nothing, as the macro demands. A table loaded here takes the place of the two
      // entries set above.
      ASSERT_TRUE(handler->LoadVisuConfig(table));
    }
    handler->SetLimits(maxActive, 0);
    // The last character of the folder's path, its slash, is cut off because the page appended to
    // the root brings its own, as in "/index.html".
    handler->SetWebRoot(web.Path().substr(0, web.Path().size() - 1));
    handler->SetFontRoot(fonts.Path().substr(0, fonts.Path().size() - 1));
    if (defaultFont) handler->SetDefaultFont(defaultFont);
    server = boost::make_shared<LwsServer>();
    server->AddHandler(handler);
    // Port 0 lets the system choose a free port, so runs side by side do not collide; the real
    // number is known only after the start.
    ASSERT_TRUE(server->Start(handler.get(), 0, "", "", ""));
    port = server->GetPort();
    ASSERT_NE(0, port);
  }
  void TearDown() override {
    // TearDown also runs when Start gave up before it made the server. EXPECT instead of ASSERT
    // lets the executable be reset even if the stop fails.
    if (server) {
      EXPECT_TRUE(server->Stop(5000));
    }
    KDXStarterWindows::SetExecutable("");
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }
  CurlReply Get(const std::string& path, const std::vector<std::string>& more = {}) {
    // Without this option curl resolves "/../" itself and the server would never see the paths
    // that try to leave the font root.
    std::vector<std::string> args = {"--path-as-is"};
    args.insert(args.end(), more.begin(), more.end());
    args.push_back(Url(path));
    return Fixtures::Curl(args);
  }
  static std::string SidOf(const CurlReply& reply) {
    const std::string cookie = reply.Header("set-cookie");
    const std::string::size_type at = cookie.find("SID=");
    // Skips the four characters of "SID=" and takes the 36 of the id; without such a cookie the
    // result is empty, which the length checks of the tests catch.
    return at == std::string::npos ? std::string() : cookie.substr(at + 4, 36);
  }
  // The stand-in's first text: "ID:<client> PID:<pid>".
  static bool ReadIdentity(WsClient& browser, int& client, int& pid) {
    std::vector<std::uint8_t> m;
    if (!browser.Read(m, 10000) || browser.LastWasBinary()) return false;
    // The bytes carry no terminator, so they go through a string before sscanf. Both numbers have
    // to be read, otherwise the caller would send its signal to a process id of 0, which means its
    // own group.
    return std::sscanf(std::string(m.begin(), m.end()).c_str(), "ID:%d PID:%d", &client, &pid) == 2;
  }

  // Members are destroyed from the last to the first, so the server goes before the handler it
  // uses, and the folders go last.
  Fixtures::TempDir web, fonts;
  boost::shared_ptr<VisuSessionHandler> handler;
  std::function<std::string()> defaultFont;
  boost::shared_ptr<LwsServer> server;
  std::uint16_t port = 0;
};

TEST_F(Daemon, FramesEchoWithTheirKindAndAKilledProcessClosesWith4002) {
  Start(5);
  WsClient browser(port, "control-protocol", false, "/line1");
  ASSERT_TRUE(browser.IsOpen());
  int client = 0, pid = 0;
  ASSERT_TRUE(ReadIdentity(browser, client, pid));
  EXPECT_EQ(1, client);
  const std::vector<std::uint8_t> binary{11, 0, 0, 0, 5, 0, 6, 0};
  ASSERT_TRUE(browser.SendBinary(binary));
  std::vector<std::uint8_t> m;
  ASSERT_TRUE(browser.Read(m));
  EXPECT_TRUE(browser.LastWasBinary());
  EXPECT_EQ(binary, m);
  ASSERT_TRUE(browser.SendText("PING"));
  ASSERT_TRUE(browser.Read(m));
  EXPECT_FALSE(browser.LastWasBinary());
  EXPECT_EQ("PING", std::string(m.begin(), m.end()));
  // A message larger than one write keeps its bytes in order both ways
  // (the stand-in sends back each piece as it arrives).
  std::vector<std::uint8_t> big(20000);
  // The pattern repeats only every 256 bytes, so a piece that is lost, doubled or out of place
  // almost surely breaks the comparison.
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = std::uint8_t(i * 7);
  // 20000 bytes in pieces of 3000 make six full fragments and one of 2000.
  ASSERT_TRUE(browser.SendFragmented(big, 3000));
  std::vector<std::uint8_t> joined;
  // Ends when all bytes are there or when a read fails; in the second case the comparison below
  // reports the loss.
  while (joined.size() < big.size() && browser.Read(m)) {
    EXPECT_TRUE(browser.LastWasBinary());
    joined.insert(joined.end(), m.begin(), m.end());
  }
  EXPECT_TRUE(big == joined);

  // SIGKILL cannot be caught, so the process has no chance to say goodbye. The daemon has to
  // notice the end by itself and closes with 128 + 9 = 137 as the text.
  ASSERT_EQ(0, kill(pid, SIGKILL));
  EXPECT_EQ(4002, browser.WaitClosed(10000));
  EXPECT_EQ(std::to_string(128 + SIGKILL), browser.CloseText());
}

TEST_F(Daemon, AProcessThatEndsClosesItsBrowserWithItsExitCode) {
  Start(5);
  // The slash at the end is part of the case: the socket's URL finds the visualisation with or
  // without it.
  WsClient browser(port, "control-protocol", false, "/line1/");
  ASSERT_TRUE(browser.IsOpen());
  int client = 0, pid = 0;
  ASSERT_TRUE(ReadIdentity(browser, client, pid));
  ASSERT_TRUE(browser.SendText("EXIT 3"));
  EXPECT_EQ(4002, browser.WaitClosed(10000));
  EXPECT_EQ("3", browser.CloseText());
}

TEST_F(Daemon, ALimitOfNoneRefusesEveryBrowserWith4000) {
  Start(0);
  WsClient browser(port, "control-protocol", false, "/line1");
  // The connection is opened first and closed afterwards, because a browser's script can read a
  // close code such as 4000 only from a connection that was established.
  ASSERT_TRUE(browser.IsOpen());
  EXPECT_EQ(4000, browser.WaitClosed(5000));
  EXPECT_EQ(0u, handler->GetActiveCount());
  const CurlReply page = Get("/line1/index.html");
  EXPECT_EQ(303, page.status);
  // With no place free the start page leads to the limit page, which must itself be served with
  // 200, or the browser would be redirected for ever.
  EXPECT_EQ("/line1/conLimReached.html", page.Header("location"));
  EXPECT_EQ(200, Get("/line1/conLimReached.html").status);
}

TEST_F(Daemon, PagesAreBroughtToTheirCanonicalForm) {
  Start(5);
  // Other spellings of the start page all lead to one address. The limit page leads back there too
  // while places are free, so a browser that reloads it gets in.
  const struct {
    const char* path;
    int status;
    const char* location;
  } cases[] = {
      {"/Line1", 303, "/line1/index.html"},
      {"/line1", 303, "/line1/index.html"},
      {"/line1/", 303, "/line1/index.html"},
      {"/Line1/index.html", 303, "/line1/index.html"},
      {"/line1/conLimReached.html", 303, "/line1/index.html"},
      {"/line1/index.html", 200, ""},
      {"/line1/face.ttf", 200, ""},
  };
  for (const auto& c : cases) {
    const CurlReply reply = Get(c.path);
    EXPECT_EQ(c.status, reply.status) << c.path;
    EXPECT_EQ(c.location, reply.Header("location")) << c.path;
  }
  const CurlReply page = Get("/line1/index.html");
  EXPECT_NE(std::string::npos, page.body.find("index.html"));
  const std::string cookie = page.Header("set-cookie");
  EXPECT_NE(std::string::npos, cookie.find("; path=/; HttpOnly; SameSite=Strict")) << cookie;
  EXPECT_EQ(36u, SidOf(page).size());
}

// The web process names the project's font files in lower case; a font the
// project lacks is drawn on the panel in its default font, which the
// browser then gets too.
TEST_F(Daemon, AFontPageServesTheProjectsFileOrElseThePanelsDefaultFont) {
  Fixtures::TempDir fallback;
  std::ofstream(fallback.File("Default.ttf")) << "default font bytes";
  // The function has to be set before Start, which hands it to the handler only if there is one.
  defaultFont = [&] { return fallback.File("Default.ttf"); };
  Start(5);
  // Written after the start and still found, so the font folder is not read just once at the
  // beginning. The request is in lower case and the file is not, so the names are matched without
  // regard to case.
  std::ofstream(fonts.File("Panel_Face.ttf")) << "project font bytes";
  const struct {
    const char* path;
    const char* body;
  } cases[] = {
      {"/line1/face.ttf", "font bytes"},
      {"/line1/panel_face.ttf", "project font bytes"},
      {"/line1/arial.ttf", "default font bytes"},
      {"/line1/ARIAL.TTF", "default font bytes"},
  };
  for (const auto& c : cases) {
    const CurlReply reply = Get(c.path);
    EXPECT_EQ(200, reply.status) << c.path;
    EXPECT_EQ(c.body, reply.body) << c.path;
  }
}

TEST_F(Daemon, FontPathsThatLeaveTheFontRootGetNothing) {
  Start(5);
  // The file lies in the web root, outside the font root. The paths try to reach it with plain
  // dots, an encoded slash, backslashes and a detour through a folder; the body is checked as well
  // as the status.
  std::ofstream(web.File("secret.ttf")) << "not a font of the project";
  for (const char* path :
       {"/line1/../secret.ttf", "/line1/..%2fsecret.ttf", "/line1/a\\..\\secret.ttf", "/line1/x/../../secret.ttf"}) {
    const CurlReply reply = Get(path);
    EXPECT_NE(200, reply.status) << path;
    EXPECT_EQ(std::string::npos, reply.body.find("not a font")) << path;
  }
}

TEST_F(Daemon, AProtectedVisualisationNeedsALoginAndALoginGetsAFreshId) {
  Start(5);
  // Without a login the handshake itself fails, unlike the limit, where the connection opens and
  // is then closed with a code.
  WsClient refused(port, "control-protocol", false, "/line2");
  EXPECT_FALSE(refused.IsOpen());

  const CurlReply page = Get("/line2/index.html");
  EXPECT_EQ(303, page.status);
  EXPECT_EQ("/line2/login.html", page.Header("location"));
  const std::string before = SidOf(page);
  ASSERT_EQ(36u, before.size());
  const std::string cookie = "SID=" + before;

  // The option --data makes curl send a POST, and "p" is the field the password is read from. A
  // wrong one leads back to the login page and leaves no entry.
  const CurlReply wrong = Get("/line2/login.html", {"-b", cookie, "--data", "p=wrong"});
  EXPECT_EQ(303, wrong.status);
  EXPECT_EQ("/line2/login.html", wrong.Header("location"));
  EXPECT_EQ(0u, handler->GetLoginCount());

  const CurlReply right = Get("/line2/login.html", {"-b", cookie, "--data", "p=secret"});
  EXPECT_EQ(303, right.status);
  EXPECT_EQ("/line2/index.html", right.Header("location"));
  const std::string after = SidOf(right);
  ASSERT_EQ(36u, after.size());
  // The login is tied to a new id, so whoever knew the id from before the login gains nothing by
  // it; the next connection, with the old cookie, is refused.
  EXPECT_NE(before, after);
  EXPECT_EQ(1u, handler->GetLoginCount());

  WsClient old(port, "control-protocol", false, "/line2", 5000, {{"Cookie", cookie}});
  EXPECT_FALSE(old.IsOpen());
  WsClient browser(port, "control-protocol", false, "/line2", 5000, {{"Cookie", "SID=" + after}});
  ASSERT_TRUE(browser.IsOpen());
  int client = 0, pid = 0;
  EXPECT_TRUE(ReadIdentity(browser, client, pid));
}

TEST_F(Daemon, ABrowserOfAnotherOriginIsRefused) {
  Start(5);
  // "/line1" needs no login, so the origin alone decides. The one accepted below matches the host
  // and also the port the system chose.
  WsClient other(port, "control-protocol", false, "/line1", 5000, {{"Origin", "http://elsewhere.example"}});
  EXPECT_FALSE(other.IsOpen());
  WsClient same(port, "control-protocol", false, "/line1", 5000,
                {{"Origin", "http://127.0.0.1:" + std::to_string(port)}});
  EXPECT_TRUE(same.IsOpen());
}

// A project without visualisations has no table: the handler starts with
// none and a browser finds nothing to open. A table that is there but
// cannot be read stops the start.
TEST_F(Daemon, AMissingTableIsAnEmptyOneAndADamagedOneFails) {
  Fixtures::TempDir project;
  const std::string table = project.File("visu.cnf");
  VisuSessionHandler loads;
  Fixtures::VisuConfigWriter writer;
  writer.Add(Fixtures::VisuRecord{"Main", "Group", "/line1", {}});
  std::vector<std::uint8_t> bytes = writer.Bytes();
  // One byte short is enough to make the table unreadable.
  bytes.pop_back();
  // The stream is a temporary that closes at the end of this statement, so the bytes are in the
  // file before the table is loaded.
  std::ofstream(table, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  EXPECT_FALSE(loads.LoadVisuConfig(table));
  ASSERT_TRUE(writer.WriteTo(table));
  // The same handler loads the repaired table, so a failed attempt does not block a later one.
  EXPECT_TRUE(loads.LoadVisuConfig(table));
  // A folder where the table belongs is no table either.
  Fixtures::TempDir other;
  ASSERT_EQ(0, mkdir(other.File("visu.cnf").c_str(), 0700));
  EXPECT_FALSE(loads.LoadVisuConfig(other.File("visu.cnf")));

  // Start sets "/line1" first and then loads the missing table, which has to succeed. The refusal
  // below therefore shows that an empty table replaces the entries and does not leave the old ones
  // standing.
  Start(5, project.File("none.cnf"));
  WsClient nothing(port, "control-protocol", false, "/line1");
  EXPECT_FALSE(nothing.IsOpen());
}

}  // namespace
