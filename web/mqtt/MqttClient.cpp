/*
 * Runs the client side of an MQTT session. OnConnected sends CONNECT, and an accepting CONNACK
 * sets m_connected, which starts the pings of Tick and the subscriptions. Incoming bytes go from
 * OnReadable through ReadStep, which cuts them into packets, to OnMessage, which picks the handler
 * by packet type. Control packets are serialized into the one shared send buffer and copied for
 * the session, whereas BuildPublish fills a packet of its own and shares only the atomic
 * identifier counter with the rest.
 */
#include "web/mqtt/MqttClient.h"

#include "utility/ClockTime.h"
#include "utility/Log.h"
#include "web/links/HypClient.h"
#include "web/links/LinkConnection.h"
#include "web/mqtt/MqttManager.h"
#include "web/mqtt/MqttPacket.h"
#include "web/mqtt/MqttPayloadBuilder.h"

#include <algorithm>
#include <cstring>

namespace WebInterface {

namespace {

constexpr const char* kChannel = "Web";
// MQTT 3.1 ("MQIsdp"), which every broker of the project speaks.
constexpr std::uint8_t kProtocolLevel = 3;
// A broker delivers at no more than the QoS granted, so with 1 requested OnPublish needs no QoS 2
// exchange.
constexpr int kRequestedQos = 1;

const char* ConnAckText(std::uint8_t code) {
  switch (code) {
    case MqttPacket::UnacceptableProtocolVersion: return "unacceptable protocol version";
    case MqttPacket::IdentifierRejected: return "identifier rejected";
    case MqttPacket::ServerUnavailable: return "server unavailable";
    case MqttPacket::BadUserNameOrPassword: return "bad user name or password";
    case MqttPacket::NotAuthorized: return "not authorized";
    default: return "unknown reason";
  }
}

}  // namespace

MqttClient::MqttClient(HypClient& session, const ProtocolDescriptor& descriptor, unsigned char* sendBuffer,
                       std::uint32_t sendBufferSize, std::uint32_t keepAliveMs)
    : ProtocolHandlerAbs(session, descriptor),
      m_sendBuffer(sendBuffer),
      m_sendBufferSize(sendBufferSize),
      m_keepAliveMs(keepAliveMs),
      m_receiveBuffer(kReceiveBufferSize) {
  m_topicsByName.reserve(11);
}

MqttClient::~MqttClient() = default;

// Returns the current identifier and stores its successor in one atomic step. If another thread
// was faster, the exchange reloads id and the loop computes next again, so two threads do not get
// the same number from one step. After 65535 comes 1, since MQTT does not allow the identifier 0.
std::uint16_t MqttClient::TakePacketId() {
  std::uint16_t id = m_nextPacketId.load();
  std::uint16_t next;
  do {
    if (id == 0) id = 1;
    next = std::uint16_t(id + 1 == 0x10000 ? 1 : id + 1);
  } while (!m_nextPacketId.compare_exchange_weak(id, next));
  return id;
}

bool MqttClient::SendSerialized(int length) {
  if (length <= 0) {
    // The packet does not fit the send buffer: the session cannot go on
    // without it.
    KPN_LOG(kq::Logger::Log::Error, kChannel) << "An MQTT packet does not fit the send buffer; the session closes.\n";
    Close(nullptr);
    return false;
  }
  // The copy is needed because the next control packet overwrites the send buffer, while this one
  // may still be queued.
  return m_session.Send(WsMessage::Copy(std::uint32_t(length), m_sendBuffer));
}

bool MqttClient::OnConnected() {
  MQTTBrokerConnection* broker = Broker();
  if (!broker) return false;
  const KPN::DeSer::MqttBrokerConnection& info = broker->GetInfo();
  MqttPacket::ConnectOptions options;
  options.mqttVersion = kProtocolLevel;
  options.cleanSession = 1;
  // CONNECT carries the interval in seconds: 20000 ms becomes 20.
  options.keepAliveInterval = std::uint16_t(m_keepAliveMs / 1000);
  // An empty id is sent too (as length 0): the broker decides.
  options.clientId = MqttPacket::String::FromC(info.clientId.c_str());
  if (!info.userName.empty()) options.userName = MqttPacket::String::FromC(info.userName.c_str());
  if (!info.password.empty()) options.password = MqttPacket::String::FromC(info.password.c_str());
  MessageOptionsMqtt will;
  std::string willPayload;
  if (broker->GetManager().GetWill(info.lastWillIndex, will, willPayload)) {
    options.willFlag = 1;
    options.will.topicName = MqttPacket::String::FromC(will.topic.c_str());
    options.will.message = willPayload.empty()
                               ? MqttPacket::String::FromC("")
                               : MqttPacket::String::FromCounted(willPayload.data(), std::int32_t(willPayload.size()));
    options.will.qos = std::uint8_t(will.messageQos);
    options.will.retained = will.retain ? 1 : 0;
  }
  // Until the broker accepts, Tick must stay quiet: no PINGREQ may go out between CONNECT and
  // CONNACK.
  m_connected.store(false);
  // Drops the position inside a packet half read earlier; its missing bytes would otherwise be
  // taken from the new stream.
  m_receiveState = ReceiveState();
  SendSerialized(MqttPacket::SerializeConnect(m_sendBuffer, std::int32_t(m_sendBufferSize), options));
  return true;
}

void MqttClient::Tick() {
  if (!m_connected.load()) return;
  const std::uint32_t now = KPN::Utility::GetTickCount();
  // The unsigned difference stays right when the tick counter wraps: from 4294967290 to 10 it
  // gives 16 ms. Only CONNACK, PINGRESP and a ping sent here renew the stamp, so PUBLISH traffic
  // does not put off the next PINGREQ.
  if (now - m_lastActivity < m_keepAliveMs) return;
  SendSerialized(MqttPacket::SerializePingRequest(m_sendBuffer, std::int32_t(m_sendBufferSize)));
  m_lastActivity = now;
}

void MqttClient::OnMessage(const WsMessage& message) {
  if (message.GetLength() == 0) return;
  // The packet type is the upper half of the first byte: 0x32, a PUBLISH with QoS 1, gives 3.
  // Types without a case, such as PUBACK, need no answer and are dropped.
  switch (message.GetData()[0] >> 4) {
    case MqttPacket::ConnAck: OnConnAck(message); break;
    case MqttPacket::Publish: OnPublish(message); break;
    case MqttPacket::PubRec: OnPublishReceived(message); break;
    case MqttPacket::SubAck: OnSubscribeAck(message); break;
    case MqttPacket::UnsubAck: OnUnsubscribeAck(message); break;
    case MqttPacket::PingResp: m_lastActivity = KPN::Utility::GetTickCount(); break;
    default: break;
  }
}

void MqttClient::OnConnAck(const WsMessage& message) {
  std::uint8_t sessionPresent = 0, code = 0;
  if (MqttPacket::DeserializeConnAck(sessionPresent, code, message.GetData(), std::int32_t(message.GetLength())) != 1)
    return;
  MQTTBrokerConnection* broker = Broker();
  if (code != MqttPacket::Accepted) {
    // Set ahead of Close, so that whatever reacts to the closing already sees WasRefused return
    // true.
    m_refused.store(true);
    if (broker) broker->ReportRefused(code, ConnAckText(code));
    Close(nullptr);
    return;
  }
  if (broker) broker->ReportAccepted();
  // Without this stamp Tick would measure from 0 or from an earlier connection and could ping at
  // once.
  m_lastActivity = KPN::Utility::GetTickCount();
  m_connected.store(true);
  SubscribeAll();
}

void MqttClient::SubscribeAll() {
  MQTTBrokerConnection* broker = Broker();
  if (!broker) return;
  for (const std::string& name : broker->GetTopics()) {
    boost::shared_ptr<TopicMQTT> topic(new TopicMQTT(name));
    topic->qos = kRequestedQos;
    // Each topic gets a SUBSCRIBE and an identifier of its own, which is how OnSubscribeAck finds
    // the topic an answer belongs to. It must be set before Subscribe, which writes it into the
    // packet.
    topic->packetId = TakePacketId();
    Subscribe(topic);
  }
}

void MqttClient::Subscribe(const boost::shared_ptr<TopicMQTT>& topic) {
  const MqttPacket::String filter = MqttPacket::String::FromC(topic->topic.c_str());
  const int qos = topic->qos;
  if (!SendSerialized(MqttPacket::SerializeSubscribe(m_sendBuffer, std::int32_t(m_sendBufferSize), 0, topic->packetId,
                                                     1, &filter, &qos)))
    return;
  // Recorded only after the session took the packet, so a topic whose SUBSCRIBE failed does not
  // wait for an answer.
  m_subscriptions.push_back(topic);
  m_topicsByName[topic->topic] = topic;
}

void MqttClient::OnSubscribeAck(const WsMessage& message) {
  std::uint16_t packetId = 0;
  int count = 0, code = 0;
  if (MqttPacket::DeserializeSubscribeAck(packetId, 1, count, &code, message.GetData(),
                                          std::int32_t(message.GetLength())) != 1 ||
      packetId == 0 || count < 1)
    return;
  for (const boost::shared_ptr<TopicMQTT>& topic : m_subscriptions) {
    if (topic->packetId != packetId) continue;
    // From here on qos holds the broker's answer: with 1 requested and code 0 returned, the topic
    // counts as subscribed with QoS 0.
    topic->qos = code;
    topic->subscribed = code != MqttPacket::SubscribeFailure;
    if (!topic->subscribed) {
      KPN_LOG(kq::Logger::Log::Error, kChannel)
          << "The MQTT broker refused the subscription of \"" << topic->topic << "\".\n";
    }
    return;
  }
}

void MqttClient::OnUnsubscribeAck(const WsMessage& message) {
  std::uint16_t packetId = 0;
  if (MqttPacket::DeserializeUnsubscribeAck(packetId, message.GetData(), std::int32_t(message.GetLength())) != 1 ||
      packetId == 0)
    return;
  for (auto it = m_subscriptions.begin(); it != m_subscriptions.end(); ++it) {
    if ((*it)->packetId != packetId) continue;
    // The map entry goes first, because its key is read through the iterator, which the erase from
    // the vector invalidates.
    m_topicsByName.erase((*it)->topic);
    m_subscriptions.erase(it);
    return;
  }
}

void MqttClient::OnPublish(const WsMessage& message) {
  std::uint8_t dup = 0, retained = 0;
  int qos = 0;
  std::uint16_t packetId = 0;
  MqttPacket::String topic;
  const std::uint8_t* payload = nullptr;
  std::int32_t payloadLength = 0;
  if (MqttPacket::DeserializePublish(dup, qos, retained, packetId, topic, payload, payloadLength, message.GetData(),
                                     std::int32_t(message.GetLength())) != 1)
    return;
  if (MQTTBrokerConnection* broker = Broker()) {
    // The topic is counted and not zero-terminated in the packet, so its length has to be passed
    // along.
    m_receivedTopic.assign(topic.lenString.data, std::size_t(topic.lenString.length));
    broker->OnMessageReceived(m_receivedTopic, payload, std::size_t(payloadLength));
  }
  // PUBACK follows the hand-over: sent earlier, it would let the broker forget a message that had
  // not yet been passed on.
  if (qos == 1)
    SendSerialized(
        MqttPacket::SerializeAck(m_sendBuffer, std::int32_t(m_sendBufferSize), MqttPacket::PubAck, 0, packetId));
}

void MqttClient::OnPublishReceived(const WsMessage& message) {
  // The broker has a QoS 2 publish of ours: PUBREL completes it.
  std::uint8_t type = 0, dup = 0;
  std::uint16_t packetId = 0;
  if (MqttPacket::DeserializeAck(type, dup, packetId, message.GetData(), std::int32_t(message.GetLength())) != 1)
    return;
  // The identifier is sent back unchanged so that the broker can match it. The PUBCOMP that ends
  // the exchange falls to the default case of OnMessage.
  SendSerialized(
      MqttPacket::SerializeAck(m_sendBuffer, std::int32_t(m_sendBufferSize), MqttPacket::PubRel, 0, packetId));
}

void MqttClient::OnReadable(LinkConnection& connection) {
  // Every packet that is there: a WebSocket message may carry several,
  // and a readable socket may hold more than one.
  while (ReadStep(connection)) {
  }
}

// Goes through the type byte, the length bytes and the body. When the transport runs dry at any
// point, m_receiveState keeps the position and the next call resumes there. Type and length are
// fetched one byte at a time, since a larger request could take bytes of the following packet.
bool MqttClient::ReadStep(LinkConnection& connection) {
  ReceiveState& state = m_receiveState;
  std::uint8_t* buffer = m_receiveBuffer.data();
  const std::uint32_t size = std::uint32_t(m_receiveBuffer.size());
  if (!state.headerRead) {
    if (connection.Receive(buffer + state.bytesRead, 1) != 1) return false;
    state.headerRead = true;
    ++state.bytesRead;
  }
  while (!state.lengthComplete) {
    if (state.lengthBytes == 4) {
      // A fifth length byte: the stream cannot be framed any more.
      KPN_LOG(kq::Logger::Log::Error, kChannel) << "A malformed MQTT packet length closes the session.\n";
      m_receiveState = ReceiveState();
      Close(nullptr);
      return false;
    }
    if (connection.Receive(buffer + state.bytesRead, 1) != 1) return false;
    const std::uint8_t byte = buffer[state.bytesRead];
    // Each byte carries seven bits, lowest group first, and its top bit announces another one:
    // 0xC8 0x01 gives 72 + 1 * 128 = 200.
    state.remainingLength += std::uint32_t(byte & 0x7F) * state.multiplier;
    state.multiplier *= 128;
    ++state.bytesRead;
    ++state.lengthBytes;
    if ((byte & 0x80) == 0) {
      state.lengthComplete = true;
      // The type and length bytes share the buffer with the body. With 1024 bytes and two length
      // bytes, a body of 1021 just fits and one of 1022 is oversize.
      state.oversize = std::uint64_t(state.remainingLength) + state.bytesRead > size;
    }
  }
  // Zero for a packet without a body, such as PINGRESP, which is then complete at once.
  std::uint32_t missing = 1 + state.lengthBytes + state.remainingLength - state.bytesRead;
  if (missing != 0) {
    std::uint32_t read;
    // An oversize body is only counted, each read overwriting the start of the buffer: 3000 bytes
    // go by as 1024, 1024 and 952. Writing at bytesRead would run past the end.
    if (state.oversize)
      read = connection.Receive(buffer, std::min(missing, size));
    else
      read = connection.Receive(buffer + state.bytesRead, missing);
    state.bytesRead += read;
    missing -= read;
    // After a short read that brought something, true makes OnReadable try again; a read of 0 ends
    // its loop.
    if (missing != 0) return read != 0;
  }
  const bool oversize = state.oversize;
  const std::uint32_t length = state.bytesRead;
  // The next packet begins anew (kept in place: a packet costs no heap
  // block for its framing).
  m_receiveState = ReceiveState();
  if (!oversize) {
    // The message only borrows the receive buffer, so its bytes last until the next ReadStep
    // writes there; a handler that needs them longer has to copy them.
    WsMessage message(WsMessage::Borrow(), buffer, length);
    OnMessage(message);
  }
  return true;
}

// Measures the packet first, then allocates it at its exact size and writes header and payload
// straight into it. It keeps away from m_sendBuffer, which the session's own control packets use,
// because it may run on another thread.
std::unique_ptr<WsMessage> MqttClient::BuildPublish(const MessageOptionsMqtt& options,
                                                    const MqttPayloadParts& payload) {
  const MqttPacket::String topic = MqttPacket::String::FromC(options.topic.c_str());
  const int qos = int(options.messageQos & 3);
  const std::uint64_t remaining = MqttPacket::PublishRemainingLength(topic, qos, std::uint32_t(payload.Length()));
  // The payload is tested by itself as well, because the cast above can cut a length beyond 32
  // bits to a small number that would pass the first test.
  if (remaining > MqttPacket::MaxRemainingLength || payload.Length() > MqttPacket::MaxRemainingLength) return nullptr;
  const std::uint32_t total = MqttPacket::PacketLength(std::uint32_t(remaining));
  std::unique_ptr<WsMessage> packet(new WsMessage(total));
  // Taken only after the size check, so a message that is too large uses up no identifier. QoS 0
  // packets carry none.
  const std::uint16_t packetId = qos > 0 ? TakePacketId() : 0;
  const int header =
      MqttPacket::SerializePublishHeader(packet->GetData(), std::int32_t(total), 0, qos, options.retain ? 1 : 0,
                                         packetId, topic, std::uint32_t(payload.Length()));
  // Header and payload must fill the packet exactly, or WriteTo would leave a gap or write past
  // its end. Topic "a/b" with QoS 1 and 10 payload bytes: the header takes 2 + 2 + 3 + 2 = 9, and
  // 9 + 10 matches the total of 19.
  if (header <= 0 || std::uint32_t(header) + payload.Length() != total) return nullptr;
  payload.WriteTo(packet->GetData() + header);
  return packet;
}

}  // namespace WebInterface
