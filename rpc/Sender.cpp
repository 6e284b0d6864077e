/*
 * Sending takes two steps: the write methods look up connections in the registry and queue the
 * frame on each, and SendQueued later flushes the connections noted in m_queued.
 */
#include "rpc/Sender.h"

#include "rpc/Exception.h"

#include <algorithm>

namespace Q2Q {
namespace BAsio {
namespace Server {
namespace detail {

// Passes -1 as the id to leave out, which no connection is expected to have.
void Sender::Write(const BAsio::detail::FrameView& frame) { WriteToAllBut(-1, frame); }

void Sender::WriteTo(int connection, const BAsio::detail::FrameView& frame) {
  ConnectionPtr target = m_registry->Find(connection);
  if (!target) throw Q2Q::detail::InvalidConnectionID();
  Queue(target, frame);
}

void Sender::WriteToAllBut(int connection, const BAsio::detail::FrameView& frame) {
  const std::vector<ConnectionPtr>& connections = m_registry->Connections();
  for (std::size_t i = 0; i < connections.size(); ++i)
    if (connections[i] && connections[i]->GetId() != connection) Queue(connections[i], frame);
}

void Sender::Queue(const ConnectionPtr& connection, const BAsio::detail::FrameView& frame) {
  connection->Queue(frame);
  // Several frames for one connection leave one entry here, so SendQueued flushes it once.
  if (std::find(m_queued.begin(), m_queued.end(), connection) == m_queued.end()) m_queued.push_back(connection);
}

void Sender::SendQueued() {
  for (const ConnectionPtr& connection : m_queued) connection->SendQueued();
  m_queued.clear();
}

}  // namespace detail
}  // namespace Server
}  // namespace BAsio
}  // namespace Q2Q
