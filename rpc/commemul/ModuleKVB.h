// The communication emulation of a web process: the request client, its
// callback buffer and the callback service (service 5) on the Q2Q client.
#pragma once

#include "rpc/ServiceRegistration.h"
#include "rpc/commemul/CallbackBuffer.h"
#include "rpc/commemul/EmulationModuleAbs.h"
#include "rpc/commemul/RequestClient.h"

namespace CommEmulQ2Q {

class ModuleKVB : public EmulationModuleAbs {
 public:
  ModuleKVB(const boost::shared_ptr<Q2Q::RpcClient>& client, const boost::shared_ptr<Rpc::TagIdMapperAbs>& mapper,
            uint32_t callbackTimeoutMs = Rpc::RequestClient::DefaultCallbackTimeoutMs);
  ~ModuleKVB() override;

  const boost::shared_ptr<Rpc::RequestClient>& GetRequestClient() const { return m_requestClient; }

 private:
  // When the connection to the runtime closes, every waiting call ends with false.
  void RegisterCallbackToClearCallbackBufferOnClosingConnection(const boost::shared_ptr<Q2Q::RpcClient>& client);

  boost::shared_ptr<Rpc::detail::CallbackBuffer> m_callbacks;
  boost::shared_ptr<Rpc::RequestClient> m_requestClient;
  Q2Q::ServiceRegistration m_callbackService;
};

}  // namespace CommEmulQ2Q
