// The serving runtime's handler of service 7: reads each request of a web
// process on the runner thread and runs it on the GUI thread, where it is
// performed on the runtime's recipe manager, answered and told to the other
// web processes.
#pragma once

#include "recipe/rpc/ManagerLink.h"
#include "recipe/rpc/Protocol.h"
#include "rpc/ServiceHandlerAbs.h"

#include <boost/shared_ptr.hpp>

namespace Recipe {
namespace Rpc {

class Server;

class ServiceHandlerKDX : public Q2Q::ServiceHandlerAbs {
 public:
  ServiceHandlerKDX(const boost::shared_ptr<Server>& server, const boost::shared_ptr<ManagerLink>& link)
      : m_server(server), m_link(link) {}
  // A truncated request, or one with an id the runtime does not serve, is
  // dropped with a log line; nothing is answered then.
  bool Handle(int connection, Q2Q::Token token, boost::asio::const_buffer payload) override;

 private:
  boost::shared_ptr<Server> m_server;
  boost::shared_ptr<ManagerLink> m_link;
};

// Performs one request on the manager, answers the requesting connection and
// notifies the other web processes. The request's recipe and entry numbers
// are checked first: a recipe the project does not have or an entry the
// recipe does not have is answered 0 and changes nothing. Only the tags of
// the recipe's elements (and the name tag of the save-as requests) take the
// values a request carries.
void ExecuteRequest(RecipeManager& manager, Server& server, int connection, Q2Q::Token token, const Message& request);

}  // namespace Rpc
}  // namespace Recipe
