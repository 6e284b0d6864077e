// The runtime side of the emulated-communication tests inside q2q_peer: a
// simulated PLC communication, its tags, a GUI-thread stand-in and the
// service-5 request service.
#pragma once

#include "rpc/RpcClient.h"

#include <boost/shared_ptr.hpp>

namespace PeerTest {

class EmulatedRuntime;
// Sets up the runtime side on the client's transport; lives until the end.
boost::shared_ptr<EmulatedRuntime> StartEmulatedRuntime(const boost::shared_ptr<Q2Q::RpcClient>& client);

}  // namespace PeerTest
