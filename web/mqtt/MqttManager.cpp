/*
 * Keeps the links to the configured MQTT brokers up, sends outgoing messages by index and puts
 * received payloads into tags. MqttManager::Service runs one pass over the connections, in which a
 * closed session is dropped, a WebSocket session is driven or a new one is made. SendMessage finds
 * the options and the broker for an index, and the connection's Publish queues the packet on its
 * session. OnMessageReceived goes the other way, through the JSON constraints to the tag writer.
 * Init comes first, since it fills the lists the indices refer to. Threads share the session
 * pointer under m_lock and work on their own copy of it.
 */
#include "web/mqtt/MqttManager.h"

#include "project/values/Value.h"
#include "project/values/ValueStoreAbs.h"
#include "tags/comm/CommunicationAccess.h"
#include "tags/store/TagSubscriber.h"
#include "utility/ClockTime.h"
#include "utility/Log.h"
#include "web/api/ApiRequestHandler.h"
#include "web/api/ApiService.h"
#include "web/api/TagJsonConversion.h"
#include "web/links/ClientService.h"
#include "web/links/HypClient.h"
#include "web/links/LinkConnection.h"
#include "web/mqtt/MqttIncomingJson.h"
#include "web/mqtt/MqttPayloadBuilder.h"

#include <exception>
#include <stdexcept>

namespace WebInterface {

namespace {

constexpr const char* kChannel = "Web";
constexpr const char* kSubprotocol = "mqttv3.1";

// Null as soon as a link of the chain is missing. The result is a bare pointer, so callers hold
// the session while they use it.
TransportHandler* TransportOf(const boost::shared_ptr<HypClient>& session) {
  LinkConnection* connection = session ? session->GetConnection() : nullptr;
  return connection ? connection->GetHandler() : nullptr;
}

// Also null when the session's handler is of another type than MqttClient.
MqttClient* ClientOf(const boost::shared_ptr<HypClient>& session) {
  return session ? dynamic_cast<MqttClient*>(session->GetHandler()) : nullptr;
}

// A received value into the tag, and from there to its PLC; internal tags
// have none.
void WriteToTagAndPlc(const rapidjson::Value& json, std::int32_t tagId) {
  if (!SetTagFromJson(json, tagId)) return;
  ValueStoreAbs* store = ValueStoreAbs::Installed();
  ::Value* value = store ? store->GetValue(std::uint32_t(tagId)) : nullptr;
  if (!value || value->GetCommunicationIndex() == ::Value::NoCommunication) return;
  // An exception ends here, so the remaining accepted values of the same message are still
  // written.
  try {
    Tag::CommunicationAccess::Instance().WriteTagSync(value);
  } catch (const std::exception& error) {
    KPN_LOG(kq::Logger::Log::Warning, kChannel)
        << "A tag written from an MQTT message did not reach its PLC: " << error.what() << "\n";
  }
}

}  // namespace

// The configuration is copied into m_info, while the descriptor points back at this object, which
// therefore must stay at its address.
MQTTBrokerConnection::MQTTBrokerConnection(MqttManager& manager, const KPN::DeSer::MqttBrokerConnection& info)
    : m_manager(manager), m_info(info) {
  m_descriptor.kind = ProtocolDescriptor::kMqtt;
  m_descriptor.broker = this;
  m_messageInByTopic.reserve(11);
  for (const boost::shared_ptr<KPN::DeSer::MqttMessageInConfig>& config : m_info.subscriptions) {
    if (!config) continue;
    MessageIn in{config, nullptr};
    // Without a message the paths stay null; OnMessageReceived tests the message before it
    // dereferences them.
    if (config->message) in.paths = std::make_shared<const MqttMessageInPaths>(*config->message);
    // Two configurations for topic "a/b" give two entries here but one in m_topics.
    m_messageInByTopic.emplace(config->topic, std::move(in));
    m_topics.insert(config->topic);
  }
}

MQTTBrokerConnection::~MQTTBrokerConnection() {
  // Declared outside the locked block, so this reference to the session is released after m_lock
  // is free.
  boost::shared_ptr<HypClient> session;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    session.swap(m_session);
  }
}

boost::shared_ptr<HypClient> MQTTBrokerConnection::GetSession() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_session;
}

bool MQTTBrokerConnection::Connect() {
  const boost::shared_ptr<ApiRequestHandler> handler = m_manager.GetOwner().GetRequestHandler();
  boost::shared_ptr<HypClient> session;
  switch (m_info.connectionType) {
    case 1:
      // Without a request handler the session stays empty; it still replaces the last one below,
      // and the result is false.
      if (handler)
        session = handler->GetClientService().CreateTcpSession(m_descriptor, m_info.host, m_info.port, kSocketWaitMs);
      break;
    case 0:
      // An empty path would make no request line.
      if (handler)
        session = handler->CreateWsSession(m_descriptor, m_info.host,
                                           m_info.webSocketPath.empty() ? "/" : m_info.webSocketPath, kSubprotocol,
                                           m_info.host, m_info.port, 0);
      break;
    default: throw std::runtime_error("Invalid connection type.");
  }
  boost::shared_ptr<HypClient> previous;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    previous.swap(m_session);
    m_session = session;
  }
  return session != nullptr;
}

void MQTTBrokerConnection::Service() {
  boost::shared_ptr<HypClient> session = GetSession();
  if (session) {
    TransportHandler* transport = TransportOf(session);
    // A session without a transport counts as closed too.
    if (!transport || transport->GetState() == TransportHandler::kClosed) {
      MqttClient* client = ClientOf(session);
      if (client && client->IsConnected())
        Report(LinkState::kLost, kq::Logger::Log::Warning, "is no longer connected");
      else if (!client || !client->WasRefused())
        // No CONNACK came: nothing answered at the address (a
        // refusal was told by the client).
        Report(LinkState::kAbsent, kq::Logger::Log::Warning, "cannot be reached");
      // Only the session examined above is cleared, not one that Connect may have put in its
      // place. Emptying the local copy as well lets this same pass go on to connect.
      std::lock_guard<std::mutex> guard(m_lock);
      if (m_session == session) m_session.reset();
      session.reset();
    }
  }
  if (session) {
    if (m_stopping.load()) {
      // A stopped WebSocket session is closed from here, as this pass is its driver; a TCP session
      // is left alone.
      if (m_info.connectionType == 0) session->Close(nullptr);
      return;
    }
    // The client service's thread drives TCP sessions, and only it.
    if (m_info.connectionType == 0) session->Service();
    return;
  }
  // A broker that cannot be reached is tried about ten times a second,
  // however often the service passes come.
  if (m_stopping.load()) return;
  const std::uint32_t now = KPN::Utility::GetTickCount();
  // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x00000054
  // it is 100, so an attempt is due. m_attempted lets the first attempt through, when no earlier
  // time exists.
  if (m_attempted && now - m_lastAttemptMs < kRetryMs) return;
  m_attempted = true;
  // Noted before the attempt, so one that fails or throws also starts the waiting time.
  m_lastAttemptMs = now;
  // A Stop on another thread waits for a connect under way; one that came
  // first leaves no connect to begin.
  std::lock_guard<std::mutex> guard(m_connectLock);
  // Asked again under the lock, because Stop may have run since the test above.
  if (m_stopping.load()) return;
  Connect();
}

void MQTTBrokerConnection::ReportAccepted() {
  Report(LinkState::kConnected, kq::Logger::Log::Info, "accepted the connection");
}

void MQTTBrokerConnection::ReportRefused(std::uint8_t code, const char* text) {
  // The names and the password stay out of the log.
  Report(LinkState::kRefused, kq::Logger::Log::Error,
         "refused the connection (" + std::to_string(int(code)) + ", " + text + ")");
}

void MQTTBrokerConnection::Report(LinkState state, kq::Logger::Log::Level_t level, const std::string& line) {
  {
    // Comparing and storing under one lock lets only one of two threads with the same news log it;
    // the logging itself happens after the lock is released. Repeated kAbsent reports give one
    // line, until another state comes between them.
    std::lock_guard<std::mutex> guard(m_stateLock);
    if (m_reported == state) return;
    m_reported = state;
  }
  KPN_LOG(level, kChannel) << "The MQTT broker " << m_info.host << ":" << m_info.port << " " << line << ".\n";
}

void MQTTBrokerConnection::Stop() {
  // Waits until a connect begun by a service pass has returned.
  std::lock_guard<std::mutex> guard(m_connectLock);
  m_stopping.store(true);
}

// Both layers must agree: an open transport is not enough before the client itself counts as
// connected.
bool MQTTBrokerConnection::IsConnected() const {
  const boost::shared_ptr<HypClient> session = GetSession();
  MqttClient* client = ClientOf(session);
  TransportHandler* transport = TransportOf(session);
  return client && transport && transport->GetState() == TransportHandler::kConnected && client->IsConnected();
}

bool MQTTBrokerConnection::Publish(const MessageOptionsMqtt& options, const KPN::DeSer::MqttMessageOut& message) {
  // One copy serves the checks and the enqueue, so the packet goes to the very session that was
  // found connected, even if m_session changes meanwhile.
  const boost::shared_ptr<HypClient> session = GetSession();
  MqttClient* client = ClientOf(session);
  TransportHandler* transport = TransportOf(session);
  if (!client || !transport || transport->GetState() != TransportHandler::kConnected || !client->IsConnected())
    return false;
  std::unique_ptr<WsMessage> packet = client->BuildPublish(options, m_manager.GetPayloadBuilder().Prepare(message));
  if (!packet) {
    KPN_LOG(kq::Logger::Log::Error, kChannel)
        << "The MQTT message to \"" << options.topic << "\" is too long to be sent.\n";
    return false;
  }
  session->Enqueue(std::move(packet));
  return true;
}

void MQTTBrokerConnection::OnMessageReceived(const std::string& topic, const std::uint8_t* payload,
                                             std::size_t length) {
  // A topic without entries returns before a JSON context is set up.
  const auto range = m_messageInByTopic.equal_range(topic);
  if (range.first == range.second) return;
  MqttJsonContext context(payload, length);
  const MqttTagWriter& write = m_manager.GetTagWriter();
  // The result is ignored: a message that rejects the payload does not keep the next one of the
  // topic from being applied.
  for (auto it = range.first; it != range.second; ++it)
    if (it->second.config->message) ApplyMqttMessageIn(*it->second.config->message, *it->second.paths, context, write);
}

MqttManager::MqttManager(ApiService& owner) : m_owner(owner), m_tagWriter(&WriteToTagAndPlc) {}

MqttManager::~MqttManager() {
  // The sessions go before what their handlers refer to.
  m_brokers.clear();
}

bool MqttManager::Init(const boost::shared_ptr<KPN::DeSer::MqttConfiguration>& configuration) {
  m_configuration = configuration;
  if (!m_configuration) return true;
  m_payloads.reset(new MqttPayloadBuilder(*m_configuration));
  m_messageOuts = m_configuration->messageOutConfigs;
  for (const boost::shared_ptr<KPN::DeSer::MqttMessageOutConfig>& config : m_messageOuts) {
    // An empty configuration still gets default options, which keeps m_options and m_messageOuts
    // in step by index.
    MessageOptionsMqtt options;
    if (config) {
      options.topic = config->topic;
      options.messageQos = config->qos;
      options.retain = config->retain;
    }
    m_options.push_back(options);
  }
  for (const boost::shared_ptr<KPN::DeSer::MqttBrokerConnection>& info : m_configuration->brokers)
    if (info) m_brokers.push_back(boost::shared_ptr<MQTTBrokerConnection>(new MQTTBrokerConnection(*this, *info)));
  KPN_LOG(kq::Logger::Log::Info, kChannel) << "MQTT client with " << m_brokers.size() << " broker connections.\n";
  return true;
}

void MqttManager::KeepPlaceholderTagsCurrent() {
  // Set before the early return, so this runs once even when there is nothing to subscribe.
  m_tagsKept = true;
  if (!m_configuration || !m_configuration->sources.tag) return;
  TagSubscriber& subscriber = TagSubscriber::Instance();
  bool any = false;
  // Subscribe stands left of the "or", so it is called for every tag found, also after any has
  // become true; one Commit then covers them all.
  for (const boost::shared_ptr<KPN::DeSer::MqttPlaceholder>& placeholder : m_configuration->placeholders)
    if (placeholder && placeholder->kind == KPN::DeSer::MqttDataKind::Tag)
      if (Value* value = m_configuration->sources.tag(placeholder->low)) any = subscriber.Subscribe(value) || any;
  if (any) subscriber.Commit();
}

void MqttManager::Service() {
  if (!m_tagsKept) KeepPlaceholderTagsCurrent();
  for (const boost::shared_ptr<MQTTBrokerConnection>& broker : m_brokers) {
    try {
      broker->Service();
    } catch (const std::exception& error) {
      // The service thread goes on; this broker is given up.
      KPN_LOG(kq::Logger::Log::Error, kChannel)
          << "MQTT broker " << broker->GetInfo().host << ":" << broker->GetInfo().port << ": " << error.what() << "\n";
      // With the stop flag set, later passes return before connecting, so an invalid connection
      // type throws and is logged once, not on each pass.
      broker->Stop();
    }
  }
}

void MqttManager::Stop() {
  for (const boost::shared_ptr<MQTTBrokerConnection>& broker : m_brokers) broker->Stop();
}

const MessageOptionsMqtt* MqttManager::GetOptions(std::uint32_t index) const {
  // Both lists have the same length, so one bound covers both: with three messages, index 3 gives
  // null.
  return index < m_options.size() && m_messageOuts[index] ? &m_options[index] : nullptr;
}

bool MqttManager::SendMessage(std::uint32_t index) {
  const MessageOptionsMqtt* options = GetOptions(index);
  if (!options || !m_messageOuts[index]->message) return false;
  const std::uint32_t broker = m_messageOuts[index]->value;
  // The message's value is its broker's position in m_brokers; one past the end sends nothing.
  if (broker >= m_brokers.size()) return false;
  return m_brokers[broker]->Publish(*options, *m_messageOuts[index]->message);
}

// The outputs are touched only on success, and the payload is built anew at each call.
bool MqttManager::GetWill(std::uint32_t index, MessageOptionsMqtt& options, std::string& payload) {
  const MessageOptionsMqtt* will = GetOptions(index);
  if (!will || !m_messageOuts[index]->message || !m_payloads) return false;
  options = *will;
  payload = m_payloads->Prepare(*m_messageOuts[index]->message).ToString();
  return true;
}

void MqttManager::WriteTag(const rapidjson::Value& value, std::int32_t tagId) const {
  // The id -1 is 0xFFFFFFFF seen as signed, the mark of a pair without a tag.
  if (m_tagWriter && tagId != -1) m_tagWriter(value, tagId);
}

}  // namespace WebInterface
