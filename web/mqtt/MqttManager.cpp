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

TransportHandler* TransportOf(const boost::shared_ptr<HypClient>& session) {
    LinkConnection* connection = session ? session->GetConnection() : nullptr;
    return connection ? connection->GetHandler() : nullptr;
}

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
    try {
        Tag::CommunicationAccess::Instance().WriteTagSync(value);
    } catch (const std::exception& error) {
        KPN_LOG(kq::Logger::Log::Warning, kChannel) << "A tag written from an MQTT message did not reach its PLC: "
                                                    << error.what() << "\n";
    }
}

} // namespace

MQTTBrokerConnection::MQTTBrokerConnection(MqttManager& manager, const KPN::DeSer::MqttBrokerConnection& info)
    : manager_(manager), info_(info) {
    descriptor_.kind = ProtocolDescriptor::kMqtt;
    descriptor_.broker = this;
    messageInByTopic_.reserve(11);
    for (const boost::shared_ptr<KPN::DeSer::MqttMessageInConfig>& config : info_.subscriptions) {
        if (!config) continue;
        messageInByTopic_.emplace(config->topic, config);
        topics_.insert(config->topic);
    }
}

MQTTBrokerConnection::~MQTTBrokerConnection() {
    boost::shared_ptr<HypClient> session;
    {
        std::lock_guard<std::mutex> guard(lock_);
        session.swap(session_);
    }
}

boost::shared_ptr<HypClient> MQTTBrokerConnection::GetSession() const {
    std::lock_guard<std::mutex> guard(lock_);
    return session_;
}

bool MQTTBrokerConnection::Connect() {
    const boost::shared_ptr<ApiRequestHandler> handler = manager_.GetOwner().GetRequestHandler();
    boost::shared_ptr<HypClient> session;
    switch (info_.connectionType) {
    case 1:
        if (handler)
            session = handler->GetClientService().CreateTcpSession(descriptor_, info_.host, info_.port, kSocketWaitMs);
        break;
    case 0:
        // An empty path would make no request line.
        if (handler)
            session = handler->CreateWsSession(descriptor_, info_.host,
                                               info_.webSocketPath.empty() ? "/" : info_.webSocketPath, kSubprotocol,
                                               info_.host, info_.port, 0);
        break;
    default: throw std::runtime_error("Invalid connection type.");
    }
    boost::shared_ptr<HypClient> previous;
    {
        std::lock_guard<std::mutex> guard(lock_);
        previous.swap(session_);
        session_ = session;
    }
    return session != nullptr;
}

void MQTTBrokerConnection::Service() {
    boost::shared_ptr<HypClient> session = GetSession();
    if (session) {
        TransportHandler* transport = TransportOf(session);
        if (!transport || transport->GetState() == TransportHandler::kClosed) {
            MqttClient* client = ClientOf(session);
            if (client && client->IsConnected())
                Report(LinkState::kLost, kq::Logger::Log::Warning, "is no longer connected");
            else if (!client || !client->WasRefused())
                // No CONNACK came: nothing answered at the address (a
                // refusal was told by the client).
                Report(LinkState::kAbsent, kq::Logger::Log::Warning, "cannot be reached");
            std::lock_guard<std::mutex> guard(lock_);
            if (session_ == session) session_.reset();
            session.reset();
        }
    }
    if (session) {
        if (stopping_.load()) {
            if (info_.connectionType == 0) session->Close(nullptr);
            return;
        }
        // The client service's thread drives TCP sessions, and only it.
        if (info_.connectionType == 0) session->Service();
        return;
    }
    // A broker that cannot be reached is tried about ten times a second,
    // however often the service passes come.
    if (stopping_.load()) return;
    const std::uint32_t now = KPN::Utility::GetTickCount();
    if (attempted_ && now - lastAttemptMs_ < kRetryMs) return;
    attempted_ = true;
    lastAttemptMs_ = now;
    // A Stop on another thread waits for a connect under way; one that came
    // first leaves no connect to begin.
    std::lock_guard<std::mutex> guard(connectLock_);
    if (stopping_.load()) return;
    Connect();
}

void MQTTBrokerConnection::ReportAccepted() { Report(LinkState::kConnected, kq::Logger::Log::Info, "accepted the connection"); }

void MQTTBrokerConnection::ReportRefused(std::uint8_t code, const char* text) {
    // The names and the password stay out of the log.
    Report(LinkState::kRefused, kq::Logger::Log::Error,
           "refused the connection (" + std::to_string(int(code)) + ", " + text + ")");
}

void MQTTBrokerConnection::Report(LinkState state, kq::Logger::Log::Level_t level, const std::string& line) {
    {
        std::lock_guard<std::mutex> guard(stateLock_);
        if (reported_ == state) return;
        reported_ = state;
    }
    KPN_LOG(level, kChannel) << "The MQTT broker " << info_.host << ":" << info_.port << " " << line << ".\n";
}

void MQTTBrokerConnection::Stop() {
    std::lock_guard<std::mutex> guard(connectLock_);
    stopping_.store(true);
}

bool MQTTBrokerConnection::IsConnected() const {
    const boost::shared_ptr<HypClient> session = GetSession();
    MqttClient* client = ClientOf(session);
    TransportHandler* transport = TransportOf(session);
    return client && transport && transport->GetState() == TransportHandler::kConnected && client->IsConnected();
}

bool MQTTBrokerConnection::Publish(const MessageOptionsMqtt& options, const KPN::DeSer::MqttMessageOut& message) {
    const boost::shared_ptr<HypClient> session = GetSession();
    MqttClient* client = ClientOf(session);
    TransportHandler* transport = TransportOf(session);
    if (!client || !transport || transport->GetState() != TransportHandler::kConnected || !client->IsConnected())
        return false;
    std::unique_ptr<WsMessage> packet = client->BuildPublish(options, manager_.GetPayloadBuilder().Prepare(message));
    if (!packet) {
        KPN_LOG(kq::Logger::Log::Error, kChannel) << "The MQTT message to \"" << options.topic
                                                  << "\" is too long to be sent.\n";
        return false;
    }
    session->Enqueue(std::move(packet));
    return true;
}

void MQTTBrokerConnection::OnMessageReceived(const std::string& topic, const std::uint8_t* payload,
                                             std::size_t length) {
    const auto range = messageInByTopic_.equal_range(topic);
    if (range.first == range.second) return;
    MqttJsonContext context(payload, length);
    const MqttTagWriter write = [this](const rapidjson::Value& value, std::int32_t tagId) {
        manager_.WriteTag(value, tagId);
    };
    for (auto it = range.first; it != range.second; ++it)
        if (it->second->message) ApplyMqttMessageIn(*it->second->message, context, write);
}

MqttManager::MqttManager(ApiService& owner) : owner_(owner), tagWriter_(&WriteToTagAndPlc) {}

MqttManager::~MqttManager() {
    // The sessions go before what their handlers refer to.
    brokers_.clear();
}

bool MqttManager::Init(const boost::shared_ptr<KPN::DeSer::MqttConfiguration>& configuration) {
    configuration_ = configuration;
    if (!configuration_) return true;
    payloads_.reset(new MqttPayloadBuilder(*configuration_));
    messageOuts_ = configuration_->messageOutConfigs;
    for (const boost::shared_ptr<KPN::DeSer::MqttMessageOutConfig>& config : messageOuts_) {
        MessageOptionsMqtt options;
        if (config) {
            options.topic = config->topic;
            options.messageQos = config->qos;
            options.retain = config->retain;
        }
        options_.push_back(options);
    }
    for (const boost::shared_ptr<KPN::DeSer::MqttBrokerConnection>& info : configuration_->brokers)
        if (info) brokers_.push_back(boost::shared_ptr<MQTTBrokerConnection>(new MQTTBrokerConnection(*this, *info)));
    KPN_LOG(kq::Logger::Log::Info, kChannel) << "MQTT client with " << brokers_.size() << " broker connections.\n";
    return true;
}

void MqttManager::KeepPlaceholderTagsCurrent() {
    tagsKept_ = true;
    if (!configuration_ || !configuration_->sources.tag) return;
    TagSubscriber& subscriber = TagSubscriber::Instance();
    bool any = false;
    for (const boost::shared_ptr<KPN::DeSer::MqttPlaceholder>& placeholder : configuration_->placeholders)
        if (placeholder && placeholder->kind == KPN::DeSer::MqttDataKind::Tag)
            if (Value* value = configuration_->sources.tag(placeholder->low)) any = subscriber.Subscribe(value) || any;
    if (any) subscriber.Commit();
}

void MqttManager::Service() {
    if (!tagsKept_) KeepPlaceholderTagsCurrent();
    for (const boost::shared_ptr<MQTTBrokerConnection>& broker : brokers_) {
        try {
            broker->Service();
        } catch (const std::exception& error) {
            // The service thread goes on; this broker is given up.
            KPN_LOG(kq::Logger::Log::Error, kChannel) << "MQTT broker " << broker->GetInfo().host << ":"
                                                      << broker->GetInfo().port << ": " << error.what() << "\n";
            broker->Stop();
        }
    }
}

void MqttManager::Stop() {
    for (const boost::shared_ptr<MQTTBrokerConnection>& broker : brokers_) broker->Stop();
}

const MessageOptionsMqtt* MqttManager::GetOptions(std::uint32_t index) const {
    return index < options_.size() && messageOuts_[index] ? &options_[index] : nullptr;
}

bool MqttManager::SendMessage(std::uint32_t index) {
    const MessageOptionsMqtt* options = GetOptions(index);
    if (!options || !messageOuts_[index]->message) return false;
    const std::uint32_t broker = messageOuts_[index]->value;
    if (broker >= brokers_.size()) return false;
    return brokers_[broker]->Publish(*options, *messageOuts_[index]->message);
}

bool MqttManager::GetWill(std::uint32_t index, MessageOptionsMqtt& options, std::string& payload) {
    const MessageOptionsMqtt* will = GetOptions(index);
    if (!will || !messageOuts_[index]->message || !payloads_) return false;
    options = *will;
    payload = payloads_->Prepare(*messageOuts_[index]->message).ToString();
    return true;
}

void MqttManager::WriteTag(const rapidjson::Value& value, std::int32_t tagId) const {
    if (tagWriter_ && tagId != -1) tagWriter_(value, tagId);
}

} // namespace WebInterface
