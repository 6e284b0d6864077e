#pragma once
// The web-visualisation process's access to the driver settings: answers
// like the runtime's wrapper, but every communication's creator makes the
// emulation driver's property bag, so the communications of this process
// travel over the RPC link to the runtime.

#include "platform/comm/CommEmulQ2Q/Rpc/IOAbs.h"
#include "project/tags/PlexbuildAbs.h"

#include <boost/shared_ptr.hpp>

namespace KPN {
namespace DeSer {
namespace Tag {

class PlexbuildCommEmulQ2Q : public PlexbuildAbs {
 public:
  explicit PlexbuildCommEmulQ2Q(const boost::shared_ptr<CommEmulQ2Q::Rpc::IOAbs>& io);

  void Open(const std::string& path) override;
  // The creators made here refer to this object's IO: this object must
  // outlive their use.
  boost::shared_ptr<KQL::CreatorAbs> GetCreator(unsigned index) override;
  const KQL::DateTimeCreatorRow& GetDateTimeCreator(unsigned index) override;
  const KQL::ConfigFile::CommParameters& GetParameters(unsigned index) override;
  unsigned GetCommTypeID(unsigned index) override;

  const boost::shared_ptr<CommEmulQ2Q::Rpc::IOAbs>& GetIo() const { return m_io; }

 private:
  KQL::Plexbuild m_plexbuild;
  boost::shared_ptr<CommEmulQ2Q::Rpc::IOAbs> m_io;
};

}  // namespace Tag
}  // namespace DeSer
}  // namespace KPN
