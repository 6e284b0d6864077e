// Picks the server connections a frame goes to: one, all, or all but one.
#pragma once

#include "rpc/ConnectionRegistry.h"

namespace Q2Q {
namespace BAsio {
namespace Server {
namespace detail {

class Sender {
 public:
  explicit Sender(ConnectionRegistry* registry) : m_registry(registry) {}
  void Write(const BAsio::detail::FrameView& frame);
  // Throws InvalidConnectionID when the id names no live connection.
  void WriteTo(int connection, const BAsio::detail::FrameView& frame);
  void WriteToAllBut(int connection, const BAsio::detail::FrameView& frame);
  // The three above only queue; this sends what they queued, per connection
  // in one go.
  void SendQueued();

 private:
  void Queue(const ConnectionPtr& connection, const BAsio::detail::FrameView& frame);

  ConnectionRegistry* m_registry;
  // The connections that have frames queued since the last SendQueued.
  std::vector<ConnectionPtr> m_queued;
};

}  // namespace detail
}  // namespace Server
}  // namespace BAsio
}  // namespace Q2Q
