#pragma once
// What the web process's tag services ask of its tag RPC client (the link
// to the runtime process): subscription changes and entered values. The
// tag RPC client implements it.

#include "platform/comm/kq/Core/DataList.h"

#include <cstdint>
#include <string>

namespace DataModel {
class DataAbs;
}

namespace Tag {
namespace Rpc {

class ClientAbs {
 public:
  virtual ~ClientAbs() = default;
  // Empty list: true, no request. Otherwise the data objects' tag ids go to
  // the runtime process; the answer byte comes back.
  virtual bool Subscribe(const kq::Core::DataList& data) = 0;
  virtual bool Unsubscribe(const kq::Core::DataList& data) = 0;
  // Sends the plain text for the tag of the data object; the answer comes
  // back later as a message of its own. Non-zero when the request went out.
  virtual std::uint8_t AssignAndSyncWrite(DataModel::DataAbs* data, const std::string& text) = 0;
  // How long a caller waits for an answer, in milliseconds.
  virtual std::uint32_t GetResponseTimeout() const = 0;
};

}  // namespace Rpc
}  // namespace Tag
