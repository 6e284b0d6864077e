#include "tags/config/PlexbuildCommEmulQ2Q.h"

#include "tags/config/CreatorWrapper.h"

#include <boost/make_shared.hpp>

namespace KPN {
namespace DeSer {
namespace Tag {

PlexbuildCommEmulQ2Q::PlexbuildCommEmulQ2Q(const boost::shared_ptr<CommEmulQ2Q::Rpc::IOAbs>& io) : io_(io) {}

void PlexbuildCommEmulQ2Q::Open(const std::string& path) { plexbuild_.Open(path); }

boost::shared_ptr<KQL::CreatorAbs> PlexbuildCommEmulQ2Q::GetCreator(unsigned index)
{
    return boost::make_shared<CreatorWrapper>(plexbuild_.GetCreator(index), io_);
}

const KQL::DateTimeCreatorRow& PlexbuildCommEmulQ2Q::GetDateTimeCreator(unsigned index)
{
    return plexbuild_.GetDateTimeCreator(index);
}

const KQL::ConfigFile::CommParameters& PlexbuildCommEmulQ2Q::GetParameters(unsigned index)
{
    return plexbuild_.GetParameters(index);
}

unsigned PlexbuildCommEmulQ2Q::GetCommTypeID(unsigned index) { return plexbuild_.GetCommTypeID(index); }

}  // namespace Tag
}  // namespace DeSer
}  // namespace KPN
