// The web visualisation process's link to its daemon against a real web
// server's daemon link host: connecting, frames both ways, the silence
// time-out and the context that goes with a closed link.
#include "web/links/DaemonLinkClient.h"
#include "web/links/LinkConnection.h"
#include "web/links/WsProtocolHandler.h"
#include "web/server/LwsHandlerAbs.h"
#include "web/server/LwsServer.h"

#include "LogCapture.h"
#include "platform/wince/Time.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <libwebsockets.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace WebInterface;

// The daemon's side of the link: answers every whole message with the same
// bytes and counts what it saw (service thread; read under the lock).
class EchoHandler : public LwsHandlerAbs {
 public:
  explicit EchoHandler(LwsServer& server) : m_server(server), m_assembler(1 << 20) {
    protocolIds = {kDaemonLinkProtocolId};
  }
  bool OnEstablished(int, lws* wsi, void*, void* in, std::size_t, bool& handled) override {
    (void)in;
    handled = true;
    char path[64] = {0};
    lws_hdr_copy(wsi, path, sizeof path, WSI_TOKEN_GET_URI);
    std::lock_guard<std::mutex> guard(lock);
    paths.push_back(path);
    m_link = LinkConnection::CreateWsServerSide(wsi, 0, m_server.GetWriteBuffer(), 4096);
    return true;
  }
  bool OnReceive(int, bool binary, lws* wsi, void*, void* in, std::size_t len, bool& handled) override {
    handled = true;
    {
      std::lock_guard<std::mutex> guard(lock);
      ++frames;
    }
    const bool last = lws_is_final_fragment(wsi) && lws_remaining_packet_payload(wsi) == 0;
    if (m_assembler.Add(static_cast<const std::uint8_t*>(in), len, last) == MessageAssembler::kComplete) {
      std::lock_guard<std::mutex> guard(lock);
      whole.emplace_back(m_assembler.Data(), m_assembler.Data() + m_assembler.Length());
      m_link->Send(WsMessage::Copy(std::uint32_t(m_assembler.Length()), m_assembler.Data(),
                                   binary ? WsMessage::kBinary : WsMessage::kText));
    }
    return true;
  }
  bool OnWriteable(int, lws* wsi, void*, void*, std::size_t, bool& handled) override {
    handled = true;
    if (m_link && !m_link->Flush()) RequestWritable(wsi);
    return true;
  }
  bool OnClosed(int, lws*, void*, void*, std::size_t, bool& handled) override {
    handled = true;
    std::lock_guard<std::mutex> guard(lock);
    ++closes;
    if (m_link) static_cast<WsProtocolHandler*>(m_link->GetHandler())->DetachWsi();
    return false;
  }
  std::mutex lock;
  std::vector<std::string> paths;
  std::vector<std::vector<std::uint8_t>> whole;
  int frames = 0;
  int closes = 0;

 private:
  LwsServer& m_server;
  MessageAssembler m_assembler;
  std::unique_ptr<LinkConnection> m_link;
};

struct LinkPort : VisuServiceAbs {
  void DisconnectAll() override {}
  void Configure(const Settings&) override {}
  bool Start(const std::string&) override { return true; }
  uint16_t GetDaemonLinkPort() const override { return port; }
  void SetDaemonLinkPort(uint16_t p) override { port = p; }
  uint16_t port = 0;
};

class DaemonLink : public ::testing::Test {
 protected:
  void SetUp() override {
    server = boost::make_shared<LwsServer>();
    echo = boost::make_shared<EchoHandler>(*server);
    server->AddHandler(echo);
    ASSERT_TRUE(server->Start(&visu, 0, "", "", ""));
    ASSERT_NE(0, visu.port);
  }
  void TearDown() override {
    wince::SetTickCountBias(0);
    link.reset();
    EXPECT_TRUE(server->Stop(5000));
  }
  // Services the link (the process's main loop) until the condition holds.
  bool ServiceUntil(const std::function<bool()>& condition, int timeoutMs = 5000) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
      if (std::chrono::steady_clock::now() > until) return false;
      if (link) link->Service();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }

  LinkPort visu;
  boost::shared_ptr<LwsServer> server;
  boost::shared_ptr<EchoHandler> echo;
  std::unique_ptr<LinkConnection> link;
  std::vector<std::vector<std::uint8_t>> received;
};

TEST_F(DaemonLink, ConnectsAndCarriesFramesBothWays) {
  link = LinkConnection::CreateDaemonLink(visu.port, "/line3@visu1");
  ASSERT_TRUE(link);
  link->SetOnMessage(
      [this](WsMessage& m, LinkConnection&) { received.emplace_back(m.GetData(), m.GetData() + m.GetLength()); });
  TransportHandler& handler = *link->GetHandler();
  ASSERT_TRUE(ServiceUntil([&] { return handler.GetState() == TransportHandler::kConnected; }));
  {
    std::lock_guard<std::mutex> guard(echo->lock);
    ASSERT_EQ(1u, echo->paths.size());
    EXPECT_EQ("/line3@visu1", echo->paths[0]);
  }
  std::vector<std::uint8_t> big(10000);
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = std::uint8_t(i);
  link->Send(WsMessage::Copy(std::uint32_t(big.size()), big.data()));
  // The daemon puts the frames back into one message; its echo comes back
  // in frames, each handed on as it arrives.
  ASSERT_TRUE(ServiceUntil([&] {
    std::size_t total = 0;
    for (const auto& r : received) total += r.size();
    return total == big.size();
  }));
  {
    std::lock_guard<std::mutex> guard(echo->lock);
    ASSERT_EQ(1u, echo->whole.size());
    EXPECT_EQ(big, echo->whole[0]);
    EXPECT_GE(echo->frames, 3);
  }
  std::vector<std::uint8_t> joined;
  for (const auto& r : received) joined.insert(joined.end(), r.begin(), r.end());
  EXPECT_EQ(big, joined);
  EXPECT_GE(received.size(), 3u);
}

TEST_F(DaemonLink, ASilentDaemonTimesOutAndTheNextPassDestroysTheContext) {
  WebTest::LogCapture log;
  link = LinkConnection::CreateDaemonLink(visu.port, "/v");
  ASSERT_TRUE(link);
  auto* client = static_cast<DaemonLinkClient*>(link->GetHandler());
  EXPECT_EQ(30000u, client->GetKeepAliveTimeoutMs());
  ASSERT_TRUE(ServiceUntil([&] { return client->GetState() == TransportHandler::kConnected; }));
  int closes = 0;
  link->SetOnClose([&](LinkConnection&) { ++closes; });
  wince::SetTickCountBias(31000);
  EXPECT_TRUE(link->Service());
  EXPECT_TRUE(log.Has("Warning[RodAziz]: Connection to daemon timeout!"));
  EXPECT_TRUE(client->IsClosed());
  EXPECT_TRUE(client->HasContext());
  EXPECT_FALSE(link->Service());
  EXPECT_FALSE(client->HasContext());
  EXPECT_EQ(1, closes);
  EXPECT_TRUE(log.Has("Connection closed. Destroying context!"));
  // The daemon's side notices the link is gone.
  EXPECT_TRUE(ServiceUntil([&] {
    std::lock_guard<std::mutex> guard(echo->lock);
    return echo->closes == 1;
  }));
}

TEST_F(DaemonLink, NoDaemonOnThePortEndsTheLink) {
  WebTest::LogCapture log;
  const uint16_t port = visu.port;
  EXPECT_TRUE(server->Stop(5000));
  link = LinkConnection::CreateDaemonLink(port, "/v");
  if (link) {
    EXPECT_TRUE(ServiceUntil([&] { return !link->Service(); }));
    EXPECT_TRUE(log.Has("Failed to connect to the Daemon!"));
  }
  link.reset();
  server = boost::make_shared<LwsServer>();
}

}  // namespace
