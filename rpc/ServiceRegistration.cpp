#include "rpc/ServiceRegistration.h"

namespace Q2Q {

ServiceRegistration::~ServiceRegistration()
{
    if (client_)
        client_->UnregisterServiceHandler(serviceId_);
}

void ServiceRegistration::Bind(const boost::shared_ptr<RpcClient>& client, unsigned char serviceId,
                               const boost::shared_ptr<ServiceHandlerAbs>& handler)
{
    if (client_)
        client_->UnregisterServiceHandler(serviceId_);
    if (client)
        client->RegisterServiceHandler(serviceId, handler);
    serviceId_ = serviceId;
    client_ = client;
}

} // namespace Q2Q
