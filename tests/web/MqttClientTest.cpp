// The MQTT client on a byte stream written as the broker: what it sends on
// connecting, after the broker's answer and for what the broker delivers;
// the framing of the stream, however it is cut; packet identifiers.
#include "tests/fixtures/MqttBrokerPackets.h"
#include "tests/fixtures/MqttClientHarness.h"

#include "web/mqtt/MqttPacket.h"
#include "web/mqtt/MqttPayloadBuilder.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

namespace Packets = Fixtures::MqttBrokerPackets;
using Bytes = std::vector<std::uint8_t>;

// Every pair built by In writes this tag, so an expected write is kTag with the value found at /a.
constexpr std::int32_t kTag = 7;

// Incoming messages on "plant/in" (twice: two configurations of one topic)
// and "plant/b", each writing /a into the tag.
boost::shared_ptr<KPN::DeSer::MqttMessageInConfig> In(const std::string& topic) {
  // Message and configuration are created anew on each call, so two calls with one topic give two
  // independent configurations, and a publish on that topic writes twice.
  auto message = boost::make_shared<KPN::DeSer::MqttMessageIn>();
  KPN::DeSer::MqttPathPair pair;
  pair.path = "/a";
  pair.tagId = kTag;
  message->pairs.push_back(pair);
  auto config = boost::make_shared<KPN::DeSer::MqttMessageInConfig>();
  config->message = message;
  config->topic = topic;
  return config;
}

// Three subscriptions on two topics: the tests count on two SUBSCRIBE packets but two writes for
// one publish on "plant/in". Without a user or password the CONNECT ends after the client
// identifier, or after the will if there is one.
KPN::DeSer::MqttBrokerConnection Info(const std::string& user = "", const std::string& password = "") {
  KPN::DeSer::MqttBrokerConnection info;
  info.host = "127.0.0.1";
  info.clientId = "abc";
  info.userName = user;
  info.password = password;
  info.subscriptions = {In("plant/in"), In("plant/in"), In("plant/b")};
  return info;
}

std::string Topic(const Bytes& subscribe) {
  // Fixed header (2), packet id (2), length (2), the filter, QoS.
  if (subscribe.size() < 7) return std::string();
  // The length is big-endian: bytes 00 08 give 8 for "plant/in", which then fills bytes 6 to 13.
  // The offsets hold only while the remaining length fits one byte, that is, below 128.
  const std::size_t length = std::size_t(subscribe[4]) << 8 | subscribe[5];
  return std::string(subscribe.begin() + 6, subscribe.begin() + 6 + std::ptrdiff_t(length));
}

class MqttClientTest : public ::testing::Test {
 protected:
  // Connected and accepted; what was sent until then is dropped.
  void Accept(Fixtures::MqttClientHarness& h) {
    // OnConnected sends the CONNECT and the accepting CONNACK brings on the SUBSCRIBE packets.
    // TakeSent drains both, so a later TakeSent shows only what the test itself provoked.
    h.session->OnConnected();
    h.Feed(Packets::ConnAck(0));
    h.TakeSent();
  }
};

TEST_F(MqttClientTest, ConnectFlagsFollowWhatTheBrokerRecordGives) {
  // Bit 0x02 asks for a clean session, 0x40 announces a password and 0x80 a user name. With both
  // given, 0x80 | 0x40 | 0x02 makes 0xC2.
  const struct {
    const char* user;
    const char* password;
    std::uint8_t flags;
  } cases[] = {
      {"", "", 0x02},
      {"", "pw", 0x42},  // only the password flag
      {"u", "", 0x82},
      {"u", "pw", 0xC2},
  };
  for (const auto& c : cases) {
    Fixtures::MqttClientHarness h(Info(c.user, c.password));
    h.session->OnConnected();
    const std::vector<Bytes> sent = h.TakeSent();
    ASSERT_EQ(sent.size(), 1u);
    const Bytes& connect = sent[0];
    // The checks below index up to byte 13: two bytes of fixed header, two of name length, six of
    // name, then version, flags and two of keep-alive.
    ASSERT_GE(connect.size(), 14u);
    EXPECT_EQ(connect[0], 0x10);
    // This name together with version 3 is how MQTT 3.1 introduces itself; 3.1.1 uses "MQTT" and
    // 4.
    EXPECT_EQ(std::string(connect.begin() + 4, connect.begin() + 10), "MQIsdp");
    EXPECT_EQ(connect[10], 3);
    EXPECT_EQ(connect[11], c.flags) << c.user << "/" << c.password;
    EXPECT_EQ(connect[12] << 8 | connect[13], 20);  // keep-alive seconds
    // The 12 covers the name with its length (8), version, flags and keep-alive. Client identifier
    // "abc" takes 2 + 3, user "u" 2 + 1 and password "pw" 2 + 2, so the last case gives 24.
    EXPECT_EQ(connect[1], 12 + 2 + 3 + (*c.user ? 2 + 1 : 0) + (*c.password ? 2 + 2 : 0));
  }
}

TEST_F(MqttClientTest, TheWillIsTheOutgoingMessageItNames) {
  auto configuration = boost::make_shared<KPN::DeSer::MqttConfiguration>();
  configuration->sources.text = [](std::uint32_t) { return std::string("{\"bye\":1}"); };
  auto message = boost::make_shared<KPN::DeSer::MqttMessageOut>();
  auto out = boost::make_shared<KPN::DeSer::MqttMessageOutConfig>();
  out->message = message;
  out->topic = "w";
  out->qos = 1;
  out->retain = true;
  configuration->messageOutConfigs.push_back(out);
  // Index 0 names the only outgoing message, 1 lies just past the end of the list, and the largest
  // value stands for no will at all.
  for (std::uint32_t index : {0u, 1u, 0xFFFFFFFFu}) {
    KPN::DeSer::MqttBrokerConnection info = Info();
    info.lastWillIndex = index;
    auto copy = boost::make_shared<KPN::DeSer::MqttConfiguration>(*configuration);
    Fixtures::MqttClientHarness h(info, copy);
    h.session->OnConnected();
    const Bytes connect = h.TakeSent().at(0);
    if (index != 0) {
      // No will for no index and for one outside the messages.
      EXPECT_EQ(connect[11], 0x02) << index;
      continue;
    }
    // Clean session, will present, will QoS 1 and will retain: the last two come from the outgoing
    // message's own qos and retain, not from the broker record.
    EXPECT_EQ(connect[11], 0x02 | 0x04 | 0x08 | 0x20);
    // With no user or password the will's text is the last field: two length bytes and the nine
    // characters of the payload.
    const std::string tail(connect.end() - 2 - 9, connect.end());
    // The explicit size of 11 is needed because the text starts with a zero byte, at which a plain
    // C string would end.
    EXPECT_EQ(tail, std::string("\0\x09{\"bye\":1}", 11));
  }
}

TEST_F(MqttClientTest, AnAcceptedConnectionSubscribesEachTopicOnceAtQos1) {
  Fixtures::MqttClientHarness h(Info());
  h.session->OnConnected();
  h.TakeSent();
  // An open transport is not yet a connection: only the broker's accepting answer makes
  // IsConnected true.
  EXPECT_FALSE(h.Client().IsConnected());
  h.Feed(Packets::ConnAck(0));
  EXPECT_TRUE(h.Client().IsConnected());
  const std::vector<Bytes> sent = h.TakeSent();
  ASSERT_EQ(sent.size(), 2u);
  std::set<std::uint16_t> ids;
  std::vector<std::string> topics;
  for (const Bytes& s : sent) {
    // 0x82 is SUBSCRIBE with the flag bits the protocol requires; the last byte is the QoS asked
    // for.
    EXPECT_EQ(s[0], 0x82);
    EXPECT_EQ(s.back(), 1);
    ids.insert(std::uint16_t(s[2] << 8 | s[3]));
    topics.push_back(Topic(s));
  }
  // Topics go out sorted here, although Info lists "plant/in" first, and its second configuration
  // adds no packet.
  EXPECT_EQ(topics, (std::vector<std::string>{"plant/b", "plant/in"}));
  EXPECT_EQ(ids.size(), 2u);
  EXPECT_EQ(ids.count(0), 0u);
}

TEST_F(MqttClientTest, ARefusedConnectionClosesAndSubscribesNothing) {
  // These are refusal codes of CONNACK: protocol version, identifier, bad user name or password,
  // and not authorized. Each must lead to exactly one close and no SUBSCRIBE.
  for (std::uint8_t code : {1, 2, 4, 5}) {
    Fixtures::MqttClientHarness h(Info("u", "secret"));
    h.session->OnConnected();
    h.TakeSent();
    h.Feed(Packets::ConnAck(code));
    EXPECT_TRUE(h.TakeSent().empty()) << int(code);
    EXPECT_EQ(h.stream->closes, 1) << int(code);
    EXPECT_FALSE(h.Client().IsConnected());
  }
}

TEST_F(MqttClientTest, SubscribeAcknowledgementsSetWhatWasGranted) {
  Fixtures::MqttClientHarness h(Info());
  h.session->OnConnected();
  h.Feed(Packets::ConnAck(0));
  // This is a reference to the client's own list, so it shrinks when the UNSUBACK below removes an
  // entry. Index 0 is "plant/b" before that and "plant/in" after it.
  const auto& subscriptions = h.Client().GetSubscriptions();
  ASSERT_EQ(subscriptions.size(), 2u);
  // 0x80 is the broker's failure code. It is kept as the QoS, 128, and leaves the subscription not
  // subscribed.
  h.Feed(Packets::SubAck(subscriptions[0]->packetId, {0x80}));
  h.Feed(Packets::SubAck(subscriptions[1]->packetId, {0x01}));
  h.Feed(Packets::SubAck(999, {0x00}));  // no such subscription
  EXPECT_EQ(subscriptions[0]->qos, 128);
  EXPECT_FALSE(subscriptions[0]->subscribed);
  EXPECT_EQ(subscriptions[1]->qos, 1);
  EXPECT_TRUE(subscriptions[1]->subscribed);
  h.Feed(Packets::UnsubAck(subscriptions[0]->packetId));
  ASSERT_EQ(subscriptions.size(), 1u);
  EXPECT_EQ(subscriptions[0]->topic, "plant/in");
}

TEST_F(MqttClientTest, PublishesAreDeliveredAndAnsweredByTheirQos) {
  // QoS 1 is answered with PUBACK (0x40) carrying the publish's own identifier, 0x1234. QoS 0 and
  // QoS 2 draw no packet here, yet the values are written in all three cases.
  const struct {
    int qos;
    Bytes answer;
  } cases[] = {
      {0, {}},
      {1, {0x40, 0x02, 0x12, 0x34}},
      {2, {}},
  };
  for (const auto& c : cases) {
    Fixtures::MqttClientHarness h(Info());
    Accept(h);
    h.Feed(Packets::Publish("plant/in", "{\"a\":5}", c.qos, 0x1234));
    // Both configurations of the topic write.
    EXPECT_EQ(h.writes, (std::vector<std::pair<std::int32_t, std::int64_t>>{{kTag, 5}, {kTag, 5}})) << c.qos;
    const std::vector<Bytes> sent = h.TakeSent();
    if (c.answer.empty()) {
      EXPECT_TRUE(sent.empty()) << c.qos;
    } else {
      EXPECT_EQ(sent, std::vector<Bytes>{c.answer}) << c.qos;
    }
  }
  Fixtures::MqttClientHarness h(Info());
  Accept(h);
  h.Feed(Packets::Publish("plant/other", "{\"a\":5}"));
  EXPECT_TRUE(h.writes.empty());
}

TEST_F(MqttClientTest, PubrecIsAnsweredWithPubrel) {
  Fixtures::MqttClientHarness h(Info());
  Accept(h);
  // Type 5 is PUBREC. The PUBREL repeats its identifier, and its first byte is 0x62 because the
  // protocol fixes the low flag bits to 0010.
  h.Feed(Packets::Ack(5, 0x0102));
  EXPECT_EQ(h.TakeSent(), (std::vector<Bytes>{{0x62, 0x02, 0x01, 0x02}}));
}

TEST_F(MqttClientTest, TheStreamIsFramedHoweverItIsCut) {
  // The large packet has a valid /a of 1 and asks for an answer, so handling it would show as a
  // write of 1 or a PUBACK for 9. Its size also needs a remaining length of two bytes.
  const Bytes big = Packets::Publish("plant/in", "{\"a\":1,\"pad\":\"" + std::string(2000, 'x') + "\"}", 1, 9);
  const Bytes stream = Packets::Join({Packets::Publish("plant/b", "{\"a\":2}"), big,
                                      Packets::Publish("plant/b", "{\"a\":3}", 1, 10), Packets::PingResp()});
  // One byte at a time splits every header and length field; the largest piece size leaves only
  // the cut between the halves, which falls inside the large packet.
  for (std::size_t piece : {std::size_t(1), std::size_t(7), std::size_t(1500), stream.size()}) {
    Fixtures::MqttClientHarness h(Info());
    Accept(h);
    h.stream->pieceSize = piece;
    // The stream arrives in two halves.
    h.Feed(Bytes(stream.begin(), stream.begin() + std::ptrdiff_t(stream.size() / 2)));
    h.Feed(Bytes(stream.begin() + std::ptrdiff_t(stream.size() / 2), stream.end()));
    // The packet beyond the receive buffer is skipped, unanswered.
    EXPECT_EQ(h.writes, (std::vector<std::pair<std::int32_t, std::int64_t>>{{kTag, 2}, {kTag, 3}})) << piece;
    EXPECT_EQ(h.TakeSent(), (std::vector<Bytes>{{0x40, 0x02, 0x00, 0x0A}})) << piece;
    EXPECT_EQ(h.stream->closes, 0);
  }
}

TEST_F(MqttClientTest, AFifthLengthByteClosesTheSession) {
  Fixtures::MqttClientHarness h(Info());
  Accept(h);
  // Each 0xFF says that another length byte follows. The protocol allows four at most, so after a
  // fifth the start of the next packet can no longer be known.
  h.Feed({0x30, 0xFF, 0xFF, 0xFF, 0xFF, 0x01});
  EXPECT_EQ(h.stream->closes, 1);
  EXPECT_TRUE(h.writes.empty());
}

TEST_F(MqttClientTest, PacketIdentifiersSkipZero) {
  Fixtures::MqttClientHarness h(Info());
  std::set<std::uint16_t> seen;
  // More rounds than there are 16-bit values take the counter past its wrap. The 65535 distinct
  // results show that every value but zero is used.
  for (int i = 0; i < 65536 + 10; ++i) {
    const std::uint16_t id = h.Client().TakePacketId();
    ASSERT_NE(id, 0);
    seen.insert(id);
  }
  EXPECT_EQ(seen.size(), 65535u);
}

TEST_F(MqttClientTest, OutgoingPublishesCarryTheirQosRetainAndIdentifier) {
  Fixtures::MqttClientHarness h(Info());
  WebInterface::MqttPayloadParts payload;
  // The insert goes to offset 5, just before the closing brace, and gives {"t":21}, eight bytes
  // long.
  payload.templateText = "{\"t\":}";
  payload.inserts.push_back({5, "21"});
  const struct {
    std::uint32_t qos;
    bool retain;
    std::uint8_t first;
    std::size_t idBytes;
  } cases[] = {{0, false, 0x30, 0}, {1, true, 0x33, 2}, {2, false, 0x34, 2}};
  for (const auto& c : cases) {
    WebInterface::MessageOptionsMqtt options;
    options.topic = "plant/out";
    options.messageQos = c.qos;
    options.retain = c.retain;
    const std::unique_ptr<WebInterface::WsMessage> packet = h.Client().BuildPublish(options, payload);
    ASSERT_TRUE(packet);
    const Bytes bytes(packet->GetData(), packet->GetData() + packet->GetLength());
    EXPECT_EQ(bytes[0], c.first);
    // Topic length (2), "plant/out" (9), identifier and payload (8): 19 at QoS 0 and 21 otherwise.
    EXPECT_EQ(bytes[1], 2 + 9 + c.idBytes + 8);
    EXPECT_EQ(std::string(bytes.end() - 8, bytes.end()), "{\"t\":21}");
    if (c.idBytes) {
      // The identifier follows the fixed header (2), the topic length (2) and the topic (9), hence
      // byte 13.
      EXPECT_NE(bytes[13] << 8 | bytes[14], 0);
    }
  }
}

}  // namespace

namespace {

TEST(MqttManagerTest, ABrokerOfAnUnknownConnectionTypeIsGivenUpWithoutEndingTheServicePass) {
  auto configuration = boost::make_shared<KPN::DeSer::MqttConfiguration>();
  auto broker = boost::make_shared<KPN::DeSer::MqttBrokerConnection>(Info());
  broker->connectionType = 2;
  configuration->brokers.push_back(broker);
  WebInterface::ApiService api;
  WebInterface::MqttManager manager(api);
  ASSERT_TRUE(manager.Init(configuration));
  // Called directly, Connect lets the error out, which shows that this broker really fails; a pass
  // of Service must not. The second pass shows that the failed broker does not disturb later ones
  // either.
  EXPECT_THROW(manager.GetBroker(0).Connect(), std::runtime_error);
  EXPECT_NO_THROW(manager.Service());
  EXPECT_NO_THROW(manager.Service());
  EXPECT_FALSE(manager.GetBroker(0).GetSession());
  // Nothing is published without a connected broker, nor outside the list.
  EXPECT_FALSE(manager.SendMessage(0));
}

}  // namespace
