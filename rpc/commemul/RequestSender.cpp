#include "rpc/commemul/RequestSender.h"

#include "rpc/commemul/Protocol.h"

#include <boost/make_shared.hpp>

namespace CommEmulQ2Q {
namespace Rpc {
namespace detail {

boost::shared_ptr<kq::Core::Command::Completion> RequestSender::Register(uint16_t& id) {
  boost::shared_ptr<kq::Core::Command::Completion> state = boost::make_shared<kq::Core::Command::Completion>();
  id = m_callbacks->Register(Callback{state});
  return state;
}

bool RequestSender::Wait(const boost::shared_ptr<kq::Core::Command::Completion>& state) {
  bool value = false;
  return state->WaitFor(m_callbackTimeoutMs, value) && value;
}

bool RequestSender::Send(std::size_t payloadSize, const Q2Q::RpcClient::PayloadWriter& writePayload) {
  uint8_t reply = 0;
  Q2Q::detail::ByteResponseWaiter waiter(reply);
  return m_client->Call(ServiceId, payloadSize, writePayload, waiter) == Q2Q::CallOk && reply != 0;
}

}  // namespace detail
}  // namespace Rpc
}  // namespace CommEmulQ2Q
