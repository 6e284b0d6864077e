// Receives the runtime's callback messages (service 5 in the web process)
// and delivers each value to the function registered under its id.
#pragma once

#include "rpc/RpcClient.h"
#include "rpc/ServiceHandlerAbs.h"
#include "rpc/commemul/CallbackBuffer.h"

namespace CommEmulQ2Q {
namespace Rpc {
namespace detail {

class CallbackServiceHandler : public Q2Q::ServiceHandlerAbs {
 public:
  CallbackServiceHandler(const boost::shared_ptr<Q2Q::RpcClient>& client,
                         const boost::shared_ptr<CallbackBuffer>& callbacks)
      : m_client(client), m_callbacks(callbacks) {}
  bool Handle(int connection, Q2Q::Token token, boost::asio::const_buffer payload) override;

 private:
  boost::shared_ptr<Q2Q::RpcClient> m_client;
  boost::shared_ptr<CallbackBuffer> m_callbacks;
};

}  // namespace detail
}  // namespace Rpc
}  // namespace CommEmulQ2Q
