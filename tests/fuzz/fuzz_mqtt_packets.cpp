// libFuzzer target for what an MQTT broker sends: the input is a stream of
// packets as a TCP connection delivers them. Each packet the remaining
// length delimits goes through every reader, once cut to its length and
// once with the rest of the stream behind it; a reader must stay inside
// the bytes it is given and answer within its conventions. The whole stream
// then goes to the runtime's MQTT client, whole and in small pieces, after
// its CONNECT, as a broker's answer.
#include "tests/fixtures/MqttClientHarness.h"
#include "web/mqtt/MqttPacket.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

void ReadAll(const std::uint8_t* data, std::int32_t size) {
  using namespace MqttPacket;
  const std::uint8_t* end = data + size;
  std::uint8_t dup = 0, retained = 0, type = 0, present = 0, code = 0;
  int qos = 0;
  std::uint16_t id = 0;
  String topic;
  const std::uint8_t* payload = nullptr;
  std::int32_t payloadLength = 0;
  if (DeserializePublish(dup, qos, retained, id, topic, payload, payloadLength, data, size) == 1) {
    Check(qos >= 0 && qos <= 2);
    const auto* name = reinterpret_cast<const std::uint8_t*>(topic.lenString.data);
    Check(name >= data && name + topic.lenString.length <= end);
    Check(payloadLength >= 0 && payload >= data && payload + payloadLength <= end);
  }
  int codes[4] = {};
  int count = 0;
  const int acked = DeserializeSubscribeAck(id, 4, count, codes, data, size);
  Check(acked >= -1 && acked <= 1 && count >= 0 && count <= 4);
  for (int i = 0; i < count; ++i) Check(codes[i] >= 0 && codes[i] <= 255);
  DeserializeAck(type, dup, id, data, size);
  DeserializeUnsubscribeAck(id, data, size);
  DeserializeConnAck(present, code, data, size);
}

// The client frames the stream, dispatches its packets and answers them.
void Client(const std::uint8_t* data, std::size_t size, std::size_t piece) {
  KPN::DeSer::MqttBrokerConnection info;
  info.clientId = "fuzz";
  auto message = boost::make_shared<KPN::DeSer::MqttMessageIn>();
  KPN::DeSer::MqttPathPair pair;
  pair.path = "/a";
  pair.tagId = 1;
  message->pairs.push_back(pair);
  auto config = boost::make_shared<KPN::DeSer::MqttMessageInConfig>();
  config->message = message;
  config->topic = "plant/in";
  info.subscriptions.push_back(config);
  Fixtures::MqttClientHarness h(info);
  h.stream->pieceSize = piece;
  h.session->OnConnected();
  h.Feed(std::vector<std::uint8_t>(data, data + size));
  h.session->Service();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 20)) return 0;
  std::size_t at = 0;
  while (at < size) {
    std::uint32_t remaining = 0;
    const auto rest = std::int32_t(size - at);
    const int lengthBytes = MqttPacket::DecodeLengthFromBuffer(data + at + 1, rest - 1, remaining);
    ReadAll(data + at, rest);
    if (lengthBytes < 1 || lengthBytes > 4) break;
    const std::uint64_t whole = 1 + std::uint64_t(lengthBytes) + remaining;
    if (whole > std::uint64_t(rest)) break;
    // Exactly the packet, in a buffer of its own size.
    const std::vector<std::uint8_t> packet(data + at, data + at + whole);
    ReadAll(packet.data(), std::int32_t(packet.size()));
    at += whole;
  }
  Client(data, size, size ? size : 1);
  Client(data, size, 3);
  return 0;
}
