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

Tag::Q2QServiceStarter::Q2QServiceStarter() : container_(boost::make_shared<TagDefContainer>()) {}

boost::shared_ptr<Tag::PlexbuildAbs> DeserializationFactory::CreatePlexbuild()
{
    return boost::make_shared<Tag::PlexbuildKQLWrapper>();
}

boost::shared_ptr<Tag::CommunicationsStarterAbs> DeserializationFactory::CreateCommunicationsStarter(
    const Tag::RegistrationContext& context, Tag::TagSets& sets)
{
    if (makeStarter_)
        return makeStarter_(context, sets);
    return boost::make_shared<CommunicationsStarterNull>();
}

}  // namespace DeSer
}  // namespace KPN
