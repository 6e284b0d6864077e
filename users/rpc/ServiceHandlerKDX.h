// The serving runtime's handler of service 8: reads each request of a web
// process on the runner thread and performs it on the GUI thread on the
// runtime's users and user data file, answers the requester and tells the
// other web processes. The stores are called with their checks skipped (the
// web process has made them) and without notifications of their own.
#pragma once

#include "rpc/ServiceHandlerAbs.h"
#include "users/rpc/UserRecords.h"

#include <boost/shared_ptr.hpp>

namespace Usermanagement {
namespace Rpc {

class Server;

class ServiceHandlerKDX : public Q2Q::ServiceHandlerAbs {
 public:
  explicit ServiceHandlerKDX(const boost::shared_ptr<Server>& server) : m_server(server) {}
  // A truncated request, one of an id the runtime does not serve and the
  // login request are dropped with a log line; nothing is answered then.
  bool Handle(int connection, Q2Q::Token token, boost::asio::const_buffer payload) override;

 private:
  boost::shared_ptr<Server> m_server;
};

// Reads a request's fields after the operation byte; false for an id the
// runtime does not serve.
bool ReadRequest(Q2Q::detail::MarshallReader& reader, Request& request);
// Performs one request; the password it carries is wiped afterwards.
void ExecuteRequest(Server& server, int connection, Q2Q::Token token, Request& request);

}  // namespace Rpc
}  // namespace Usermanagement
