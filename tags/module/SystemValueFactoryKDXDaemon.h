#pragma once
// The serving runtime's system value factory: as the runtime process's, and
// the web user count (0x8C) follows the number of web visualisation
// processes connected to the transport.

#include "tags/sysvalue/Factory.h"

#include "rpc/TransportAbs.h"

#include <boost/shared_ptr.hpp>

namespace Tag {
namespace SystemValue {

class FactoryKDXDaemon : public Factory {
 public:
  // io: the transport whose connections are counted; null counts nothing.
  FactoryKDXDaemon(Sources sources, const boost::shared_ptr<Q2Q::BAsio::detail::IOAbs>& io);

 protected:
  void InitWebProcessValue(Value& value) override;
  void PostCreation_WebUserCount(Value& value) const override;

 private:
  boost::shared_ptr<Q2Q::BAsio::detail::IOAbs> m_io;
};

}  // namespace SystemValue
}  // namespace Tag
