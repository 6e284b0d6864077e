// The web process's handler of service 8: reads each notification of the
// serving runtime on the runner thread and applies it on the GUI thread to
// this process's copy of the users, through the web user store with its
// checks skipped and without a request (a notification never travels
// back). Each one is reported in the debug log by its id and user id.
#pragma once

#include "rpc/ServiceHandlerAbs.h"
#include "users/rpc/UserRecords.h"

namespace Usermanagement {
namespace Rpc {

class ServiceHandlerKVB : public Q2Q::ServiceHandlerAbs {
 public:
  // A truncated notification, or one of an id a web process does not
  // take, is dropped with a log line.
  bool Handle(int connection, Q2Q::Token token, boost::asio::const_buffer payload) override;
};

// Reads the fields after the operation byte; false for an id a web process
// does not take.
bool ReadNotification(Q2Q::detail::MarshallReader& reader, Notification& notification);
// Applies one notification; the password it carries is wiped afterwards.
void ApplyNotification(Notification& notification);

}  // namespace Rpc
}  // namespace Usermanagement
