// The web server on real sockets: handlers by protocol, the project's web
// folder, TLS, the redirect host, the daemon link host, the idle service
// passes, and servers that leave nothing behind when they stop.
#include "web/server/LwsServer.h"

#include "web/server/HttpSessionData.h"
#include "web/server/LwsHandlerAbs.h"

#include "LogCapture.h"
#include "platform/scheduler/ThreadScheduler.h"
#include "tests/fixtures/Curl.h"
#include "tests/fixtures/FreePort.h"
#include "tests/fixtures/ProjectWriter.h"
#include "tests/fixtures/TlsFiles.h"
#include "utility/ShowMessageBox.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace WebInterface;

// Runs an LwsServer for real and asks it with curl over 127.0.0.1. The WebServer fixture writes a
// small web folder, MakeServer creates the server with a PathHandler, and StartServer opens it;
// mount, TLS files and redirect port are set between those two calls. The handler is called on the
// server's service thread while the test thread looks on, so the counter is atomic and the list of
// message boxes is locked. What takes time is polled against a deadline, as here, and TearDown
// stops the server before letting go of it.
bool WaitUntil(int timeoutMs, const std::function<bool()>& condition) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// Answers GET requests for its paths with its name, and counts the service
// passes it sees.
class PathHandler : public LwsHandlerAbs {
 public:
  PathHandler(LwsServer& server, std::string name, std::vector<std::string> paths)
      : m_server(server), m_name(std::move(name)), m_paths(std::move(paths)) {
    // The server chooses handlers by protocol id; without this entry no HTTP request would come
    // here.
    protocolIds = {kHttpProtocolId};
  }
  // For an unknown path handled stays as it was and the result is true, which passes the request
  // to the next handler and at last to the mount.
  bool OnHttp(int, lws* wsi, void*, void* in, std::size_t len, bool& handled) override {
    const std::string url(static_cast<const char*>(in), len);
    if (std::find(m_paths.begin(), m_paths.end(), url) == m_paths.end()) return true;
    handled = true;
    // A failed send returns false without completing the transaction. The result of
    // CompleteTransaction counts the other way round, so it is negated.
    return m_server.SendHttpResponse(wsi, m_name + " " + url, "text/plain", 200) && !CompleteTransaction(wsi);
  }
  void OnService() override { ++services; }
  std::atomic<int> services{0};

 private:
  // A plain reference, since the server holds its handlers by shared pointer and one pointing back
  // would keep both alive.
  LwsServer& m_server;
  std::string m_name;
  std::vector<std::string> m_paths;
};

// The web visualisation's side as far as the server asks it: its link port.
struct LinkPort : VisuServiceAbs {
  void DisconnectAll() override {}
  void Configure(const Settings&) override {}
  bool Start(const std::string&) override { return true; }
  uint16_t GetDaemonLinkPort() const override { return port; }
  void SetDaemonLinkPort(uint16_t p) override { port = p; }
  // Stays 0 until the server reports the port of its daemon link host.
  uint16_t port = 0;
};

class WebServer : public ::testing::Test {
 protected:
  void SetUp() override {
    // Path() is used as ending in a slash, so names are simply appended.
    www = dir.Path() + "www";
    Write(www + "/index.html", "home page");
    Write(www + "/style/site.css", "body{}");
    // Lies beside www, one level above what the mount may serve; the requests that climb out of
    // the folder aim at it.
    Write(dir.Path() + "secret.txt", "top secret");
    // Collects the message boxes so that a test can read them. The function captures this, so
    // TearDown must replace it before the fixture goes.
    KPN::Utility::SetMessageBoxFunction([this](const char*, const char* text, KPN::Utility::System::MT::Type) {
      std::lock_guard<std::mutex> guard(boxLock);
      boxes.push_back(text);
    });
  }
  void TearDown() override {
    // Null when the test has already stopped and released its server.
    if (server) {
      EXPECT_TRUE(server->Stop(5000));
    }
    server.reset();
    KPN::Utility::SetMessageBoxFunction(KPN::Utility::MessageBoxFunction());
  }
  // Returns void because a failing ASSERT leaves the function with a plain return. The path needs
  // a slash, since all before the last one is taken as the folder.
  static void Write(const std::string& path, const std::string& text) {
    const std::string folder = path.substr(0, path.rfind('/'));
    std::string command = "mkdir -p '" + folder + "'";
    ASSERT_EQ(0, std::system(command.c_str()));
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // server reads it.
    std::ofstream(path) << text;
  }
  // Only creates the server and does not start it. This handler is registered before one that a
  // test adds, so it is asked first. The server keeps it alive; the returned pointer serves to
  // read its counter.
  boost::shared_ptr<PathHandler> MakeServer(std::vector<std::string> paths = {"/api-like"}) {
    server = boost::make_shared<LwsServer>();
    auto handler = boost::make_shared<PathHandler>(*server, "first", std::move(paths));
    server->AddHandler(handler);
    return handler;
  }
  // Port 0 lets the system pick a free port, which GetPort then tells.
  bool StartServer(uint16_t port = 0, VisuServiceAbs* visu = nullptr) {
    if (!server->Start(visu, port, dir.Path() + "web", www, dir.Path() + "appl/fonts")) return false;
    return true;
  }
  // Useful only after a successful start, when the port is known.
  std::string Url(const std::string& path, bool tls = false) const {
    return std::string(tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(server->GetPort()) + path;
  }
  std::vector<std::string> Boxes() {
    std::lock_guard<std::mutex> guard(boxLock);
    return boxes;
  }

  // Declared before server and so destroyed after it: the folder outlasts the server that reads
  // from it.
  Fixtures::TempDir dir;
  std::string www;
  boost::shared_ptr<LwsServer> server;
  std::mutex boxLock;
  std::vector<std::string> boxes;
};

TEST_F(WebServer, AnIdleServerKeepsCallingOnService) {
  auto handler = MakeServer();
  ASSERT_TRUE(StartServer());
  // About ten passes a second with nothing to do.
  EXPECT_TRUE(WaitUntil(5000, [&] { return handler->services.load() >= 10; }));
  // The handler counts the passes it is told of, the server counts its own; both must have moved.
  EXPECT_GE(server->GetServicePasses(), 10u);
}

// Both handlers know /both, and the one registered first answers. For /only the first one declines
// and the second gets its turn. Nobody takes /nobody, and with no mount set it ends as 404.
TEST_F(WebServer, HandlersOfOneProtocolAreAskedInRegistrationOrder) {
  MakeServer({"/both"});
  server->AddHandler(boost::make_shared<PathHandler>(*server, "second", std::vector<std::string>{"/both", "/only"}));
  ASSERT_TRUE(StartServer());
  EXPECT_EQ("first /both", Fixtures::Curl({Url("/both")}).body);
  EXPECT_EQ("second /only", Fixtures::Curl({Url("/only")}).body);
  const Fixtures::CurlReply nobody = Fixtures::Curl({Url("/nobody")});
  EXPECT_EQ(404, nobody.status);
}

TEST_F(WebServer, TheMountServesTheWebFolderAndNothingAboveIt) {
  MakeServer();
  server->SetMount(true, "/", "/index.html");
  ASSERT_TRUE(StartServer());
  const Fixtures::CurlReply home = Fixtures::Curl({Url("/")});
  EXPECT_EQ(200, home.status);
  EXPECT_EQ("home page", home.body);
  EXPECT_EQ("text/html", home.Header("content-type"));
  const Fixtures::CurlReply css = Fixtures::Curl({Url("/style/site.css")});
  EXPECT_EQ("body{}", css.body);
  EXPECT_EQ("text/css", css.Header("content-type"));
  // A handler's path goes to the handler before the mount is asked.
  EXPECT_EQ("first /api-like", Fixtures::Curl({Url("/api-like")}).body);
  EXPECT_EQ(404, Fixtures::Curl({Url("/missing.html")}).status);
  // The climb is tried in plain form, from inside a subfolder, with encoded dots and with an
  // encoded slash. Without --path-as-is curl would fold the "/../" parts itself and the server
  // would never see them.
  for (const char* path : {"/../secret.txt", "/style/../../secret.txt", "/%2e%2e/secret.txt", "/..%2fsecret.txt"}) {
    const Fixtures::CurlReply reply = Fixtures::Curl({"--path-as-is", Url(path)});
    // Which refusal comes is left open; only success and the file's text must not appear.
    EXPECT_NE(200, reply.status) << path;
    EXPECT_EQ(std::string::npos, reply.body.find("top secret")) << path;
  }
}

// Status and whether the connection was new, per URL, of one curl run
// that keeps its connection between the URLs.
std::string OneConnection(const std::vector<std::string>& urls) {
  // num_connects is the number of new connections a transfer needed: 1 when one was opened, 0 when
  // the kept one was used again. The doubled backslash leaves the line end for curl to write.
  std::string command = "curl -s --max-time 10 -w '%{http_code} %{num_connects}\\n'";
  // One -o belongs to one URL, so it is repeated; otherwise later bodies would mix with the status
  // lines.
  for (const std::string& url : urls) command += " -o /dev/null '" + url + "'";
  std::string out;
  // If the command cannot be started the result is empty, and the caller's comparison fails.
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char line[128];
    while (fgets(line, sizeof line, pipe)) out += line;
    pclose(pipe);
  }
  return out;
}

// Mixes mounted files with a handler's answer. An answer that closed the connection would turn the
// 0 on the following line into a 1.
TEST_F(WebServer, FilesAndAnswersShareOneKeptConnection) {
  MakeServer();
  server->SetMount(true, "/", "/index.html");
  ASSERT_TRUE(StartServer());
  EXPECT_EQ("200 1\n200 0\n200 0\n200 0\n",
            OneConnection({Url("/"), Url("/style/site.css"), Url("/api-like"), Url("/index.html")}));
}

// The mount point matches whole path parts: /application.html begins with the same letters but is
// not below /app. /index.html exists in the folder, yet lies outside the mount.
TEST_F(WebServer, AMountPointTakesOnlyItsOwnUrls) {
  MakeServer();
  server->SetMount(true, "/app", "/index.html");
  ASSERT_TRUE(StartServer());
  EXPECT_EQ("home page", Fixtures::Curl({Url("/app")}).body);
  EXPECT_EQ("home page", Fixtures::Curl({Url("/app/")}).body);
  EXPECT_EQ("body{}", Fixtures::Curl({Url("/app/style/site.css")}).body);
  EXPECT_EQ(404, Fixtures::Curl({Url("/application.html")}).status);
  EXPECT_EQ(404, Fixtures::Curl({Url("/index.html")}).status);
}

TEST_F(WebServer, WithoutTheMountTheWebFolderIsNotServed) {
  MakeServer();
  ASSERT_TRUE(StartServer());
  EXPECT_EQ(404, Fixtures::Curl({Url("/index.html")}).status);
}

TEST_F(WebServer, StartWhileRunningIsRefused) {
  WebTest::LogCapture log;
  MakeServer();
  ASSERT_TRUE(StartServer());
  EXPECT_FALSE(StartServer());
  EXPECT_TRUE(log.Has("Error[Web]: Web server is already running!"));
}

// Starting with nothing to serve counts as success, though neither context nor thread comes of it.
// TearDown still calls Stop on this server and expects true.
TEST_F(WebServer, WithoutHandlersNothingListens) {
  server = boost::make_shared<LwsServer>();
  EXPECT_TRUE(StartServer());
  EXPECT_FALSE(server->HasContext());
  EXPECT_FALSE(server->IsRunning());
}

TEST_F(WebServer, TlsServesHttpsOnlyWithModernProtocolsAndHttp11) {
  ASSERT_TRUE(Fixtures::WriteSelfSignedCertificate(dir.Path()));
  MakeServer();
  server->SetTlsFiles(dir.Path() + "server.pem", dir.Path() + "server.key", false);
  ASSERT_TRUE(StartServer());
  // --http2 offers HTTP/2 during the handshake, so the 1.1 in the reply is the server's choice. -k
  // is needed because the certificate is self-signed.
  const Fixtures::CurlReply reply = Fixtures::Curl({"-k", "--http2", Url("/api-like", true)});
  EXPECT_EQ(200, reply.status);
  EXPECT_EQ("1.1", reply.httpVersion);
  EXPECT_EQ("*", reply.Header("access-control-allow-origin"));
  // A failing curl is the wanted result: the client offers nothing above TLS 1.1, so the handshake
  // must not succeed.
  EXPECT_NE(0, Fixtures::Curl({"-k", "--tlsv1.0", "--tls-max", "1.1", Url("/api-like", true)}).exitCode);
  // Plain HTTP on the TLS port brings no HTTP status at all.
  EXPECT_EQ(0, Fixtures::Curl({Url("/api-like")}).status);
  // TLS without the redirect switch: no redirect host.
  EXPECT_EQ(0, server->GetRedirectListenPort());
}

// The redirect switch is on here, but without TLS there is no HTTPS host to send a browser to, so
// no redirect host opens.
TEST_F(WebServer, ACertificateWithoutKeyServesPlainHttp) {
  ASSERT_TRUE(Fixtures::WriteSelfSignedCertificate(dir.Path()));
  MakeServer();
  LinkPort visu;
  server->SetTlsFiles(dir.Path() + "server.pem", "", true);
  ASSERT_TRUE(StartServer(0, &visu));
  EXPECT_EQ(200, Fixtures::Curl({Url("/api-like")}).status);
  EXPECT_EQ(0, server->GetRedirectListenPort());
}

TEST_F(WebServer, TheRedirectHostSendsBrowsersToHttps) {
  ASSERT_TRUE(Fixtures::WriteSelfSignedCertificate(dir.Path()));
  MakeServer();
  LinkPort visu;
  const uint16_t redirectPort = Fixtures::FreeTcpPort();
  server->SetTlsFiles(dir.Path() + "server.pem", dir.Path() + "server.key", true);
  server->SetRedirectPort(redirectPort);
  server->SetMount(true, "/", "/index.html");
  ASSERT_TRUE(StartServer(0, &visu));
  // An ASSERT, since the requests below go to this port.
  ASSERT_EQ(redirectPort, server->GetRedirectListenPort());
  const std::string plain = "http://127.0.0.1:" + std::to_string(redirectPort) + "/some/page?x=1";
  const std::string port = std::to_string(server->GetPort());
  const Fixtures::CurlReply reply = Fixtures::Curl({plain});
  EXPECT_EQ(302, reply.status);
  EXPECT_EQ("https://127.0.0.1:" + port, reply.Header("location"));
  // The target keeps the host name the browser used and replaces its port with that of the web
  // host: panel.local:8080 becomes panel.local with the server's port. A Host value holding a
  // slash is not taken over; the target is then 127.0.0.1.
  EXPECT_EQ("https://panel.local:" + port, Fixtures::Curl({"-H", "Host: panel.local:8080", plain}).Header("location"));
  EXPECT_EQ("https://127.0.0.1:" + port, Fixtures::Curl({"-H", "Host: evil.example/x", plain}).Header("location"));
  // Following it reaches the web host's front page (the path is not
  // carried over).
  const Fixtures::CurlReply followed = Fixtures::Curl({"-k", "-L", plain});
  EXPECT_EQ(200, followed.status);
  EXPECT_EQ("home page", followed.body);
}

TEST_F(WebServer, ATakenRedirectPortOnlyDisablesTheRedirect) {
  ASSERT_TRUE(Fixtures::WriteSelfSignedCertificate(dir.Path()));
  // Keeps the port occupied until the test ends, so the redirect host cannot bind it.
  Fixtures::PortHolder taken;
  MakeServer();
  LinkPort visu;
  server->SetTlsFiles(dir.Path() + "server.pem", dir.Path() + "server.key", true);
  server->SetRedirectPort(taken.Port());
  // Losing the redirect is no failed start: the result stays true, the redirect port reads 0, and
  // a single box tells the user.
  ASSERT_TRUE(StartServer(0, &visu));
  EXPECT_EQ(0, server->GetRedirectListenPort());
  const std::vector<std::string> shown = Boxes();
  ASSERT_EQ(1u, shown.size());
  EXPECT_EQ(
      "RodAziz: Failed to start the redirect from HTTP to HTTPS. Please make sure no other application is "
      "using port: " +
          std::to_string(taken.Port()) + ". The redirect feature will be disabled.",
      shown[0]);
  EXPECT_EQ(200, Fixtures::Curl({"-k", Url("/api-like", true)}).status);
}

// Unlike a taken redirect port, this one is fatal: Start returns false and leaves no context
// behind. The user sees one box, not one per attempt or host.
TEST_F(WebServer, ATakenWebPortFailsTheStart) {
  WebTest::LogCapture log;
  Fixtures::PortHolder taken;
  MakeServer();
  EXPECT_FALSE(StartServer(taken.Port()));
  EXPECT_FALSE(server->HasContext());
  ASSERT_EQ(1u, Boxes().size());
  EXPECT_EQ("RodAziz: Failed to start the web server. Please make sure no other application is using port: " +
                std::to_string(taken.Port()) + ". The RodAziz will be disabled.",
            Boxes()[0]);
  EXPECT_TRUE(log.Has("Failed to initialize the web server."));
}

TEST_F(WebServer, TheDaemonLinkHostTellsTheVisualisationItsPort) {
  MakeServer();
  LinkPort visu;
  ASSERT_TRUE(StartServer(0, &visu));
  // The member starts at 0, so another value shows that the port was reported before Start
  // returned.
  EXPECT_NE(0, visu.port);
  // Plain HTTP without TLS: no redirect host.
  EXPECT_EQ(0, server->GetRedirectListenPort());
}

// The listening sockets of this process on the port, as "address" of
// /proc/net/tcp or tcp6 (hexadecimal, as the kernel writes it).
std::vector<std::string> ListeningOn(const char* table, uint16_t port) {
  // The kernel's table also lists sockets of other processes, so the inodes of this process's own
  // sockets are gathered first and used as a filter.
  std::vector<std::string> inodes;
  if (DIR* fds = opendir("/proc/self/fd")) {
    while (dirent* entry = readdir(fds)) {
      char target[64] = {0};
      const std::string link = std::string("/proc/self/fd/") + entry->d_name;
      // readlink writes no terminator; the zeroed buffer with one byte held back provides it. A
      // link reads like "socket:[12345]", 14 characters: from position 8, 14 - 9 = 5 of them are
      // the inode.
      if (readlink(link.c_str(), target, sizeof target - 1) > 0 && std::strncmp(target, "socket:[", 8) == 0)
        inodes.push_back(std::string(target + 8, std::strlen(target) - 9));
    }
    closedir(fds);
  }
  std::vector<std::string> found;
  std::ifstream in(std::string("/proc/net/") + table);
  std::string line;
  // Skips the line of column headings.
  std::getline(in, line);
  char wanted[8];
  // Port 8080 becomes ":1F90", five characters for any port, which is the length cut off the local
  // address below.
  std::snprintf(wanted, sizeof wanted, ":%04X", port);
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
    fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode;
    // 0A is the kernel's state code for a listening socket; connections on the same port are
    // passed over.
    if (state != "0A" || local.size() < 5 || local.substr(local.size() - 5) != wanted) continue;
    if (std::find(inodes.begin(), inodes.end(), inode) != inodes.end())
      found.push_back(local.substr(0, local.size() - 5));
  }
  return found;
}

TEST_F(WebServer, TheDaemonLinkListensOnTheLoopbackOfBothFamiliesOnly) {
  MakeServer();
  LinkPort visu;
  ASSERT_TRUE(StartServer(0, &visu));
  ASSERT_NE(0, visu.port);
  EXPECT_EQ(std::vector<std::string>{"0100007F"}, ListeningOn("tcp", visu.port));
  EXPECT_EQ(std::vector<std::string>{"00000000000000000000000001000000"}, ListeningOn("tcp6", visu.port));
  // The web port itself is the project's to open to the network.
  EXPECT_FALSE(ListeningOn("tcp", server->GetPort()).empty() && ListeningOn("tcp6", server->GetPort()).empty());
}

TEST_F(WebServer, StoppedServersLeaveNoThreadPortOrContext) {
  // Other threads and contexts may exist already, so the end is compared with this state and not
  // with zero.
  const std::vector<DWORD> threadsBefore = kpnlibc::ThreadScheduler::GetThreadIds();
  const int contextsBefore = LwsServer::LiveContextCount();
  // A port of this process alone: the check at the end cannot meet
  // another test's server there.
  const uint16_t port = Fixtures::FreeTcpPort();
  for (int i = 0; i < 12; ++i) {
    MakeServer();
    // Every server takes the port of the one before.
    ASSERT_TRUE(StartServer(port)) << i;
    ASSERT_EQ(port, server->GetPort()) << i;
    EXPECT_EQ(200, Fixtures::Curl({Url("/api-like")}).status) << i;
    // Stopped and released inside the loop, so each round can bind the port again and TearDown
    // finds no server.
    EXPECT_TRUE(server->Stop(5000));
    EXPECT_FALSE(server->HasContext());
    server.reset();
  }
  EXPECT_EQ(contextsBefore, LwsServer::LiveContextCount());
  EXPECT_EQ(threadsBefore, kpnlibc::ThreadScheduler::GetThreadIds());
  EXPECT_EQ(0u, HttpSessionData::LiveCount());
  // Taking the port once more shows that no listener was left on it.
  Fixtures::PortHolder again(port);
  EXPECT_EQ(port, again.Port());
}

TEST_F(WebServer, StopEndsTheServiceThreadAtOnce) {
  MakeServer();
  ASSERT_TRUE(StartServer());
  ASSERT_TRUE(server->IsRunning());
  const auto before = std::chrono::steady_clock::now();
  // Stop may wait 30 seconds but the check below allows 5, so a Stop that sat out its time would
  // be noticed. TearDown then stops the server a second time, which must return true as well.
  EXPECT_TRUE(server->Stop(30000));
  EXPECT_FALSE(server->IsRunning());
  // Woken, not waiting out a time-out: well under the stop wait.
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5));
}

}  // namespace
