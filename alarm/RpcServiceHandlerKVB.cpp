#include "alarm/RpcServiceHandlerKVB.h"

#include "alarm/AlarmMarshall.h"
#include "alarm/RpcKDXAbs.h"
#include "alarm/ServiceBackend.h"
#include "project/values/ValueStoreAbs.h"
#include "utility/Log.h"
#include "utility/WorkQueue.h"

#include <boost/bind/bind.hpp>

#include <exception>
#include <stdexcept>

namespace Alarm {

RpcServiceHandlerKVBExecuter::RpcServiceHandlerKVBExecuter(const boost::shared_ptr<ServiceBackend>& backend)
    : m_backend(backend) {}

bool RpcServiceHandlerKVBExecuter::HandleAppendEntry(const Alarm& entry) {
  switch (m_backend->AppendEntry(entry)) {
    case 0: return true;
    case 1: return false;
    default: throw std::runtime_error("RpcServiceHandlerKVB::HandleAppendEntry: internal error");
  }
}

void RpcServiceHandlerKVBExecuter::AppendEntry(const Alarm& entry) {
  if (!HandleAppendEntry(entry)) {
    KPN_LOG(kq::Logger::Log::Error, "Alarm") << "KVB: Handle AppendEntry failed\n";
  }
}

void RpcServiceHandlerKVBExecuter::SetEntries(const AlarmContainer& entries) {
  m_backend->SetEntries(entries);
  m_backend->Refresh(0, 0);
}

RpcServiceHandlerKVB::RpcServiceHandlerKVB(const boost::shared_ptr<ServiceBackend>& backend,
                                           std::int32_t definitionBase,
                                           const boost::shared_ptr<ValueStoreAbs>& definitions)
    : m_definitionBase(definitionBase),
      m_executer(new RpcServiceHandlerKVBExecuter(backend)),
      m_definitions(definitions) {}

bool RpcServiceHandlerKVB::Handle(int, Q2Q::Token, boost::asio::const_buffer payload) {
  try {
    Dispatch(payload);
  } catch (const std::exception& e) {
    KPN_LOG(kq::Logger::Log::Error, "Alarm") << "KVB: malformed alarm push dropped: " << e.what() << "\n";
    return false;
  }
  return true;
}

void RpcServiceHandlerKVB::Dispatch(boost::asio::const_buffer payload) {
  Q2Q::detail::MarshallReader reader(payload);
  std::uint8_t code = 0;
  reader.Read8(code);
  const std::uint32_t base = static_cast<std::uint32_t>(m_definitionBase);
  if (code == AppendEntryCode) {
    AlarmEntryRecord record;
    ReadAlarmEntry(reader, record);
    Alarm entry;
    if (!m_definitions || !FromEntryRecord(*m_definitions, base, record, entry)) {
      KPN_LOG(kq::Logger::Log::Error, "Alarm") << "KVB: AppendEntry: message unpacking failed\n";
      return;
    }
    KPN::Utility::WorkQueue::Instance().Post(
        boost::bind(&RpcServiceHandlerKVBExecuter::AppendEntry, m_executer, entry));
  } else if (code == ContainerCode) {
    std::vector<AlarmEntryRecord> records;
    ReadAlarmEntries(reader, records);
    AlarmContainer entries;
    if (m_definitions) FromEntryRecords(*m_definitions, base, records, entries);
    KPN::Utility::WorkQueue::Instance().Post(
        boost::bind(&RpcServiceHandlerKVBExecuter::SetEntries, m_executer, entries));
  } else {
    KPN_LOG(kq::Logger::Log::Error, "Alarm") << "KVB: received not supported function " << int(code) << "\n";
  }
}

}  // namespace Alarm
