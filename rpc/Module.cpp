#include "rpc/Module.h"

#include "rpc/Exception.h"
#include "rpc/IO.h"
#include "rpc/Report.h"
#include "rpc/SessionKey.h"
#include "rpc/WriteToAllBut.h"
#include "utility/Log.h"

#include <boost/make_shared.hpp>

namespace Q2Q {

namespace {

typedef BAsio::detail::IO<BAsio::Server::detail::Runner, BAsio::Server::WriteToAllBut> ServerIO;
typedef BAsio::detail::IO<BAsio::Client::detail::Runner, BAsio::Client::WriteToAllBut> ClientIO;

template <class Transport, class Failure>
boost::shared_ptr<BAsio::detail::IOAbs> CreateTransport(uint16_t port, const SessionKey& key) {
  boost::shared_ptr<BAsio::detail::IOAbs> io;
  try {
    io = boost::make_shared<Transport>(port, key);
  } catch (const detail::Exception& e) {
    detail::ReportError(e.what());
  }
  if (!io) throw Failure();
  return io;
}

}  // namespace

ModuleTransport::ModuleTransport(const boost::shared_ptr<BAsio::detail::IOAbs>& io)
    : m_io(io), m_rpcClient(boost::make_shared<RpcClient>(io)) {
  m_rpcClient->Attach(*m_io);
}

ModuleTransport::~ModuleTransport() {
  // Sends that are under way on other threads end before the transport may go.
  m_rpcClient->Detach();
  m_rpcClient.reset();
  m_io.reset();
}

ModuleKDXDaemon::ModuleKDXDaemon(uint16_t port)
    : ModuleTransport(CreateTransport<ServerIO, FailedToCreateServer>(port, SessionKey::ForServer())) {
  // With port 0 the system chose it: the log tells where the web
  // processes reach the runtime.
  KPN_LOG(kq::Logger::Log::Info, "Q2Q") << "Q2Q server listening on 127.0.0.1:" << GetPort() << "\n";
}

namespace {
SessionKey ClientKey() {
  SessionKey key = SessionKey::FromEnvironment();
  // Without the key the server closes the connection; say why.
  if (key.Empty())
    detail::ReportError(std::string("No session key: ") + SessionKey::EnvironmentVariable + " does not hold one");
  return key;
}
}  // namespace

ModuleKVB::ModuleKVB(uint16_t port)
    : ModuleTransport(CreateTransport<ClientIO, FailedToCreateClient>(port, ClientKey())) {}

}  // namespace Q2Q
