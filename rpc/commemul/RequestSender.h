// Sends one service-5 request and waits for its reply; shared by the tag
// requests and the command forwarding of a web process, which then wait
// for the callbacks that carry the outcome.
#pragma once

#include "rpc/RpcClient.h"
#include "rpc/commemul/CallbackBuffer.h"

#include <boost/shared_ptr.hpp>
#include <cstdint>

namespace CommEmulQ2Q {
namespace Rpc {
namespace detail {

class RequestSender {
 public:
  RequestSender(const boost::shared_ptr<Q2Q::RpcClient>& client, const boost::shared_ptr<CallbackBuffer>& callbacks,
                uint32_t callbackTimeoutMs)
      : m_client(client), m_callbacks(callbacks), m_callbackTimeoutMs(callbackTimeoutMs) {}

  // A fresh completion state, registered: its callback id comes back in id.
  boost::shared_ptr<kq::Core::Command::Completion> Register(uint16_t& id);
  // The value the callback delivers; false when none comes within the
  // callback time-out (or the connection closed).
  bool Wait(const boost::shared_ptr<kq::Core::Command::Completion>& state);
  // True when the request was answered with a non-zero byte.
  bool Send(std::size_t payloadSize, const Q2Q::RpcClient::PayloadWriter& writePayload);

  const boost::shared_ptr<Q2Q::RpcClient>& Client() const { return m_client; }
  const boost::shared_ptr<CallbackBuffer>& Callbacks() const { return m_callbacks; }

 private:
  boost::shared_ptr<Q2Q::RpcClient> m_client;
  boost::shared_ptr<CallbackBuffer> m_callbacks;
  uint32_t m_callbackTimeoutMs;
};

}  // namespace detail
}  // namespace Rpc
}  // namespace CommEmulQ2Q
