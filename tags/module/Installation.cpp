#include "tags/module/Installation.h"

#include "rpc/ServiceRegistration.h"
#include "tags/rpc/Server.h"
#include "tags/rpc/ServiceHandlerKDX.h"
#include "tags/rpc/ServiceHandlerKVB.h"
#include "tags/rpc/WebClient.h"
#include "tags/store/TagSubscriber.h"
#include "tags/store/TagSubscriberKDX.h"
#include "tags/store/TagSubscriberKVB.h"

#include <boost/make_shared.hpp>

namespace Tag {

namespace Rpc {

void RegisterServiceHandlerKDX(Q2Q::ServiceRegistration& registration, const boost::shared_ptr<Q2Q::RpcClient>& rpc,
                               const boost::shared_ptr<Server>& server, const boost::shared_ptr<IDMapper>& mapper,
                               const boost::shared_ptr<Subscriber>& subscriber,
                               const boost::shared_ptr<AssignAndSyncWriteKDX>& writer,
                               const boost::shared_ptr<UserLogger>& logger) {
  registration.Bind(rpc, TagServiceId,
                    boost::make_shared<ServiceHandlerKDX>(server, mapper, subscriber, writer, logger));
}

void RegisterServiceHandlerKVB(Q2Q::ServiceRegistration& registration, const boost::shared_ptr<Q2Q::RpcClient>& rpc,
                               const boost::shared_ptr<WebClient>& client, const boost::shared_ptr<IDMapper>& mapper,
                               const boost::shared_ptr<AssignAndSyncWriteKVB>& writer,
                               const boost::shared_ptr<UserLogger>& logger) {
  registration.Bind(rpc, TagServiceId, boost::make_shared<ServiceHandlerKVB>(client, mapper, writer, logger));
}

}  // namespace Rpc

void InstallTagSubscriberKDX() {
  TagSubscriber::Instance().Install(std::unique_ptr<TagSubscriberAbs>(new TagSubscriberKDX));
}

void InstallTagSubscriberKVB(const boost::shared_ptr<Rpc::WebClient>& client) {
  if (client)
    TagSubscriber::Instance().Install(std::unique_ptr<TagSubscriberAbs>(new TagSubscriberKVB(client)));
  else
    TagSubscriber::Instance().Install(std::unique_ptr<TagSubscriberAbs>(new TagSubscriberNull));
}

}  // namespace Tag
