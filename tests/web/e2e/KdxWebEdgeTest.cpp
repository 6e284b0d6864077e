// The real kdx serving runtime (-webdaemon -nogui) on the demo project with
// the web visualisation and the JSON tag interface, at the edges of its web
// port: a client that opens many connections from one address and sends
// their request heads slowly is limited, while "/API", a hyp login and a
// web visualisation page are still answered at once.
#include "AppTestSupport.h"
#include "KdxProcess.h"

#include "../RawSocket.h"
#include "tests/fixtures/HypRequests.h"
#include "tests/fixtures/Curl.h"
#include "tests/fixtures/DemoProject.h"
#include "tests/fixtures/FreePort.h"
#include "tests/fixtures/ProjectWriter.h"
#include "tests/fixtures/WsClient.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace AppTest;
using Fixtures::WebProfile;
typedef std::vector<std::uint8_t> Bytes;

using Fixtures::Hyp::Login;

// The listening sockets of the process: port -> local addresses as
// /proc/net/tcp and tcp6 write them (hexadecimal).
std::map<std::uint16_t, std::set<std::string>> Listening(pid_t pid) {
  std::set<std::string> inodes;
  const std::string fdDir = "/proc/" + std::to_string(pid) + "/fd";
  if (DIR* dir = opendir(fdDir.c_str())) {
    while (dirent* entry = readdir(dir)) {
      char target[256] = {};
      if (readlink((fdDir + "/" + entry->d_name).c_str(), target, sizeof target - 1) > 0 &&
          std::strncmp(target, "socket:[", 8) == 0)
        inodes.insert(std::string(target + 8, std::strlen(target) - 9));
    }
    closedir(dir);
  }
  std::map<std::uint16_t, std::set<std::string>> found;
  for (const char* table : {"tcp", "tcp6"}) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/net/" + table);
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
      std::istringstream fields(line);
      std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
      fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode;
      const std::size_t colon = local.rfind(':');
      if (state != "0A" || colon == std::string::npos || !inodes.count(inode)) continue;
      found[std::uint16_t(std::strtoul(local.c_str() + colon + 1, nullptr, 16))].insert(local.substr(0, colon));
    }
  }
  return found;
}

// The daemon link port a web visualisation process of the runtime was
// started with ("-web <port>"); 0 while there is none.
std::uint16_t DaemonLinkPortOfChild(pid_t parent) {
  DIR* proc = opendir("/proc");
  if (!proc) return 0;
  std::uint16_t port = 0;
  while (dirent* entry = readdir(proc)) {
    if (std::atoi(entry->d_name) <= 0) continue;
    const std::string base = std::string("/proc/") + entry->d_name;
    std::ifstream stat(base + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream fields(text.substr(close + 2));
    std::string state;
    pid_t ppid = 0;
    fields >> state >> ppid;
    if (ppid != parent) continue;
    std::ifstream cmdline(base + "/cmdline");
    std::vector<std::string> args;
    for (std::string arg; std::getline(cmdline, arg, '\0');) args.push_back(arg);
    for (std::size_t i = 0; i + 1 < args.size(); ++i)
      if (args[i] == "-web") port = std::uint16_t(std::atoi(args[i + 1].c_str()));
  }
  closedir(proc);
  return port;
}

class KdxWebEdge : public ::testing::Test, public KdxLogRun {
 protected:
  KdxWebEdge() : KdxLogRun("kdx-webedge") {}
  void TearDown() override {
    if (process) {
      process->Terminate();
      process->Wait();
    }
  }
  void Start() {
    Fixtures::ProjectWriter writer = Fixtures::MakeDemoProject();
    Fixtures::WebServerSpec web;
    web.port = port;
    writer.SetWebServer(web);
    writer.SetWebVisualisation(true);
    writer.AddVisualisation(Fixtures::VisuRecord{"Main", "Local", "/line1", {}});
    writer.AddWebProfile(WebProfile::WithKey("op", "k1", {}));
    writer.WriteTo(project);
    std::vector<std::string> env = this->env;
    env.push_back("SDL_VIDEODRIVER=offscreen");
    process.reset(new KdxProcess(
        {"-project", project, "-debug", "Test", "-dbglogpath", LogPath(), "-webdaemon", "-nogui"}, work, env));
    ASSERT_TRUE(WaitFor(60000, [&] { return Page().status == 200 || !process->IsRunning(); })) << Output();
    ASSERT_TRUE(process->IsRunning()) << Output();
  }
  Fixtures::CurlReply Page() const {
    return Fixtures::Curl({"--max-time", "1", "http://127.0.0.1:" + std::to_string(port) + "/line1/index.html"});
  }
  Fixtures::CurlReply Api() const {
    return Fixtures::Curl({"--max-time", "1", "-X", "POST", "http://127.0.0.1:" + std::to_string(port) + "/API", "-d",
                           R"({"profile":"op","key":"k1","get":[]})"});
  }
  // A hyp session logs in and is answered within the time.
  bool HypLogin(int timeoutMs) const {
    Fixtures::WsClient ws(port, "hyp-protocol", false, "/", timeoutMs);
    if (!ws.IsOpen() || !ws.SendBinary(Login("op", "k1"))) return false;
    Bytes answer;
    return ws.Read(answer, timeoutMs) && answer == (Bytes{0, 1, 0, 1});
  }

  const std::uint16_t port = Fixtures::FreeTcpPort();
};

// 200 connections from 127.0.0.2 (loopback too, but another address) send
// a request head one byte at a time and are opened again whenever the
// server drops them, for 30 s. Meanwhile every second a new "/API" request,
// a hyp login and a page of the web visualisation from 127.0.0.1 are each
// answered within 1 s.
TEST_F(KdxWebEdge, SlowHeadsFromOneAddressDenyTheWebPortToNobodyElse) {
  Start();
  std::atomic<bool> stop{false};
  std::atomic<int> opened{0};
  std::thread attacker([&] {
    const std::string head = "GET /line1/index.html HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ";
    std::vector<std::unique_ptr<WebTest::RawSocket>> sockets(200);
    std::vector<std::size_t> sent(sockets.size(), 0);
    while (!stop.load()) {
      for (std::size_t i = 0; i < sockets.size() && !stop.load(); ++i) {
        std::unique_ptr<WebTest::RawSocket>& s = sockets[i];
        if (s && s->PeerClosed()) s.reset();
        if (!s) {
          s.reset(new WebTest::RawSocket(port, "127.0.0.2", true));
          sent[i] = 0;
          ++opened;
          continue;
        }
        // One more byte of a head that never ends; a closed peer
        // shows in the read.
        if (!s->Drain()) {
          s.reset();
          continue;
        }
        const char byte = sent[i] < head.size() ? head[sent[i]] : 'x';
        if (s->Send(std::string(1, byte)))
          ++sent[i];
        else
          s.reset();
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
  });
  // The attack is in place before the first look.
  std::this_thread::sleep_for(std::chrono::seconds(2));
  int rounds = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < end) {
    ++rounds;
    const auto before = std::chrono::steady_clock::now();
    const Fixtures::CurlReply api = Api();
    EXPECT_EQ(200, api.status) << "round " << rounds;
    const Fixtures::CurlReply page = Page();
    EXPECT_EQ(200, page.status) << "round " << rounds;
    EXPECT_TRUE(HypLogin(1000)) << "round " << rounds;
    const auto took = std::chrono::steady_clock::now() - before;
    if (took < std::chrono::seconds(1)) std::this_thread::sleep_for(std::chrono::seconds(1) - took);
    if (::testing::Test::HasFailure()) break;
  }
  stop.store(true);
  attacker.join();
  EXPECT_GE(rounds, 10);
  // The attacker was limited, not served: far more opened than held.
  EXPECT_GT(opened.load(), 400);
  EXPECT_NE(std::string::npos, Log().find("A connection from 127.0.0.2 is refused")) << Log().substr(0, 4000);
  EXPECT_TRUE(process->IsRunning());
}

// The HTTP and WebSocket edges of the running web port as a table of cases,
// each on a connection of its own: what the client receives (the statuses
// of the answers in order, or the code of the server's close frame, -1
// for none) and whether the connection then ends. The WebSocket cases run
// on hyp, on the web visualisation's protocol and on MQTT over WebSocket.
// Whatever a case does, the next client is answered.
TEST_F(KdxWebEdge, HttpAndHypEdgesAsATableOfCases) {
  Start();
  const std::string get = "GET /API HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  const auto post = [](const std::string& body) {
    return "POST /API HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" +
           body;
  };
  const std::string query = R"({"profile":"op","key":"k1","get":[]})";
  const Bytes loginBytes = Login("op", "k1");
  const std::string login(loginBytes.begin(), loginBytes.end());
  // Heads of up to 8 kB are taken.
  const auto head = [](std::size_t cookie) {
    return "GET /API HTTP/1.1\r\nHost: 127.0.0.1\r\nCookie: " + std::string(cookie, 'c') + "\r\n\r\n";
  };
  const std::string longHead = head(9000);
  const std::string ping200 = WebTest::WsFrame(0x9, std::string(200, 'p'));
  const std::string close200 = WebTest::WsFrame(0x8, std::string("\x03\xe8", 2) + std::string(198, 'c'));
  const struct {
    const char* name;
    const char* protocol;  // after a WebSocket upgrade to it; HTTP when empty
    std::string bytes;
    std::vector<int> statuses;  // HTTP: the answers' statuses in order
    int closeCode;              // WebSocket: the close frame's code, -1 none
    bool closes;
  } cases[] = {
      {"two pipelined GETs", "", get + get, {200, 200}, 0, false},
      {"a POST and a GET pipelined", "", post(query) + get, {200, 200}, 0, false},
      {"a body over the limit", "", post(std::string(2 << 20, 'x')), {413}, 0, true},
      {"an 8000-byte request head", "", head(8000), {200}, 0, false},
      {"a 9 kB request head", "", longHead, {431}, 0, true},
      {"a GET and a 9 kB request head pipelined", "", get + longHead, {200, 431}, 0, true},
      // The library would misread the second one's body (and then spin
      // on its input): it is refused in its turn, and the connection ends.
      {"a GET and a POST pipelined", "", get + post(query), {200, 400}, 0, true},
      {"two pipelined POSTs", "", post(query) + post(query), {200, 400}, 0, true},
      {"a binary login", "hyp-protocol", WebTest::WsFrame(0x2, login), {}, -1, false},
      {"a text frame", "hyp-protocol", WebTest::WsFrame(0x1, login), {}, 1002, true},
      {"a fragmented ping", "hyp-protocol", WebTest::WsFrame(0x9, "p", true, false), {}, 1002, true},
      {"an unmasked binary login", "hyp-protocol", WebTest::WsFrame(0x2, login, false), {}, 1002, true},
      {"a 200-byte ping", "hyp-protocol", ping200, {}, 1002, true},
      {"a 200-byte close", "hyp-protocol", close200, {}, 1002, true},
      {"an unmasked browser message", "control-protocol", WebTest::WsFrame(0x1, "READY", false), {}, 1002, true},
      {"a 200-byte ping to the web visualisation", "control-protocol", ping200, {}, 1002, true},
      {"an unmasked MQTT frame", "mqttv3.1", WebTest::WsFrame(0x2, std::string("\xc0\x00", 2), false), {}, 1002, true},
      {"a 200-byte close to MQTT", "mqttv3.1", close200, {}, 1002, true},
  };
  for (const auto& c : cases) {
    WebTest::RawSocket socket(port);
    ASSERT_TRUE(socket.IsOpen()) << c.name;
    const bool ws = *c.protocol != 0;
    if (ws) {
      const std::string path = std::string(c.protocol) == "control-protocol" ? "/line1" : "/";
      ASSERT_TRUE(socket.Send(WebTest::WsUpgrade(c.protocol, path))) << c.name;
      ASSERT_TRUE(socket.ReadUntil([](const std::string& b) { return b.find("\r\n\r\n") != std::string::npos; }, 5000))
          << c.name;
      ASSERT_EQ(0u, socket.Received().find("HTTP/1.1 101")) << c.name << socket.Received();
    }
    // The server may close before all of a refused request is sent.
    const bool sent = socket.Send(c.bytes);
    ASSERT_TRUE(sent || c.closes) << c.name;
    if (ws) {
      if (c.closes) {
        // A peer answers the server's close frame with its own, as the
        // closing handshake has it; the server then ends the connection at
        // once. Left unanswered, the library waits about five seconds for
        // that answer before it does.
        socket.ReadUntil([](const std::string& b) { return WebTest::CloseCode(b) != -1; }, 5000);
        if (WebTest::CloseCode(socket.Received()) != -1) socket.Send(WebTest::WsFrame(0x8, std::string("\x03\xe8", 2)));
        EXPECT_TRUE(socket.WaitClosed(5000)) << c.name;
      } else {
        // The login's answer (a binary frame 00 01 00 01), and the
        // session stays.
        const std::string answer("\x82\x04\x00\x01\x00\x01", 6);
        EXPECT_TRUE(socket.ReadUntil([&](const std::string& b) { return b.find(answer) != std::string::npos; }, 5000))
            << c.name;
        EXPECT_FALSE(socket.WaitClosed(500)) << c.name;
      }
      EXPECT_EQ(c.closeCode, WebTest::CloseCode(socket.Received())) << c.name;
    } else {
      const std::size_t count = c.statuses.size();
      if (c.closes) {
        EXPECT_TRUE(socket.WaitClosed(5000)) << c.name;
      } else {
        socket.ReadUntil([count](const std::string& b) { return WebTest::ParseAnswers(b).size() >= count; }, 5000);
        EXPECT_FALSE(socket.PeerClosed()) << c.name;
      }
      std::vector<int> statuses;
      for (const WebTest::HttpAnswer& a : WebTest::ParseAnswers(socket.Received())) statuses.push_back(a.status);
      EXPECT_EQ(c.statuses, statuses) << c.name << ": " << socket.Received().substr(0, 300);
    }
    EXPECT_EQ(200, Api().status) << "after " << c.name;
  }
  // The same long head from curl: answered 431.
  const Fixtures::CurlReply longCurl = Fixtures::Curl({"--max-time", "5", "-H", "Cookie: " + std::string(9000, 'c'),
                                                       "http://127.0.0.1:" + std::to_string(port) + "/API"});
  EXPECT_EQ(431, longCurl.status);
  EXPECT_EQ(0, longCurl.exitCode);
  EXPECT_TRUE(process->IsRunning());
}

// The daemon link, which the web visualisation processes reach on
// 127.0.0.1, listens on the loopback of both families and nowhere else.
TEST_F(KdxWebEdge, TheDaemonLinkListensOnTheLoopbackOnly) {
  Start();
  Fixtures::WsClient browser(port, "control-protocol", false, "/line1");
  ASSERT_TRUE(browser.IsOpen()) << Output();
  ASSERT_TRUE(browser.SendText("READY"));
  std::uint16_t link = 0;
  ASSERT_TRUE(WaitFor(30000, [&] { return (link = DaemonLinkPortOfChild(process->Pid())) != 0; })) << Output();
  const std::map<std::uint16_t, std::set<std::string>> listening = Listening(process->Pid());
  ASSERT_TRUE(listening.count(link)) << link;
  EXPECT_EQ((std::set<std::string>{"0100007F", "00000000000000000000000001000000"}), listening.at(link));
}

}  // namespace
