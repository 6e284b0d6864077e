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

  void operator()() const {
    ConnectionPtr locked = connection.lock();
    if (locked) registry->Detach(locked);
  }
};

}  // namespace

int ConnectionRegistry::Add(const ConnectionPtr& connection) {
  std::lock_guard<std::mutex> guard(m_lock);
  std::size_t slot = 0;
  while (slot < m_connections.size() && m_connections[slot]) ++slot;
  if (slot == m_connections.size()) m_connections.push_back(ConnectionPtr());
  m_connections[slot] = connection;
  ++m_count;
  return static_cast<int>(slot);
}

void ConnectionRegistry::Attach(const ConnectionPtr& connection) {
  const int id = Add(connection);
  OnCloseHandler handler = {this, connection};
  connection->SetOnClose(handler);
  connection->SetId(id);
  connection->Start();
  for (std::size_t i = 0; i < m_onConnect.size(); ++i) m_onConnect[i](m_count);
}

void ConnectionRegistry::Detach(const ConnectionPtr& connection) {
  Remove(connection);
  connection->Close();
  CallOnClose();
}

void ConnectionRegistry::Remove(const ConnectionPtr& connection) {
  std::lock_guard<std::mutex> guard(m_lock);
  for (std::size_t i = 0; i < m_connections.size(); ++i) {
    if (m_connections[i] == connection) {
      m_connections[i].reset();
      --m_count;
      return;
    }
  }
}

void ConnectionRegistry::CloseAll() {
  for (std::size_t i = 0; i < m_connections.size(); ++i) {
    ConnectionPtr connection = m_connections[i];
    if (!connection) continue;
    Remove(connection);
    connection->Close();
  }
  CallOnClose();
}

ConnectionPtr ConnectionRegistry::Find(int id) const {
  std::lock_guard<std::mutex> guard(m_lock);
  if (id < 0 || static_cast<std::size_t>(id) >= m_connections.size()) return ConnectionPtr();
  return m_connections[static_cast<std::size_t>(id)];
}

void ConnectionRegistry::CallOnClose() {
  for (std::size_t i = 0; i < m_onClose.size(); ++i) m_onClose[i](m_count);
}

}  // namespace detail
}  // namespace Server
}  // namespace BAsio
}  // namespace Q2Q
