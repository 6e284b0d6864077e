/*
 * Makes the web side's alarm requests to the runtime as calls that carry a code byte and its
 * arguments. A response waiter collects the answer, which counts only when the call's status is
 * CallOk. Some methods hand back that status, others the answer byte with 0 standing for any
 * failure, so callers must know which kind they use.
 */
#include "alarm/RpcKVB.h"

#include "alarm/AlarmMarshall.h"
#include "alarm/RpcKDXAbs.h"
#include "project/values/ValueStoreAbs.h"
#include "rpc/ResponseWaiter.h"

namespace Alarm {

RpcKVB::RpcKVB(const boost::shared_ptr<Q2Q::RpcClient>& client, std::int32_t definitionBase,
               const boost::shared_ptr<ValueStoreAbs>& definitions)
    : m_client(client), m_definitionBase(definitionBase), m_definitions(definitions) {}

void RpcKVB::Register(const boost::shared_ptr<Q2Q::ServiceHandlerAbs>& handler) { BindAlarmService(m_client, handler); }

void RpcKVB::Unregister() { BindAlarmService(m_client, boost::shared_ptr<Q2Q::ServiceHandlerAbs>()); }

// The status is returned and the answer goes to result, which is cleared first so that it reads 0
// when there is no client.
int RpcKVB::CallForByte(std::uint8_t code, std::uint8_t argument, std::uint8_t& result) {
  result = 0;
  if (!m_client) return Q2Q::CallNoTransport;
  Q2Q::detail::ByteResponseWaiter waiter(result);
  return m_client->Call(
      AlarmServiceId, 2,
      [code, argument](Q2Q::detail::MarshallWriter& w) {
        w.Write8(code);
        w.Write8(argument);
      },
      waiter);
}

std::uint8_t RpcKVB::AppendEntry(const Alarm& entry) {
  if (!m_client) return 0;
  std::uint8_t result = 0;
  const AlarmEntryRecord record = entry.ToEntryRecord();
  Q2Q::detail::ByteResponseWaiter waiter(result);
  const int status = m_client->Call(
      AlarmServiceId, 1 + EntryWireSize,
      [&record](Q2Q::detail::MarshallWriter& w) {
        w.Write8(AppendEntryCode);
        WriteAlarmEntry(w, record);
      },
      waiter);
  // A failed call and an answer of 0 look the same to the caller.
  return status == Q2Q::CallOk ? result : 0;
}

// Returns the call's status, not the answer byte, which is dropped. The argument 0 only fills the
// fixed two-byte request.
int RpcKVB::ClearAllHistory() {
  std::uint8_t result = 0;
  return CallForByte(ClearAllHistoryCode, 0, result);
}

int RpcKVB::ClearSysHistory() {
  std::uint8_t result = 0;
  return CallForByte(ClearSysHistoryCode, 0, result);
}

// The mask travels behind the code byte and a 16-bit length, so a 4-byte mask makes a 7-byte
// message. A mask over 65535 bytes would not fit that length and returns 0 without a call.
std::uint8_t RpcKVB::ClearHistory(const std::vector<std::uint8_t>& numberMask) {
  if (!m_client || numberMask.size() > 0xFFFF) return 0;
  std::uint8_t result = 0;
  Q2Q::detail::ByteResponseWaiter waiter(result);
  const int status = m_client->Call(
      AlarmServiceId, 3 + numberMask.size(),
      [&numberMask](Q2Q::detail::MarshallWriter& w) {
        w.Write8(ClearHistoryCode);
        w.Write16(static_cast<std::uint16_t>(numberMask.size()));
        w.WriteBytes(numberMask);
      },
      waiter);
  return status == Q2Q::CallOk ? result : 0;
}

std::uint8_t RpcKVB::LoadHistory(bool keepUnstored) {
  std::uint8_t result = 0;
  return CallForByte(LoadHistoryCode, keepUnstored ? 1 : 0, result) == Q2Q::CallOk ? result : 0;
}

bool RpcKVB::GetHistory(AlarmContainer& entries) {
  if (!m_client) return false;
  // Stays 0 unless the response supplies a code, which the check after the call relies on.
  std::uint8_t code = 0;
  std::vector<AlarmEntryRecord> records;
  // The response is read in the order it was written: code byte first, then the entries.
  Q2Q::detail::FunctionResponseWaiter waiter([&code, &records](Q2Q::detail::MarshallReader& r) {
    r.Read8(code);
    ReadAlarmEntries(r, records);
  });
  const int status = m_client->Call(
      AlarmServiceId, 2,
      [](Q2Q::detail::MarshallWriter& w) {
        w.Write8(GetHistoryCode);
        w.Write8(0);
      },
      waiter);
  // The records are turned into entries only past this check, so a failed request leaves the
  // caller's container as it was.
  if (status != Q2Q::CallOk || code == 0) return false;
  // Without definitions the container also stays untouched, yet the result is true.
  if (m_definitions) FromEntryRecords(*m_definitions, static_cast<std::uint32_t>(m_definitionBase), records, entries);
  return true;
}

int RpcKVB::UpdateIndicators() {
  std::uint8_t result = 0;
  return CallForByte(UpdateIndicatorsCode, 0, result);
}

}  // namespace Alarm
