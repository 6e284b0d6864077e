#include "alarm/RpcKVB.h"

#include "alarm/AlarmMarshall.h"
#include "alarm/RpcKDXAbs.h"
#include "project/values/ValueStoreAbs.h"
#include "rpc/ResponseWaiter.h"

namespace Alarm {

RpcKVB::RpcKVB(const boost::shared_ptr<Q2Q::RpcClient>& client, std::int32_t definitionBase,
               const boost::shared_ptr<ValueStoreAbs>& definitions)
    : client_(client), definitionBase_(definitionBase), definitions_(definitions)
{
}

void RpcKVB::Register(const boost::shared_ptr<Q2Q::ServiceHandlerAbs>& handler)
{
    BindAlarmService(client_, handler);
}

void RpcKVB::Unregister() { BindAlarmService(client_, boost::shared_ptr<Q2Q::ServiceHandlerAbs>()); }

int RpcKVB::CallForByte(std::uint8_t code, std::uint8_t argument, std::uint8_t& result)
{
    result = 0;
    if (!client_)
        return Q2Q::CallNoTransport;
    Q2Q::detail::ByteResponseWaiter waiter(result);
    return client_->Call(AlarmServiceId, 2,
                         [code, argument](Q2Q::detail::MarshallWriter& w) {
                             w.Write8(code);
                             w.Write8(argument);
                         },
                         waiter);
}

std::uint8_t RpcKVB::AppendEntry(const Alarm& entry)
{
    if (!client_)
        return 0;
    std::uint8_t result = 0;
    const AlarmEntryRecord record = entry.ToEntryRecord();
    Q2Q::detail::ByteResponseWaiter waiter(result);
    const int status = client_->Call(AlarmServiceId, 1 + EntryWireSize,
                                     [&record](Q2Q::detail::MarshallWriter& w) {
                                         w.Write8(AppendEntryCode);
                                         WriteAlarmEntry(w, record);
                                     },
                                     waiter);
    return status == Q2Q::CallOk ? result : 0;
}

int RpcKVB::ClearAllHistory()
{
    std::uint8_t result = 0;
    return CallForByte(ClearAllHistoryCode, 0, result);
}

int RpcKVB::ClearSysHistory()
{
    std::uint8_t result = 0;
    return CallForByte(ClearSysHistoryCode, 0, result);
}

std::uint8_t RpcKVB::ClearHistory(const std::vector<std::uint8_t>& numberMask)
{
    if (!client_ || numberMask.size() > 0xFFFF)
        return 0;
    std::uint8_t result = 0;
    Q2Q::detail::ByteResponseWaiter waiter(result);
    const int status = client_->Call(AlarmServiceId, 3 + numberMask.size(),
                                     [&numberMask](Q2Q::detail::MarshallWriter& w) {
                                         w.Write8(ClearHistoryCode);
                                         w.Write16(static_cast<std::uint16_t>(numberMask.size()));
                                         w.WriteBytes(numberMask);
                                     },
                                     waiter);
    return status == Q2Q::CallOk ? result : 0;
}

std::uint8_t RpcKVB::LoadHistory(bool keepUnstored)
{
    std::uint8_t result = 0;
    return CallForByte(LoadHistoryCode, keepUnstored ? 1 : 0, result) == Q2Q::CallOk ? result : 0;
}

bool RpcKVB::GetHistory(AlarmContainer& entries)
{
    if (!client_)
        return false;
    std::uint8_t code = 0;
    std::vector<AlarmEntryRecord> records;
    Q2Q::detail::FunctionResponseWaiter waiter([&code, &records](Q2Q::detail::MarshallReader& r) {
        r.Read8(code);
        ReadAlarmEntries(r, records);
    });
    const int status = client_->Call(AlarmServiceId, 2,
                                     [](Q2Q::detail::MarshallWriter& w) {
                                         w.Write8(GetHistoryCode);
                                         w.Write8(0);
                                     },
                                     waiter);
    if (status != Q2Q::CallOk || code == 0)
        return false;
    if (definitions_)
        FromEntryRecords(*definitions_, static_cast<std::uint32_t>(definitionBase_), records, entries);
    return true;
}

int RpcKVB::UpdateIndicators()
{
    std::uint8_t result = 0;
    return CallForByte(UpdateIndicatorsCode, 0, result);
}

} // namespace Alarm
