// The web server's HTTP/1.1 and WebSocket edges on real sockets, with the
// JSON tag interface as its "/API" handler and the hyp protocol: persistent
// connections, pipelined requests, heads and bodies over their limits, and
// WebSocket frames that the protocol forbids.
#include "project/web/WebServerSettings.h"
#include "web/WebServerInstance.h"
#include "web/server/LwsServer.h"

#include "RawSocket.h"
#include "tests/fixtures/Curl.h"
#include "tests/fixtures/FreePort.h"
#include "tests/fixtures/ProjectWriter.h"
#include "tests/fixtures/TlsFiles.h"

#include <gtest/gtest.h>
#include <openssl/err.h>
#include <openssl/ssl.h>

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
    if (tls) {
      ASSERT_TRUE(Fixtures::WriteSelfSignedCertificate(dir.Path()));
      server->SetTlsFiles(dir.Path() + "server.pem", dir.Path() + "server.key", false);
    }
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

  bool tls = false;
  Fixtures::TempDir dir;
  LwsServer* server = nullptr;
  std::uint16_t port = 0;
};

// The same server on TLS.
class HttpEdgeTls : public HttpEdge {
 protected:
  HttpEdgeTls() { tls = true; }
};

// A TLS client that sends its bytes at once and reads until the server
// closes (every wait bounded): what the server sent back.
std::string ExchangeOverTls(std::uint16_t port, const std::string& first, const std::string& then) {
  RawSocket socket(port);
  if (!socket.IsOpen()) return "";
  SSL_CTX* context = SSL_CTX_new(TLS_client_method());
  SSL* ssl = SSL_new(context);
  SSL_set_fd(ssl, socket.Fd());
  std::string received;
  if (SSL_connect(ssl) == 1 && SSL_write(ssl, first.data(), int(first.size())) > 0) {
    timeval wait{5, 0};
    setsockopt(socket.Fd(), SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    char buffer[4096];
    bool sent = then.empty();
    int n;
    while ((n = SSL_read(ssl, buffer, sizeof buffer)) > 0) {
      received.append(buffer, std::size_t(n));
      if (!sent && received.find("\r\n\r\n") != std::string::npos) {
        sent = true;
        SSL_write(ssl, then.data(), int(then.size()));
      }
    }
  }
  SSL_free(ssl);
  SSL_CTX_free(context);
  ERR_clear_error();
  return received;
}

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
// requests: a text frame, an unmasked frame and a control frame over 125
// bytes close the session with 1002 (protocol error). A good frame gets
// its answer (a login of an unknown profile: 4002).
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
      {"unmasked binary login", WebTest::WsFrame(0x2, login, false), 1002},
      {"200-byte ping", WebTest::WsFrame(0x9, std::string(200, 'p')), 1002},
      {"200-byte close", WebTest::WsFrame(0x8, std::string("\x03\xe8", 2) + std::string(198, 'c')), 1002},
      {"a 126-byte pong after a good ping", WebTest::WsFrame(0x9, "p") + WebTest::WsFrame(0xa, std::string(126, 'p')),
       1002},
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

// Request heads against the limits of 8 kB and 80 header lines: one within
// them is answered and its connection kept; one over them is answered 431,
// saying that the connection closes, which it then does, also behind a
// request answered before it, in one piece or in small pieces, and
// however much more the client sends. A body is not taken as a head.
TEST_F(HttpEdge, AHeadOverTheLimitIsAnswered431AndTheConnectionEnds) {
  const auto head = [](std::size_t size, const std::string& line) {
    std::string text = "GET /API HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    while (text.size() + line.size() + 2 <= size) text += line;
    text += "X-Fill: " + std::string(size - text.size() - 12, 'f') + "\r\n\r\n";
    return text;
  };
  const auto lines = [](std::size_t count) {
    std::string text = "GET /API HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    for (std::size_t i = 1; i < count; ++i) text += "Cookie: c\r\n";
    return text + "\r\n";
  };
  const std::string big = "Cookie: " + std::string(500, 'c') + "\r\n";
  const struct {
    const char* name;
    std::string bytes;
    std::size_t piece;  // sent in pieces of this size (0: at once)
    std::vector<int> statuses;
    bool closes;
  } cases[] = {
      {"an 8192-byte head", head(8192, big), 0, {200}, false},
      {"an 8193-byte head", head(8193, big), 0, {431}, true},
      {"an 8193-byte head in 7-byte pieces", head(8193, big), 7, {431}, true},
      {"a 1 MiB head", head(1 << 20, big), 0, {431}, true},
      {"80 header lines", lines(80), 0, {200}, false},
      {"81 header lines", lines(81), 0, {431}, true},
      {"a GET, then a head too large", std::string(kGet) + head(9000, big), 0, {200, 431}, true},
      {"a GET, then a head too large, in 5-byte pieces", std::string(kGet) + head(9000, big), 5, {200, 431}, true},
      {"a 9000-byte body, then a GET", Post(std::string(9000, 'x')) + kGet, 0, {400, 200}, false},
  };
  for (const auto& c : cases) {
    RawSocket socket(port);
    for (std::size_t at = 0; at < c.bytes.size();) {
      const std::size_t size = c.piece ? std::min(c.piece, c.bytes.size() - at) : c.bytes.size();
      // The server may close before all of a refused head is there.
      if (!socket.Send(c.bytes.substr(at, size))) break;
      at += size;
    }
    const std::vector<HttpAnswer> answers = Answers(socket, c.statuses.size());
    std::vector<int> statuses;
    for (const HttpAnswer& a : answers) statuses.push_back(a.status);
    EXPECT_EQ(c.statuses, statuses) << c.name << ": " << socket.Received().substr(0, 300);
    if (c.closes) {
      ASSERT_FALSE(answers.empty()) << c.name;
      EXPECT_NE(std::string::npos, answers.back().head.find("connection: close")) << c.name << answers.back().head;
      EXPECT_TRUE(socket.WaitClosed(5000)) << c.name;
    } else {
      EXPECT_FALSE(socket.WaitClosed(200)) << c.name;
    }
    RawSocket next(port);
    ASSERT_TRUE(next.Send(kGet)) << c.name;
    ASSERT_EQ(1u, Answers(next, 1).size()) << "after " << c.name;
  }
}

// Over TLS the guard sees what the client sent in clear: a head too large
// is answered 431 (curl's view), and an unmasked frame or a 200-byte ping
// closes a hyp session with 1002; a good login is answered as usual.
TEST_F(HttpEdgeTls, HeadsAndFramesOverTheLimitsAreRefusedAsInClear) {
  const Fixtures::CurlReply reply = Fixtures::Curl({"-k", "--max-time", "5", "-H", "Cookie: " + std::string(9000, 'c'),
                                                    "https://127.0.0.1:" + std::to_string(port) + "/API"});
  EXPECT_EQ(431, reply.status);
  EXPECT_EQ(200,
            Fixtures::Curl({"-k", "--max-time", "5", "https://127.0.0.1:" + std::to_string(port) + "/API"}).status);
  const std::string login = std::string("\x00\x01\x00\x02op\x00\x02k1", 10);
  const struct {
    const char* name;
    std::string frame;
    int code;
  } cases[] = {
      {"binary login", WebTest::WsFrame(0x2, login), 4002},
      {"unmasked binary login", WebTest::WsFrame(0x2, login, false), 1002},
      {"200-byte ping", WebTest::WsFrame(0x9, std::string(200, 'p')), 1002},
  };
  for (const auto& c : cases) {
    const std::string received = ExchangeOverTls(port, WebTest::WsUpgrade("hyp-protocol"), c.frame);
    ASSERT_EQ(0u, received.find("HTTP/1.1 101")) << c.name << received;
    EXPECT_EQ(c.code, WebTest::CloseCode(received)) << c.name;
  }
  const std::string head = "GET /API HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Fill: " + std::string(9000, 'f') + "\r\n\r\n";
  const std::vector<HttpAnswer> answers = ParseAnswers(ExchangeOverTls(port, kGet + head, ""));
  ASSERT_EQ(2u, answers.size());
  EXPECT_EQ(200, answers[0].status);
  EXPECT_EQ(431, answers[1].status);
}

}  // namespace
