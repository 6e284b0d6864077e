#pragma once
// The tag services of the processes that share tags over the runtime-to-
// runtime RPC: the serving runtime (daemon modes) and a web process.
#include "rpc/ServiceRegistration.h"
#include "tags/module/Services.h"

#include <boost/shared_ptr.hpp>

#include <memory>
#include <vector>

class Value;

namespace Q2Q {
class RpcClient;
}

namespace Tag {

namespace Rpc {
class IDMapper;
class Server;
class UpdateTagsRequesterAbs;
class UserLogger;
class ValueChangeObserver;
class WebClient;
}  // namespace Rpc

class ServicesRemote : public ServicesBase {
 public:
  const boost::shared_ptr<Rpc::ValueChangeObserver>& GetValueChangeObserver() const { return m_observer; }
  const boost::shared_ptr<Rpc::IDMapper>& GetIDMapper() const { return m_mapper; }
  const boost::shared_ptr<Rpc::UpdateTagsRequesterAbs>& GetUpdateTagsRequester() const { return m_requester; }

  // Called once the project's tags are in the store: the shared ones
  // start to be published (and, in a web process, are read first).
  virtual void SetUpPublishing(const std::vector<Value*>& values) = 0;

 protected:
  ServicesRemote(const boost::shared_ptr<ControlStatusAbs>& controlStatus,
                 const boost::function<void()>& shutdownCallbacks);
  ~ServicesRemote() override;

  boost::shared_ptr<Rpc::UpdateTagsRequesterAbs> m_requester;
  boost::shared_ptr<Rpc::ValueChangeObserver> m_observer;
  boost::shared_ptr<Rpc::IDMapper> m_mapper;
};

// KDXDaemon and KDXPlusPlus: owns the PLCs and serves the web processes.
class ServicesKDXDaemon : public ServicesRemote {
 public:
  ServicesKDXDaemon(const boost::shared_ptr<ControlStatusAbs>& controlStatus,
                    const boost::shared_ptr<Q2Q::RpcClient>& rpc,
                    const boost::function<void()>& shutdownCallbacks = boost::function<void()>(),
                    const boost::shared_ptr<Rpc::UserLogger>& userLogger = boost::shared_ptr<Rpc::UserLogger>());
  ~ServicesKDXDaemon() override;

  void SetUpPublishing(const std::vector<Value*>& values) override;
  const boost::shared_ptr<Rpc::Server>& GetServer() const { return m_server; }

 private:
  boost::shared_ptr<Rpc::Server> m_server;
  std::unique_ptr<Q2Q::ServiceRegistration> m_registration;
};

// KVB: a web process that reaches the serving runtime's tags over RPC.
class ServicesKVB : public ServicesRemote {
 public:
  ServicesKVB(const boost::shared_ptr<ControlStatusAbs>& controlStatus, const boost::shared_ptr<Q2Q::RpcClient>& rpc,
              const boost::function<void()>& shutdownCallbacks = boost::function<void()>(),
              const boost::shared_ptr<Rpc::UserLogger>& userLogger = boost::shared_ptr<Rpc::UserLogger>());
  ~ServicesKVB() override;

  void SetUpPublishing(const std::vector<Value*>& values) override;
  const boost::shared_ptr<Rpc::WebClient>& GetClient() const { return m_client; }

 private:
  boost::shared_ptr<Rpc::WebClient> m_client;
  std::unique_ptr<Q2Q::ServiceRegistration> m_registration;
};

}  // namespace Tag
