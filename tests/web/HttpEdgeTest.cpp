// The web server's HTTP/1.1 and WebSocket edges on real sockets, with the
// JSON tag interface as its "/API" handler and the hyp protocol: persistent
// connections, pipelined requests, heads and bodies over their limits, and
// WebSocket frames that the protocol forbids.
#include "project/web/WebServerSettings.h"
#include "web/WebServerInstance.h"
#include "web/server/LwsServer.h"

#include "RawSocket.h"
#include "tests/fixtures/FreePort.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace WebInterface;
using WebTest::HttpAnswer;
using WebTest::ParseAnswers;
using WebTest::RawSocket;

class HttpEdge : public ::testing::Test {
 protected:
  void SetUp() override {
    WebSettings settings;
    settings.apiEnabled = true;
    WebServerInstance* record = WebServerInstance::Create();
    ASSERT_TRUE(LwsServer::Create(*record, settings));
    server = dynamic_cast<LwsServer*>(record->httpServer.get());
    ASSERT_TRUE(server);
    port = Fixtures::FreeTcpPort();
    ASSERT_TRUE(server->Start(nullptr, port, "", "", ""));
  }
  void TearDown() override { WebServerInstance::Stop(); }

  static std::string Post(const std::string& body, const std::string& extra = "") {
    return "POST /API HTTP/1.1\r\nHost: 127.0.0.1\r\n" + extra + "Content-Length: " + std::to_string(body.size()) +
           "\r\n\r\n" + body;
  }
  // Reads until the count of whole answers is there.
  static std::vector<HttpAnswer> Answers(RawSocket& socket, std::size_t count, int timeoutMs = 5000) {
    socket.ReadUntil([count](const std::string& bytes) { return ParseAnswers(bytes).size() >= count; }, timeoutMs);
    return ParseAnswers(socket.Received());
  }

  LwsServer* server = nullptr;
  std::uint16_t port = 0;
};

const char kGet[] = "GET /API HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
const char kTestAnswer[] = "test result";
const char kNoKey[] = "API key missing or invalid.";

TEST_F(HttpEdge, AThousandRequestsShareOneConnection) {
  RawSocket socket(port);
  for (int i = 0; i < 1000; ++i) {
    socket.Clear();
    ASSERT_TRUE(socket.Send(i % 2 ? std::string(kGet) : Post("{}"))) << i;
    const std::vector<HttpAnswer> answers = Answers(socket, 1);
    ASSERT_EQ(1u, answers.size()) << i << ": " << socket.Received();
    EXPECT_EQ(i % 2 ? kTestAnswer : kNoKey, answers[0].body) << i;
    ASSERT_FALSE(socket.PeerClosed()) << i;
  }
}

// Requests sent in one go are answered one after the other, in order.
TEST_F(HttpEdge, PipelinedRequestsGetTheirAnswersInOrder) {
  const struct {
    std::string first, second;
    const char *firstBody, *secondBody;
  } cases[] = {
      {kGet, kGet, kTestAnswer, kTestAnswer},
      {Post("{}"), kGet, kNoKey, kTestAnswer},
  };
  for (const auto& c : cases) {
    RawSocket socket(port);
    ASSERT_TRUE(socket.Send(c.first + c.second));
    const std::vector<HttpAnswer> answers = Answers(socket, 2);
    ASSERT_EQ(2u, answers.size()) << c.first << c.second << " -> " << socket.Received();
    EXPECT_EQ(c.firstBody, answers[0].body) << c.first;
    EXPECT_EQ(c.secondBody, answers[1].body) << c.second;
    EXPECT_FALSE(socket.PeerClosed());
  }
}

// The web library misreads the body of a request pipelined behind another
// one (and then spins on its input, serving nobody): such a request is
// answered 400 in its turn, saying that the connection closes, which it
// does; the request before it is answered as usual, and the next client
// is served.
TEST_F(HttpEdge, ARequestWithABodyPipelinedBehindAnotherIsRefusedAndTheServerGoesOn) {
  const struct {
    const char* name;
    std::string first;
    const char* firstBody;
  } cases[] = {
      {"GET, then POST", kGet, kTestAnswer},
      {"POST, then POST", Post("{}"), kNoKey},
  };
  for (const auto& c : cases) {
    RawSocket socket(port);
    ASSERT_TRUE(socket.Send(c.first + Post("{}")));
    const std::vector<HttpAnswer> answers = Answers(socket, 2);
    ASSERT_EQ(2u, answers.size()) << c.name << " -> " << socket.Received();
    EXPECT_EQ(c.firstBody, answers[0].body) << c.name;
    EXPECT_EQ(400, answers[1].status) << c.name;
    EXPECT_NE(std::string::npos, answers[1].head.find("connection: close")) << c.name << answers[1].head;
    EXPECT_TRUE(socket.WaitClosed(5000)) << c.name;
    RawSocket next(port);
    ASSERT_TRUE(next.Send(kGet)) << c.name;
    const std::vector<HttpAnswer> after = Answers(next, 1);
    ASSERT_EQ(1u, after.size()) << "after " << c.name;
    EXPECT_EQ(kTestAnswer, after[0].body) << "after " << c.name;
  }
}

// A body over the limit is answered 413, saying that the connection
// closes, which it then does; one under the limit is answered and the
// connection kept.
TEST_F(HttpEdge, ABodyOverTheLimitIsAnsweredAndTheConnectionEnds) {
  const struct {
    const char* name;
    std::string request;
    int status;
    bool closes;
  } cases[] = {
      {"1 kB body", Post(std::string(1000, ' ') + "{}"), 400, false},
      {"2 MiB body", Post(std::string(2 << 20, 'x')), 413, true},
  };
  for (const auto& c : cases) {
    RawSocket socket(port);
    socket.Send(c.request);
    const std::vector<HttpAnswer> answers = Answers(socket, 1);
    ASSERT_EQ(1u, answers.size()) << c.name << ": " << socket.Received().substr(0, 200);
    EXPECT_EQ(c.status, answers[0].status) << c.name;
    if (c.closes) {
      EXPECT_NE(std::string::npos, answers[0].head.find("connection: close")) << c.name << answers[0].head;
      EXPECT_TRUE(socket.WaitClosed(5000)) << c.name;
    } else {
      socket.Clear();
      ASSERT_TRUE(socket.Send(kGet)) << c.name;
      const std::vector<HttpAnswer> next = Answers(socket, 1);
      ASSERT_EQ(1u, next.size()) << c.name;
      EXPECT_EQ(kTestAnswer, next[0].body) << c.name;
    }
  }
}

// Frames that hyp or the WebSocket protocol forbid are not taken as
// requests: a text frame closes the session with 1002 (protocol error); a
// control frame over 125 bytes makes the library fail the connection at
// once (it closes the socket without a close frame). A good frame gets its
// answer (a login of an unknown profile: 4002).
TEST_F(HttpEdge, ForbiddenHypFramesEndTheSession) {
  const std::string login = std::string("\x00\x01\x00\x02op\x00\x02k1", 10);
  const struct {
    const char* name;
    std::string frame;
    int code;  // -1: no close frame
  } cases[] = {
      {"binary login", WebTest::WsFrame(0x2, login), 4002},
      {"text frame", WebTest::WsFrame(0x1, login), 1002},
      {"fragmented text frame",
       WebTest::WsFrame(0x1, login.substr(0, 4), true, false) + WebTest::WsFrame(0x0, login.substr(4)), 1002},
      {"200-byte ping", WebTest::WsFrame(0x9, std::string(200, 'p')), -1},
      {"200-byte close", WebTest::WsFrame(0x8, std::string("\x03\xe8", 2) + std::string(198, 'c')), -1},
  };
  for (const auto& c : cases) {
    RawSocket socket(port);
    ASSERT_TRUE(socket.Send(WebTest::WsUpgrade("hyp-protocol")));
    ASSERT_TRUE(socket.ReadUntil([](const std::string& b) { return b.find("\r\n\r\n") != std::string::npos; }, 5000))
        << c.name;
    ASSERT_EQ(0u, socket.Received().find("HTTP/1.1 101")) << c.name << socket.Received();
    ASSERT_TRUE(socket.Send(c.frame)) << c.name;
    EXPECT_TRUE(socket.WaitClosed(5000)) << c.name;
    EXPECT_EQ(c.code, WebTest::CloseCode(socket.Received())) << c.name;
  }
}

}  // namespace
