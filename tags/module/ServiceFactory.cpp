#include "tags/module/ServiceFactory.h"

#include "project/ProjectAbs.h"
#include "device/Hwapi.h"
#include "device/RemoteControl.h"
#include "platform/comm/DataModel/Data.h"
#include "project/values/ConnectionStatus.h"
#include "project/values/Value.h"
#include "tags/cs/ServiceKDX.h"
#include "tags/module/Services.h"
#include "tags/module/SystemValueFactoryKDXDaemon.h"
#include "tags/sysvalue/Factory.h"
#include "tags/sysvalue/TextSource.h"
#include "tags/sysvalue/observer/Factory.h"

#include <boost/make_shared.hpp>

namespace Tag {

namespace {

typedef std::unique_ptr<UpdateObserver> (SystemValue::Observer::Factory::*MakeObserver)(Value&);

// Attaches the observer the factory makes for a value to the value's datum,
// which owns it from then on.
std::function<void(Value&)> Attach(const boost::shared_ptr<SystemValue::Observer::Factory>& observers,
                                   MakeObserver make) {
  return [observers, make](Value& value) {
    if (DataModel::DataAbs* data = value.GetData())
      data->AddObserver(std::unique_ptr<DataModel::ObserverAbs>(((*observers).*make)(value).release()));
  };
}

}  // namespace

boost::shared_ptr<SystemValue::Observer::Factory> ServiceFactory::CreateSystemValueObserverFactory() {
  return boost::make_shared<SystemValue::Observer::Factory>();
}

SystemValue::Sources ServiceFactory::MakeSources(ProjectAbs* environment) {
  SystemValue::Sources sources;
  sources.project = environment;
  if (const boost::shared_ptr<Services> services = m_services.lock()) {
    sources.controlStatus = ControlStatusServiceOf(services.get());
    if (const boost::shared_ptr<ConnectionStatus> connections = services->GetConnectionStatus())
      for (std::size_t n = 0; n < connections->Size(); ++n)
        if (NumericValue<bool>* state = connections->GetValue(n))
          sources.connectionStates.push_back(dynamic_cast<DataModel::Data<bool>*>(state->GetData()));
  }
  sources.readRemoteControlFlag = [](unsigned index, std::uint8_t& out) {
    bool on = false;
    if (HWAPI_RemoteGetState(index, &on) != HWAPI_Success) return false;
    out = on ? 1 : 0;
    return true;
  };
  sources.readBoardRegisterPart = [](unsigned index, std::uint8_t& out) {
    return HWAPI_BoardGetStatus(index, &out) == HWAPI_Success;
  };
  SystemValue::TextEnvironment texts = SystemValue::MakeDeviceTextEnvironment();
  if (environment) texts.nameStem = [environment] { return environment->GetProjectBaseName(); };
  sources.texts = [texts](std::uint8_t id, std::string& text) { return SystemValue::ComputeText(id, texts, text); };
  const boost::shared_ptr<SystemValue::Observer::Factory> observers = CreateSystemValueObserverFactory();
  sources.addEnableObserver = Attach(observers, &SystemValue::Observer::Factory::CreateEnableObserver);
  sources.addInputEnableObserver = Attach(observers, &SystemValue::Observer::Factory::CreateInputEnableObserver);
  return sources;
}

boost::shared_ptr<ControlStatusOfService> ServiceFactoryKDX::CreateControlStatusService() {
  return boost::make_shared<ControlStatusOfService>(boost::make_shared<CS::ServiceKDX>(m_handshake));
}

boost::shared_ptr<SystemValue::Factory> ServiceFactoryKDX::CreateSystemValueFactory(ProjectAbs* environment) {
  return boost::make_shared<SystemValue::FactoryKDX>(MakeSources(environment));
}

boost::shared_ptr<SystemValue::Factory> ServiceFactoryKDXDaemon::CreateSystemValueFactory(ProjectAbs* environment) {
  return boost::make_shared<SystemValue::FactoryKDXDaemon>(MakeSources(environment), m_io);
}

boost::shared_ptr<ControlStatusOfService> ServiceFactoryKVB::CreateControlStatusService() {
  return boost::make_shared<ControlStatusOfService>(boost::make_shared<CS::ServiceKVB>(m_handshake));
}

boost::shared_ptr<SystemValue::Factory> ServiceFactoryKVB::CreateSystemValueFactory(ProjectAbs* environment) {
  return boost::make_shared<SystemValue::FactoryKVB>(MakeSources(environment));
}

}  // namespace Tag
