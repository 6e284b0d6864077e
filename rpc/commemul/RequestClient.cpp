#include "rpc/commemul/RequestClient.h"

#include "rpc/Report.h"
#include "rpc/commemul/CommandVisitor.h"
#include "rpc/commemul/Protocol.h"
#include "sysmsg/SystemMessage.h"

#include <string>

namespace CommEmulQ2Q {
namespace Rpc {

RequestClient::RequestClient(const boost::shared_ptr<Q2Q::RpcClient>& client,
                             const boost::shared_ptr<TagIdMapperAbs>& mapper,
                             const boost::shared_ptr<detail::CallbackBuffer>& callbacks, uint32_t callbackTimeoutMs)
    : m_mapper(mapper), m_sender(client, callbacks, callbackTimeoutMs) {}

bool RequestClient::ReadSync(unsigned comm, const kq::Core::DataList& data) {
  return SyncTagRequest(TypeReadSync, comm, data);
}

bool RequestClient::WriteSync(unsigned comm, const kq::Core::DataList& data) {
  return SyncTagRequest(TypeWriteSync, comm, data);
}

bool RequestClient::ReadAsync(unsigned comm, const kq::Core::DataList& data, boost::function<void(bool)> done) {
  return TagRequest(TypeReadAsync, comm, data, done ? m_sender.Callbacks()->Register(done) : NoCallback);
}

bool RequestClient::WriteAsync(unsigned comm, const kq::Core::DataList& data, boost::function<void(bool)> done) {
  return TagRequest(TypeWriteAsync, comm, data, done ? m_sender.Callbacks()->Register(done) : NoCallback);
}

bool RequestClient::Execute(unsigned comm, const kq::Core::Command::Abs& command) {
  detail::CommandVisitor visitor(m_sender, static_cast<uint8_t>(comm));
  return command.Accept(visitor);
}

bool RequestClient::SyncTagRequest(uint8_t type, unsigned comm, const kq::Core::DataList& data) {
  uint16_t doneId = 0;
  boost::shared_ptr<kq::Core::Command::Completion> done = m_sender.Register(doneId);
  if (!TagRequest(type, comm, data, doneId)) return false;
  return m_sender.Wait(done);
}

bool RequestClient::TagRequest(uint8_t type, unsigned comm, const kq::Core::DataList& data, uint16_t doneId) {
  std::vector<unsigned int> ids;
  ids.reserve(data.size());
  for (const DataModel::DataAbs* object : data) {
    uint32_t id = 0;
    if (m_mapper && m_mapper->GetTagId(object, id))
      ids.push_back(id);
    else
      SystemMessage::Error("tags: Cannot evaluate tag id", SystemMessage::ActionContinue);
  }
  if (ids.size() > 0xFFFFu) {
    Q2Q::detail::ReportError("A request of " + std::to_string(ids.size()) +
                             " tags exceeds the 65535 tags one request can carry");
    return false;
  }
  uint16_t resultId = 0;
  boost::shared_ptr<kq::Core::Command::Completion> result = m_sender.Register(resultId);
  const uint8_t index = static_cast<uint8_t>(comm);
  if (!m_sender.Send(9 + 4 * ids.size(), [&](Q2Q::detail::MarshallWriter& w) {
        w.Write8(type);
        w.Write8(0);
        w.Write8(index);
        w.Write16(doneId);
        w.Write16(resultId);
        w.WriteCount(ids.size());
        w.WriteTagIdList(ids);
      }))
    return false;
  return m_sender.Wait(result);
}

}  // namespace Rpc
}  // namespace CommEmulQ2Q
