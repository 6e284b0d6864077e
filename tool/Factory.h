// The tool's module factory: the panel runtime's factory with three
// products replaced. The tool reads tag values only in its test runs, so
// the communications get no start-up synchronisation; it works from the
// built-in settings and runs no events.
#pragma once

#include "app/factory/Factory.h"

namespace TagProbe {

class Factory : public ::Factory::KDX {
 public:
  boost::shared_ptr<KPN::DeSer::Factory> CreateDeserializationFactory() override;
  boost::shared_ptr<ConfigAbs> CreateConfiguration(ProjectAbs& project, const std::string& text) override;
  boost::shared_ptr<EventManagerAbs> CreateEventManager(ProjectAbs& project) override;
};

}  // namespace TagProbe
