/*
 * Runs one protocol session between a protocol handler, a link and the tag tree. Other threads
 * leave work behind, changed nodes in m_changed and messages in m_outbox, both under m_lock, and
 * call m_wake. Service, on the session's own thread, takes both and passes them to the handler and
 * the link. A session may lack a handler, a link or a tree, so the methods test for them first.
 */
#include "web/links/HypClient.h"

#include "web/api/ApiService.h"
#include "web/api/HypProtocolHandler.h"
#include "web/links/LinkConnection.h"
#include "web/mqtt/MqttClient.h"
#include "web/mqtt/MqttManager.h"

namespace WebInterface {

HypClient::HypClient(ApiService& owner, const ProtocolDescriptor& descriptor, unsigned char* buffer,
                     std::uint32_t bufferSize)
    : m_owner(owner), m_buffer(buffer), m_bufferSize(bufferSize), m_kind(descriptor.kind) {
  // A kMqtt descriptor without a broker, or a kind not listed here, leaves m_handler null. The
  // handler keeps a reference to the descriptor, which must therefore outlive it.
  if (descriptor.kind == ProtocolDescriptor::kHyp)
    m_handler.reset(new HypProtocolHandler(*this, descriptor));
  else if (descriptor.kind == ProtocolDescriptor::kMqtt && descriptor.broker)
    m_handler.reset(new MqttClient(*this, descriptor, buffer, bufferSize, descriptor.broker->GetKeepAliveMs()));
}

HypClient::~HypClient() {
  // First of all: no notification may arrive once members start to go.
  if (HypTagTree* tree = GetTree()) {
    // The tree gets a pointer to m_subscribed, so the loop walks a copy that stays valid if ids
    // are erased from the set.
    const std::set<std::uint32_t> ids = m_subscribed;
    for (std::uint32_t id : ids) tree->UnsubscribeTree(id, &m_subscribed, this);
  }
  if (m_connection) m_connection->Close(nullptr);
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_outbox.clear();
  }
  m_handler.reset();
  m_connection.reset();
}

HypTagTree* HypClient::GetTree() const { return m_owner.GetTagTree().get(); }

void HypClient::SetConnection(std::unique_ptr<LinkConnection> connection) { m_connection = std::move(connection); }

void HypClient::OnDataChanged(DataModel::DataAbs* data) {
  HypTagTree* tree = GetTree();
  if (!tree) return;
  bool added = false;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    // Several nodes may show one tag: each one this session watches.
    for (const HypTagNode* node : tree->FindNodesByData(data))
      if (m_watched.count(node->id)) added = m_changed.insert(node).second || added;
  }
  // Called after m_lock is released, so a wake that enters Enqueue or Service cannot deadlock on
  // it. A node already waiting in m_changed gives no second wake: ten changes of one watched node
  // before a pass wake the session once.
  if (added && m_wake) m_wake();
}

void HypClient::OnMessage(const WsMessage& message) {
  if (m_handler) m_handler->OnMessage(message);
}

void HypClient::OnReadable() {
  if (m_handler && m_connection) m_handler->OnReadable(*m_connection);
}

// The handler's answer decides: an MQTT link counts as connected only once
// its client has taken the connection.
bool HypClient::OnConnected() { return !m_handler || m_handler->OnConnected(); }

void HypClient::Service() {
  if (m_handler) m_handler->Tick();
  NodeSet changed;
  std::vector<std::unique_ptr<WsMessage>> outbox;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    // Swapping empties both under a short lock. What Tick enqueued above still leaves in this
    // pass; what SendChangedValues enqueues waits for the next.
    changed.swap(m_changed);
    outbox.swap(m_outbox);
  }
  // The values are read outside the session's lock: reading takes the
  // data objects' locks, under which notifications take this one.
  if (!changed.empty() && m_handler) m_handler->SendChangedValues(changed, false);
  for (std::unique_ptr<WsMessage>& message : outbox)
    if (m_connection) m_connection->Send(std::move(message));
}

void HypClient::Enqueue(std::unique_ptr<WsMessage> message) {
  if (!message) return;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_outbox.push_back(std::move(message));
  }
  if (m_wake) m_wake();
}

bool HypClient::Send(std::unique_ptr<WsMessage> message) {
  return m_connection && m_connection->Send(std::move(message));
}

void HypClient::Close(std::unique_ptr<CloseReason> reason) {
  if (m_connection) m_connection->Close(std::move(reason));
}

bool HypClient::SubscribeTree(std::uint32_t id) {
  HypTagTree* tree = GetTree();
  if (!m_handler || !tree) return false;
  const bool result = tree->SubscribeTree(id, this, m_profile, &m_subscribed);
  UpdateWatched();
  // m_watched is already updated here, so a change that follows the reading of the values is noted
  // for a later pass.
  if (result) m_handler->SendValue(id, false);
  return result;
}

void HypClient::UnsubscribeTree(std::uint32_t id) {
  if (HypTagTree* tree = GetTree()) tree->UnsubscribeTree(id, &m_subscribed, this);
  UpdateWatched();
}

void HypClient::UpdateWatched() {
  std::lock_guard<std::mutex> guard(m_lock);
  m_watched = m_subscribed;
}

bool HypClient::CheckApiKey(const std::string& profile, const std::string& key) {
  HypTagTree* tree = GetTree();
  return tree && tree->CheckApiKey(profile, key, m_profile);
}

}  // namespace WebInterface
