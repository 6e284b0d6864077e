#include "alarm/RpcServiceHandlerKDX.h"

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

RpcServiceHandlerKDXExecuter::RpcServiceHandlerKDXExecuter(const boost::shared_ptr<ServiceBackend>& backend,
                                                           const boost::shared_ptr<RpcKDXAbs>& rpc)
    : m_backend(backend), m_rpc(rpc) {}

bool RpcServiceHandlerKDXExecuter::HandleAppendEntry(const Alarm& entry) {
  switch (m_backend->AppendEntry(entry)) {
    case 0: m_rpc->SendEntry(entry); return true;
    case 1: return false;
    case 2: m_rpc->SendContainer(m_backend->GetEntries()); return true;
    default: throw std::runtime_error("RpcServiceHandlerKDX::HandleAppendEntry");
  }
}

void RpcServiceHandlerKDXExecuter::AppendEntry(int connection, Q2Q::Token token, const Alarm& entry) {
  m_rpc->SendCompletion(connection, token, HandleAppendEntry(entry) ? 1 : 0);
}

void RpcServiceHandlerKDXExecuter::ClearAllHistory(int connection, Q2Q::Token token) {
  m_backend->ClearAllHistory();
  m_rpc->SendContainer(m_backend->GetEntries());
  m_rpc->SendCompletion(connection, token, 1);
}

void RpcServiceHandlerKDXExecuter::ClearSysHistory(int connection, Q2Q::Token token) {
  m_backend->ClearSysHistory();
  m_rpc->SendContainer(m_backend->GetEntries());
  m_rpc->SendCompletion(connection, token, 1);
}

void RpcServiceHandlerKDXExecuter::ClearHistory(int connection, Q2Q::Token token,
                                                const std::vector<std::uint8_t>& numberMask) {
  m_backend->ClearHistory(numberMask);
  m_rpc->SendCompletion(connection, token, 1);
  m_rpc->SendContainer(m_backend->GetEntries());
}

void RpcServiceHandlerKDXExecuter::LoadHistory(int connection, Q2Q::Token token, bool keepUnstored) {
  const bool result = m_backend->LoadHistory(keepUnstored);
  m_rpc->SendCompletion(connection, token, result ? 1 : 0);
  m_rpc->SendContainer(m_backend->GetEntries());
}

void RpcServiceHandlerKDXExecuter::GetHistory(int connection, Q2Q::Token token) {
  m_rpc->SendReply(connection, token, 1, m_backend->GetEntries());
}

void RpcServiceHandlerKDXExecuter::UpdateIndicators(int connection, Q2Q::Token token) {
  m_backend->UpdateIndicators();
  m_rpc->SendCompletion(connection, token, 1);
}

RpcServiceHandlerKDX::RpcServiceHandlerKDX(const boost::shared_ptr<ServiceBackend>& backend,
                                           const boost::shared_ptr<RpcKDXAbs>& rpc, std::int32_t definitionBase,
                                           const boost::shared_ptr<ValueStoreAbs>& definitions)
    : m_rpc(rpc),
      m_definitionBase(definitionBase),
      m_executer(new RpcServiceHandlerKDXExecuter(backend, rpc)),
      m_backend(backend),
      m_definitions(definitions) {}

bool RpcServiceHandlerKDX::Handle(int connection, Q2Q::Token token, boost::asio::const_buffer payload) {
  try {
    Dispatch(connection, token, payload);
  } catch (const std::exception& e) {
    // The reader thread serves every other request of the connection.
    KPN_LOG(kq::Logger::Log::Error, "Alarm") << "KDX: malformed alarm request dropped: " << e.what() << "\n";
    return false;
  }
  return true;
}

void RpcServiceHandlerKDX::Dispatch(int connection, Q2Q::Token token, boost::asio::const_buffer payload) {
  using boost::placeholders::_1;
  Q2Q::detail::MarshallReader reader(payload);
  std::uint8_t code = 0;
  reader.Read8(code);
  KPN::Utility::WorkQueue& queue = KPN::Utility::WorkQueue::Instance();
  const boost::shared_ptr<RpcServiceHandlerKDXExecuter> executer = m_executer;
  switch (code) {
    case AppendEntryCode: {
      AlarmEntryRecord record;
      ReadAlarmEntry(reader, record);
      Alarm entry;
      // A number outside the alarm table is refused before any lookup.
      const bool inRange = record.isSystem || record.number < m_backend->GetAlarmCount();
      if (!inRange || !m_definitions ||
          !FromEntryRecord(*m_definitions, static_cast<std::uint32_t>(m_definitionBase), record, entry)) {
        m_rpc->SendCompletion(connection, token, 0);
        return;
      }
      queue.Post(boost::bind(&RpcServiceHandlerKDXExecuter::AppendEntry, executer, connection, token, entry));
      break;
    }
    case ClearAllHistoryCode:
      queue.Post(boost::bind(&RpcServiceHandlerKDXExecuter::ClearAllHistory, executer, connection, token));
      break;
    case ClearSysHistoryCode:
      queue.Post(boost::bind(&RpcServiceHandlerKDXExecuter::ClearSysHistory, executer, connection, token));
      break;
    case ClearHistoryCode: {
      std::vector<std::uint8_t> mask;
      reader.ReadByteVector(mask);
      queue.Post(boost::bind(&RpcServiceHandlerKDXExecuter::ClearHistory, executer, connection, token, mask));
      break;
    }
    case LoadHistoryCode: {
      std::uint8_t flag = 0;
      reader.Read8(flag);
      queue.Post(boost::bind(&RpcServiceHandlerKDXExecuter::LoadHistory, executer, connection, token, flag != 0));
      break;
    }
    case GetHistoryCode:
      queue.Post(boost::bind(&RpcServiceHandlerKDXExecuter::GetHistory, executer, connection, token));
      break;
    case UpdateIndicatorsCode:
      queue.Post(boost::bind(&RpcServiceHandlerKDXExecuter::UpdateIndicators, executer, connection, token));
      break;
    default: m_rpc->SendCompletion(connection, token, 0); break;
  }
}

}  // namespace Alarm
