/*
 * Ties a handler's registration to this object, holding the client so that it can still
 * unregister.
 */
#include "rpc/ServiceRegistration.h"

namespace Q2Q {

ServiceRegistration::~ServiceRegistration() {
  if (m_client) m_client->UnregisterServiceHandler(m_serviceId);
}

void ServiceRegistration::Bind(const boost::shared_ptr<RpcClient>& client, unsigned char serviceId,
                               const boost::shared_ptr<ServiceHandlerAbs>& handler) {
  // The old id goes first: binding the same id again would otherwise remove the new handler.
  if (m_client) m_client->UnregisterServiceHandler(m_serviceId);
  if (client) client->RegisterServiceHandler(serviceId, handler);
  m_serviceId = serviceId;
  m_client = client;
}

}  // namespace Q2Q
