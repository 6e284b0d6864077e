#pragma once
// MQTT 3.1 / 3.1.1 control packets written into and read from buffers the
// caller owns: no I/O, no state, no heap. Strings and payloads read from a
// packet point into the packet's buffer. Serializers return the bytes
// written or -2 when the packet cannot be written into the buffer;
// deserializers return 1 on success and 0 for a packet of another type, a
// malformed length or a packet cut short, and never read past the length
// they are given.

#include <cstdint>

namespace MqttPacket {

enum PacketType : std::uint8_t {
  Connect = 1,
  ConnAck = 2,
  Publish = 3,
  PubAck = 4,
  PubRec = 5,
  PubRel = 6,
  PubComp = 7,
  Subscribe = 8,
  SubAck = 9,
  Unsubscribe = 10,
  UnsubAck = 11,
  PingReq = 12,
  PingResp = 13,
  Disconnect = 14,
};

// The return codes of a ConnAck.
enum ConnAckCode : std::uint8_t {
  Accepted = 0,
  UnacceptableProtocolVersion = 1,
  IdentifierRejected = 2,
  ServerUnavailable = 3,
  BadUserNameOrPassword = 4,
  NotAuthorized = 5,
};

// The largest remaining length the four length bytes can carry.
constexpr std::uint32_t MaxRemainingLength = 268435455;
// A SUBACK return code that refuses the subscription.
constexpr int SubscribeFailure = 0x80;

// Text given either NUL-terminated or counted: a positive counted length
// wins, else the C string, else empty; at most 65535 bytes on the wire.
struct String {
  const char* cstring = nullptr;
  struct {
    std::int32_t length = 0;
    const char* data = nullptr;
  } lenString;

  static String FromC(const char* text) {
    String s;
    s.cstring = text;
    return s;
  }
  static String FromCounted(const void* data, std::int32_t length) {
    String s;
    s.lenString.length = length;
    s.lenString.data = static_cast<const char*>(data);
    return s;
  }
  // Given: a C string or counted bytes (even zero of them).
  bool IsGiven() const { return cstring != nullptr || lenString.data != nullptr; }
};

struct WillOptions {
  char structId[4] = {'M', 'Q', 'T', 'W'};
  std::int32_t structVersion = 0;
  String topicName;
  String message;
  std::uint8_t retained = 0;
  std::uint8_t qos = 0;
};

struct ConnectOptions {
  char structId[4] = {'M', 'Q', 'T', 'C'};
  std::int32_t structVersion = 0;
  // 3: "MQIsdp" level 3; 4: "MQTT" level 4.
  std::uint8_t mqttVersion = 4;
  String clientId;
  std::uint16_t keepAliveInterval = 60;
  std::uint8_t cleanSession = 1;
  std::uint8_t willFlag = 0;
  WillOptions will;
  String userName;
  String password;
};

// Remaining-length field: 7 bits per byte, least significant group first.
int EncodeLength(std::uint8_t* buffer, std::uint32_t value);
// Reads through readByte (int(std::uint8_t&), 1 when a byte was fetched);
// the count of bytes consumed, 5 after four bytes that all continue.
template <class ReadByteFunction>
int DecodeLength(ReadByteFunction readByte, std::uint32_t& value) {
  value = 0;
  std::uint32_t multiplier = 1;
  int count = 0;
  std::uint8_t byte = 0;
  do {
    if (count == 4) return 5;
    if (readByte(byte) != 1) return count;
    ++count;
    value += std::uint32_t(byte & 0x7F) * multiplier;
    multiplier *= 128;
  } while ((byte & 0x80) != 0);
  return count;
}
// The same over at most `length` bytes of a buffer.
int DecodeLengthFromBuffer(const std::uint8_t* buffer, std::int32_t length, std::uint32_t& value);
// Whole packet: type byte, length bytes and the remaining length.
std::uint32_t PacketLength(std::uint32_t remainingLength);

std::uint8_t ReadByte(const std::uint8_t*& cursor);
std::uint16_t ReadU16(const std::uint8_t*& cursor);
void WriteByte(std::uint8_t*& cursor, std::uint8_t value);
void WriteU16(std::uint8_t*& cursor, std::uint16_t value);
void WriteCString(std::uint8_t*& cursor, const char* text);
void WriteString(std::uint8_t*& cursor, const String& text);
// A counted string into text.lenString; false when it runs past end.
bool ReadString(String& text, const std::uint8_t*& cursor, const std::uint8_t* end);
std::int32_t StringLength(const String& text);

// Versions other than 3 and 4 and strings longer than 65535 bytes cannot be
// written (-2).
int SerializeConnect(std::uint8_t* buffer, std::int32_t length, const ConnectOptions& options);
// PUBACK and its kin (PUBREL carries the flags 0x02 it must carry).
int SerializeAck(std::uint8_t* buffer, std::int32_t length, std::uint8_t type, std::uint8_t dup,
                 std::uint16_t packetId);
int SerializePingRequest(std::uint8_t* buffer, std::int32_t length);
int SerializeSubscribe(std::uint8_t* buffer, std::int32_t length, std::uint8_t dup, std::uint16_t packetId, int count,
                       const String filters[], const int qos[]);
// The fixed header, topic and (QoS above 0) packet identifier of a PUBLISH
// whose payload of payloadLength bytes follows; the header's length.
int SerializePublishHeader(std::uint8_t* buffer, std::int32_t length, std::uint8_t dup, int qos, std::uint8_t retained,
                           std::uint16_t packetId, const String& topic, std::uint32_t payloadLength);
// Remaining length of such a PUBLISH; more than MaxRemainingLength when
// it cannot be sent.
std::uint64_t PublishRemainingLength(const String& topic, int qos, std::uint32_t payloadLength);

int DeserializePublish(std::uint8_t& dup, int& qos, std::uint8_t& retained, std::uint16_t& packetId, String& topic,
                       const std::uint8_t*& payload, std::int32_t& payloadLength, const std::uint8_t* buffer,
                       std::int32_t length);
// Return codes as 0..255; -1 when the packet holds more than maxCount of
// them (the first maxCount are stored).
int DeserializeSubscribeAck(std::uint16_t& packetId, int maxCount, int& count, int codes[], const std::uint8_t* buffer,
                            std::int32_t length);
int DeserializeAck(std::uint8_t& type, std::uint8_t& dup, std::uint16_t& packetId, const std::uint8_t* buffer,
                   std::int32_t length);
int DeserializeUnsubscribeAck(std::uint16_t& packetId, const std::uint8_t* buffer, std::int32_t length);
// The CONNACK's return code (0 accepted); in 3.1.1 the session-present
// flag comes before it.
int DeserializeConnAck(std::uint8_t& sessionPresent, std::uint8_t& returnCode, const std::uint8_t* buffer,
                       std::int32_t length);

}  // namespace MqttPacket
