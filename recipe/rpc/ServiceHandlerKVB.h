// The web process's handler of service 7: reads each notification of the
// serving runtime on the runner thread and applies it on the GUI thread to
// the process's recipe data and the recipe controls of its current screen.
// Notifications are never answered.
#pragma once

#include "recipe/rpc/ManagerLink.h"
#include "recipe/rpc/Protocol.h"
#include "rpc/ServiceHandlerAbs.h"

#include <boost/shared_ptr.hpp>

namespace Recipe {
namespace Rpc {

class ServiceHandlerKVB : public Q2Q::ServiceHandlerAbs {
 public:
  explicit ServiceHandlerKVB(const boost::shared_ptr<ManagerLink>& link) : m_link(link) {}
  // A truncated notification, or one with an id a web process does not
  // take, is dropped with a log line.
  bool Handle(int connection, Q2Q::Token token, boost::asio::const_buffer payload) override;

 private:
  boost::shared_ptr<ManagerLink> m_link;
};

// What a notification changes in this process; each one is reported in the
// debug log with what the recipe control shows afterwards.
void ApplyNotification(RecipeManager& manager, const Message& notification);

}  // namespace Rpc
}  // namespace Recipe
