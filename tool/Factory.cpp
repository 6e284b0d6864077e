#include "tool/Factory.h"

#include "app/config/ConfigDefaultValues.h"
#include "project/load/Factory.h"
#include "render/Window.h"
#include "script/EventManagerNull.h"

#include <boost/make_shared.hpp>

namespace TagProbe {
namespace detail {

class CommunicationsStarterNull : public KPN::DeSer::Tag::CommunicationsStarterAbs {
 public:
  void Start() override {}
};

// The runtime's deserialization factory whose communications starter does
// nothing: the communications run in the communication manager as soon as
// they are created, and only the test runner reads tag values.
class DeserializationFactory : public KPN::DeSer::DeserializationFactory {
 public:
  boost::shared_ptr<KPN::DeSer::Tag::CommunicationsStarterAbs> CreateCommunicationsStarter(
      const KPN::DeSer::Tag::RegistrationContext&, KPN::DeSer::Tag::TagSets&) override {
    return boost::make_shared<CommunicationsStarterNull>();
  }
};

}  // namespace detail

boost::shared_ptr<KPN::DeSer::Factory> Factory::CreateDeserializationFactory() {
  return boost::make_shared<detail::DeserializationFactory>();
}

boost::shared_ptr<ConfigAbs> Factory::CreateConfiguration(ProjectAbs& project, const std::string&) {
  return boost::make_shared<ConfigDefaultValues>(project);
}

boost::shared_ptr<EventManagerAbs> Factory::CreateEventManager(ProjectAbs&) {
  return boost::make_shared<EventManagerNull>();
}

}  // namespace TagProbe
