/*
 * Sends alarm entries and answers through the Q2Q client. Entries are first turned into wire
 * records, then a writer callback puts a code byte and the records into a message whose size is
 * stated beforehand. Pushes go out by Notify, while replies and completions carry the connection
 * and token of the request they answer. Without a client, the sends return CallNoTransport.
 */
#include "alarm/RpcKDX.h"

#include "alarm/AlarmMarshall.h"

namespace Alarm {

namespace {

// The largest count that fits the two bytes left for it in a list's 3-byte head, after the code
// byte.
const std::size_t MaxListCount = 0xFFFF;

}  // namespace

RpcKDX::RpcKDX(const boost::shared_ptr<Q2Q::RpcClient>& client, std::int32_t definitionBase)
    : m_client(client), m_definitionBase(definitionBase) {}

void RpcKDX::Register(const boost::shared_ptr<Q2Q::ServiceHandlerAbs>& handler) { BindAlarmService(m_client, handler); }

// Binding an empty handler takes the place of the one bound before.
void RpcKDX::Unregister() { BindAlarmService(m_client, boost::shared_ptr<Q2Q::ServiceHandlerAbs>()); }

int RpcKDX::SendEntry(const Alarm& entry) {
  if (!m_client) return Q2Q::CallNoTransport;
  const AlarmEntryRecord record = entry.ToEntryRecord();
  return m_client->Notify(AlarmServiceId, 1 + EntryWireSize, [&record](Q2Q::detail::MarshallWriter& w) {
    w.Write8(AppendEntryCode);
    WriteAlarmEntry(w, record);
  });
}

// A list that is too long is refused whole, before any conversion, with the same result as a
// missing client. An empty list is still sent, as a 3-byte message.
int RpcKDX::SendContainer(const AlarmContainer& entries) {
  if (!m_client || entries.size() > MaxListCount) return Q2Q::CallNoTransport;
  const std::vector<AlarmEntryRecord> records = ToEntryRecords(entries);
  return m_client->Notify(AlarmServiceId, 3 + EntryWireSize * records.size(),
                          [&records](Q2Q::detail::MarshallWriter& w) {
                            w.Write8(ContainerCode);
                            WriteAlarmEntries(w, records);
                          });
}

int RpcKDX::SendReply(int connection, Q2Q::Token token, std::uint8_t code, const AlarmContainer& entries) {
  if (!m_client || entries.size() > MaxListCount) return Q2Q::CallNoTransport;
  const std::vector<AlarmEntryRecord> records = ToEntryRecords(entries);
  return m_client->SendTo(connection, 1, token.Value(), 3 + EntryWireSize * records.size(),
                          [&records, code](Q2Q::detail::MarshallWriter& w) {
                            w.Write8(code);
                            WriteAlarmEntries(w, records);
                          });
}

int RpcKDX::SendCompletion(int connection, Q2Q::Token token, std::uint8_t value) {
  return m_client ? m_client->SendCompletionByte(connection, token, value) : Q2Q::CallNoTransport;
}

}  // namespace Alarm
