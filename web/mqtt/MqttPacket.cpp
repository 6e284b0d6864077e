/*
 * Writes and reads MQTT packets through a cursor that the small Write and Read helpers move
 * forward as they go. A serializer first adds up the remaining length, checks it against the
 * buffer, and only then writes the fields, so what it measures and what it writes must stay in
 * step. A deserializer lets BeginRead find the bounds of the packet and then takes its fields
 * between cursor and end. Apart from ReadString, the helpers check no bounds themselves; their
 * callers must have done so.
 */
#include "web/mqtt/MqttPacket.h"

#include <cstring>

namespace MqttPacket {

namespace {

// A counted string on the wire holds at most this many bytes.
constexpr std::int32_t MaxStringLength = 65535;

// StringLength reports an overlong C string as 65536, so the upper bound catches it without
// knowing the true length.
bool FitsString(const String& text) {
  const std::int32_t n = StringLength(text);
  return n >= 0 && n <= MaxStringLength;
}

// The fixed header and remaining length of a packet; the position after
// it, or null when the packet cannot be written into length bytes.
std::uint8_t* BeginPacket(std::uint8_t* buffer, std::int32_t length, std::uint8_t first, std::uint64_t remaining) {
  // The order matters: remaining is 64 bits wide so that a sum of several strings cannot wrap, and
  // it may be cast to 32 bits only after the range test. A negative length must be refused before
  // its cast too, since -1 would become 4294967295 and make any packet fit.
  if (remaining > MaxRemainingLength || length < 0 || PacketLength(std::uint32_t(remaining)) > std::uint32_t(length))
    return nullptr;
  std::uint8_t* cursor = buffer;
  WriteByte(cursor, first);
  cursor += EncodeLength(cursor, std::uint32_t(remaining));
  return cursor;
}

// The type byte and remaining length of a received packet; false when the
// length is malformed or runs past the bytes given. end is the end of the
// packet's remaining length.
bool BeginRead(const std::uint8_t* buffer, std::int32_t length, std::uint8_t& first, const std::uint8_t*& cursor,
               const std::uint8_t*& end) {
  // The shortest packet is a type byte and a length byte of zero.
  if (buffer == nullptr || length < 2) return false;
  first = buffer[0];
  std::uint32_t remaining = 0;
  const int lengthBytes = DecodeLengthFromBuffer(buffer + 1, length - 1, remaining);
  // 0 means no length byte could be read, 5 that four bytes all had their continuation bit set.
  if (lengthBytes < 1 || lengthBytes > 4) return false;
  // The length field must end inside the buffer (a count short of its
  // continuation bit means the buffer ended in the middle of it).
  if ((buffer[lengthBytes] & 0x80) != 0) return false;
  cursor = buffer + 1 + lengthBytes;
  // Compares with the bytes that follow the header: of 10 bytes with one length byte 8 are left,
  // so a remaining length of 9 is refused. Bytes after the packet are tolerated, and end keeps
  // them out of the parsing.
  if (remaining > std::uint32_t(length - 1 - lengthBytes)) return false;
  end = cursor + remaining;
  return true;
}

}  // namespace

int EncodeLength(std::uint8_t* buffer, std::uint32_t value) {
  int count = 0;
  // The loop body runs at least once, so zero still takes one byte. 321 is 2 * 128 + 65: the first
  // byte is 65 with the continuation bit, 0xC1, the second is 2. Up to MaxRemainingLength this
  // gives at most four bytes; the serializers check that limit before they call.
  do {
    std::uint8_t digit = std::uint8_t(value % 128);
    value /= 128;
    if (value > 0) digit |= 0x80;
    buffer[count++] = digit;
  } while (value > 0);
  return count;
}

int DecodeLengthFromBuffer(const std::uint8_t* buffer, std::int32_t length, std::uint32_t& value) {
  std::int32_t position = 0;
  // At the end of the buffer the reader returns 0 and DecodeLength stops with the count so far.
  // The count alone therefore does not tell a complete field from a cut one; BeginRead looks at
  // the last byte's continuation bit for that.
  return DecodeLength(
      [&](std::uint8_t& byte) {
        if (position >= length) return 0;
        byte = buffer[position++];
        return 1;
      },
      value);
}

std::uint32_t PacketLength(std::uint32_t remainingLength) {
  // The limits are powers of 128 and must agree with the number of bytes EncodeLength writes,
  // because the buffer checks rest on this result. 127 gives 1 + 1 + 127 = 129, and 128 gives 1 +
  // 2 + 128 = 131.
  std::uint32_t lengthBytes = 4;
  if (remainingLength < 128)
    lengthBytes = 1;
  else if (remainingLength < 16384)
    lengthBytes = 2;
  else if (remainingLength < 2097152)
    lengthBytes = 3;
  return 1 + lengthBytes + remainingLength;
}

std::uint8_t ReadByte(const std::uint8_t*& cursor) { return *cursor++; }

std::uint16_t ReadU16(const std::uint8_t*& cursor) {
  // The high byte comes first on the wire: 0x01 0x02 reads as 258.
  const std::uint16_t value = std::uint16_t(cursor[0] << 8 | cursor[1]);
  cursor += 2;
  return value;
}

void WriteByte(std::uint8_t*& cursor, std::uint8_t value) { *cursor++ = value; }

void WriteU16(std::uint8_t*& cursor, std::uint16_t value) {
  *cursor++ = std::uint8_t(value >> 8);
  *cursor++ = std::uint8_t(value & 0xFF);
}

void WriteCString(std::uint8_t*& cursor, const char* text) {
  const std::size_t n = std::strlen(text);
  // The prefix has only 16 bits, so the text must not exceed 65535 bytes; the serializers make
  // sure of that with FitsString before they write.
  WriteU16(cursor, std::uint16_t(n));
  std::memcpy(cursor, text, n);
  cursor += n;
}

void WriteString(std::uint8_t*& cursor, const String& text) {
  // The choice between the two forms must be the same as in StringLength, or the packet would
  // differ from its announced length.
  if (text.lenString.length > 0) {
    WriteU16(cursor, std::uint16_t(text.lenString.length));
    std::memcpy(cursor, text.lenString.data, std::size_t(text.lenString.length));
    cursor += text.lenString.length;
  } else if (text.cstring != nullptr) {
    WriteCString(cursor, text.cstring);
  } else {
    // An empty string still takes its two length bytes, which is why the length sums add 2 for
    // each string whatever it holds.
    WriteU16(cursor, 0);
  }
}

bool ReadString(String& text, const std::uint8_t*& cursor, const std::uint8_t* end) {
  // Distances are compared instead of advancing the cursor first, so no pointer beyond the end is
  // formed. When the second test fails the cursor has already passed the length bytes, so the
  // caller has to give up the packet.
  if (end - cursor < 2) return false;
  const std::uint16_t n = ReadU16(cursor);
  if (end - cursor < n) return false;
  // Cleared because a zero count would otherwise fall back to a C string left in text from before.
  text.cstring = nullptr;
  text.lenString.length = n;
  text.lenString.data = reinterpret_cast<const char*>(cursor);
  cursor += n;
  return true;
}

std::int32_t StringLength(const String& text) {
  // Measured as WriteString writes it, so that a string given both ways
  // never writes more than was measured.
  if (text.lenString.length > 0) return text.lenString.length;
  if (text.cstring != nullptr) {
    const std::size_t n = std::strlen(text.cstring);
    // One more than the maximum stands for every longer text, so a huge size never has to fit in
    // 32 bits: 70000 bytes give 65536, which FitsString refuses.
    return n > std::size_t(MaxStringLength) ? MaxStringLength + 1 : std::int32_t(n);
  }
  return 0;
}

int SerializeConnect(std::uint8_t* buffer, std::int32_t length, const ConnectOptions& options) {
  if (options.mqttVersion != 3 && options.mqttVersion != 4) return -2;
  const bool v4 = options.mqttVersion == 4;
  // The fixed part is the protocol name with its two length bytes, the level, the flags and two
  // bytes of keep-alive: 2 + 4 + 1 + 1 + 2 = 10 for "MQTT", and 12 for the six letters of
  // "MQIsdp".
  std::uint64_t remaining = v4 ? 10 : 12;
  if (!FitsString(options.clientId)) return -2;
  remaining += 2 + std::uint64_t(StringLength(options.clientId));
  if (options.willFlag) {
    if (!FitsString(options.will.topicName) || !FitsString(options.will.message)) return -2;
    remaining +=
        4 + std::uint64_t(StringLength(options.will.topicName)) + std::uint64_t(StringLength(options.will.message));
  }
  // A user name or password that is given but empty is still sent, as a string of length zero;
  // only one not given at all is left out.
  const bool user = options.userName.IsGiven();
  const bool password = options.password.IsGiven();
  if (user) {
    if (!FitsString(options.userName)) return -2;
    remaining += 2 + std::uint64_t(StringLength(options.userName));
  }
  if (password) {
    if (!FitsString(options.password)) return -2;
    remaining += 2 + std::uint64_t(StringLength(options.password));
  }
  std::uint8_t* cursor = BeginPacket(buffer, length, std::uint8_t(Connect << 4), remaining);
  if (cursor == nullptr) return -2;
  if (v4) {
    WriteCString(cursor, "MQTT");
    WriteByte(cursor, 4);
  } else {
    WriteCString(cursor, "MQIsdp");
    WriteByte(cursor, 3);
  }
  // The flags tell the receiver which payload fields follow, so each must match a write below. A
  // clean session with a will of QoS 1, a user name and a password gives 0x02 + 0x04 + 0x08 + 0x40
  // + 0x80 = 0xCE.
  std::uint8_t flags = 0;
  if (options.cleanSession) flags |= 0x02;
  if (options.willFlag) {
    flags |= 0x04;
    flags |= std::uint8_t((options.will.qos & 3) << 3);
    if (options.will.retained) flags |= 0x20;
  }
  if (password) flags |= 0x40;
  if (user) flags |= 0x80;
  WriteByte(cursor, flags);
  WriteU16(cursor, options.keepAliveInterval);
  // The protocol fixes this order, as the fields carry no tags: client identifier, will topic,
  // will message, user name, password.
  WriteString(cursor, options.clientId);
  if (options.willFlag) {
    WriteString(cursor, options.will.topicName);
    WriteString(cursor, options.will.message);
  }
  if (user) WriteString(cursor, options.userName);
  if (password) WriteString(cursor, options.password);
  return int(cursor - buffer);
}

int SerializeAck(std::uint8_t* buffer, std::int32_t length, std::uint8_t type, std::uint8_t dup,
                 std::uint16_t packetId) {
  if (length < 4) return -2;
  std::uint8_t* cursor = buffer;
  // A PUBREL without dup starts with 0x62, a PUBACK with 0x40.
  WriteByte(cursor, std::uint8_t(type << 4 | (dup ? 0x08 : 0) | (type == PubRel ? 0x02 : 0)));
  WriteByte(cursor, 2);
  WriteU16(cursor, packetId);
  return 4;
}

int SerializePingRequest(std::uint8_t* buffer, std::int32_t length) {
  if (length < 2) return -2;
  buffer[0] = std::uint8_t(PingReq << 4);
  buffer[1] = 0;
  return 2;
}

int SerializeSubscribe(std::uint8_t* buffer, std::int32_t length, std::uint8_t dup, std::uint16_t packetId, int count,
                       const String filters[], const int qos[]) {
  // Two bytes for the packet identifier; each filter then adds its length bytes, its text and one
  // QoS byte, so "a/b" alone gives 2 + 2 + 3 + 1 = 8. Both arrays must hold count entries.
  std::uint64_t remaining = 2;
  for (int i = 0; i < count; ++i) {
    if (!FitsString(filters[i])) return -2;
    remaining += 2 + std::uint64_t(StringLength(filters[i])) + 1;
  }
  std::uint8_t* cursor = BeginPacket(buffer, length, std::uint8_t(0x82 | (dup ? 0x08 : 0)), remaining);
  if (cursor == nullptr) return -2;
  WriteU16(cursor, packetId);
  for (int i = 0; i < count; ++i) {
    WriteString(cursor, filters[i]);
    WriteByte(cursor, std::uint8_t(qos[i]));
  }
  return int(cursor - buffer);
}

std::uint64_t PublishRemainingLength(const String& topic, int qos, std::uint32_t payloadLength) {
  // A value just over the limit lets the caller refuse an overlong topic and an oversized payload
  // with one comparison.
  if (!FitsString(topic)) return std::uint64_t(MaxRemainingLength) + 1;
  return 2 + std::uint64_t(StringLength(topic)) + (qos > 0 ? 2 : 0) + payloadLength;
}

int SerializePublishHeader(std::uint8_t* buffer, std::int32_t length, std::uint8_t dup, int qos, std::uint8_t retained,
                           std::uint16_t packetId, const String& topic, std::uint32_t payloadLength) {
  const std::uint64_t remaining = PublishRemainingLength(topic, qos, payloadLength);
  const std::uint8_t first = std::uint8_t(Publish << 4 | (dup ? 0x08 : 0) | ((qos & 3) << 1) | (retained ? 0x01 : 0));
  // Only the header has to fit here: the caller's buffer is the packet's.
  if (remaining > MaxRemainingLength) return -2;
  // remaining includes the payload, so the subtraction cannot wrap. A topic of 3 bytes at QoS 1
  // with 10 payload bytes has a remaining length of 17, a packet of 19 and a header of 9.
  const std::uint64_t header = PacketLength(std::uint32_t(remaining)) - payloadLength;
  if (length < 0 || header > std::uint64_t(length)) return -2;
  std::uint8_t* cursor = buffer;
  WriteByte(cursor, first);
  cursor += EncodeLength(cursor, std::uint32_t(remaining));
  WriteString(cursor, topic);
  if (qos > 0) WriteU16(cursor, packetId);
  return int(cursor - buffer);
}

int DeserializePublish(std::uint8_t& dup, int& qos, std::uint8_t& retained, std::uint16_t& packetId, String& topic,
                       const std::uint8_t*& payload, std::int32_t& payloadLength, const std::uint8_t* buffer,
                       std::int32_t length) {
  std::uint8_t first = 0;
  const std::uint8_t* cursor = nullptr;
  const std::uint8_t* end = nullptr;
  if (!BeginRead(buffer, length, first, cursor, end) || (first >> 4) != Publish) return 0;
  // A first byte of 0x3B is a PUBLISH with dup set, QoS 1 and retained set.
  const int level = (first >> 1) & 3;
  // QoS 3 does not exist: a broker that sends it is not understood.
  if (level == 3) return 0;
  String name;
  if (!ReadString(name, cursor, end)) return 0;
  // A QoS 0 message carries no identifier and reports 0.
  std::uint16_t id = 0;
  if (level > 0) {
    if (end - cursor < 2) return 0;
    id = ReadU16(cursor);
  }
  // Results are stored only after the whole packet has parsed, so a failed call leaves the
  // caller's variables as they were.
  dup = (first & 0x08) ? 1 : 0;
  qos = level;
  retained = first & 0x01;
  packetId = id;
  topic = name;
  payload = cursor;
  // The payload has no length of its own: it is whatever is left up to end, possibly nothing.
  payloadLength = std::int32_t(end - cursor);
  return 1;
}

int DeserializeSubscribeAck(std::uint16_t& packetId, int maxCount, int& count, int codes[], const std::uint8_t* buffer,
                            std::int32_t length) {
  std::uint8_t first = 0;
  const std::uint8_t* cursor = nullptr;
  const std::uint8_t* end = nullptr;
  if (!BeginRead(buffer, length, first, cursor, end) || (first >> 4) != SubAck) return 0;
  if (end - cursor < 2) return 0;
  packetId = ReadU16(cursor);
  count = 0;
  while (cursor < end) {
    // Tested before the store so that codes is never overrun; on -1 the identifier and count are
    // already valid, with count equal to a maxCount of zero or more.
    if (count >= maxCount) return -1;
    codes[count++] = ReadByte(cursor);
  }
  return 1;
}

int DeserializeAck(std::uint8_t& type, std::uint8_t& dup, std::uint16_t& packetId, const std::uint8_t* buffer,
                   std::int32_t length) {
  std::uint8_t first = 0;
  const std::uint8_t* cursor = nullptr;
  const std::uint8_t* end = nullptr;
  // The type is not checked here but handed back, so the caller must compare it as
  // DeserializeUnsubscribeAck does.
  if (!BeginRead(buffer, length, first, cursor, end) || end - cursor < 2) return 0;
  type = std::uint8_t(first >> 4);
  dup = (first & 0x08) ? 1 : 0;
  packetId = ReadU16(cursor);
  return 1;
}

int DeserializeUnsubscribeAck(std::uint16_t& packetId, const std::uint8_t* buffer, std::int32_t length) {
  std::uint8_t type = 0;
  std::uint8_t dup = 0;
  // A local identifier keeps the caller's packetId unchanged when the packet turns out to be of
  // another type.
  std::uint16_t id = 0;
  if (DeserializeAck(type, dup, id, buffer, length) != 1 || type != UnsubAck) return 0;
  packetId = id;
  return 1;
}

int DeserializeConnAck(std::uint8_t& sessionPresent, std::uint8_t& returnCode, const std::uint8_t* buffer,
                       std::int32_t length) {
  std::uint8_t first = 0;
  const std::uint8_t* cursor = nullptr;
  const std::uint8_t* end = nullptr;
  if (!BeginRead(buffer, length, first, cursor, end) || (first >> 4) != ConnAck || end - cursor < 2) return 0;
  sessionPresent = ReadByte(cursor) & 0x01;
  returnCode = ReadByte(cursor);
  return 1;
}

}  // namespace MqttPacket
