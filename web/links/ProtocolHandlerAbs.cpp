/*
 * Orders tag nodes by id and passes a handler's close and packets on to its session.
 */
#include "web/links/ProtocolHandlerAbs.h"

#include "project/web/HypTagTree.h"
#include "web/links/HypClient.h"

namespace WebInterface {

// Nodes with equal ids count as one in a NodeSet; neither pointer may be null.
bool NodeOrder::operator()(const HypTagNode* a, const HypTagNode* b) const { return a->id < b->id; }

void ProtocolHandlerAbs::Close(std::unique_ptr<CloseReason> reason) { m_session.Close(std::move(reason)); }

void ProtocolHandlerAbs::Enqueue(std::unique_ptr<WsMessage> packet) { m_session.Enqueue(std::move(packet)); }

}  // namespace WebInterface
