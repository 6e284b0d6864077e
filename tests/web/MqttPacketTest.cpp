/*
 * Checks the MQTT packet writers and readers byte by byte, for protocol versions 3 and 4. A writer
 * gets a buffer with its room and answers the number of bytes written, or a negative number when
 * it refuses. A reader gets bytes with their count, fills its reference parameters and answers 1
 * for a packet it could read and 0 for one it refuses. The helpers at the top build connect
 * options and collect the written packet in a vector; no state passes from one test to the next.
 */
#include "web/mqtt/MqttPacket.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace MqttPacket;
using Bytes = std::vector<std::uint8_t>;

namespace {

// An empty result stands for any negative answer, so callers see that the packet was refused but
// not the code. The buffer is eight bytes longer than the room announced, so a write just past the
// room still lands inside the vector.
Bytes SerializedConnect(const ConnectOptions& options, std::int32_t room = 256) {
  Bytes buffer(std::size_t(room) + 8, 0xEE);
  const int n = SerializeConnect(buffer.data(), room, options);
  if (n < 0) return Bytes();
  buffer.resize(std::size_t(n));
  return buffer;
}

ConnectOptions Options(std::uint8_t version, const char* clientId) {
  ConnectOptions options;
  options.mqttVersion = version;
  options.clientId = String::FromC(clientId);
  // Shows up as 0x00, 0x14 in the connect packet spelled out below.
  options.keepAliveInterval = 20;
  return options;
}

// Goes by the stored count, because a topic read from a packet has no terminator: its cstring is
// null.
std::string Text(const String& s) { return std::string(s.lenString.data, std::size_t(s.lenString.length)); }

}  // namespace

TEST(MqttPacketTest, PacketLengthCountsTheLengthBytes) {
  // The total is one type byte, one to four length bytes and the remaining length itself. The
  // values sit on both sides of each step to a longer length field: 127 gives 1 + 1 + 127 = 129,
  // 128 gives 1 + 2 + 128 = 131.
  const struct {
    std::uint32_t remaining, total;
  } cases[] = {{0, 2}, {127, 129}, {128, 131}, {16383, 16386}, {16384, 16388}, {2097151, 2097155}, {2097152, 2097157}};
  for (const auto& c : cases) EXPECT_EQ(PacketLength(c.remaining), c.total) << c.remaining;
}

TEST(MqttPacketTest, RemainingLengthEncodesAndDecodes) {
  // Each byte holds seven bits, lowest group first, and its top bit says that another byte
  // follows. 321 is 2 * 128 + 65, so the bytes are 65 | 0x80 = 0xC1 and then 0x02.
  const struct {
    std::uint32_t value;
    Bytes bytes;
  } cases[] = {{0, {0x00}},
               {127, {0x7F}},
               {128, {0x80, 0x01}},
               {321, {0xC1, 0x02}},
               {16383, {0xFF, 0x7F}},
               {16384, {0x80, 0x80, 0x01}},
               {MaxRemainingLength, {0xFF, 0xFF, 0xFF, 0x7F}}};
  for (const auto& c : cases) {
    std::uint8_t out[8] = {};
    const int n = EncodeLength(out, c.value);
    EXPECT_EQ(Bytes(out, out + n), c.bytes) << c.value;
    std::uint32_t back = 0;
    // The decoder answers the bytes it consumed, which must be the number the encoder wrote.
    EXPECT_EQ(DecodeLengthFromBuffer(c.bytes.data(), std::int32_t(c.bytes.size()), back), n);
    EXPECT_EQ(back, c.value);
  }
}

TEST(MqttPacketTest, MalformedOrCutLengthsFail) {
  std::uint32_t value = 0;
  const Bytes fiveBytes{0xFF, 0xFF, 0xFF, 0xFF, 0x01};
  // A length field has at most four bytes, so an answer of 5 marks a malformed one.
  EXPECT_EQ(DecodeLengthFromBuffer(fiveBytes.data(), 5, value), 5);
  const Bytes cut{0x80, 0x80};
  // A field cut after two bytes answers 2, the same as the complete 0x80, 0x01 above. The count
  // alone does not tell the two apart.
  EXPECT_EQ(DecodeLengthFromBuffer(cut.data(), 2, value), 2);

  // Each is refused by every reader: four continuing length bytes, a
  // length field the buffer ends in, a remaining length beyond the bytes.
  const Bytes packets[] = {
      {0x30, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x00, 0x00}, {0x90, 0x80}, {0x90, 0x05, 0x00, 0x01, 0x00}, {0x30}};
  for (const auto& p : packets) {
    std::uint8_t dup, retained, type;
    int qos, count, codes[4];
    std::uint16_t id;
    String topic;
    const std::uint8_t* payload;
    std::int32_t payloadLength;
    const auto n = std::int32_t(p.size());
    EXPECT_EQ(DeserializePublish(dup, qos, retained, id, topic, payload, payloadLength, p.data(), n), 0);
    EXPECT_EQ(DeserializeSubscribeAck(id, 4, count, codes, p.data(), n), 0);
    EXPECT_EQ(DeserializeAck(type, dup, id, p.data(), n), 0);
  }
}

TEST(MqttPacketTest, ConnectRemainingLengthByVersion) {
  // Both versions share the layout and differ in the protocol name. Version 3 has 2 + 6 name
  // bytes, version, flags and two keep-alive bytes, which is 12, and the client id adds 2 + 3,
  // giving 17. The name of version 4 is two bytes shorter, giving 15.
  const struct {
    std::uint8_t version;
    std::uint8_t remaining;
    const char* name;
  } cases[] = {{3, 17, "MQIsdp"}, {4, 15, "MQTT"}};
  for (const auto& c : cases) {
    const Bytes packet = SerializedConnect(Options(c.version, "abc"));
    ASSERT_EQ(packet.size(), std::size_t(c.remaining) + 2);
    EXPECT_EQ(packet[0], 0x10);
    EXPECT_EQ(packet[1], c.remaining);
    const std::size_t nameLength = std::string(c.name).size();
    // The name starts at 4, after the type byte, one length byte and the two bytes of the name's
    // own length.
    EXPECT_EQ(std::string(packet.begin() + 4, packet.begin() + 4 + long(nameLength)), c.name);
    EXPECT_EQ(packet[4 + nameLength], c.version);
    EXPECT_EQ(packet[5 + nameLength], 0x02);  // clean session only
  }
  // Version 5 is refused, not written as one of the older two.
  EXPECT_TRUE(SerializedConnect(Options(5, "abc")).empty());
}

TEST(MqttPacketTest, ConnectWithWillUserAndPassword) {
  ConnectOptions options = Options(3, "id");
  options.willFlag = 1;
  options.will.topicName = String::FromC("w/t");
  options.will.message = String::FromCounted("{}", 2);
  options.will.qos = 1;
  options.will.retained = 1;
  options.userName = String::FromC("u");
  options.password = String::FromC("pw");
  // The remaining length adds up in packet order: 12 for the variable header, 4 for the client id,
  // 9 for the will's topic (2 + 3) and message (2 + 2), 3 for the user name and 4 for the
  // password. Each text carries a two-byte count in front.
  const Bytes expected{0x10, 12 + 4 + 9 + 3 + 4,
                       0x00, 0x06,
                       'M',  'Q',
                       'I',  's',
                       'd',  'p',
                       0x03, 0x02 | 0x04 | 0x08 | 0x20 | 0x40 | 0x80,
                       0x00, 0x14,
                       0x00, 0x02,
                       'i',  'd',
                       0x00, 0x03,
                       'w',  '/',
                       't',  0x00,
                       0x02, '{',
                       '}',  0x00,
                       0x01, 'u',
                       0x00, 0x02,
                       'p',  'w'};
  EXPECT_EQ(SerializedConnect(options), expected);

  // The two credential flags follow each one's presence alone.
  ConnectOptions passwordOnly = Options(3, "id");
  passwordOnly.password = String::FromC("pw");
  // Index 11 is the flags byte of version 3: two header bytes, 2 + 6 for the name and one for the
  // version come before it.
  EXPECT_EQ(SerializedConnect(passwordOnly)[11], 0x02 | 0x40);
}

TEST(MqttPacketTest, ConnectOneByteShortAnswersMinusTwo) {
  const ConnectOptions options = Options(4, "panel");
  // The first call has ample room and only measures the packet. Exactly that much room must then
  // be enough, and one byte less must not.
  const auto size = std::int32_t(SerializedConnect(options).size());
  EXPECT_EQ(SerializedConnect(options, size).size(), std::size_t(size));
  EXPECT_TRUE(SerializedConnect(options, size - 1).empty());

  std::uint8_t small[3];
  // These need 4, 2 and 8 bytes, so the room given is too small for each.
  EXPECT_EQ(SerializeAck(small, 3, PubAck, 0, 1), -2);
  EXPECT_EQ(SerializePingRequest(small, 1), -2);
  String filter = String::FromC("t");
  const int qos = 1;
  EXPECT_EQ(SerializeSubscribe(small, 3, 0, 1, 1, &filter, &qos), -2);
}

TEST(MqttPacketTest, SmallPacketsByteForByte) {
  std::uint8_t out[64];
  const String filters[] = {String::FromC("a/b"), String::FromCounted("cd", 2)};
  const int qos[] = {1, 0};
  // The calls in a braced list run in order, and each one writes right behind the packet before
  // it, at 0, 4, 8 and 10, with the room reduced by the same amount. A packet that changes its
  // size moves the offsets of those after it.
  const struct {
    int written;
    Bytes expected;
  } cases[] = {
      {SerializeAck(out, 64, PubAck, 0, 0x1234), {0x40, 0x02, 0x12, 0x34}},
      {SerializeAck(out + 4, 60, PubRel, 0, 7), {0x62, 0x02, 0x00, 0x07}},
      {SerializePingRequest(out + 8, 56), {0xC0, 0x00}},
      {SerializeSubscribe(out + 10, 54, 0, 9, 2, filters, qos),
       {0x82, 0x0D, 0x00, 0x09, 0x00, 0x03, 'a', '/', 'b', 0x01, 0x00, 0x02, 'c', 'd', 0x00}},
  };
  const std::uint8_t* at = out;
  for (const auto& c : cases) {
    // Asserted because the position of the next packet depends on this size.
    ASSERT_EQ(c.written, int(c.expected.size()));
    EXPECT_EQ(Bytes(at, at + c.written), c.expected);
    at += c.written;
  }
}

TEST(MqttPacketTest, PublishHeaderAndBackAgain) {
  const std::string payload = "{\"t\":21}";
  for (int qos = 0; qos <= 2; ++qos) {
    std::uint8_t packet[64];
    const String topic = String::FromC("plant/out");
    const int header = SerializePublishHeader(packet, 64, 0, qos, 1, 0x0102, topic, std::uint32_t(payload.size()));
    // The header is the type and length bytes, the topic's count, nine topic bytes and, above QoS
    // 0 only, a packet id.
    ASSERT_EQ(header, 2 + 2 + 9 + (qos > 0 ? 2 : 0));
    EXPECT_EQ(packet[0], 0x30 | qos << 1 | 1);
    // The length written covers the payload too, although the caller appends that afterwards. For
    // QoS 0 it is 11 + 8 = 19.
    EXPECT_EQ(packet[1], header - 2 + int(payload.size()));
    std::copy(payload.begin(), payload.end(), packet + header);

    // The outputs start at values no case expects, so one left unwritten is noticed. That includes
    // the id, which must become 0 at QoS 0.
    std::uint8_t dup = 9, retained = 9;
    int gotQos = 9;
    std::uint16_t id = 9;
    String gotTopic;
    const std::uint8_t* body = nullptr;
    std::int32_t bodyLength = -1;
    ASSERT_EQ(DeserializePublish(dup, gotQos, retained, id, gotTopic, body, bodyLength, packet,
                                 header + std::int32_t(payload.size())),
              1);
    EXPECT_EQ(gotQos, qos);
    EXPECT_EQ(retained, 1);
    EXPECT_EQ(dup, 0);
    EXPECT_EQ(id, qos > 0 ? 0x0102 : 0);
    EXPECT_EQ(Text(gotTopic), "plant/out");
    EXPECT_EQ(gotTopic.cstring, nullptr);
    EXPECT_EQ(body, packet + header);  // QoS 0: right after the topic
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(body), std::size_t(bodyLength)), payload);
  }
}

TEST(MqttPacketTest, PublishReadingRefusesWhatIsCutOrInvalid) {
  const Bytes packets[] = {
      {0x32, 0x05, 0x00, 0x01, 't', 0x00},        // QoS 1 without a whole packet id
      {0x30, 0x03, 0x00, 0x05, 't'},              // topic count beyond the end
      {0x36, 0x05, 0x00, 0x01, 't', 0x00, 0x01},  // QoS 3
      {0x40, 0x02, 0x00, 0x01},                   // not a PUBLISH
  };
  for (const auto& p : packets) {
    std::uint8_t dup, retained;
    int qos;
    std::uint16_t id;
    String topic;
    const std::uint8_t* payload;
    std::int32_t payloadLength;
    EXPECT_EQ(
        DeserializePublish(dup, qos, retained, id, topic, payload, payloadLength, p.data(), std::int32_t(p.size())), 0);
  }
  // An empty payload is a payload.
  const Bytes empty{0x30, 0x03, 0x00, 0x01, 't'};
  std::uint8_t dup, retained;
  int qos;
  std::uint16_t id;
  String topic;
  const std::uint8_t* payload;
  // Starts at -1 so that the 0 below proves the reader set it.
  std::int32_t payloadLength = -1;
  EXPECT_EQ(DeserializePublish(dup, qos, retained, id, topic, payload, payloadLength, empty.data(), 5), 1);
  EXPECT_EQ(payloadLength, 0);
}

TEST(MqttPacketTest, SubscribeAcknowledgements) {
  // A result of -1 means the packet holds more codes than maxCount allows: two codes with room for
  // one still deliver the id, a count of 1 and the first code. The code 0x80 is passed on as 128,
  // and the packet still counts as read.
  const struct {
    Bytes packet;
    int maxCount;
    int result;
    int count;
    int firstCode;
  } cases[] = {
      {{0x90, 0x03, 0x00, 0x05, 0x80}, 1, 1, 1, 128},      {{0x90, 0x03, 0x00, 0x05, 0x01}, 1, 1, 1, 1},
      {{0x90, 0x04, 0x00, 0x05, 0x00, 0x01}, 1, -1, 1, 0}, {{0x90, 0x04, 0x00, 0x05, 0x00, 0x01}, 2, 1, 2, 0},
      {{0xB0, 0x03, 0x00, 0x05, 0x00}, 1, 0, 0, -1},       {{0x90, 0x01, 0x00}, 1, 0, 0, -1},
  };
  for (const auto& c : cases) {
    std::uint16_t id = 0;
    int count = 0;
    int codes[2] = {-1, -1};
    EXPECT_EQ(DeserializeSubscribeAck(id, c.maxCount, count, codes, c.packet.data(), std::int32_t(c.packet.size())),
              c.result);
    // A refused packet promises nothing about its outputs, so count and firstCode of those rows
    // are not compared.
    if (c.result == 0) continue;
    EXPECT_EQ(id, 5);
    EXPECT_EQ(count, c.count);
    EXPECT_EQ(codes[0], c.firstCode);
  }
}

TEST(MqttPacketTest, AcknowledgementsAndUnsubscribe) {
  // The general reader takes both acknowledgement types here, while the unsubscribe reader insists
  // on 0xB0. The second row is complete by its own length but has no id, and the last ends one
  // byte early.
  const struct {
    Bytes packet;
    int ack, unsubscribe;
  } cases[] = {
      {{0xB0, 0x02, 0x00, 0x07}, 1, 1},
      {{0xB0, 0x00}, 0, 0},
      {{0x40, 0x02, 0x00, 0x07}, 1, 0},
      {{0xB0, 0x02, 0x00}, 0, 0},
  };
  for (const auto& c : cases) {
    std::uint8_t type = 0, dup = 0;
    std::uint16_t id = 0;
    const auto n = std::int32_t(c.packet.size());
    EXPECT_EQ(DeserializeAck(type, dup, id, c.packet.data(), n), c.ack);
    if (c.ack == 1) {
      EXPECT_EQ(id, 7);
    }
    EXPECT_EQ(DeserializeUnsubscribeAck(id, c.packet.data(), n), c.unsubscribe);
  }
}

TEST(MqttPacketTest, ConnectionAcknowledgement) {
  // The result tells whether the packet could be read, not whether the connection was accepted:
  // return code 5 still gives 1.
  const struct {
    Bytes packet;
    int result, code;
  } cases[] = {{{0x20, 0x02, 0x00, 0x00}, 1, 0},
               {{0x20, 0x02, 0x01, 0x05}, 1, 5},
               {{0x20, 0x01, 0x00}, 0, 0},
               {{0x30, 0x02, 0x00, 0x00}, 0, 0}};
  for (const auto& c : cases) {
    std::uint8_t present = 0, code = 0;
    EXPECT_EQ(DeserializeConnAck(present, code, c.packet.data(), std::int32_t(c.packet.size())), c.result);
    if (c.result == 1) {
      EXPECT_EQ(code, c.code);
    }
  }
}
