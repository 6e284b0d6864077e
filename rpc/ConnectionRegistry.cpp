#include "rpc/ConnectionRegistry.h"

#include <boost/weak_ptr.hpp>

namespace Q2Q {
namespace BAsio {
namespace Server {
namespace detail {

namespace {

// Stored as the reader's close callback; the weak pointer never keeps a
// connection alive.
struct OnCloseHandler {
    ConnectionRegistry* registry;
    boost::weak_ptr<BAsio::detail::Connection> connection;

    void operator()() const
    {
        ConnectionPtr locked = connection.lock();
        if (locked)
            registry->Detach(locked);
    }
};

} // namespace

int ConnectionRegistry::Add(const ConnectionPtr& connection)
{
    std::lock_guard<std::mutex> guard(lock_);
    std::size_t slot = 0;
    while (slot < connections_.size() && connections_[slot])
        ++slot;
    if (slot == connections_.size())
        connections_.push_back(ConnectionPtr());
    connections_[slot] = connection;
    ++count_;
    return static_cast<int>(slot);
}

void ConnectionRegistry::Attach(const ConnectionPtr& connection)
{
    const int id = Add(connection);
    OnCloseHandler handler = {this, connection};
    connection->SetOnClose(handler);
    connection->SetId(id);
    connection->Start();
    for (std::size_t i = 0; i < onConnect_.size(); ++i)
        onConnect_[i](count_);
}

void ConnectionRegistry::Detach(const ConnectionPtr& connection)
{
    Remove(connection);
    connection->Close();
    CallOnClose();
}

void ConnectionRegistry::Remove(const ConnectionPtr& connection)
{
    std::lock_guard<std::mutex> guard(lock_);
    for (std::size_t i = 0; i < connections_.size(); ++i) {
        if (connections_[i] == connection) {
            connections_[i].reset();
            --count_;
            return;
        }
    }
}

void ConnectionRegistry::CloseAll()
{
    for (std::size_t i = 0; i < connections_.size(); ++i) {
        ConnectionPtr connection = connections_[i];
        if (!connection)
            continue;
        Remove(connection);
        connection->Close();
    }
    CallOnClose();
}

ConnectionPtr ConnectionRegistry::Find(int id) const
{
    std::lock_guard<std::mutex> guard(lock_);
    if (id < 0 || static_cast<std::size_t>(id) >= connections_.size())
        return ConnectionPtr();
    return connections_[static_cast<std::size_t>(id)];
}

void ConnectionRegistry::CallOnClose()
{
    for (std::size_t i = 0; i < onClose_.size(); ++i)
        onClose_[i](count_);
}

} // namespace detail
} // namespace Server
} // namespace BAsio
} // namespace Q2Q
