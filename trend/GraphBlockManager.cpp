#include "trend/GraphBlockManager.h"

#include <boost/make_shared.hpp>

GraphBlockManagerKDX::GraphBlockManagerKDX(ProjectAbs& project, const boost::shared_ptr<Q2Q::RpcClient>& client,
                                           bool web)
    : GraphBlockManager(project, web), rpcClient(client) {
    graphServer = boost::make_shared<GraphCore::Rpc::Server>(rpcClient);
    graphService.Bind(rpcClient, GraphCore::Rpc::ServiceId,
                      boost::make_shared<GraphCore::Rpc::ServiceHandlerKDX>(graphServer, *this));
}

GraphBlockManagerKDX::~GraphBlockManagerKDX() = default;

GraphBlockManagerKVB::GraphBlockManagerKVB(ProjectAbs& project, const boost::shared_ptr<Q2Q::RpcClient>& client,
                                           bool web)
    : GraphBlockManager(project, web), rpcClient(client) {
    graphClient = boost::make_shared<GraphCore::Rpc::Client>(rpcClient);
    graphService.Bind(rpcClient, GraphCore::Rpc::ServiceId,
                      boost::make_shared<GraphCore::Rpc::ServiceHandlerKVB>(*this));
}

GraphBlockManagerKVB::~GraphBlockManagerKVB() = default;
