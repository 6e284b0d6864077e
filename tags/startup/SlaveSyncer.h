#pragma once
// Copies the values of the gateway slave tags of one communication from
// their master communications and writes them to the slave communication,
// in one go, on a worker thread of its own.

#include "tags/comm/CommunicationAccess.h"

#include <boost/function.hpp>

#include <cstdint>

namespace Tag {

// How long a worker waits for the completions of its accepted requests
// before it gives up (milliseconds).
void SetSlaveSyncCompletionTimeout(unsigned milliseconds);

// Starts the synchronisation of the slaves of communication `index` (the
// slot of that index). The completion is called exactly once with true when
// every slave value was written (at once, on this thread, when there is
// nothing to do or the communication is disabled). An index above 7 throws
// std::out_of_range before anything happens.
bool StartSlaveSync(CommunicationAccess::SyncSlot* slots, std::uint8_t index,
                    const boost::function<void(bool)>& completion);

}  // namespace Tag
