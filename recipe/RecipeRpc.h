// The recipe service between the serving runtime and its web processes
// (service id 7). Until the recipe subsystem exists, both ends answer no
// request: the handlers accept frames and do nothing with them.
#pragma once

#include "rpc/RpcClient.h"
#include "rpc/ServiceHandlerAbs.h"

#include <boost/shared_ptr.hpp>

namespace Recipe {
namespace Rpc {

const unsigned char ServiceId = 7;

// The runtime side: serves the web processes' recipe requests.
class Server : public Q2Q::ServiceHandlerAbs {
public:
    explicit Server(const boost::shared_ptr<Q2Q::RpcClient>& client) : rpcClient_(client) {}
    bool Handle(int, Q2Q::Token, boost::asio::const_buffer) override { return true; }

private:
    boost::shared_ptr<Q2Q::RpcClient> rpcClient_;
};

// The web side's stub for recipe calls to the runtime.
class Client {
public:
    explicit Client(const boost::shared_ptr<Q2Q::RpcClient>& client) : rpcClient_(client) {}

private:
    boost::shared_ptr<Q2Q::RpcClient> rpcClient_;
};

// The web side's handler of the runtime's recipe notifications.
class ServiceHandlerKVB : public Q2Q::ServiceHandlerAbs {
public:
    bool Handle(int, Q2Q::Token, boost::asio::const_buffer) override { return true; }
};

} // namespace Rpc
} // namespace Recipe
