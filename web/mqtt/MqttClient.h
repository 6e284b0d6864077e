#pragma once
// The protocol handler of an MQTT session to one broker: it sends CONNECT
// when the transport connects, subscribes the broker's topics once the
// broker accepts, keeps the connection alive with PINGREQ, frames the
// received byte stream into packets and hands every received PUBLISH to
// its broker connection. The PUBLISH packets of outgoing messages are
// built here too, on any thread, and leave through the session's outbox.

#include "web/links/ProtocolHandlerAbs.h"

#include <boost/shared_ptr.hpp>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace WebInterface {

class MQTTBrokerConnection;
struct MqttPayloadParts;

// A topic the client subscribed, and what the broker granted.
struct TopicMQTT {
  explicit TopicMQTT(const std::string& name) : topic(name) {}
  std::string topic;
  std::uint16_t packetId = 0;
  // The requested QoS until the SUBACK, then its return code.
  int qos = 0;
  bool subscribed = false;
};

// Topic, QoS and retain flag of an outgoing message.
struct MessageOptionsMqtt {
  std::string topic;
  std::uint32_t messageQos = 0;
  bool retain = false;
};

class MqttClient : public ProtocolHandlerAbs {
 public:
  static constexpr std::uint32_t kKeepAliveMs = 20000;
  static constexpr std::uint32_t kReceiveBufferSize = 1024;

  MqttClient(HypClient& session, const ProtocolDescriptor& descriptor, unsigned char* sendBuffer,
             std::uint32_t sendBufferSize, std::uint32_t keepAliveMs = kKeepAliveMs);
  ~MqttClient() override;

  // PINGREQ when nothing was heard of the broker for the keep-alive time.
  void Tick() override;
  // One whole packet.
  void OnMessage(const WsMessage& message) override;
  // Frames what the transport has into packets; a packet larger than the
  // receive buffer is skipped whole.
  void OnReadable(LinkConnection& connection) override;
  bool SendChangedValues(const NodeSet&, bool) override { return true; }
  bool SendValue(std::uint32_t, bool) override { return true; }
  // Sends CONNECT.
  bool OnConnected() override;

  // A whole PUBLISH packet of the payload (any thread); null when it
  // cannot be encoded. QoS above 0 takes the next packet identifier.
  std::unique_ptr<WsMessage> BuildPublish(const MessageOptionsMqtt& options, const MqttPayloadParts& payload);

  bool IsConnected() const { return m_connected.load(); }
  // The broker answered CONNECT with a refusal.
  bool WasRefused() const { return m_refused.load(); }
  const std::vector<boost::shared_ptr<TopicMQTT>>& GetSubscriptions() const { return m_subscriptions; }
  // The next identifier, never 0 (atomic: publishes take it on the GUI
  // thread).
  std::uint16_t TakePacketId();

 private:
  struct ReceiveState {
    std::uint32_t bytesRead = 0;
    std::uint32_t remainingLength = 0;
    std::uint32_t multiplier = 1;
    bool headerRead = false;
    bool lengthComplete = false;
    std::uint32_t lengthBytes = 0;
    bool oversize = false;
  };

  MQTTBrokerConnection* Broker() const { return m_descriptor.broker; }
  // Serialized into the send buffer (length or the serializer's failure):
  // straight to the session; a packet that does not fit closes it.
  bool SendSerialized(int length);
  // One step of the framing; false when the transport had no more bytes.
  bool ReadStep(LinkConnection& connection);
  void OnConnAck(const WsMessage& message);
  void SubscribeAll();
  void Subscribe(const boost::shared_ptr<TopicMQTT>& topic);
  void OnSubscribeAck(const WsMessage& message);
  void OnUnsubscribeAck(const WsMessage& message);
  void OnPublish(const WsMessage& message);
  void OnPublishReceived(const WsMessage& message);

  unsigned char* m_sendBuffer;
  std::uint32_t m_sendBufferSize;
  std::atomic<bool> m_connected{false};
  std::atomic<bool> m_refused{false};
  std::uint32_t m_lastActivity = 0;
  std::uint32_t m_keepAliveMs;
  std::vector<boost::shared_ptr<TopicMQTT>> m_subscriptions;
  std::atomic<std::uint16_t> m_nextPacketId{1};
  std::unordered_map<std::string, boost::shared_ptr<TopicMQTT>> m_topicsByName;
  std::vector<std::uint8_t> m_receiveBuffer;
  ReceiveState m_receiveState;
  // The topic of the PUBLISH being handled (its room is kept from packet
  // to packet).
  std::string m_receivedTopic;
};

}  // namespace WebInterface
