#pragma once
// The runtime's MQTT client side: one broker connection per configured
// broker, each with at most one session over TCP (driven by the client
// service's thread) or over WebSocket (driven by the web server's service
// thread). A connection that closes is made again on the next service
// pass; the manager publishes the project's outgoing messages by number
// and routes what the brokers send to the incoming messages of the topic.

#include "platform/logger/Logger.h"
#include "tags/mqtt/MqttConfiguration.h"
#include "web/api/ApiService.h"
#include "web/links/ProtocolHandlerAbs.h"
#include "web/mqtt/MqttClient.h"
#include "web/mqtt/MqttIncomingJson.h"

#include <rapidjson/document.h>

#include <boost/shared_ptr.hpp>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace WebInterface {

class HypClient;
class MqttManager;
class MqttPayloadBuilder;

class MQTTBrokerConnection {
 public:
  // The socket wait of a TCP session.
  static constexpr std::uint32_t kSocketWaitMs = 30;
  // The shortest time between two connection attempts.
  static constexpr std::uint32_t kRetryMs = 100;

  MQTTBrokerConnection(MqttManager& manager, const KPN::DeSer::MqttBrokerConnection& info);
  ~MQTTBrokerConnection();
  MQTTBrokerConnection(const MQTTBrokerConnection&) = delete;
  MQTTBrokerConnection& operator=(const MQTTBrokerConnection&) = delete;

  // A new session in place of the last one; false when none results.
  // Throws std::runtime_error for a connection type other than 0 and 1.
  bool Connect();
  // Web server's service thread: drops a closed session, services a
  // WebSocket session (a TCP session is serviced by its own thread), or
  // connects anew unless stopped.
  void Service();
  // No new session from now on, also none of a service pass that runs
  // meanwhile on another thread: the current one is closed by its
  // driver (the client service's stop, the next service pass).
  void Stop();
  // The message's PUBLISH into the session's outbox (any thread); false
  // when the broker is not connected or nothing could be built.
  bool Publish(const MessageOptionsMqtt& options, const KPN::DeSer::MqttMessageOut& message);
  // A received PUBLISH to the incoming messages of its topic (exactly
  // equal topics), which share one parse of the payload.
  void OnMessageReceived(const std::string& topic, const std::uint8_t* payload, std::size_t length);
  // The transport of the session reports connected.
  bool IsConnected() const;
  // The keep-alive period of the sessions made from now on: 20 s unless
  // a test takes a shorter one.
  void SetKeepAliveMs(std::uint32_t ms) { m_keepAliveMs.store(ms); }
  std::uint32_t GetKeepAliveMs() const { return m_keepAliveMs.load(); }

  const KPN::DeSer::MqttBrokerConnection& GetInfo() const { return m_info; }
  // Each topic once, in byte order.
  const std::set<std::string>& GetTopics() const { return m_topics; }
  MqttManager& GetManager() const { return m_manager; }
  boost::shared_ptr<HypClient> GetSession() const;

  // What the log last said of the broker. A broker is tried again on
  // every retry period, so each state is logged once when it begins, not
  // at every attempt.
  enum class LinkState { kUnknown, kAbsent, kRefused, kConnected, kLost };
  // The client's word on a CONNACK (any thread): accepted, or refused
  // with the broker's return code.
  void ReportAccepted();
  void ReportRefused(std::uint8_t code, const char* text);

 private:
  // Logs the line when the state differs from the one logged last.
  void Report(LinkState state, kq::Logger::Log::Level_t level, const std::string& line);

  MqttManager& m_manager;
  KPN::DeSer::MqttBrokerConnection m_info;
  // An incoming message with its pointers, parsed when the connection is
  // made from its configuration.
  struct MessageIn {
    boost::shared_ptr<KPN::DeSer::MqttMessageInConfig> config;
    std::shared_ptr<const MqttMessageInPaths> paths;
  };
  std::unordered_multimap<std::string, MessageIn> m_messageInByTopic;
  ProtocolDescriptor m_descriptor;
  std::set<std::string> m_topics;
  std::atomic<bool> m_stopping{false};
  std::atomic<std::uint32_t> m_keepAliveMs{MqttClient::kKeepAliveMs};
  // Held by Stop and around a service pass's connect.
  std::mutex m_connectLock;
  // Service thread only.
  bool m_attempted = false;
  std::uint32_t m_lastAttemptMs = 0;
  // The session is replaced on the service thread and read by publishers.
  mutable std::mutex m_lock;
  boost::shared_ptr<HypClient> m_session;
  mutable std::mutex m_stateLock;
  LinkState m_reported = LinkState::kUnknown;
};

// Set as its ApiService's MQTT manager, which services and stops it.
class MqttManager : public MqttManagerAbs {
 public:
  // Writes a value received for the tag of the id.
  typedef std::function<void(const rapidjson::Value& value, std::int32_t tagId)> TagWriter;

  explicit MqttManager(ApiService& owner);
  ~MqttManager() override;
  MqttManager(const MqttManager&) = delete;
  MqttManager& operator=(const MqttManager&) = delete;

  // One connection per broker of the configuration, in its order.
  bool Init(const boost::shared_ptr<KPN::DeSer::MqttConfiguration>& configuration);
  // Web server's service thread.
  void Service() override;
  void Stop() override;
  // Publishes outgoing message number index (any thread): only while its
  // broker is connected; dropped otherwise. False when nothing was sent.
  bool SendMessage(std::uint32_t index) override;
  std::uint32_t GetMessageCount() const override { return std::uint32_t(m_messageOuts.size()); }

  // The will of a broker: false without one (or with an index outside
  // the outgoing messages).
  bool GetWill(std::uint32_t index, MessageOptionsMqtt& options, std::string& payload);
  // The options of outgoing message number index; null outside.
  const MessageOptionsMqtt* GetOptions(std::uint32_t index) const;
  MqttPayloadBuilder& GetPayloadBuilder() { return *m_payloads; }
  void WriteTag(const rapidjson::Value& value, std::int32_t tagId) const;
  // The writer itself, for the received messages (which never name tag
  // -1: a pair without a tag writes nothing).
  const TagWriter& GetTagWriter() const { return m_tagWriter; }
  // Tests: the writer of received values (the tag store and its PLCs
  // unless set).
  void SetTagWriter(const TagWriter& writer) { m_tagWriter = writer; }

  ApiService& GetOwner() const { return m_owner; }
  std::size_t GetBrokerCount() const { return m_brokers.size(); }
  MQTTBrokerConnection& GetBroker(std::size_t i) const { return *m_brokers[i]; }

 private:
  // Once, on the service thread: the tags that payloads show are kept
  // current by the communications, so that a message sends what the PLC
  // has.
  void KeepPlaceholderTagsCurrent();

  ApiService& m_owner;
  bool m_tagsKept = false;
  boost::shared_ptr<KPN::DeSer::MqttConfiguration> m_configuration;
  std::vector<boost::shared_ptr<MQTTBrokerConnection>> m_brokers;
  std::vector<boost::shared_ptr<KPN::DeSer::MqttMessageOutConfig>> m_messageOuts;
  std::vector<MessageOptionsMqtt> m_options;
  std::unique_ptr<MqttPayloadBuilder> m_payloads;
  TagWriter m_tagWriter;
};

}  // namespace WebInterface
