// What is left of the process's other threads when the application ends.
// Threads here are never killed: each owner stops and joins its threads
// before teardown, and whatever still runs at the end is only reported.
#pragma once

#include <cstdint>
#include <vector>

namespace KPN {
namespace Utility {

// Number of threads of the own process, -1 when it cannot be read.
int GetOwnThreadCount();
// Ids (kernel thread ids) of the other threads of the process.
std::vector<uint32_t> GetOtherThreadIds();
// Logs every other thread that is still running ("Failed to terminate
// thread: id=..., error=0x..." on channel "System", level Debug) and
// returns how many there were.
int TerminateOtherThreads();
// A running thread cannot be ended safely from outside here: false, except
// for a zero id, which is also false.
bool TerminateThreadById(uint32_t threadId);

}  // namespace Utility
}  // namespace KPN
