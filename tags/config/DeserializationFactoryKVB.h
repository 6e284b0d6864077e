#pragma once
// The web-visualisation process's deserialization factory: like the
// runtime's, but the driver settings are read through the emulation
// wrapper, so every communication of the project is served by the runtime
// process over the given IO object.

#include "platform/comm/CommEmulQ2Q/Rpc/IOAbs.h"
#include "project/load/Factory.h"

#include <boost/shared_ptr.hpp>

namespace KPN {
namespace DeSer {

class DeserializationFactoryKVB : public DeserializationFactory {
 public:
  explicit DeserializationFactoryKVB(const boost::shared_ptr<CommEmulQ2Q::Rpc::IOAbs>& io) : m_io(io) {}
  boost::shared_ptr<Tag::PlexbuildAbs> CreatePlexbuild() override;

 private:
  boost::shared_ptr<CommEmulQ2Q::Rpc::IOAbs> m_io;
};

}  // namespace DeSer
}  // namespace KPN
