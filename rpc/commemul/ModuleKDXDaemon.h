// The communication emulation of a serving runtime: serves the web
// processes' service-5 requests on the runtime's real communications.
#pragma once

#include "rpc/ServiceRegistration.h"
#include "rpc/commemul/EmulationModuleAbs.h"
#include "rpc/commemul/RequestServiceHandler.h"

namespace CommEmulQ2Q {

class ModuleKDXDaemon : public EmulationModuleAbs {
 public:
  // post hands the operations to the GUI thread (the work queue by default).
  ModuleKDXDaemon(const boost::shared_ptr<Q2Q::RpcClient>& client, const boost::shared_ptr<Rpc::TagIdMapperAbs>& mapper,
                  const Rpc::Poster& post = Rpc::Poster(),
                  const boost::shared_ptr<Rpc::IOAbs>& io = boost::shared_ptr<Rpc::IOAbs>());

 private:
  Q2Q::ServiceRegistration m_requestService;
};

}  // namespace CommEmulQ2Q
