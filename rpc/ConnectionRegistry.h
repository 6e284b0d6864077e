// The server's connections by connection id: the index of a slot is the id,
// an empty slot a free id, so ids are the lowest free ones and are reused.
#pragma once

#include "rpc/Connection.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <mutex>
#include <vector>

namespace Q2Q {
namespace BAsio {
namespace Server {
namespace detail {

typedef boost::shared_ptr<BAsio::detail::Connection> ConnectionPtr;

class ConnectionRegistry {
 public:
  ConnectionRegistry() : m_count(0) {}

  int Add(const ConnectionPtr& connection);
  void Attach(const ConnectionPtr& connection);
  void Detach(const ConnectionPtr& connection);
  void Remove(const ConnectionPtr& connection);
  void CloseAll();

  // The live connection with this id, or null. Any thread.
  ConnectionPtr Find(int id) const;
  // Runner thread only, like every change of the slots.
  const std::vector<ConnectionPtr>& Connections() const { return m_connections; }
  int Count() const { return m_count; }

  void AddConnectHandler(const boost::function<void(int)>& f) { m_onConnect.push_back(f); }
  void AddCloseHandler(const boost::function<void(int)>& f) { m_onClose.push_back(f); }

 private:
  void CallOnClose();

  // Held while the runner thread changes a slot and while Find reads one.
  mutable std::mutex m_lock;
  std::vector<ConnectionPtr> m_connections;
  int m_count;
  std::vector<boost::function<void(int)> > m_onConnect;
  std::vector<boost::function<void(int)> > m_onClose;
};

}  // namespace detail
}  // namespace Server
}  // namespace BAsio
}  // namespace Q2Q
