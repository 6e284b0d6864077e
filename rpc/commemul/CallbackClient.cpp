#include "rpc/commemul/CallbackClient.h"

#include "rpc/commemul/Protocol.h"

namespace CommEmulQ2Q {
namespace Rpc {

int CallbackClient::Send(int connection, uint8_t comm, uint16_t id, bool value) {
  return m_client->SendTo(connection, ServiceId, Q2Q::detail::NotificationToken, 6,
                          [=](Q2Q::detail::MarshallWriter& w) {
                            w.Write8(TypeCallback);
                            w.Write8(0);
                            w.Write8(comm);
                            w.Write16(id);
                            w.Write8(value ? 1 : 0);
                          });
}

}  // namespace Rpc
}  // namespace CommEmulQ2Q
