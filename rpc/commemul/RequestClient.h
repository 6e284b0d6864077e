// The web process's emulated communications reach the runtime's PLCs
// through this: every read, write and command becomes a service-5 request
// to the runtime, whose outcome arrives in callback messages.
#pragma once

#include "platform/comm/CommEmulQ2Q/Rpc/IOAbs.h"
#include "rpc/RpcClient.h"
#include "rpc/commemul/CallbackBuffer.h"
#include "rpc/commemul/RequestSender.h"
#include "rpc/commemul/TagIdMapperAbs.h"

namespace CommEmulQ2Q {
namespace Rpc {

class RequestClient : public IOAbs {
 public:
  // How long a caller waits for the callbacks of a request that the
  // runtime accepted; a connection that closes ends every wait at once.
  static constexpr uint32_t DefaultCallbackTimeoutMs = 60000;

  RequestClient(const boost::shared_ptr<Q2Q::RpcClient>& client, const boost::shared_ptr<TagIdMapperAbs>& mapper,
                const boost::shared_ptr<detail::CallbackBuffer>& callbacks,
                uint32_t callbackTimeoutMs = DefaultCallbackTimeoutMs);

  bool ReadSync(unsigned comm, const kq::Core::DataList& data) override;
  bool WriteSync(unsigned comm, const kq::Core::DataList& data) override;
  bool ReadAsync(unsigned comm, const kq::Core::DataList& data, boost::function<void(bool)> done) override;
  bool WriteAsync(unsigned comm, const kq::Core::DataList& data, boost::function<void(bool)> done) override;
  bool Execute(unsigned comm, const kq::Core::Command::Abs& command) override;

 private:
  bool SyncTagRequest(uint8_t type, unsigned comm, const kq::Core::DataList& data);
  bool TagRequest(uint8_t type, unsigned comm, const kq::Core::DataList& data, uint16_t doneId);

  boost::shared_ptr<TagIdMapperAbs> m_mapper;
  detail::RequestSender m_sender;
};

}  // namespace Rpc
}  // namespace CommEmulQ2Q
