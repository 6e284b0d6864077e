// The transports of the serving runtime (server on the loopback interface)
// and of a web visualisation process (client of that server).
#pragma once

#include "rpc/ModuleAbs.h"
#include "rpc/TransportAbs.h"

#include "utility/ShutDownError.h"

namespace Q2Q {

// A transport that cannot be made ends the start in order, with its text
// shown to the operator.
class FailedToCreateServer : public ShutDownError {
 public:
  FailedToCreateServer() : ShutDownError("Failed to create Q2Q server") {}
};

class FailedToCreateClient : public ShutDownError {
 public:
  FailedToCreateClient() : ShutDownError("Failed to create Q2Q client") {}
};

class ModuleTransport : public ModuleAbs {
 public:
  ~ModuleTransport() override;
  void SetResponseTimeout(uint32_t ms) override { m_rpcClient->SetResponseTimeout(ms); }
  uint16_t GetPort() override { return m_io->GetPort(); }
  boost::shared_ptr<RpcClient>& GetRpcClient() override { return m_rpcClient; }
  // The transport interface (connect and close handlers).
  boost::shared_ptr<BAsio::detail::IOAbs> GetIO() const { return m_io; }

 protected:
  explicit ModuleTransport(const boost::shared_ptr<BAsio::detail::IOAbs>& io);

 private:
  boost::shared_ptr<BAsio::detail::IOAbs> m_io;
  boost::shared_ptr<RpcClient> m_rpcClient;
};

// Listens on 127.0.0.1:port (0: the system chooses; GetPort tells which)
// and admits only peers that present the process's session key.
class ModuleKDXDaemon : public ModuleTransport {
 public:
  explicit ModuleKDXDaemon(uint16_t port);
};

class ModuleKDXPlusPlus : public ModuleKDXDaemon {
 public:
  explicit ModuleKDXPlusPlus(uint16_t port) : ModuleKDXDaemon(port) {}
};

// Connects to 127.0.0.1:port with the session key of its environment.
class ModuleKVB : public ModuleTransport {
 public:
  explicit ModuleKVB(uint16_t port);
};

}  // namespace Q2Q
