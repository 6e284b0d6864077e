#include "web/links/HypClient.h"

#include "web/api/ApiService.h"
#include "web/api/HypProtocolHandler.h"
#include "web/links/LinkConnection.h"
#include "web/mqtt/MqttClient.h"
#include "web/mqtt/MqttManager.h"

namespace WebInterface {

HypClient::HypClient(ApiService& owner, const ProtocolDescriptor& descriptor, unsigned char* buffer,
                     std::uint32_t bufferSize)
    : owner_(owner), buffer_(buffer), bufferSize_(bufferSize), kind_(descriptor.kind) {
    if (descriptor.kind == ProtocolDescriptor::kHyp) handler_.reset(new HypProtocolHandler(*this, descriptor));
    else if (descriptor.kind == ProtocolDescriptor::kMqtt && descriptor.broker)
        handler_.reset(new MqttClient(*this, descriptor, buffer, bufferSize, descriptor.broker->GetKeepAliveMs()));
}

HypClient::~HypClient() {
    // First of all: no notification may arrive once members start to go.
    if (HypTagTree* tree = GetTree()) {
        const std::set<std::uint32_t> ids = subscribed_;
        for (std::uint32_t id : ids) tree->UnsubscribeTree(id, &subscribed_, this);
    }
    if (connection_) connection_->Close(nullptr);
    {
        std::lock_guard<std::mutex> guard(lock_);
        outbox_.clear();
    }
    handler_.reset();
    connection_.reset();
}

HypTagTree* HypClient::GetTree() const { return owner_.GetTagTree().get(); }

void HypClient::SetConnection(std::unique_ptr<LinkConnection> connection) { connection_ = std::move(connection); }

void HypClient::OnDataChanged(DataModel::DataAbs* data) {
    HypTagTree* tree = GetTree();
    if (!tree) return;
    bool added = false;
    {
        std::lock_guard<std::mutex> guard(lock_);
        // Several nodes may show one tag: each one this session watches.
        for (const HypTagNode* node : tree->FindNodesByData(data))
            if (watched_.count(node->id)) added = changed_.insert(node).second || added;
    }
    if (added && wake_) wake_();
}

void HypClient::OnMessage(const WsMessage& message) {
    if (handler_) handler_->OnMessage(message);
}

void HypClient::OnReadable() {
    if (handler_ && connection_) handler_->OnReadable(*connection_);
}

// The handler's answer decides: an MQTT link counts as connected only once
// its client has taken the connection.
bool HypClient::OnConnected() { return !handler_ || handler_->OnConnected(); }

void HypClient::Service() {
    if (handler_) handler_->Tick();
    NodeSet changed;
    std::vector<std::unique_ptr<WsMessage>> outbox;
    {
        std::lock_guard<std::mutex> guard(lock_);
        changed.swap(changed_);
        outbox.swap(outbox_);
    }
    // The values are read outside the session's lock: reading takes the
    // data objects' locks, under which notifications take this one.
    if (!changed.empty() && handler_) handler_->SendChangedValues(changed, false);
    for (std::unique_ptr<WsMessage>& message : outbox)
        if (connection_) connection_->Send(std::move(message));
}

void HypClient::Enqueue(std::unique_ptr<WsMessage> message) {
    if (!message) return;
    {
        std::lock_guard<std::mutex> guard(lock_);
        outbox_.push_back(std::move(message));
    }
    if (wake_) wake_();
}

bool HypClient::Send(std::unique_ptr<WsMessage> message) {
    return connection_ && connection_->Send(std::move(message));
}

void HypClient::Close(std::unique_ptr<CloseReason> reason) {
    if (connection_) connection_->Close(std::move(reason));
}

bool HypClient::SubscribeTree(std::uint32_t id) {
    HypTagTree* tree = GetTree();
    if (!handler_ || !tree) return false;
    const bool result = tree->SubscribeTree(id, this, profile_, &subscribed_);
    UpdateWatched();
    if (result) handler_->SendValue(id, false);
    return result;
}

void HypClient::UnsubscribeTree(std::uint32_t id) {
    if (HypTagTree* tree = GetTree()) tree->UnsubscribeTree(id, &subscribed_, this);
    UpdateWatched();
}

void HypClient::UpdateWatched() {
    std::lock_guard<std::mutex> guard(lock_);
    watched_ = subscribed_;
}

bool HypClient::CheckApiKey(const std::string& profile, const std::string& key) {
    HypTagTree* tree = GetTree();
    return tree && tree->CheckApiKey(profile, key, profile_);
}

} // namespace WebInterface
