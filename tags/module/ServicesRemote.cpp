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

boost::shared_ptr<Rpc::UserLogger> OrNew(const boost::shared_ptr<Rpc::UserLogger>& logger) {
  return logger ? logger : boost::make_shared<Rpc::UserLogger>();
}

}  // namespace

ServicesRemote::ServicesRemote(const boost::shared_ptr<ControlStatusAbs>& controlStatus,
                               const boost::function<void()>& shutdownCallbacks)
    : ServicesBase(controlStatus, shutdownCallbacks),
      m_observer(boost::make_shared<Rpc::ValueChangeObserver>()),
      m_mapper(boost::make_shared<Rpc::IDMapper>()) {}

ServicesRemote::~ServicesRemote() {
  Teardown();
  m_mapper.reset();
  m_observer.reset();
  m_requester.reset();
}

ServicesKDXDaemon::ServicesKDXDaemon(const boost::shared_ptr<ControlStatusAbs>& controlStatus,
                                     const boost::shared_ptr<Q2Q::RpcClient>& rpc,
                                     const boost::function<void()>& shutdownCallbacks,
                                     const boost::shared_ptr<Rpc::UserLogger>& userLogger)
    : ServicesRemote(controlStatus, shutdownCallbacks), m_registration(new Q2Q::ServiceRegistration) {
  const auto subscriber = boost::make_shared<Rpc::Subscriber>(m_mapper);
  m_server = boost::make_shared<Rpc::Server>(rpc, m_mapper);
  InstallTagSubscriberKDX();
  const auto writer = CreateAssignAndSyncWriteKDX();
  Rpc::RegisterServiceHandlerKDX(*m_registration, rpc, m_server, m_mapper, subscriber, writer, OrNew(userLogger));
  m_requester = boost::make_shared<Rpc::UpdateTagsRequesterLocal>(m_server);
}

ServicesKDXDaemon::~ServicesKDXDaemon() {
  // The handler goes before the endpoint it uses.
  m_registration.reset();
  m_server.reset();
  Teardown();
}

void ServicesKDXDaemon::SetUpPublishing(const std::vector<Value*>& values) {
  Rpc::SetUpPublishingDaemon(values, m_server, m_observer);
}

ServicesKVB::ServicesKVB(const boost::shared_ptr<ControlStatusAbs>& controlStatus,
                         const boost::shared_ptr<Q2Q::RpcClient>& rpc, const boost::function<void()>& shutdownCallbacks,
                         const boost::shared_ptr<Rpc::UserLogger>& userLogger)
    : ServicesRemote(controlStatus, shutdownCallbacks), m_registration(new Q2Q::ServiceRegistration) {
  m_client = boost::make_shared<Rpc::WebClient>(rpc, m_mapper);
  InstallTagSubscriberKVB(m_client);
  const auto logger = OrNew(userLogger);
  const auto writer = CreateAssignAndSyncWriteKVB(m_client);
  Rpc::RegisterServiceHandlerKVB(*m_registration, rpc, m_client, m_mapper, writer, logger);
  m_requester = boost::make_shared<Rpc::UpdateTagsRequester>(m_client);
  CommunicationAccess::Instance().SetRemoteWrite(boost::make_shared<Rpc::WebClientWrite>(m_client, m_observer));
}

ServicesKVB::~ServicesKVB() {
  Rpc::TearDownPublishingKVB();
  CommunicationAccess::Instance().SetRemoteWrite(nullptr);
  m_registration.reset();
  m_client.reset();
  Teardown();
}

void ServicesKVB::SetUpPublishing(const std::vector<Value*>& values) {
  Rpc::SetUpPublishingKVB(values, m_client, m_observer);
}

}  // namespace Tag
