/*
 * Writes and reads entry records field by field for the alarm RPC, and binds the service handler
 * to a client. Reader and writer share no description of the layout: the order and width of the
 * calls are the format, so a change to one must be made in the other and in EntryWireSize.
 */
#include "alarm/AlarmMarshall.h"

#include "alarm/RpcKDXAbs.h"

namespace Alarm {

void WriteAlarmEntry(Q2Q::detail::MarshallWriter& writer, const AlarmEntryRecord& record) {
  writer.Write8(record.displayClass);
  writer.Write8(record.flags);
  writer.Write8(record.state);
  // Sent as unsigned bits: the NotStored value -1 travels as 0xFFFFFFFF, and the reader's cast
  // restores it.
  writer.Write32(static_cast<std::uint32_t>(record.storeId));
  writer.Write32(record.sequence);
  writer.Write8(record.isSystem);
  writer.Write16(record.number);
  writer.Write32(record.time);
  writer.Write8(record.hasValue);
  // Written even without a value, so that each entry keeps its 23 bytes: 1+1+1+4+4+1+2+4+1+4.
  writer.Write32(record.hasValue ? record.value : 0u);
}

void WriteAlarmEntries(Q2Q::detail::MarshallWriter& writer, const std::vector<AlarmEntryRecord>& records) {
  writer.Write16(static_cast<std::uint16_t>(records.size()));
  for (const AlarmEntryRecord& record : records) WriteAlarmEntry(writer, record);
}

void ReadAlarmEntry(Q2Q::detail::MarshallReader& reader, AlarmEntryRecord& record) {
  std::uint32_t storeId = 0;
  reader.Read8(record.displayClass);
  reader.Read8(record.flags);
  reader.Read8(record.state);
  reader.Read32(storeId);
  record.storeId = static_cast<std::int32_t>(storeId);
  reader.Read32(record.sequence);
  reader.Read8(record.isSystem);
  reader.Read16(record.number);
  reader.Read32(record.time);
  reader.Read8(record.hasValue);
  reader.Read32(record.value);
}

void ReadAlarmEntries(Q2Q::detail::MarshallReader& reader, std::vector<AlarmEntryRecord>& records) {
  std::uint16_t count = 0;
  reader.Read16(count);
  // Existing records are overwritten or cut off, not appended to.
  records.resize(count);
  for (AlarmEntryRecord& record : records) ReadAlarmEntry(reader, record);
}

void BindAlarmService(const boost::shared_ptr<Q2Q::RpcClient>& client,
                      const boost::shared_ptr<Q2Q::ServiceHandlerAbs>& handler) {
  // The transport is only tested here; without a client or transport, neither registering nor
  // removing takes place.
  if (!client || !client->LockTransport()) return;
  if (handler)
    client->RegisterServiceHandler(AlarmServiceId, handler);
  else
    client->UnregisterServiceHandler(AlarmServiceId);
}

}  // namespace Alarm
