/*
 * Makes the load's driver library wrapper and its communications starter, using the given maker
 * for the latter if there is one.
 */
#include "project/load/Factory.h"

#include "project/tags/TagDefContainer.h"

#include <boost/make_shared.hpp>

namespace KPN {
namespace DeSer {

namespace {
class CommunicationsStarterNull : public Tag::CommunicationsStarterAbs {
 public:
  void Start() override {}
};
}  // namespace

// Made at construction, so GetContainer yields a container from the start.
Tag::Q2QServiceStarter::Q2QServiceStarter() : m_container(boost::make_shared<TagDefContainer>()) {}

boost::shared_ptr<Tag::PlexbuildAbs> DeserializationFactory::CreatePlexbuild() {
  return boost::make_shared<Tag::PlexbuildKQLWrapper>();
}

boost::shared_ptr<Tag::CommunicationsStarterAbs> DeserializationFactory::CreateCommunicationsStarter(
    const Tag::RegistrationContext& context, Tag::TagSets& sets) {
  if (m_makeStarter) return m_makeStarter(context, sets);
  // Reached with the constructor's default null maker; the caller can still call Start
  // unconditionally.
  return boost::make_shared<CommunicationsStarterNull>();
}

}  // namespace DeSer
}  // namespace KPN
