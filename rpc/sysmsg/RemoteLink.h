// System messages between runtime processes: a daemon forwards messages to
// its web-visualisation processes over Q2Q service 6, and a web process
// re-raises what it receives on its GUI thread.
#pragma once

#include "sysmsg/SystemMessage.h"

#include <boost/shared_ptr.hpp>

namespace Q2Q {
class RpcClient;
}

namespace SystemMessage {

constexpr unsigned char kRpcServiceId = 6;

// SendToRemote writes to this client from now on (from a daemon's server
// side: to every connected web process). An empty pointer stops forwarding.
void SetRemote(const boost::shared_ptr<Q2Q::RpcClient>& io);

// Binds the receiving handler to service 6 on io and sends there as well.
// Received messages are posted to the work queue and re-raised there, with
// a level or action from outside the known range brought into range.
void EnableRemoteReception(const boost::shared_ptr<Q2Q::RpcClient>& io);

}  // namespace SystemMessage
