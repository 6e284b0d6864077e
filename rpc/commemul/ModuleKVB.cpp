#include "rpc/commemul/ModuleKVB.h"

#include "rpc/commemul/CallbackServiceHandler.h"
#include "rpc/commemul/Protocol.h"

#include <boost/make_shared.hpp>

namespace CommEmulQ2Q {

namespace {
struct CallbackBufferClearer {
  boost::shared_ptr<Rpc::detail::CallbackBuffer> callbacks;
  void operator()(int) const { callbacks->CallAll(false); }
};
}  // namespace

ModuleKVB::ModuleKVB(const boost::shared_ptr<Q2Q::RpcClient>& client,
                     const boost::shared_ptr<Rpc::TagIdMapperAbs>& mapper, uint32_t callbackTimeoutMs)
    : m_callbacks(boost::make_shared<Rpc::detail::CallbackBuffer>()),
      m_requestClient(boost::make_shared<Rpc::RequestClient>(client, mapper, m_callbacks, callbackTimeoutMs)) {
  m_callbackService.Bind(client, Rpc::ServiceId,
                         boost::make_shared<Rpc::detail::CallbackServiceHandler>(client, m_callbacks));
  RegisterCallbackToClearCallbackBufferOnClosingConnection(client);
}

ModuleKVB::~ModuleKVB() {}

void ModuleKVB::RegisterCallbackToClearCallbackBufferOnClosingConnection(
    const boost::shared_ptr<Q2Q::RpcClient>& client) {
  boost::shared_ptr<Q2Q::BAsio::detail::IOAbs> io =
      client ? client->LockTransport() : boost::shared_ptr<Q2Q::BAsio::detail::IOAbs>();
  if (io) io->AddCloseHandler(CallbackBufferClearer{m_callbacks});
}

}  // namespace CommEmulQ2Q
