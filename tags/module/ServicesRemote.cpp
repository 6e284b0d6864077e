#include "tags/module/ServicesRemote.h"

#include "tags/comm/AssignAndSyncWriteKDX.h"
#include "tags/comm/AssignAndSyncWriteKVB.h"
#include "tags/comm/CommunicationAccess.h"
#include "tags/module/Installation.h"
#include "tags/rpc/IDMapper.h"
#include "tags/rpc/Publishing.h"
#include "tags/rpc/Server.h"
#include "tags/rpc/Subscriber.h"
#include "tags/rpc/UpdateTagsRequester.h"
#include "tags/rpc/UserLogger.h"
#include "tags/rpc/ValueChangeObserver.h"
#include "tags/rpc/WebClient.h"

#include <boost/make_shared.hpp>

namespace Tag {

namespace {

boost::shared_ptr<Rpc::UserLogger> OrNew(const boost::shared_ptr<Rpc::UserLogger>& logger)
{
    return logger ? logger : boost::make_shared<Rpc::UserLogger>();
}

}  // namespace

ServicesRemote::ServicesRemote(const boost::shared_ptr<ControlStatusAbs>& controlStatus,
                               const boost::function<void()>& shutdownCallbacks)
    : ServicesBase(controlStatus, shutdownCallbacks),
      observer_(boost::make_shared<Rpc::ValueChangeObserver>()),
      mapper_(boost::make_shared<Rpc::IDMapper>())
{
}

ServicesRemote::~ServicesRemote()
{
    Teardown();
    mapper_.reset();
    observer_.reset();
    requester_.reset();
}

ServicesKDXDaemon::ServicesKDXDaemon(const boost::shared_ptr<ControlStatusAbs>& controlStatus,
                                     const boost::shared_ptr<Q2Q::RpcClient>& rpc,
                                     const boost::function<void()>& shutdownCallbacks,
                                     const boost::shared_ptr<Rpc::UserLogger>& userLogger)
    : ServicesRemote(controlStatus, shutdownCallbacks), registration_(new Q2Q::ServiceRegistration)
{
    const auto subscriber = boost::make_shared<Rpc::Subscriber>(mapper_);
    server_ = boost::make_shared<Rpc::Server>(rpc, mapper_);
    InstallTagSubscriberKDX();
    const auto writer = CreateAssignAndSyncWriteKDX();
    Rpc::RegisterServiceHandlerKDX(*registration_, rpc, server_, mapper_, subscriber, writer, OrNew(userLogger));
    requester_ = boost::make_shared<Rpc::UpdateTagsRequesterLocal>(server_);
}

ServicesKDXDaemon::~ServicesKDXDaemon()
{
    // The handler goes before the endpoint it uses.
    registration_.reset();
    server_.reset();
    Teardown();
}

void ServicesKDXDaemon::SetUpPublishing(const std::vector<Value*>& values)
{
    Rpc::SetUpPublishingDaemon(values, server_, observer_);
}

ServicesKVB::ServicesKVB(const boost::shared_ptr<ControlStatusAbs>& controlStatus,
                         const boost::shared_ptr<Q2Q::RpcClient>& rpc, const boost::function<void()>& shutdownCallbacks,
                         const boost::shared_ptr<Rpc::UserLogger>& userLogger)
    : ServicesRemote(controlStatus, shutdownCallbacks), registration_(new Q2Q::ServiceRegistration)
{
    client_ = boost::make_shared<Rpc::WebClient>(rpc, mapper_);
    InstallTagSubscriberKVB(client_);
    const auto logger = OrNew(userLogger);
    const auto writer = CreateAssignAndSyncWriteKVB(client_);
    Rpc::RegisterServiceHandlerKVB(*registration_, rpc, client_, mapper_, writer, logger);
    requester_ = boost::make_shared<Rpc::UpdateTagsRequester>(client_);
    CommunicationAccess::Instance().SetRemoteWrite(boost::make_shared<Rpc::WebClientWrite>(client_, observer_));
}

ServicesKVB::~ServicesKVB()
{
    Rpc::TearDownPublishingKVB();
    CommunicationAccess::Instance().SetRemoteWrite(nullptr);
    registration_.reset();
    client_.reset();
    Teardown();
}

void ServicesKVB::SetUpPublishing(const std::vector<Value*>& values)
{
    Rpc::SetUpPublishingKVB(values, client_, observer_);
}

}  // namespace Tag
