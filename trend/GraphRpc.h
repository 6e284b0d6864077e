// The graph service (id `ServiceId`) between the serving runtime and the web
// processes: the runtime's sender and request handler, the web process's
// requester and notification handler, and the notificator that announces
// each sample to the web processes.
#pragma once

#include "rpc/RpcClient.h"
#include "rpc/ServiceHandlerAbs.h"
#include "trend/GraphControlAbs.h"

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <cstdint>

class GraphBlockManager;
class GraphBlockManagerKDX;
class GraphBlockManagerKVB;

namespace GraphCore {
namespace Rpc {

const unsigned char ServiceId = 9;

// The first byte of a graph message. A web process asks the runtime to
// start or stop a block, for a block's state, and to update the controls
// after an archive was loaded or a control changed; the runtime tells the
// web processes of new samples, a block's state, and the same two updates.
enum Operation : std::uint8_t {
  StartStop = 0,
  NewSamples = 1,
  BlockState = 2,
  UpdateAfterLoadArchive = 3,
  UpdateGraphControl = 4,
};

// Runtime side: notifications to every web process.
class Server {
 public:
  explicit Server(const boost::shared_ptr<Q2Q::RpcClient>& client) : m_rpcClient(client) {}
  // 0 when written, 2 when the transport wrote nothing.
  int SendStateChange(std::uint16_t id, std::uint8_t state);
  int SendUpdateAfterLoadArchive(std::uint16_t id);
  int SendUpdateGraphControl(std::uint16_t id);
  int SendNewSamples(std::uint16_t id);
  // To every connection but the requester.
  int SendToOthers(int connection, std::uint8_t operation, std::uint16_t id, int state);
  int Reply(int connection, Q2Q::Token token, std::size_t size, const std::uint8_t* bytes);

 private:
  int Send(std::uint8_t operation, std::uint16_t id, int state);
  boost::shared_ptr<Q2Q::RpcClient> m_rpcClient;
};

// Web side: synchronous requests to the runtime.
class Client {
 public:
  explicit Client(const boost::shared_ptr<Q2Q::RpcClient>& client) : m_rpcClient(client) {}
  std::uint8_t RequestStartStop(std::uint16_t id, std::int16_t mode, std::uint8_t& state);
  std::uint8_t RequestGraphBlockState(std::uint16_t id, std::uint8_t& state);
  std::uint8_t RequestUpdateAfterLoadArchive(std::uint16_t id);
  std::uint8_t RequestUpdateGraphControl(std::uint16_t id);

 private:
  boost::shared_ptr<Q2Q::RpcClient> m_rpcClient;
};

class ServiceHandlerKDX : public Q2Q::ServiceHandlerAbs {
 public:
  ServiceHandlerKDX(const boost::shared_ptr<Server>& server, const boost::weak_ptr<GraphBlockManagerKDX*>& manager)
      : m_server(server), m_manager(manager) {}
  // Malformed payloads are logged and dropped.
  bool Handle(int connection, Q2Q::Token token, boost::asio::const_buffer payload) override;

 private:
  boost::shared_ptr<Server> m_server;
  boost::weak_ptr<GraphBlockManagerKDX*> m_manager;
};

class ServiceHandlerKVB : public Q2Q::ServiceHandlerAbs {
 public:
  explicit ServiceHandlerKVB(const boost::weak_ptr<GraphBlockManagerKVB*>& manager) : m_manager(manager) {}
  bool Handle(int connection, Q2Q::Token token, boost::asio::const_buffer payload) override;

 private:
  boost::weak_ptr<GraphBlockManagerKVB*> m_manager;
};

// The serving runtime's notificator: the local controls, then one
// new-samples frame to every web process.
class NotificatorKDX : public Trend::Notificator {
 public:
  NotificatorKDX(const boost::shared_ptr<Server>& server, std::uint16_t id) : m_server(server), m_id(id) {}
  void Notify(const Trend::GraphControlList& controls) override;

 private:
  boost::shared_ptr<Server> m_server;
  std::uint16_t m_id;
};

class NotificatorKVB : public Trend::Notificator {
 public:
  explicit NotificatorKVB(const boost::shared_ptr<Client>& client) : m_client(client) {}

 private:
  boost::shared_ptr<Client> m_client;
};

}  // namespace Rpc
}  // namespace GraphCore
