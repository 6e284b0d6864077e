// What "every connection but one" means on each side of the transport.
#pragma once

#include "rpc/ClientRunner.h"
#include "rpc/ServerRunner.h"

namespace Q2Q {
namespace BAsio {
namespace Server {
struct WriteToAllBut {
  static void Write(detail::Runner* runner, int connection, const BAsio::detail::FrameView& frame) {
    runner->WriteToAllBut(connection, frame);
  }
};
}  // namespace Server

namespace Client {
// A client has one connection, id 0 from the server's point of view of
// "the requester": excluding 0 sends nothing, any other id reaches the server.
struct WriteToAllBut {
  static void Write(detail::Runner* runner, int connection, const BAsio::detail::FrameView& frame) {
    if (connection != 0) runner->Write(frame);
  }
};
}  // namespace Client
}  // namespace BAsio
}  // namespace Q2Q
