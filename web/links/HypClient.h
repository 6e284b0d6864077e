// One protocol session of the web interface: a client of the hyp tag
// protocol on the server's WebSocket, or the runtime's link to an MQTT
// broker. It joins the link that moves the messages, the handler that
// speaks the protocol, and its own bookkeeping: the access profile its
// login filled, the tag-tree nodes it watches, the nodes that changed since
// the last pass, and an outbox that other threads hand messages to.
#pragma once

#include "project/web/HypTagTree.h"
#include "web/links/ProtocolHandlerAbs.h"

#include <boost/function.hpp>

#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

namespace WebInterface {

class ApiService;
class LinkConnection;

class HypClient : public HypTagObserver {
 public:
  HypClient(ApiService& owner, const ProtocolDescriptor& descriptor, unsigned char* buffer, std::uint32_t bufferSize);
  // Unsubscribes every node, closes the link and frees what is queued.
  ~HypClient() override;
  HypClient(const HypClient&) = delete;
  HypClient& operator=(const HypClient&) = delete;

  // A watched tag changed (any thread, the data object's lock held).
  void OnDataChanged(DataModel::DataAbs* data) override;
  virtual void OnMessage(const WsMessage& message);
  virtual void OnReadable();
  virtual bool OnConnected();

  // One pass: the handler's tick, the changed nodes' values, then the
  // outbox to the link, in the order it was filled.
  void Service();
  // Any thread: the message leaves on the next pass.
  void Enqueue(std::unique_ptr<WsMessage> message);
  // Straight to the link (the caller's thread is the link's).
  bool Send(std::unique_ptr<WsMessage> message);
  void Close(std::unique_ptr<CloseReason> reason);

  // Watches every readable tag node below the id; the handler then sends
  // the id's current values.
  bool SubscribeTree(std::uint32_t id);
  void UnsubscribeTree(std::uint32_t id);
  // Logs the session into the profile when the key is the profile's.
  bool CheckApiKey(const std::string& profile, const std::string& key);

  const HypProfile& GetProfile() const { return m_profile; }
  // Null before the interface has its tree.
  HypTagTree* GetTree() const;
  LinkConnection* GetConnection() const { return m_connection.get(); }
  void SetConnection(std::unique_ptr<LinkConnection> connection);
  ProtocolHandlerAbs* GetHandler() const { return m_handler.get(); }
  std::uint32_t GetKind() const { return m_kind; }
  unsigned char* GetBuffer() const { return m_buffer; }
  std::uint32_t GetBufferSize() const { return m_bufferSize; }
  const std::set<std::uint32_t>& GetSubscribed() const { return m_subscribed; }
  // Called when a watched tag changed, to have the session serviced soon.
  void SetWake(const boost::function<void()>& wake) { m_wake = wake; }

 private:
  void UpdateWatched();

  ApiService& m_owner;
  unsigned char* m_buffer;
  std::uint32_t m_bufferSize;
  std::unique_ptr<LinkConnection> m_connection;
  std::unique_ptr<ProtocolHandlerAbs> m_handler;
  HypProfile m_profile;
  // Changed by the session's own thread only.
  std::set<std::uint32_t> m_subscribed;
  // A copy for the notifications of other threads, under the lock.
  std::set<std::uint32_t> m_watched;
  NodeSet m_changed;
  std::vector<std::unique_ptr<WsMessage>> m_outbox;
  std::mutex m_lock;
  std::uint32_t m_kind;
  boost::function<void()> m_wake;
};

}  // namespace WebInterface
