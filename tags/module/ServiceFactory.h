#pragma once
// Each mode's maker of its control/status service, made anew for every
// request of the application's factory. The runtime process and the serving
// runtime drive the PLC handshake; a web process's status operations do
// nothing.
#include "tags/module/ControlStatusOfService.h"

#include <boost/shared_ptr.hpp>

namespace Tag {

class ServiceFactory {
public:
    virtual ~ServiceFactory() = default;
    virtual boost::shared_ptr<ControlStatusOfService> CreateControlStatusService() = 0;
};

class ServiceFactoryKDX : public ServiceFactory {
public:
    boost::shared_ptr<ControlStatusOfService> CreateControlStatusService() override;
};

class ServiceFactoryKDXDaemon : public ServiceFactoryKDX {};

class ServiceFactoryKVB : public ServiceFactory {
public:
    boost::shared_ptr<ControlStatusOfService> CreateControlStatusService() override;
};

}  // namespace Tag
