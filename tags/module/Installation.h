#pragma once
// The installation steps of each mode's tag module: the subscription
// implementation behind the process-wide facade and the tag RPC handler on
// service 2.
#include <boost/shared_ptr.hpp>

namespace Q2Q {
class RpcClient;
class ServiceRegistration;
}  // namespace Q2Q

namespace Tag {
class AssignAndSyncWriteKDX;
class AssignAndSyncWriteKVB;

namespace Rpc {
class IDMapper;
class Server;
class Subscriber;
class UserLogger;
class WebClient;

void RegisterServiceHandlerKDX(Q2Q::ServiceRegistration& registration, const boost::shared_ptr<Q2Q::RpcClient>& rpc,
                               const boost::shared_ptr<Server>& server, const boost::shared_ptr<IDMapper>& mapper,
                               const boost::shared_ptr<Subscriber>& subscriber,
                               const boost::shared_ptr<AssignAndSyncWriteKDX>& writer,
                               const boost::shared_ptr<UserLogger>& logger);
void RegisterServiceHandlerKVB(Q2Q::ServiceRegistration& registration, const boost::shared_ptr<Q2Q::RpcClient>& rpc,
                               const boost::shared_ptr<WebClient>& client, const boost::shared_ptr<IDMapper>& mapper,
                               const boost::shared_ptr<AssignAndSyncWriteKVB>& writer,
                               const boost::shared_ptr<UserLogger>& logger);
}  // namespace Rpc

// The subscription implementation keeps the communication count of the one
// it replaces.
void InstallTagSubscriberKDX();
// Without client the null implementation is installed.
void InstallTagSubscriberKVB(const boost::shared_ptr<Rpc::WebClient>& client);

}  // namespace Tag
