#include "rpc/commemul/CallbackServiceHandler.h"

#include "rpc/MarshallReader.h"
#include "rpc/commemul/Protocol.h"

namespace CommEmulQ2Q {
namespace Rpc {
namespace detail {

bool CallbackServiceHandler::Handle(int, Q2Q::Token, boost::asio::const_buffer payload) {
  Q2Q::detail::MarshallReader reader(payload);
  uint8_t type = 0, second = 0;
  reader.Read8(type);
  reader.Read8(second);
  if (type != TypeCallback) return false;
  uint8_t comm = 0, value = 0;
  uint16_t id = 0;
  reader.Read8(comm);
  reader.Read16(id);
  reader.Read8(value);
  m_callbacks->Call(id, value != 0);
  return true;
}

}  // namespace detail
}  // namespace Rpc
}  // namespace CommEmulQ2Q
