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
    : backend_(backend)
{
}

bool RpcServiceHandlerKVBExecuter::HandleAppendEntry(const Alarm& entry)
{
    switch (backend_->AppendEntry(entry)) {
    case 0:
        return true;
    case 1:
        return false;
    default:
        throw std::runtime_error("RpcServiceHandlerKVB::HandleAppendEntry: internal error");
    }
}

void RpcServiceHandlerKVBExecuter::AppendEntry(const Alarm& entry)
{
    if (!HandleAppendEntry(entry)) {
        KPN_LOG(kq::Logger::Log::Error, "Alarm") << "KVB: Handle AppendEntry failed\n";
    }
}

void RpcServiceHandlerKVBExecuter::SetEntries(const AlarmContainer& entries)
{
    backend_->SetEntries(entries);
    backend_->Refresh(0, 0);
}

RpcServiceHandlerKVB::RpcServiceHandlerKVB(const boost::shared_ptr<ServiceBackend>& backend,
                                           std::int32_t definitionBase,
                                           const boost::shared_ptr<ValueStoreAbs>& definitions)
    : definitionBase_(definitionBase), executer_(new RpcServiceHandlerKVBExecuter(backend)),
      definitions_(definitions)
{
}

bool RpcServiceHandlerKVB::Handle(int, Q2Q::Token, boost::asio::const_buffer payload)
{
    try {
        Dispatch(payload);
    } catch (const std::exception& e) {
        KPN_LOG(kq::Logger::Log::Error, "Alarm") << "KVB: malformed alarm push dropped: " << e.what() << "\n";
        return false;
    }
    return true;
}

void RpcServiceHandlerKVB::Dispatch(boost::asio::const_buffer payload)
{
    Q2Q::detail::MarshallReader reader(payload);
    std::uint8_t code = 0;
    reader.Read8(code);
    const std::uint32_t base = static_cast<std::uint32_t>(definitionBase_);
    if (code == AppendEntryCode) {
        AlarmEntryRecord record;
        ReadAlarmEntry(reader, record);
        Alarm entry;
        if (!definitions_ || !FromEntryRecord(*definitions_, base, record, entry)) {
            KPN_LOG(kq::Logger::Log::Error, "Alarm") << "KVB: AppendEntry: message unpacking failed\n";
            return;
        }
        KPN::Utility::WorkQueue::Instance().Post(
            boost::bind(&RpcServiceHandlerKVBExecuter::AppendEntry, executer_, entry));
    } else if (code == ContainerCode) {
        std::vector<AlarmEntryRecord> records;
        ReadAlarmEntries(reader, records);
        AlarmContainer entries;
        if (definitions_)
            FromEntryRecords(*definitions_, base, records, entries);
        KPN::Utility::WorkQueue::Instance().Post(
            boost::bind(&RpcServiceHandlerKVBExecuter::SetEntries, executer_, entries));
    } else {
        KPN_LOG(kq::Logger::Log::Error, "Alarm") << "KVB: received not supported function " << int(code) << "\n";
    }
}

} // namespace Alarm
