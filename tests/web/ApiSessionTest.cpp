// The "/API" handler on a real web server: the HTTP side (test answer, the
// exact path, POST bodies and their limit) and the hyp WebSocket sessions
// (login, reads, types, writes in fragments, subscriptions and pushes, the
// close codes), against a tag tree of the test's own.
#include "web/api/ApiRequestHandler.h"

#include "web/api/ApiService.h"
#include "web/links/ClientService.h"
#include "web/links/HypClient.h"
#include "web/server/LwsServer.h"

#include "WebTestValues.h"
#include "project/web/HypTagTree.h"
#include "project/web/WebServerSettings.h"
#include "tests/fixtures/HypRequests.h"
#include "tests/fixtures/Curl.h"
#include "tests/fixtures/WsClient.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <openssl/evp.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace WebInterface;
typedef std::vector<std::uint8_t> Bytes;

bool WaitUntil(int timeoutMs, const std::function<bool()>& condition) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  // The condition is tested before the clock, so one that already holds succeeds whatever the
  // time-out. It runs every 5 ms or so and should therefore have no side effects.
  while (!condition()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

HypProfile ProfileWithKey(std::int32_t index, const std::string& name, const std::string& key) {
  HypProfile profile;
  profile.index = index;
  profile.name = name;
  profile.salt.assign(16, 0);
  // The salt is the name itself, cut or filled with zeros to 16 bytes: "op" gives 6F 70 and
  // fourteen zeros. Different names thus give different hashes for the same key, without a random
  // source.
  for (std::size_t i = 0; i < name.size() && i < 16; ++i) profile.salt[i] = std::uint8_t(name[i]);
  profile.keyHash.resize(16);
  // The 100 rounds and 16 bytes of output have to match what the key check computes, or every
  // login and POST in these tests would be refused.
  PKCS5_PBKDF2_HMAC_SHA1(key.data(), int(key.size()), profile.salt.data(), int(profile.salt.size()), 100, 16,
                         profile.keyHash.data());
  return profile;
}

using Fixtures::Hyp::Login;
using Fixtures::Hyp::Request;
using KPN::Utility::AppendBe32;
// Tags: 0 counter (uint32 4000000000), 1 name (string "abc"), 2 speed
// (int32 5), 3 ratio (double 1.5), 4 alarm (bit).
// Nodes: 7 counter, 8 name, 9 speed, 20 folder with 21 ratio, 22 alarm.
// "op" (k1) reads all, writes 8, 9 and 21; "viewer" (v1) reads 7 only.
// Stands for the MQTT broker connections: counts what the interface asks of
// them, and how many hyp sessions were open when it stopped them.
struct RecordingMqtt : MqttManagerAbs {
  // The calls come from the server's thread while the tests read the counts from their own, hence
  // the atomic counters.
  void Service() override { ++services; }
  void Stop() override {
    ++stops;
    // The session count is taken at the moment of the stop, which lets a test see the order of the
    // shutdown. The handler may be gone by the last stop, so it is tested first.
    if (handler) sessionsAtStop.store(handler->SessionCount());
  }
  std::atomic<int> services{0};
  std::atomic<int> stops{0};
  std::atomic<std::size_t> sessionsAtStop{0};
  // Not owned. SetUp sets it before the server starts and TearDown clears it after the server has
  // stopped, so it never changes while the server may call in.
  ApiRequestHandler* handler = nullptr;
};

class ApiSession : public ::testing::Test {
 protected:
  void SetUp() override {
    counter = values.Number<std::uint32_t>(0, 4000000000u);
    // Long enough for the 10 KB write.
    name = values.Add(1, std::make_unique<StringValue>("abc", DataModel::StrEncoding::Utf8, 0, 20000));
    speed = values.Number<std::int32_t>(2, 5);
    ratio = values.Number<double>(3, 1.5);
    values.Bit(4);
    const boost::shared_ptr<HypTagTree> tree = boost::make_shared<HypTagTree>();
    tree->AddNode(0, 7, HypTagNode::NoParent, 2);
    tree->AddNode(1, 8, HypTagNode::NoParent, 2);
    tree->AddNode(2, 9, HypTagNode::NoParent, 2);
    tree->AddNode(HypTagNode::Folder, 20, HypTagNode::NoParent, 2);
    tree->AddNode(3, 21, 20, 2);
    tree->AddNode(4, 22, 20, 2);
    tree->AddProfile(ProfileWithKey(0, "op", "k1"));
    tree->AddProfile(ProfileWithKey(1, "viewer", "v1"));
    // Profile 0 may read every node but write just 8, 9 and 21. Node 7 stays read-only so that a
    // refused write can be tested next to an accepted one.
    for (std::uint32_t id : {7u, 8u, 9u, 20u, 21u, 22u}) tree->SetRights(id, 0, true, id == 8 || id == 9 || id == 21);
    tree->SetRights(7, 1, true, false);
    WebSettings settings;
    settings.apiEnabled = true;
    settings.tagTree = tree;
    api = boost::make_shared<ApiService>();
    ASSERT_TRUE(api->Init(settings));
    server = boost::make_shared<LwsServer>();
    // The body limit, the handler and the broker connections are all set before Start, so the
    // first request already meets a complete server.
    server->SetMaxRequestBody(64 * 1024);
    handler = api->CreateRequestHandler(*server, "/API");
    api->CreateClientService(4096);
    mqtt->handler = handler.get();
    api->SetMqttManager(mqtt);
    server->AddHandler(handler);
    // Port 0 lets the system choose a free one; Url and Connect ask the server for it afterwards.
    ASSERT_TRUE(server->Start(nullptr, 0, "", "", ""));
  }
  void TearDown() override {
    // The server stops first, so no service pass or request is under way when the recorder's
    // pointer is cleared and the handler released.
    EXPECT_TRUE(server->Stop(5000));
    // The interface stops its broker connections again when it goes,
    // after the server has taken the handler with it.
    mqtt->handler = nullptr;
    handler.reset();
  }
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(server->GetPort()) + path;
  }
  std::unique_ptr<Fixtures::WsClient> Connect() {
    std::unique_ptr<Fixtures::WsClient> ws(new Fixtures::WsClient(server->GetPort(), "hyp-protocol", false));
    EXPECT_TRUE(ws->IsOpen());
    EXPECT_EQ("hyp-protocol", ws->Protocol());
    return ws;
  }
  std::unique_ptr<Fixtures::WsClient> LoggedIn() {
    std::unique_ptr<Fixtures::WsClient> ws = Connect();
    ws->SendBinary(Login("op", "k1"));
    Bytes reply;
    EXPECT_TRUE(ws->Read(reply));
    // The reply to a login is message 1 followed by a 16-bit 1 for success, both big-endian. A
    // refused login gets no such reply but a close code.
    EXPECT_EQ((Bytes{0, 1, 0, 1}), reply);
    return ws;
  }
  // The next message; empty on time-out.
  static Bytes Next(Fixtures::WsClient& ws) {
    Bytes message;
    ws.Read(message);
    return message;
  }

  // Declared first and therefore destroyed last: the pointers below, the tag tree's users and the
  // sessions' observers all depend on these values.
  WebTest::InstalledValues values;
  NumericValue<std::uint32_t>* counter = nullptr;
  StringValue* name = nullptr;
  NumericValue<std::int32_t>* speed = nullptr;
  NumericValue<double>* ratio = nullptr;
  boost::shared_ptr<ApiService> api;
  boost::shared_ptr<LwsServer> server;
  boost::shared_ptr<ApiRequestHandler> handler;
  boost::shared_ptr<RecordingMqtt> mqtt = boost::make_shared<RecordingMqtt>();
};

TEST_F(ApiSession, GetAnswersTheTestResultOnTheExactPathOnly) {
  const Fixtures::CurlReply reply = Fixtures::Curl({Url("/API")});
  EXPECT_EQ(200, reply.status);
  EXPECT_EQ("test result", reply.body);
  EXPECT_EQ("text/html", reply.Header("content-type"));
  EXPECT_EQ("*", reply.Header("access-control-allow-origin"));
  // Matching is by the exact text: another case, a query, a trailing slash or a longer name all
  // miss the handler and answer 404.
  for (const char* other : {"/api", "/API?x", "/API/", "/APIx"})
    EXPECT_EQ(404, Fixtures::Curl({"-X", "POST", "-d", "{}", Url(other)}).status) << other;
}

TEST_F(ApiSession, PostBodiesGoToTheInterfaceWhole) {
  const Fixtures::CurlReply reply =
      Fixtures::Curl({"-X", "POST", Url("/API"), "-d", R"({"profile":"op","key":"k1","get":[9]})"});
  EXPECT_EQ(200, reply.status);
  EXPECT_EQ(R"({"values":[{"key":9,"val":5}]})", reply.body);
  const Fixtures::CurlReply wrong = Fixtures::Curl({"-X", "POST", Url("/API"), "-d", R"({"profile":"op","key":"x"})"});
  EXPECT_EQ(400, wrong.status);
  EXPECT_EQ("Invalid API key", wrong.body);
  // A body that arrives in several pieces is taken once, whole.
  const std::string padding(40000, ' ');
  const Fixtures::CurlReply pieces = Fixtures::Curl(
      {"-X", "POST", Url("/API"), "--data-binary", R"({"profile":"op","key":"k1","get":[7]})" + padding});
  EXPECT_EQ(200, pieces.status);
  EXPECT_EQ(R"({"values":[{"key":7,"val":4000000000}]})", pieces.body);
}

// Answers longer than the server's buffer go out whole, and each answer is
// only its own, whatever the one before it was.
TEST_F(ApiSession, LongAndShortAnswersFollowEachOtherWhole) {
  const std::string text(15000, 'x');
  ASSERT_TRUE(name->Set(text));
  const std::string longAnswer = R"({"values":[{"key":8,"val":")" + text + R"("}]})";
  // Long, short and refused answers alternate so that text left over from the one before would
  // show, and the last row puts the long value behind a short one.
  const struct {
    const char* body;
    int status;
    std::string answer;
  } cases[] = {
      {R"({"profile":"op","key":"k1","get":[8]})", 200, longAnswer},
      {R"({"profile":"op","key":"k1","get":[9]})", 200, R"({"values":[{"key":9,"val":5}]})"},
      {R"({"profile":"op","key":"k1","get":[8]})", 200, longAnswer},
      {R"({"profile":"op","key":"x"})", 400, "Invalid API key"},
      {R"({"profile":"op","key":"k1","get":[9,8]})", 200,
       R"({"values":[{"key":9,"val":5},{"key":8,"val":")" + text + R"("}]})"},
  };
  for (const auto& c : cases) {
    const Fixtures::CurlReply reply = Fixtures::Curl({"-X", "POST", Url("/API"), "-d", c.body});
    EXPECT_EQ(c.status, reply.status) << c.body;
    EXPECT_EQ(c.answer, reply.body) << c.body;
  }
}

TEST_F(ApiSession, BodiesBeyondTheLimitAreRefused) {
  // The body is 71680 bytes, above the limit of 65536.
  const std::string big(70 * 1024, ' ');
  const Fixtures::CurlReply declared = Fixtures::Curl({"-X", "POST", Url("/API"), "--data-binary", big});
  // Curl sends the length ahead here, so the server can refuse with 413 before it takes the body.
  EXPECT_EQ(413, declared.status);
  // A chunked body has no declared length, so the limit is noticed while the data arrives. The
  // test therefore asks just that the request does not succeed, not for a certain status.
  const Fixtures::CurlReply chunked =
      Fixtures::Curl({"-X", "POST", "-H", "Transfer-Encoding: chunked", Url("/API"), "--data-binary", big});
  EXPECT_NE(200, chunked.status);
  // The server goes on answering.
  EXPECT_EQ("test result", Fixtures::Curl({Url("/API")}).body);
}

TEST_F(ApiSession, LoginAnswersOrClosesWith4002) {
  LoggedIn();
  std::unique_ptr<Fixtures::WsClient> wrong = Connect();
  wrong->SendBinary(Login("op", "not the key"));
  // A wrong key and an unknown name close with the same code, so a client cannot tell which of the
  // two was wrong.
  EXPECT_EQ(4002, wrong->WaitClosed());
  std::unique_ptr<Fixtures::WsClient> unknown = Connect();
  unknown->SendBinary(Login("nobody", "k1"));
  EXPECT_EQ(4002, unknown->WaitClosed());
}

TEST_F(ApiSession, MalformedRequestsCloseWith4001) {
  Bytes shortLogin = Login("op", "k1");
  shortLogin.resize(shortLogin.size() - 1);
  Bytes shortIds = Request(2, {7, 8});
  // Bytes 2 and 3 hold the big-endian count, so this raises it from 2 to 3 while the ids still
  // fill 8 of the 12 bytes it now calls for.
  shortIds[3] = 3;  // count 3, 8 bytes of ids
  // The first case ends in the middle of the count, and 7 and 0 lie outside the request codes 1 to
  // 6. None of these clients has logged in, so the form of a request is checked without regard to
  // login.
  const std::vector<Bytes> cases = {Bytes{0, 2, 0}, Request(7, {}), Request(0, {}), shortIds, shortLogin};
  for (const Bytes& request : cases) {
    std::unique_ptr<Fixtures::WsClient> ws = Connect();
    ws->SendBinary(request);
    EXPECT_EQ(4001, ws->WaitClosed()) << request.size();
  }
}

TEST_F(ApiSession, ReadsGiveValuesByWireTypeAndDropUnknownIds) {
  std::unique_ptr<Fixtures::WsClient> ws = LoggedIn();
  ws->SendBinary(Request(2, {7, 99}));
  // A reply is the code 2, a count of 1, the id and the value: EE6B2800 is 4000000000. Node 99 is
  // left out and the count shrinks with it.
  EXPECT_EQ((Bytes{0, 2, 0, 1, 0, 0, 0, 7, 0xEE, 0x6B, 0x28, 0x00}), Next(*ws));
  // No 4004 in between: the next message answers the next request.
  ws->SendBinary(Request(2, {8}));
  // Strings carry a 32-bit length before their bytes. The length 3 counts the letters and not the
  // zero byte that follows them.
  EXPECT_EQ((Bytes{0, 2, 0, 1, 0, 0, 0, 8, 0, 0, 0, 3, 'a', 'b', 'c', 0}), Next(*ws));
  ws->SendBinary(Request(3, {21, 22}));
  // Here the ids come first and the type codes follow in the same order, 11 for the double and 10
  // for the bit.
  EXPECT_EQ((Bytes{0, 3, 0, 2, 0, 0, 0, 21, 0, 0, 0, 22, 0, 0, 0, 11, 0, 0, 0, 10}), Next(*ws));
  // A folder reads as its readable tags.
  ws->SendBinary(Request(3, {20}));
  EXPECT_EQ((Bytes{0, 3, 0, 2, 0, 0, 0, 21, 0, 0, 0, 22, 0, 0, 0, 11, 0, 0, 0, 10}), Next(*ws));
}

TEST_F(ApiSession, BeforeLoginNothingIsReadWrittenOrWatched) {
  std::unique_ptr<Fixtures::WsClient> ws = Connect();
  ws->SendBinary(Request(2, {7}));
  // A refused read takes two messages, an empty value list and then code 4004 (0FA4) with the ids.
  // Both have to be read, or the later checks would be one message behind.
  EXPECT_EQ((Bytes{0, 2, 0, 0}), Next(*ws));
  EXPECT_EQ((Bytes{0x0F, 0xA4, 0, 1, 0, 0, 0, 7}), Next(*ws));
  Bytes write = Request(4, {9});
  AppendBe32(write, 77);
  ws->SendBinary(write);
  // Refused writes are listed under their own code 4005 (0FA5), with no value list before it.
  EXPECT_EQ((Bytes{0x0F, 0xA5, 0, 1, 0, 0, 0, 9}), Next(*ws));
  ws->SendBinary(Request(5, {9}));
  EXPECT_EQ((Bytes{0, 2, 0, 0}), Next(*ws));
  EXPECT_EQ((Bytes{0x0F, 0xA4, 0, 1, 0, 0, 0, 9}), Next(*ws));
  // Requests on one connection are handled in order, so once this read is answered the write
  // before it has been dealt with and the value can be checked.
  ws->SendBinary(Request(2, {9}));
  Next(*ws);
  EXPECT_EQ(5, speed->GetInt32());
}

TEST_F(ApiSession, AWriteInFragmentsIsTakenWhole) {
  std::unique_ptr<Fixtures::WsClient> ws = LoggedIn();
  const std::string text(10000, 'x');
  Bytes write = Request(4, {8});
  AppendBe32(write, std::uint32_t(text.size()));
  write.insert(write.end(), text.begin(), text.end());
  // The request is 12 bytes of code, count, id and length plus the text, 10012 in all, so it takes
  // three fragments. The message may be decoded only when the last one is in.
  ASSERT_TRUE(ws->SendFragmented(write, 4096));
  ws->SendBinary(Request(2, {8}));
  const Bytes reply = Next(*ws);
  // The text starts at byte 12, behind code, count, id and length. The size is checked first
  // because the iterators below would otherwise run past the end.
  ASSERT_GE(reply.size(), 12u + text.size());
  EXPECT_EQ(text, std::string(reply.begin() + 12, reply.begin() + 12 + std::ptrdiff_t(text.size())));
}

TEST_F(ApiSession, AMalformedSecondValueKeepsTheFirstAndCloses) {
  std::unique_ptr<Fixtures::WsClient> ws = LoggedIn();
  Bytes write = Request(4, {9, 21});
  AppendBe32(write, 42);
  write.insert(write.end(), {1, 2, 3, 4, 5, 6});  // 6 of a double's 8 bytes
  ws->SendBinary(write);
  EXPECT_EQ(4001, ws->WaitClosed());
  // Values are applied one by one as they are decoded, so a request that breaks off later is not
  // undone: speed keeps 42, and ratio never gets a value.
  EXPECT_EQ(42, speed->GetInt32());
  EXPECT_EQ(1.5, ratio->GetDouble());
}

TEST_F(ApiSession, RefusedWritesAreListedAndTheOthersTaken) {
  std::unique_ptr<Fixtures::WsClient> ws = LoggedIn();
  Bytes write = Request(4, {7, 9});
  // The values follow the ids in order. The 1 for the refused node 7 must still be skipped by its
  // four bytes, or speed would take 1 instead of 99.
  AppendBe32(write, 1);
  AppendBe32(write, 99);
  ws->SendBinary(write);
  EXPECT_EQ((Bytes{0x0F, 0xA5, 0, 1, 0, 0, 0, 7}), Next(*ws));
  EXPECT_EQ(99, speed->GetInt32());
  EXPECT_EQ(4000000000u, counter->GetUInt32());
}

TEST_F(ApiSession, SubscribedTagsArePushedWhenTheyChange) {
  std::unique_ptr<Fixtures::WsClient> ws = LoggedIn();
  ws->SendBinary(Request(5, {9}));
  // Subscribing answers at once with the current value, in the same form as a read and as the
  // pushes that follow.
  EXPECT_EQ((Bytes{0, 2, 0, 1, 0, 0, 0, 9, 0, 0, 0, 5}), Next(*ws));
  speed->Set(int(6));
  EXPECT_EQ((Bytes{0, 2, 0, 1, 0, 0, 0, 9, 0, 0, 0, 6}), Next(*ws));
  // A write through the interface itself is pushed too.
  const Fixtures::CurlReply set =
      Fixtures::Curl({"-X", "POST", Url("/API"), "-d", R"({"profile":"op","key":"k1","set":{"9":8}})"});
  EXPECT_EQ(200, set.status);
  EXPECT_EQ((Bytes{0, 2, 0, 1, 0, 0, 0, 9, 0, 0, 0, 8}), Next(*ws));
  ws->SendBinary(Request(6, {9}));
  // This read is a barrier: its answer shows that the unsubscribe before it was handled, so the
  // change to 10 cannot slip in ahead.
  ws->SendBinary(Request(2, {7}));
  Next(*ws);
  speed->Set(int(10));
  ws->SendBinary(Request(2, {7}));
  // The next message answers the read: no push came after unsubscribing.
  EXPECT_EQ((Bytes{0, 2, 0, 1, 0, 0, 0, 7, 0xEE, 0x6B, 0x28, 0x00}), Next(*ws));
}

TEST_F(ApiSession, AClosedSessionStopsWatching) {
  {
    std::unique_ptr<Fixtures::WsClient> ws = LoggedIn();
    ws->SendBinary(Request(5, {20}));
    Next(*ws);
    // Subscribing to folder 20 observes the tags below it, so ratio gains an observer although
    // node 21 was never named.
    EXPECT_TRUE(WaitUntil(5000, [&] { return ratio->GetData()->GetObserverCount() == 1; }));
    EXPECT_EQ(1u, handler->SessionCount());
  }
  // The client's destructor ends the connection, but the server learns of that a little later,
  // hence the wait. The observers are then checked without one, so they must be gone by the time
  // the session no longer counts.
  EXPECT_TRUE(WaitUntil(5000, [&] { return handler->SessionCount() == 0; }));
  EXPECT_EQ(0u, ratio->GetData()->GetObserverCount());
}

TEST_F(ApiSession, StopEndsTheBrokerConnectionsAndClosesOpenSessions) {
  // The broker connections ride on the server's service passes.
  EXPECT_TRUE(WaitUntil(5000, [&] { return mqtt->services.load() >= 2; }));
  std::unique_ptr<Fixtures::WsClient> ws = LoggedIn();
  ws->SendBinary(Request(5, {9}));
  Next(*ws);
  // The counts below show the order: the broker connections are stopped once, while the session is
  // still open, and the sessions are closed after that.
  api->Stop();
  EXPECT_EQ(1, mqtt->stops.load());
  EXPECT_EQ(1u, mqtt->sessionsAtStop.load());
  EXPECT_NE(-2, ws->WaitClosed());
  // TearDown stops the server once more, so a repeated Stop has to succeed as well.
  EXPECT_TRUE(server->Stop(5000));
  EXPECT_EQ(0u, speed->GetData()->GetObserverCount());
  EXPECT_FALSE(api->GetClientService()->IsRunning());
}

}  // namespace
