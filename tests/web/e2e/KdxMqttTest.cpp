// The real kdx as an MQTT client of a real mosquitto that the test starts on
// loopback: the load reads the project's MQTT sections; an event publishes
// an outgoing message built from its template; messages published to the
// broker write tags (seen through "/API" and by the simulated PLC) as their
// constraints allow; over TCP and over WebSocket; with user and password,
// a will, a broker that restarts, and connections the broker refuses.
#include "AppTestSupport.h"
#include "KdxPlc.h"
#include "KdxProcess.h"

#include "tests/fixtures/Curl.h"
#include "tests/fixtures/EventSectionWriter.h"
#include "tests/fixtures/FreePort.h"
#include "tests/fixtures/MosquittoBroker.h"
#include "tests/fixtures/MqttSectionWriter.h"
#include "tests/fixtures/ProjectWriter.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <string>
#include <vector>

namespace {

using namespace AppTest;
using Fixtures::MosquittoBroker;
using Fixtures::WebProfile;

constexpr std::uint16_t kSigned = 0x04;
constexpr std::uint16_t kSkipOnly = 0x20;
constexpr std::uint16_t kGreater = 3;
constexpr std::uint16_t kEqual = 1;

struct BrokerRecord {
  BrokerRecord(std::uint16_t port, bool webSocket, const std::string& clientId, const std::string& user = "",
               const std::string& password = "", bool will = false)
      : port(port), webSocket(webSocket), clientId(clientId), user(user), password(password), will(will) {}
  std::uint16_t port;
  bool webSocket;
  std::string clientId;
  std::string user, password;
  bool will;
};

// Tags on "PLC1": level (21), trigger, in, other. Node 10 is "in", 11
// "other". Outgoing message 0: {"t":<level>} to plant/out, QoS 1, retained;
// message 1: the same to plant/two with QoS 2; message 2 (the will):
// {"gone":1} to plant/will. Incoming: plant/in {"a":..} into "in" when
// above 10; plant/gate {"g":..,"b":..} writes b into "other" only when g
// is 1. A change of trigger publishes messages 0 and 1.
class KdxMqtt : public ::testing::Test, public KdxLogRun {
 protected:
  KdxMqtt() : KdxLogRun("kdx-mqtt"), plc(work) {}
  void TearDown() override { EndProcess(process); }

  void WriteProject(const std::vector<BrokerRecord>& brokers) {
    Fixtures::ProjectWriter writer =
        plc.Project("mqtt", {"Value.level=21", "Value.trigger=0", "Value.in=0", "Value.other=0"});
    const Fixtures::TagSpec int32 = Fixtures::SpecOf(Fixtures::CodeInt32);
    const std::uint32_t level = writer.AddCommTag(0, "level", int32);
    const std::uint32_t trigger = writer.AddCommTag(0, "trigger", int32);
    const std::uint32_t in = writer.AddCommTag(0, "in", int32);
    const std::uint32_t other = writer.AddCommTag(0, "other", int32);
    writer.AddWebNode({in, 10, Fixtures::NoId});
    writer.AddWebNode({other, 11, Fixtures::NoId});
    writer.AddWebProfile(WebProfile::WithKey("op", "k1", {{10, WebProfile::Read}, {11, WebProfile::Read}}));

    Fixtures::MqttSectionWriter mqtt;
    mqtt.messagesIn.push_back({0, {{in, writer.AddText("/a"), {{kSigned | kSkipOnly, kGreater, 10, 0}}}}});
    mqtt.messagesIn.push_back(
        {0, {{Fixtures::NoId, writer.AddText("/g"), {{kSigned, kEqual, 1, 0}}}, {other, writer.AddText("/b"), {}}}});
    mqtt.messagesOut.push_back({0, writer.AddText("{\"t\":}"), {{5, 0}}});
    mqtt.messagesOut.push_back({0, writer.AddText("{\"gone\":1}"), {}});
    mqtt.placeholders.push_back({0x0001, level, 0});
    const std::uint32_t inTopic = writer.AddText("plant/in"), gateTopic = writer.AddText("plant/gate");
    for (std::uint32_t b = 0; b < brokers.size(); ++b) {
      mqtt.outConfigs.push_back({0, writer.AddText("plant/out"), b, 1, 0x0002});
      mqtt.outConfigs.push_back({0, writer.AddText("plant/two"), b, 2, 0});
    }
    const std::uint32_t will = std::uint32_t(mqtt.outConfigs.size());
    mqtt.outConfigs.push_back({1, writer.AddText("plant/will"), 0, 1, 0});
    for (const BrokerRecord& b : brokers) {
      auto text = [&](const std::string& s) { return s.empty() ? Fixtures::NoId : writer.AddText(s); };
      mqtt.brokers.push_back({writer.AddText("127.0.0.1"),
                              text(b.clientId),
                              b.port,
                              text(b.user),
                              text(b.password),
                              b.will ? will : 0xFFFFFFFF,
                              std::uint8_t(b.webSocket ? 1 : 0),
                              {{0, inTopic}, {1, gateTopic}}});
    }
    mqtt.AddTo(writer);

    Fixtures::EventSectionWriter events;
    events.SetCycleTime(0);
    std::vector<std::uint32_t> triggers;
    for (std::uint32_t n = 0; n < 2 * brokers.size(); ++n)
      triggers.push_back(events.AddTrigger(Fixtures::EventTriggerSpec::Mqtt(n)));
    events.AddEvent(Fixtures::EventSpec{4, 0, 0, triggers, Fixtures::EventSectionWriter::WordRecord(trigger)});
    events.AddTo(writer);

    Fixtures::WebServerSpec web;
    web.port = webPort;
    writer.SetWebServer(web);
    writer.WriteTo(project);
  }
  void Start() {
    std::vector<std::string> env = this->env;
    env.push_back("SDL_VIDEODRIVER=offscreen");
    process.reset(new KdxProcess({"-project", project, "-debug", "Test", "-dbglogpath", LogPath()}, work, env));
  }
  // The broker has the client's subscriptions of both incoming topics.
  bool WaitSubscribed(MosquittoBroker& broker, const std::string& client, std::size_t times = 1) {
    return WaitFor(30000, [&] {
      return Count(broker.Log(), client + " 1 plant/in") >= times &&
             Count(broker.Log(), client + " 1 plant/gate") >= times;
    });
  }
  static std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }
  std::string Read(std::uint32_t node) {
    return Fixtures::Curl({"-s", "-X", "POST", "http://127.0.0.1:" + std::to_string(webPort) + "/API", "-d",
                           R"({"profile":"op","key":"k1","get":[)" + std::to_string(node) + "]}"})
        .body;
  }
  static std::string Values(std::uint32_t node, int value) {
    return R"({"values":[{"key":)" + std::to_string(node) + R"(,"val":)" + std::to_string(value) + "}]}";
  }
  // The retained message of the topic as "<retain> <qos> <payload>".
  static std::string Retained(MosquittoBroker& broker, const std::string& topic) {
    std::unique_ptr<TestSupport::ChildProcess> sub =
        broker.Subscribe({"-q", "2", "-t", topic, "-C", "1", "-W", "5", "-F", "%r %q %p"});
    sub->WaitExit(10000);
    const std::vector<std::string> lines = sub->Output().Lines();
    return lines.empty() ? std::string() : lines.front();
  }
  // Publishes and waits until the broker has passed the message on.
  void Incoming(MosquittoBroker& broker, const std::string& topic, const std::string& payload) {
    ASSERT_EQ(0, broker.Publish(topic, payload, 1));
  }

  PlcFiles plc;
  std::uint16_t webPort = Fixtures::FreeTcpPort();
};

TEST_F(KdxMqtt, OverTcpEventsPublishAndMessagesWriteTagsAlsoAfterTheBrokerRestarts) {
  MosquittoBroker broker;
  ASSERT_TRUE(broker.Start()) << broker.Log();
  WriteProject({BrokerRecord(broker.Port(), false, "panel")});
  Start();
  ASSERT_TRUE(WaitSubscribed(broker, "panel")) << broker.Log() << Output();
  EXPECT_NE(Log().find("MQTT configuration: 1 broker connections, 3 outgoing and 2 incoming messages"),
            std::string::npos)
      << Log();

  // The event publishes message 0 (QoS 1, retained) and message 1 (QoS 2).
  std::unique_ptr<TestSupport::ChildProcess> two =
      broker.Subscribe({"-q", "2", "-t", "plant/two", "-C", "1", "-W", "20"});
  ASSERT_TRUE(WaitFor(10000, [&] { return Count(broker.Log(), " 2 plant/two") >= 1; })) << broker.Log();
  ASSERT_TRUE(plc.Writes("trigger=1\n"));
  EXPECT_EQ(0, two->WaitExit(30000)) << broker.Log() << Log();
  ASSERT_FALSE(two->Output().Lines().empty());
  EXPECT_EQ(R"({"t":21})", two->Output().Lines().front());
  EXPECT_EQ(R"(1 1 {"t":21})", Retained(broker, "plant/out")) << broker.Log();

  // Received values: above 10 written, 5 skipped; the gate's pairs only
  // when it opens.
  Incoming(broker, "plant/in", R"({"a":11})");
  EXPECT_TRUE(WaitFor(10000, [&] { return Read(10) == Values(10, 11); })) << Read(10) << Log();
  EXPECT_TRUE(WaitFor(10000, [&] { return plc.LastWrite("in") == 11; })) << plc.Record();
  Incoming(broker, "plant/in", R"({"a":5})");
  Incoming(broker, "plant/gate", R"({"g":0,"b":7})");
  Incoming(broker, "plant/gate", R"({"g":1,"b":8})");
  EXPECT_TRUE(WaitFor(10000, [&] { return Read(11) == Values(11, 8); })) << Read(11) << Log();
  EXPECT_EQ(Values(10, 11), Read(10));
  EXPECT_NE(plc.Record().find("write other=8"), std::string::npos) << plc.Record();
  EXPECT_EQ(plc.Record().find("write other=7"), std::string::npos) << plc.Record();
  EXPECT_EQ(plc.Record().find("write in=5"), std::string::npos) << plc.Record();

  // The broker goes away and comes back on its port: kdx subscribes again.
  broker.Stop();
  ASSERT_TRUE(broker.Start()) << broker.Log();
  ASSERT_TRUE(WaitSubscribed(broker, "panel", 2)) << broker.Log() << Log();
  Incoming(broker, "plant/in", R"({"a":12})");
  EXPECT_TRUE(WaitFor(10000, [&] { return Read(10) == Values(10, 12); })) << Read(10) << Log();
  // An end in order with the broker connection open.
  process->Terminate();
  EXPECT_EQ(0, process->Wait(40000)) << Output();
}

TEST_F(KdxMqtt, OverWebSocketTheSame) {
  MosquittoBroker::Options options;
  options.webSocket = true;
  MosquittoBroker broker(options);
  ASSERT_TRUE(broker.Start()) << broker.Log();
  WriteProject({BrokerRecord(broker.WebSocketPort(), true, "wspanel")});
  Start();
  ASSERT_TRUE(WaitSubscribed(broker, "wspanel")) << broker.Log() << Output();
  std::unique_ptr<TestSupport::ChildProcess> two =
      broker.Subscribe({"-q", "2", "-t", "plant/two", "-C", "1", "-W", "20"});
  ASSERT_TRUE(WaitFor(10000, [&] { return Count(broker.Log(), " 2 plant/two") >= 1; })) << broker.Log();
  ASSERT_TRUE(plc.Writes("trigger=1\n"));
  EXPECT_EQ(0, two->WaitExit(30000)) << broker.Log() << Log();
  ASSERT_FALSE(two->Output().Lines().empty());
  EXPECT_EQ(R"({"t":21})", two->Output().Lines().front());
  EXPECT_EQ(R"(1 1 {"t":21})", Retained(broker, "plant/out")) << broker.Log();
  Incoming(broker, "plant/in", R"({"a":11})");
  EXPECT_TRUE(WaitFor(10000, [&] { return Read(10) == Values(10, 11); })) << Read(10) << Log();
  EXPECT_TRUE(WaitFor(10000, [&] { return plc.LastWrite("in") == 11; })) << plc.Record();
  process->Terminate();
  EXPECT_EQ(0, process->Wait(40000)) << Output();
}

TEST_F(KdxMqtt, CredentialsRefusalsAndTheWillOnAKill) {
  MosquittoBroker::Options options;
  options.user = "plant";
  options.password = "s3cret-word";
  MosquittoBroker broker(options);
  ASSERT_TRUE(broker.Start()) << broker.Log();
  const std::uint16_t port = broker.Port();
  // The good one with the will, a wrong password, an empty client id.
  WriteProject({BrokerRecord(port, false, "good", "plant", "s3cret-word", true),
                BrokerRecord(port, false, "bad", "plant", "wrong-word"),
                BrokerRecord(port, false, "", "plant", "s3cret-word")});
  Start();
  ASSERT_TRUE(WaitSubscribed(broker, "good")) << broker.Log() << Output();
  EXPECT_TRUE(WaitFor(20000, [&] { return Count(Log(), "refused the connection") >= 2; })) << Log();
  // A wrong password is "not authorized" to a 3.1 client of mosquitto.
  EXPECT_TRUE(Log().find("not authorized") != std::string::npos ||
              Log().find("bad user name or password") != std::string::npos)
      << Log();
  EXPECT_NE(Log().find("identifier rejected"), std::string::npos) << Log();
  EXPECT_EQ(broker.Log().find("bad 1 plant/in"), std::string::npos) << broker.Log();
  const std::string output = Output();
  for (const char* secret : {"s3cret-word", "wrong-word"}) EXPECT_EQ(output.find(secret), std::string::npos) << secret;

  std::unique_ptr<TestSupport::ChildProcess> will =
      broker.Subscribe({"-q", "1", "-t", "plant/will", "-C", "1", "-W", "20"});
  ASSERT_TRUE(WaitFor(10000, [&] { return Count(broker.Log(), " 1 plant/will") >= 1; })) << broker.Log();
  ASSERT_EQ(0, ::kill(process->Pid(), SIGKILL));
  process->Wait(10000);
  EXPECT_EQ(0, will->WaitExit(30000)) << broker.Log();
  ASSERT_FALSE(will->Output().Lines().empty());
  EXPECT_EQ(R"({"gone":1})", will->Output().Lines().front());
}

}  // namespace
