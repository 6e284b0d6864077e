// The runtime's real communications, reached through the communication
// manager's proxies by communication index.
#pragma once

#include "platform/comm/CommEmulQ2Q/Rpc/IOAbs.h"

namespace CommEmulQ2Q {
namespace Rpc {
namespace detail {

class IO : public IOAbs {
 public:
  bool ReadSync(unsigned comm, const kq::Core::DataList& data) override;
  bool WriteSync(unsigned comm, const kq::Core::DataList& data) override;
  bool ReadAsync(unsigned comm, const kq::Core::DataList& data, boost::function<void(bool)> done) override;
  bool WriteAsync(unsigned comm, const kq::Core::DataList& data, boost::function<void(bool)> done) override;
  bool Execute(unsigned comm, const kq::Core::Command::Abs& command) override;
};

}  // namespace detail
}  // namespace Rpc
}  // namespace CommEmulQ2Q
