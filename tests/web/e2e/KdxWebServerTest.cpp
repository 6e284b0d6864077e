// The real kdx (panel mode and -webdaemon -nogui) on a generated project
// with a certificate and key made by the test: the JSON tag interface with
// curl, the hyp protocol with a WebSocket client, writes that reach the
// simulated PLC, the project's web folder, a project without the interface,
// and an end with a hyp session open.
#include "AppTestSupport.h"
#include "KdxPlc.h"
#include "KdxProcess.h"

#include "tests/fixtures/HypRequests.h"
#include "tests/fixtures/Curl.h"
#include "tests/fixtures/FreePort.h"
#include "tests/fixtures/ProjectWriter.h"
#include "tests/fixtures/TlsFiles.h"
#include "tests/fixtures/WsClient.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace AppTest;
using Fixtures::WebProfile;
typedef std::vector<std::uint8_t> Bytes;

using Fixtures::Hyp::Login;
using Fixtures::Hyp::Request;
using KPN::Utility::AppendBe32;
// A values message of one 32-bit value.
Bytes Value32(std::uint32_t id, std::uint32_t value) {
  Bytes b = Request(2, {id});
  b[3] = 1;
  AppendBe32(b, value);
  return b;
}

// Tags on "PLC1": speed (int32, 5), counter (uint32), name (string),
// alarm (bit). Nodes: 10 speed, 11 counter, 12 name, 13 alarm.
// "op" (k1) reads all and writes 10, 11 and 12; "viewer" (v1) reads 10.
class KdxWebServer : public ::testing::Test, public KdxLogRun {
 protected:
  KdxWebServer() : KdxLogRun("kdx-web"), plc(work) {}
  void TearDown() override { EndProcess(process); }

  void WriteProject(bool interface, bool tls = true) {
    Fixtures::ProjectWriter writer = plc.Project("web", {"Value.speed=5", "Value.counter=7", "Value.name=abc"});
    const struct {
      const char* name;
      std::uint8_t code;
    } tags[] = {{"speed", Fixtures::CodeInt32},
                {"counter", Fixtures::CodeUInt32},
                {"name", Fixtures::CodeString},
                {"alarm", Fixtures::CodeBit}};
    std::uint32_t node = 10;
    for (const auto& t : tags) {
      Fixtures::TagSpec tag;
      tag.code = t.code;
      tag.maxLength = 20000;  // room for the 10 KB write
      writer.AddWebNode({writer.AddCommTag(0, t.name, tag), node++, Fixtures::NoId});
    }
    if (interface) {
      const std::uint32_t rw = WebProfile::Read | WebProfile::Write;
      writer.AddWebProfile(WebProfile::WithKey("op", "k1", {{10, rw}, {11, rw}, {12, rw}, {13, WebProfile::Read}}));
      writer.AddWebProfile(WebProfile::WithKey("viewer", "v1", {{10, WebProfile::Read}}));
    }
    Fixtures::WebServerSpec web;
    web.tls = tls;
    web.port = port;
    web.certificate = "certs/server.pem";
    web.key = "certs/server.key";
    web.defaultDocument = "index.html";
    web.mountPoint = "site";
    writer.SetWebServer(web);
    writer.WriteTo(project);
    ASSERT_EQ(0, std::system(("mkdir -p " + project + "certs " + project + "www").c_str()));
    ASSERT_TRUE(Fixtures::WriteSelfSignedCertificate(project + "certs"));
    std::ofstream(project + "www/index.html") << "panel home";
    std::ofstream(work + "/outside.txt") << "outside the web folder";
  }
  void Start(const std::vector<std::string>& mode) {
    std::vector<std::string> env = this->env;
    env.push_back("SDL_VIDEODRIVER=offscreen");
    std::vector<std::string> args = {"-project", project, "-debug", "Test", "-dbglogpath", LogPath()};
    args.insert(args.end(), mode.begin(), mode.end());
    process.reset(new KdxProcess(args, work, env));
  }
  std::string Url(const std::string& path) const { return "https://127.0.0.1:" + std::to_string(port) + path; }
  Fixtures::CurlReply Post(const std::string& body) {
    return Fixtures::Curl({"-sk", "-X", "POST", Url("/API"), "-d", body});
  }
  bool WaitServing() {
    return WaitFor(60000,
                   [&] {
                     return Fixtures::Curl({"-k", Url("/API")}).status == 200 || !process->IsRunning();
                   }) &&
           process->IsRunning();
  }
  std::unique_ptr<Fixtures::WsClient> Hyp() {
    std::unique_ptr<Fixtures::WsClient> ws(new Fixtures::WsClient(port, "hyp-protocol", true));
    EXPECT_TRUE(ws->IsOpen());
    return ws;
  }
  static Bytes Next(Fixtures::WsClient& ws, int timeoutMs = 10000) {
    Bytes message;
    ws.Read(message, timeoutMs);
    return message;
  }
  bool Listens() const {
    const std::vector<std::uint16_t> ports = ListeningPorts(process->Pid());
    return std::find(ports.begin(), ports.end(), port) != ports.end();
  }
  // The ports the process listens on, IPv4 and IPv6.
  static std::vector<std::uint16_t> ListeningPorts(pid_t pid) {
    std::set<unsigned long> inodes;
    const std::string fdDir = "/proc/" + std::to_string(pid) + "/fd";
    if (DIR* dir = opendir(fdDir.c_str())) {
      while (dirent* entry = readdir(dir)) {
        char target[256] = {};
        const ssize_t n = readlink((fdDir + "/" + entry->d_name).c_str(), target, sizeof target - 1);
        unsigned long inode = 0;
        if (n > 0 && std::sscanf(target, "socket:[%lu]", &inode) == 1) inodes.insert(inode);
      }
      closedir(dir);
    }
    std::vector<std::uint16_t> ports;
    for (const char* table : {"tcp", "tcp6"}) {
      std::ifstream in("/proc/" + std::to_string(pid) + "/net/" + table);
      std::string line;
      std::getline(in, line);
      while (std::getline(in, line)) {
        char local[64] = {0};
        unsigned state = 0;
        unsigned long inode = 0;
        if (std::sscanf(line.c_str(), " %*d: %63s %*s %2X %*s %*s %*s %*d %*d %lu", local, &state, &inode) != 3)
          continue;
        const char* colon = std::strrchr(local, ':');
        if (state == 10 && colon && inodes.count(inode))
          ports.push_back(std::uint16_t(std::strtoul(colon + 1, nullptr, 16)));
      }
    }
    return ports;
  }

  PlcFiles plc;
  std::uint16_t port = Fixtures::FreeTcpPort();
};

TEST_F(KdxWebServer, TheJsonInterfaceAnswersWithValuesFromBeforeItsWrites) {
  WriteProject(true);
  Start({});
  ASSERT_TRUE(WaitServing()) << Output();
  const Fixtures::CurlReply reply = Post(R"({"profile":"op","key":"k1","get":[10],"set":{"10":9}})");
  EXPECT_EQ(200, reply.status);
  EXPECT_EQ(R"({"values":[{"key":10,"val":5}]})", reply.body);
  EXPECT_TRUE(WaitFor(10000, [&] { return plc.LastWrite("speed") == 9; })) << plc.Record();
  EXPECT_EQ(R"({"values":[{"key":10,"val":9}]})", Post(R"({"profile":"op","key":"k1","get":[10]})").body);
  EXPECT_EQ("*", reply.Header("access-control-allow-origin"));
}

TEST_F(KdxWebServer, EveryRefusalHasItsText) {
  WriteProject(true);
  Start({"-webdaemon", "-nogui", "-q2qport", "0"});
  ASSERT_TRUE(WaitServing()) << Output();
  const struct {
    const char* body;
    const char* text;
  } cases[] = {
      {R"({"profile":"op","key":"wrong"})", "Invalid API key"},
      {"", "Invalid JSON format. The document is empty. (0)"},
      {"   ", "Invalid JSON format. The document is empty. (3)"},
      {"{}", "API key missing or invalid."},
      {R"({"key":"k1"})", "Profile name is missing or invalid."},
      {R"({"profile":"op","key":"k1","get":5})", "The 'get' key needs to be an array of numeric tag ids."},
      {R"({"profile":"op","key":"k1","get":[1.0]})", "Invalid tag id to get on index: 0"},
      {R"({"profile":"op","key":"k1","get":[13]})", "Not supported tag type of tag: 13"},
      {R"({"profile":"op","key":"k1","set":[]})", "The 'set' key needs to have value object with id:value pairs."},
      {R"({"profile":"op","key":"k1","set":{"abc":1}})", "The 'set' key needs to be an (integer) hyp tag's id."},
      {R"({"profile":"viewer","key":"v1","set":{"10":1}})", "Failed to set value of tag  withID: 10"},
      // Keys that matched before leave every other key refused.
      {R"({"profile":"op","key":"k1 "})", "Invalid API key"},
      {R"({"profile":"viewer","key":"k1"})", "Invalid API key"},
      {R"({"profile":"op","key":"v1"})", "Invalid API key"},
  };
  for (const auto& c : cases) {
    const Fixtures::CurlReply reply = Post(c.body);
    EXPECT_EQ(400, reply.status) << c.body;
    EXPECT_EQ(c.text, reply.body) << c.body;
  }
}

TEST_F(KdxWebServer, OnlyTheExactPathIsTheInterfaceAndTheWebFolderStaysClosed) {
  WriteProject(true);
  Start({"-webdaemon", "-nogui", "-q2qport", "0"});
  ASSERT_TRUE(WaitServing()) << Output();
  EXPECT_EQ("test result", Fixtures::Curl({"-k", Url("/API")}).body);
  EXPECT_EQ(404, Fixtures::Curl({"-k", "-X", "POST", "-d", "{}", Url("/api")}).status);
  EXPECT_EQ(404, Fixtures::Curl({"-k", "-X", "POST", "-d", "{}", Url("/API?x")}).status);
  EXPECT_EQ("panel home", Fixtures::Curl({"-k", Url("/site")}).body);
  EXPECT_EQ("panel home", Fixtures::Curl({"-k", Url("/site/")}).body);
  for (const char* path : {"/site/../outside.txt", "/site/../../outside.txt", "/site/%2e%2e/outside.txt"}) {
    const Fixtures::CurlReply reply = Fixtures::Curl({"-k", "--path-as-is", Url(path)});
    EXPECT_EQ(std::string::npos, reply.body.find("outside the web folder")) << path;
    EXPECT_NE(200, reply.status) << path;
  }
}

TEST_F(KdxWebServer, HypSessionsLogInReadWriteAndWatch) {
  WriteProject(true);
  Start({});
  ASSERT_TRUE(WaitServing()) << Output();
  std::unique_ptr<Fixtures::WsClient> wrong = Hyp();
  wrong->SendBinary(Login("op", "nope"));
  EXPECT_EQ(4002, wrong->WaitClosed());
  std::unique_ptr<Fixtures::WsClient> bad = Hyp();
  bad->SendBinary(Bytes{0, 2, 0});
  EXPECT_EQ(4001, bad->WaitClosed());

  std::unique_ptr<Fixtures::WsClient> ws = Hyp();
  ws->SendBinary(Login("op", "k1"));
  EXPECT_EQ((Bytes{0, 1, 0, 1}), Next(*ws));
  ws->SendBinary(Request(5, {10}));
  EXPECT_EQ(Value32(10, 5), Next(*ws));
  // The PLC changes the tag: pushed.
  ASSERT_TRUE(plc.Writes("speed=6\n"));
  EXPECT_EQ(Value32(10, 6), Next(*ws));
  // The JSON interface writes it: pushed too.
  EXPECT_EQ(200, Post(R"({"profile":"op","key":"k1","set":{"10":8}})").status);
  EXPECT_EQ(Value32(10, 8), Next(*ws));
  // Values on the wire, big-endian: an unsigned 32-bit tag and a string
  // (its length, its bytes, padding).
  EXPECT_EQ(200, Post(R"({"profile":"op","key":"k1","set":{"11":4000000000}})").status);
  ws->SendBinary(Request(2, {11, 12}));
  EXPECT_EQ((Bytes{0, 2, 0, 2, 0, 0, 0, 11, 0, 0, 0, 12, 0xEE, 0x6B, 0x28, 0x00, 0, 0, 0, 3, 'a', 'b', 'c', 0}),
            Next(*ws));
  // A write of 10 KB, in fragments, is taken.
  const std::string text(10000, 'w');
  Bytes write = Request(4, {12});
  AppendBe32(write, std::uint32_t(text.size()));
  write.insert(write.end(), text.begin(), text.end());
  ASSERT_TRUE(ws->SendFragmented(write, 4096));
  ws->SendBinary(Request(2, {12}));
  const Bytes read = Next(*ws);
  ASSERT_EQ(4u + 4u + 4u + text.size(), read.size());
  EXPECT_EQ(text, std::string(read.begin() + 12, read.end()));
  EXPECT_EQ(R"({"values":[{"key":12,"val":")" + text + R"("}]})",
            Post(R"({"profile":"op","key":"k1","get":[12]})").body);
}

TEST_F(KdxWebServer, EndsWithinTheStopWaitWithASessionOpenAndLeavesNoListener) {
  WriteProject(true);
  Start({"-webdaemon", "-nogui", "-q2qport", "0"});
  ASSERT_TRUE(WaitServing()) << Output();
  std::unique_ptr<Fixtures::WsClient> ws = Hyp();
  ws->SendBinary(Login("op", "k1"));
  EXPECT_EQ((Bytes{0, 1, 0, 1}), Next(*ws));
  ws->SendBinary(Request(5, {10}));
  Next(*ws);
  EXPECT_TRUE(Listens());
  const auto before = std::chrono::steady_clock::now();
  process->Terminate();
  EXPECT_EQ(0, process->Wait(40000)) << Output();
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(30));
  // Nothing answers on the port any more: curl cannot connect.
  EXPECT_EQ(7, Fixtures::Curl({"-k", "--max-time", "2", Url("/API")}).exitCode);
  Fixtures::PortHolder again(port);
  EXPECT_EQ(port, again.Port());
}

TEST_F(KdxWebServer, AProjectWithoutTheInterfaceOpensNoPort) {
  WriteProject(false);
  Start({});
  ASSERT_TRUE(WaitFor(60000, [&] { return Log().find("Boot finished") != std::string::npos || !process->IsRunning(); }))
      << Output();
  ASSERT_TRUE(process->IsRunning()) << Output();
  // The process's own sockets are the proof: the port of the unused web
  // settings is not reserved for this run, so another test's server may
  // take it meanwhile and answer a probe there.
  EXPECT_TRUE(ListeningPorts(process->Pid()).empty());
}

}  // namespace
