// Keeps one service handler registered exactly as long as this object lives.
#pragma once

#include "rpc/RpcClient.h"

namespace Q2Q {

class ServiceRegistration {
 public:
  ServiceRegistration() : m_serviceId(0) {}
  ~ServiceRegistration();
  ServiceRegistration(const ServiceRegistration&) = delete;
  ServiceRegistration& operator=(const ServiceRegistration&) = delete;

  void Bind(const boost::shared_ptr<RpcClient>& client, unsigned char serviceId,
            const boost::shared_ptr<ServiceHandlerAbs>& handler);

 private:
  unsigned char m_serviceId;
  boost::shared_ptr<RpcClient> m_client;
};

}  // namespace Q2Q
