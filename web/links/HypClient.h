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

    const HypProfile& GetProfile() const { return profile_; }
    // Null before the interface has its tree.
    HypTagTree* GetTree() const;
    LinkConnection* GetConnection() const { return connection_.get(); }
    void SetConnection(std::unique_ptr<LinkConnection> connection);
    ProtocolHandlerAbs* GetHandler() const { return handler_.get(); }
    std::uint32_t GetKind() const { return kind_; }
    unsigned char* GetBuffer() const { return buffer_; }
    std::uint32_t GetBufferSize() const { return bufferSize_; }
    const std::set<std::uint32_t>& GetSubscribed() const { return subscribed_; }
    // Called when a watched tag changed, to have the session serviced soon.
    void SetWake(const boost::function<void()>& wake) { wake_ = wake; }

private:
    void UpdateWatched();

    ApiService& owner_;
    unsigned char* buffer_;
    std::uint32_t bufferSize_;
    std::unique_ptr<LinkConnection> connection_;
    std::unique_ptr<ProtocolHandlerAbs> handler_;
    HypProfile profile_;
    // Changed by the session's own thread only.
    std::set<std::uint32_t> subscribed_;
    // A copy for the notifications of other threads, under the lock.
    std::set<std::uint32_t> watched_;
    NodeSet changed_;
    std::vector<std::unique_ptr<WsMessage>> outbox_;
    std::mutex lock_;
    std::uint32_t kind_;
    boost::function<void()> wake_;
};

} // namespace WebInterface
