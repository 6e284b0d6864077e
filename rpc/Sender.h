// Picks the server connections a frame goes to: one, all, or all but one.
#pragma once

#include "rpc/ConnectionRegistry.h"

namespace Q2Q {
namespace BAsio {
namespace Server {
namespace detail {

class Sender {
public:
    explicit Sender(ConnectionRegistry* registry) : registry_(registry) {}
    void Write(const BAsio::detail::FrameView& frame);
    // Throws InvalidConnectionID when the id names no live connection.
    void WriteTo(int connection, const BAsio::detail::FrameView& frame);
    void WriteToAllBut(int connection, const BAsio::detail::FrameView& frame);

private:
    ConnectionRegistry* registry_;
};

} // namespace detail
} // namespace Server
} // namespace BAsio
} // namespace Q2Q
