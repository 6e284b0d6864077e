#include "sf/SpecialFunctions.h"

#include <boost/make_shared.hpp>

namespace SF {

ModuleKDXDaemon::ModuleKDXDaemon(const boost::shared_ptr<Q2Q::RpcClient>& client) : rpcClient_(client) { Register(); }

ModuleKDXDaemon::~ModuleKDXDaemon() = default;

void ModuleKDXDaemon::Register() {
    service_.Bind(rpcClient_, ServiceId, boost::make_shared<detail::RpcServiceHandler>());
}

} // namespace SF
