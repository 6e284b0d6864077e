#pragma once
// Each mode's maker of its control/status service, of the system value
// factory the project load uses and of the observers that let system values
// drive the device; made anew for every request of the application's
// factory. The runtime process and the serving runtime drive the PLC
// handshake; a web process's status operations do nothing.
#include "tags/module/ControlStatusOfService.h"

#include "rpc/TransportAbs.h"

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <memory>

class ProjectAbs;

namespace Tag {

class Services;

namespace CS {
class HandshakeServicesAbs;
}

namespace SystemValue {
class Factory;
struct Sources;
namespace Observer {
class Factory;
}
}  // namespace SystemValue

class ServiceFactory {
 public:
  virtual ~ServiceFactory() = default;
  virtual boost::shared_ptr<ControlStatusOfService> CreateControlStatusService() = 0;
  // The system values of the project are wired to the environment and to
  // the tag services this factory was given (AttachServices).
  virtual boost::shared_ptr<SystemValue::Factory> CreateSystemValueFactory(ProjectAbs* environment) = 0;
  virtual boost::shared_ptr<SystemValue::Observer::Factory> CreateSystemValueObserverFactory();

  // The process's tag services, whose control/status service and
  // connection states the system values report; none: no status bits and
  // no connection states.
  void AttachServices(const boost::shared_ptr<Services>& services) { m_services = services; }
  boost::shared_ptr<Services> GetAttachedServices() const { return m_services.lock(); }

 protected:
  // What every mode's system value factory is made from.
  SystemValue::Sources MakeSources(ProjectAbs* environment);

 private:
  boost::weak_ptr<Services> m_services;
};

// handshake: what the PLC's requests start in the rest of the runtime, kept
// by every control/status service made; none: the null services.
class ServiceFactoryKDX : public ServiceFactory {
 public:
  explicit ServiceFactoryKDX(const std::shared_ptr<CS::HandshakeServicesAbs>& handshake = {})
      : m_handshake(handshake) {}
  boost::shared_ptr<ControlStatusOfService> CreateControlStatusService() override;
  boost::shared_ptr<SystemValue::Factory> CreateSystemValueFactory(ProjectAbs* environment) override;

 protected:
  std::shared_ptr<CS::HandshakeServicesAbs> m_handshake;
};

// The serving runtime also counts the web processes on its transport.
class ServiceFactoryKDXDaemon : public ServiceFactoryKDX {
 public:
  explicit ServiceFactoryKDXDaemon(const boost::shared_ptr<Q2Q::BAsio::detail::IOAbs>& io = {},
                                   const std::shared_ptr<CS::HandshakeServicesAbs>& handshake = {})
      : ServiceFactoryKDX(handshake), m_io(io) {}
  boost::shared_ptr<SystemValue::Factory> CreateSystemValueFactory(ProjectAbs* environment) override;

 private:
  boost::shared_ptr<Q2Q::BAsio::detail::IOAbs> m_io;
};

// A web process's handshake follows only the touch lock.
class ServiceFactoryKVB : public ServiceFactory {
 public:
  explicit ServiceFactoryKVB(const std::shared_ptr<CS::HandshakeServicesAbs>& handshake = {})
      : m_handshake(handshake) {}
  boost::shared_ptr<ControlStatusOfService> CreateControlStatusService() override;
  boost::shared_ptr<SystemValue::Factory> CreateSystemValueFactory(ProjectAbs* environment) override;

 private:
  std::shared_ptr<CS::HandshakeServicesAbs> m_handshake;
};

}  // namespace Tag
