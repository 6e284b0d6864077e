// The alarm factories of the runtime modes: each creates the alarm service
// of its process. The serving runtime and the web process keep the RPC
// client for the alarm service they create.
#pragma once

#include "alarm/AlarmServiceAbs.h"
#include "rpc/RpcClient.h"

#include <boost/shared_ptr.hpp>

namespace Alarm {

class FactoryAbs {
public:
    virtual ~FactoryAbs() {}
    // An empty result stops the start silently.
    virtual boost::shared_ptr<ServiceAbs> CreateService() = 0;
};

class FactoryKDX : public FactoryAbs {
public:
    boost::shared_ptr<ServiceAbs> CreateService() override;
};

class FactoryRemote : public FactoryAbs {
public:
    explicit FactoryRemote(const boost::shared_ptr<Q2Q::RpcClient>& client) : rpcClient_(client) {}
    boost::shared_ptr<ServiceAbs> CreateService() override;
    const boost::shared_ptr<Q2Q::RpcClient>& GetRpcClient() const { return rpcClient_; }

private:
    boost::shared_ptr<Q2Q::RpcClient> rpcClient_;
};

class FactoryKDXDaemon : public FactoryRemote {
public:
    using FactoryRemote::FactoryRemote;
};

class FactoryKVB : public FactoryRemote {
public:
    using FactoryRemote::FactoryRemote;
};

} // namespace Alarm
