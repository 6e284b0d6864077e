#include "tags/config/DeserializationFactoryKVB.h"

#include "tags/config/PlexbuildCommEmulQ2Q.h"

#include <boost/make_shared.hpp>

namespace KPN {
namespace DeSer {

boost::shared_ptr<Tag::PlexbuildAbs> DeserializationFactoryKVB::CreatePlexbuild() {
  return boost::make_shared<Tag::PlexbuildCommEmulQ2Q>(m_io);
}

}  // namespace DeSer
}  // namespace KPN
