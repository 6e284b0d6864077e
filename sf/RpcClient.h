// The web process's side of the remote special functions: a call is sent to
// the runtime process that serves it (service 3), run there by the
// runtime's own table, and answered with the result and the system
// messages the run raised, which are raised again here.
#pragma once

#include "render/SpecialFunctionParam.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace Q2Q {
class RpcClient;
}

namespace SF {

class RpcClient {
 public:
  explicit RpcClient(const boost::shared_ptr<Q2Q::RpcClient>& client) : m_client(client) {}

  // False, raising nothing, when the runtime cannot be reached or does not
  // answer in time; otherwise the runtime table's answer.
  bool Execute(std::uint16_t id, const Param& first, const Param& second, ButtonBase* button, std::int16_t value,
               Caller caller);

 private:
  boost::shared_ptr<Q2Q::RpcClient> m_client;
};

// The request's payload: id, both parameters in their wire form, the
// button's value in the sending process, the value and the caller. False
// when a parameter's text is too long for its length field.
bool WriteRequest(std::uint16_t id, const Param& first, const Param& second, std::uint32_t button, std::int16_t value,
                  Caller caller, std::vector<unsigned char>& out);

}  // namespace SF
