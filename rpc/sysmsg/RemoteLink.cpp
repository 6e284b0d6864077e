#include "rpc/sysmsg/RemoteLink.h"

#include "rpc/MarshallWriter.h"
#include "rpc/RpcClient.h"
#include "rpc/ServiceRegistration.h"
#include "sysmsg/Service.h"
#include "rpc/sysmsg/RpcServiceHandler.h"

#include <boost/make_shared.hpp>

namespace SystemMessage {

namespace {

void WriteMessage(Q2Q::detail::MarshallWriter& writer, ID id, const std::string& text, Level level, Action action) {
  writer.Write32(static_cast<int32_t>(id));
  writer.WriteString(text);
  writer.Write32(static_cast<int32_t>(level));
  writer.Write32(static_cast<int32_t>(action));
}

// The peer link kept by the service; releasing it unbinds service 6.
class RpcRemotePeer : public RemotePeerAbs {
 public:
  explicit RpcRemotePeer(const boost::shared_ptr<Q2Q::RpcClient>& io) : m_io(io) {}

  void Bind() { m_registration.Bind(m_io, kRpcServiceId, boost::make_shared<detail::RpcServiceHandler>()); }

  void Send(ID id, const std::string& text, Level level, Action action) override {
    // The result (written or transport gone) is of no use to the sender.
    m_io->Notify(kRpcServiceId, 14 + text.size(),
                 [&](Q2Q::detail::MarshallWriter& writer) { WriteMessage(writer, id, text, level, action); });
  }

 private:
  boost::shared_ptr<Q2Q::RpcClient> m_io;
  Q2Q::ServiceRegistration m_registration;
};

}  // namespace

void SetRemote(const boost::shared_ptr<Q2Q::RpcClient>& io) {
  boost::shared_ptr<RemotePeerAbs> peer;
  if (io) peer = boost::make_shared<RpcRemotePeer>(io);
  Service::Instance()->SetRemotePeer(peer);
}

void EnableRemoteReception(const boost::shared_ptr<Q2Q::RpcClient>& io) {
  boost::shared_ptr<RpcRemotePeer> peer = boost::make_shared<RpcRemotePeer>(io);
  peer->Bind();
  Service::Instance()->SetRemotePeer(peer);
}

}  // namespace SystemMessage
