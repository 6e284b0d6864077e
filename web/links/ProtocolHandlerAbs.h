// What a protocol session drives: the handler that speaks the session's
// protocol (the hyp tag protocol, MQTT), and the descriptor from which the
// session decides which handler to make.
#pragma once

#include "web/links/WsMessage.h"
#include "web/server/CloseReason.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <memory>
#include <set>

namespace WebInterface {

class HypClient;
class LinkConnection;
class MQTTBrokerConnection;
struct HypTagNode;

struct ProtocolDescriptor {
  enum Kind : std::uint32_t { kHyp = 0, kMqtt = 1 };
  std::uint32_t kind = kHyp;
  // The broker connection of an MQTT session; it owns the descriptor.
  MQTTBrokerConnection* broker = nullptr;
};

// Tag-tree nodes, each once, in the order of their hyp tag ids.
struct NodeOrder {
  bool operator()(const HypTagNode* a, const HypTagNode* b) const;
};
typedef std::set<const HypTagNode*, NodeOrder> NodeSet;

class ProtocolHandlerAbs {
 public:
  ProtocolHandlerAbs(HypClient& session, const ProtocolDescriptor& descriptor)
      : m_session(session), m_descriptor(descriptor) {}
  virtual ~ProtocolHandlerAbs() {}

  // At the start of every service pass of the session.
  virtual void Tick() {}
  // Has the session close its transport with the reason (may be none).
  virtual void Close(std::unique_ptr<CloseReason> reason);
  // One complete received message.
  virtual void OnMessage(const WsMessage& message) = 0;
  // A stream transport has bytes to read.
  virtual void OnReadable(LinkConnection&) {}
  virtual void Release(boost::shared_ptr<void>) {}
  // The header of an outgoing publish; none here.
  virtual std::uint8_t* EncodePublishHeader(std::uint32_t, std::uint32_t& headerLength, const void*) {
    headerLength = 0;
    return nullptr;
  }
  // Value replies: types false for the values message, true for the
  // types message.
  virtual bool SendChangedValues(const NodeSet& nodes, bool types) = 0;
  virtual bool SendValue(std::uint32_t nodeId, bool types) = 0;
  // The transport has just connected.
  virtual bool OnConnected() { return true; }

  // The packet leaves on the session's next service pass (any thread).
  void Enqueue(std::unique_ptr<WsMessage> packet);

 protected:
  HypClient& m_session;
  const ProtocolDescriptor& m_descriptor;
};

}  // namespace WebInterface
