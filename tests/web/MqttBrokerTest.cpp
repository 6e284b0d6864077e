// The web server's MQTT client against a real mosquitto on loopback: it
// connects and subscribes over TCP and over WebSocket, publishes only while
// connected, and routes what the broker delivers to the tag writer.
#include "LogCapture.h"
#include "project/web/WebServerSettings.h"
#include "tags/mqtt/MqttConfiguration.h"
#include "tests/fixtures/FreePort.h"
#include "tests/fixtures/MosquittoBroker.h"
#include "web/WebServerInstance.h"
#include "web/api/ApiService.h"
#include "web/mqtt/MqttManager.h"
#include "web/server/LwsServer.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace WebInterface;

bool WaitFor(int ms, const std::function<bool()>& condition) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

class MqttBrokerTest : public ::testing::TestWithParam<bool> {
 protected:
  void TearDown() override { WebServerInstance::Stop(); }

  // One broker: outgoing message 0 {"n":1} to test/out; test/in's /a
  // goes to tag 3.
  // keepAliveMs: the sessions' keep-alive period.
  void StartClient(std::uint16_t port, bool webSocket, std::uint32_t keepAliveMs = MqttClient::kKeepAliveMs,
                   const std::string& user = "", const std::string& password = "") {
    auto configuration = boost::make_shared<KPN::DeSer::MqttConfiguration>();
    configuration->sources.text = [](std::uint32_t) { return std::string("{\"n\":1}"); };
    auto out = boost::make_shared<KPN::DeSer::MqttMessageOutConfig>();
    out->message = boost::make_shared<KPN::DeSer::MqttMessageOut>();
    out->topic = "test/out";
    configuration->messageOutConfigs.push_back(out);
    auto in = boost::make_shared<KPN::DeSer::MqttMessageInConfig>();
    in->message = boost::make_shared<KPN::DeSer::MqttMessageIn>();
    KPN::DeSer::MqttPathPair pair;
    pair.path = "/a";
    pair.tagId = 3;
    in->message->pairs.push_back(pair);
    in->topic = "test/in";
    auto broker = boost::make_shared<KPN::DeSer::MqttBrokerConnection>();
    broker->host = "127.0.0.1";
    broker->clientId = "unit";
    broker->port = port;
    broker->connectionType = webSocket ? 0 : 1;
    broker->userName = user;
    broker->password = password;
    broker->subscriptions.push_back(in);
    configuration->brokers.push_back(broker);

    WebSettings settings;
    settings.apiEnabled = settings.mqttEnabled = true;
    settings.mqttConfiguration = configuration;
    WebServerInstance* record = WebServerInstance::Create();
    ASSERT_TRUE(LwsServer::Create(*record, settings));
    manager = dynamic_cast<MqttManager*>(dynamic_cast<ApiService&>(*record->apiMqttService).GetMqttManager().get());
    ASSERT_TRUE(manager);
    manager->GetBroker(0).SetKeepAliveMs(keepAliveMs);
    manager->SetTagWriter([this](const rapidjson::Value& value, std::int32_t tagId) {
      std::lock_guard<std::mutex> guard(lock);
      writes.emplace_back(tagId, value.IsInt() ? value.GetInt() : -1);
    });
    // WebSocket client links go through the server's web host.
    ASSERT_TRUE(record->httpServer->Start(nullptr, Fixtures::FreeTcpPort(), "", "", ""));
  }
  // Lines of the broker's log that hold the text.
  static std::size_t Count(const std::string& log, const std::string& text) {
    std::size_t n = 0;
    for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
    return n;
  }
  std::size_t Writes() {
    std::lock_guard<std::mutex> guard(lock);
    return writes.size();
  }

  MqttManager* manager = nullptr;
  std::mutex lock;
  std::vector<std::pair<std::int32_t, int>> writes;
};

TEST_P(MqttBrokerTest, ConnectsSubscribesPublishesAndReceives) {
  const bool webSocket = GetParam();
  Fixtures::MosquittoBroker::Options options;
  options.webSocket = webSocket;
  Fixtures::MosquittoBroker broker(options);
  // Before the broker runs, nothing is sent.
  StartClient(webSocket ? broker.WebSocketPort() : broker.Port(), webSocket);
  EXPECT_FALSE(manager->SendMessage(0));
  ASSERT_TRUE(broker.Start()) << broker.Log();
  ASSERT_TRUE(WaitFor(20000, [&] { return broker.Log().find("unit 1 test/in") != std::string::npos; })) << broker.Log();
  EXPECT_TRUE(manager->GetBroker(0).IsConnected());

  std::unique_ptr<TestSupport::ChildProcess> sub = broker.Subscribe({"-t", "test/out", "-C", "1", "-W", "10"});
  ASSERT_TRUE(WaitFor(10000, [&] { return broker.Log().find(" 0 test/out") != std::string::npos; }));
  EXPECT_TRUE(manager->SendMessage(0));
  EXPECT_FALSE(manager->SendMessage(1));  // no such message
  EXPECT_EQ(0, sub->WaitExit(15000)) << broker.Log();
  EXPECT_EQ(sub->Output().Lines(), std::vector<std::string>{"{\"n\":1}"});

  ASSERT_EQ(0, broker.Publish("test/in", "{\"a\":4}", 1));
  ASSERT_TRUE(WaitFor(10000, [&] { return Writes() == 1; }));
  std::lock_guard<std::mutex> guard(lock);
  EXPECT_EQ(writes[0], std::make_pair(3, 4));
}

// An idle session sends PINGREQ once per keep-alive period, which it
// announced in its CONNECT, and so keeps its session: the broker would
// drop it after one and a half periods of silence.
TEST_P(MqttBrokerTest, AnIdleSessionPingsOncePerKeepAlivePeriod) {
  const bool webSocket = GetParam();
  Fixtures::MosquittoBroker::Options options;
  options.webSocket = webSocket;
  Fixtures::MosquittoBroker broker(options);
  ASSERT_TRUE(broker.Start()) << broker.Log();
  StartClient(webSocket ? broker.WebSocketPort() : broker.Port(), webSocket, 2000);
  ASSERT_TRUE(WaitFor(20000, [&] { return broker.Log().find("unit 1 test/in") != std::string::npos; })) << broker.Log();
  EXPECT_NE(std::string::npos, broker.Log().find(" as unit (p1, c1, k2)")) << broker.Log();
  // When each PINGREQ reached the broker's log, as this test sees it.
  std::vector<std::chrono::steady_clock::time_point> pings;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (pings.size() < 3 && std::chrono::steady_clock::now() < end) {
    const std::size_t seen = Count(broker.Log(), "Received PINGREQ from unit");
    while (pings.size() < seen) pings.push_back(std::chrono::steady_clock::now());
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_EQ(3u, pings.size()) << broker.Log();
  for (std::size_t i = 1; i < pings.size(); ++i) {
    const auto gap = std::chrono::duration_cast<std::chrono::milliseconds>(pings[i] - pings[i - 1]).count();
    EXPECT_GE(gap, 1500) << i;
    EXPECT_LT(gap, 2900) << i;
  }
  EXPECT_EQ(3u, Count(broker.Log(), "Sending PINGRESP to unit")) << broker.Log();
  EXPECT_EQ(std::string::npos, broker.Log().find("disconnecting")) << broker.Log();
  EXPECT_TRUE(manager->GetBroker(0).IsConnected());
}

// Stopping the web interface closes the broker's session, and no session
// follows it.
TEST_P(MqttBrokerTest, StoppingClosesTheSessionAndNoneFollows) {
  const bool webSocket = GetParam();
  Fixtures::MosquittoBroker::Options options;
  options.webSocket = webSocket;
  Fixtures::MosquittoBroker broker(options);
  ASSERT_TRUE(broker.Start()) << broker.Log();
  StartClient(webSocket ? broker.WebSocketPort() : broker.Port(), webSocket);
  ASSERT_TRUE(WaitFor(20000, [&] { return broker.Log().find("unit 1 test/in") != std::string::npos; })) << broker.Log();
  WebServerInstance::Stop();
  manager = nullptr;
  EXPECT_TRUE(WaitFor(5000, [&] {
    return broker.Log().find("Client unit closed its connection.") != std::string::npos;
  })) << broker.Log();
  // Several retry periods later, still the one connection.
  std::this_thread::sleep_for(std::chrono::milliseconds(5 * MQTTBrokerConnection::kRetryMs));
  EXPECT_EQ(1u, Count(broker.Log(), "New client connected")) << broker.Log();
}

// The broker is tried again on every retry period whatever it answers,
// but the log tells each state once, when it begins: nobody there, then a
// refusal (a broker that asks for a password the client does not have),
// then the connection once the broker lets the client in.
TEST_P(MqttBrokerTest, EachStateOfTheBrokerIsLoggedOnceAndTheClientKeepsTrying) {
  const bool webSocket = GetParam();
  WebTest::LogCapture log;
  Fixtures::MosquittoBroker::Options options;
  options.webSocket = webSocket;
  options.user = "plant";
  options.password = "s3cret-word";
  Fixtures::MosquittoBroker broker(options);
  const std::uint16_t port = webSocket ? broker.WebSocketPort() : broker.Port();
  const std::string name = "The MQTT broker 127.0.0.1:" + std::to_string(port) + " ";
  StartClient(port, webSocket, MqttClient::kKeepAliveMs, "plant", "wrong-word");

  // Ten retry periods with nothing on the port.
  std::this_thread::sleep_for(std::chrono::milliseconds(10 * MQTTBrokerConnection::kRetryMs));
  EXPECT_EQ(1u, log.Matching(name + "cannot be reached").size());

  ASSERT_TRUE(broker.Start()) << broker.Log();
  ASSERT_TRUE(WaitFor(20000, [&] { return Count(broker.Log(), "Sending CONNACK to") >= 10; })) << broker.Log();
  EXPECT_EQ(1u, log.Matching(name + "refused the connection (").size());
  EXPECT_TRUE(log.Has("not authorized") || log.Has("bad user name or password"));
  EXPECT_FALSE(log.Has("wrong-word"));

  // The same port now lets the client in without a password check.
  broker.Stop();
  {
    const std::string path = broker.Folder() + "/mosquitto.conf";
    std::stringstream text;
    text << std::ifstream(path).rdbuf();
    std::string configuration = text.str();
    const std::string from = "allow_anonymous false\npassword_file";
    ASSERT_NE(std::string::npos, configuration.find(from)) << configuration;
    configuration.replace(configuration.find(from), from.size(), "allow_anonymous true\n#password_file");
    std::ofstream(path) << configuration;
  }
  ASSERT_TRUE(broker.Start()) << broker.Log();
  ASSERT_TRUE(WaitFor(20000, [&] { return broker.Log().find("unit 1 test/in") != std::string::npos; })) << broker.Log();
  EXPECT_TRUE(WaitFor(5000, [&] { return log.Has(name + "accepted the connection"); }));
  // While the broker was down for its restart it may have been seen as
  // absent once more: a change of state too.
  std::vector<std::string> states;
  for (const std::string& line : log.Matching(name)) {
    std::string state = line.substr(line.find(name) + name.size());
    while (!state.empty() && std::isspace(static_cast<unsigned char>(state.back()))) state.pop_back();
    states.push_back(state);
  }
  std::vector<std::string> expected = {"cannot be reached.", "refused the connection (5, not authorized).",
                                       "accepted the connection."};
  if (states.size() == 4) expected.insert(expected.begin() + 2, "cannot be reached.");
  EXPECT_EQ(expected, states);

  // The broker goes: one line for the loss, one for the absence, however
  // many attempts follow.
  const std::size_t absentBefore = log.Matching(name + "cannot be reached").size();
  broker.Stop();
  ASSERT_TRUE(WaitFor(5000, [&] { return log.Has(name + "is no longer connected"); }));
  std::this_thread::sleep_for(std::chrono::milliseconds(10 * MQTTBrokerConnection::kRetryMs));
  EXPECT_EQ(1u, log.Matching(name + "is no longer connected").size());
  EXPECT_EQ(absentBefore + 1, log.Matching(name + "cannot be reached").size());
}

INSTANTIATE_TEST_SUITE_P(TcpAndWebSocket, MqttBrokerTest, ::testing::Values(false, true));

}  // namespace
