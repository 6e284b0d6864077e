#include "tags/config/PlexbuildCommEmulQ2Q.h"

#include "tags/config/CreatorWrapper.h"

#include <boost/make_shared.hpp>

namespace KPN {
namespace DeSer {
namespace Tag {

PlexbuildCommEmulQ2Q::PlexbuildCommEmulQ2Q(const boost::shared_ptr<CommEmulQ2Q::Rpc::IOAbs>& io) : m_io(io) {}

void PlexbuildCommEmulQ2Q::Open(const std::string& path) { m_plexbuild.Open(path); }

boost::shared_ptr<KQL::CreatorAbs> PlexbuildCommEmulQ2Q::GetCreator(unsigned index) {
  return boost::make_shared<CreatorWrapper>(m_plexbuild.GetCreator(index), m_io);
}

const KQL::DateTimeCreatorRow& PlexbuildCommEmulQ2Q::GetDateTimeCreator(unsigned index) {
  return m_plexbuild.GetDateTimeCreator(index);
}

const KQL::ConfigFile::CommParameters& PlexbuildCommEmulQ2Q::GetParameters(unsigned index) {
  return m_plexbuild.GetParameters(index);
}

unsigned PlexbuildCommEmulQ2Q::GetCommTypeID(unsigned index) { return m_plexbuild.GetCommTypeID(index); }

}  // namespace Tag
}  // namespace DeSer
}  // namespace KPN
