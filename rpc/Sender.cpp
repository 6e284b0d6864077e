#include "rpc/Sender.h"

#include "rpc/Exception.h"

namespace Q2Q {
namespace BAsio {
namespace Server {
namespace detail {

void Sender::Write(const BAsio::detail::FrameView& frame)
{
    WriteToAllBut(-1, frame);
}

void Sender::WriteTo(int connection, const BAsio::detail::FrameView& frame)
{
    ConnectionPtr target = registry_->Find(connection);
    if (!target)
        throw Q2Q::detail::InvalidConnectionID();
    target->Write(frame);
}

void Sender::WriteToAllBut(int connection, const BAsio::detail::FrameView& frame)
{
    const std::vector<ConnectionPtr> connections = registry_->Connections();
    for (std::size_t i = 0; i < connections.size(); ++i)
        if (connections[i] && connections[i]->GetId() != connection)
            connections[i]->Write(frame);
}

} // namespace detail
} // namespace Server
} // namespace BAsio
} // namespace Q2Q
