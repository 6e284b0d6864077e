#include "rpc/Sender.h"

#include "rpc/Exception.h"

namespace Q2Q {
namespace BAsio {
namespace Server {
namespace detail {

namespace {
boost::asio::const_buffer View(const BAsio::detail::FramePtr& frame)
{
    return boost::asio::const_buffer(frame->data(), frame->size());
}
} // namespace

void Sender::Write(const BAsio::detail::FramePtr& frame)
{
    WriteToAllBut(-1, frame);
}

void Sender::WriteTo(int connection, const BAsio::detail::FramePtr& frame)
{
    ConnectionPtr target = registry_->Find(connection);
    if (!target)
        throw Q2Q::detail::InvalidConnectionID();
    target->Write(View(frame));
}

void Sender::WriteToAllBut(int connection, const BAsio::detail::FramePtr& frame)
{
    const std::vector<ConnectionPtr> connections = registry_->Connections();
    for (std::size_t i = 0; i < connections.size(); ++i)
        if (connections[i] && connections[i]->GetId() != connection)
            connections[i]->Write(View(frame));
}

} // namespace detail
} // namespace Server
} // namespace BAsio
} // namespace Q2Q
