// The operations of a communication as an emulated communication performs
// them: the web process forwards them to its runtime, and the runtime
// serves them on its real communications.
#pragma once

#include "platform/comm/kq/Core/Command/Abs.h"
#include "platform/comm/kq/Core/DataList.h"

#include <boost/function.hpp>

namespace CommEmulQ2Q {
namespace Rpc {

class IOAbs {
 public:
  virtual ~IOAbs() = default;
  virtual bool ReadSync(unsigned comm, const kq::Core::DataList& data) = 0;
  virtual bool WriteSync(unsigned comm, const kq::Core::DataList& data) = 0;
  virtual bool ReadAsync(unsigned comm, const kq::Core::DataList& data, boost::function<void(bool)> done) = 0;
  virtual bool WriteAsync(unsigned comm, const kq::Core::DataList& data, boost::function<void(bool)> done) = 0;
  virtual bool Execute(unsigned comm, const kq::Core::Command::Abs& command) = 0;
};

}  // namespace Rpc
}  // namespace CommEmulQ2Q
