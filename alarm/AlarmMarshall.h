// The wire form of alarm entries in the alarm RPC: 23 bytes per entry, and
// lists as a 16-bit count followed by the entries.
#pragma once

#include "alarm/AlarmContainer.h"
#include "rpc/MarshallReader.h"
#include "rpc/MarshallWriter.h"
#include "rpc/RpcClient.h"

#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <vector>

namespace Alarm {

static constexpr std::size_t EntryWireSize = 23;

void WriteAlarmEntry(Q2Q::detail::MarshallWriter& writer, const AlarmEntryRecord& record);
// The count, then the entries.
void WriteAlarmEntries(Q2Q::detail::MarshallWriter& writer, const std::vector<AlarmEntryRecord>& records);
void ReadAlarmEntry(Q2Q::detail::MarshallReader& reader, AlarmEntryRecord& record);
void ReadAlarmEntries(Q2Q::detail::MarshallReader& reader, std::vector<AlarmEntryRecord>& records);

// Registers (or, with an empty handler, removes) the alarm service handler
// on the client's transport; nothing when the transport is gone.
void BindAlarmService(const boost::shared_ptr<Q2Q::RpcClient>& client,
                      const boost::shared_ptr<Q2Q::ServiceHandlerAbs>& handler);

}  // namespace Alarm
