#include "device/ThreadUtilities.h"

#include <string>

#include "platform/wince/LastError.h"
#include "platform/wince/Process.h"
#include "platform/wince/Thread.h"
#include "utility/HandleFactories.h"
#include "utility/Log.h"

namespace KPN {
namespace Utility {

int GetOwnThreadCount() {
  FileHandle snapshot = Utils::System::CreateToolhelpSnapshotHandle(TH32CS_SNAPPROCESS, 0);
  if (!snapshot.IsValid()) return -1;
  PROCESSENTRY32 entry;
  entry.dwSize = sizeof(entry);
  const DWORD self = static_cast<DWORD>(wince::CurrentProcessId());
  for (BOOL more = Process32First(snapshot.Get(), &entry); more; more = Process32Next(snapshot.Get(), &entry))
    if (entry.th32ProcessID == self) return static_cast<int>(entry.cntThreads);
  return -1;
}

std::vector<uint32_t> GetOtherThreadIds() {
  std::vector<uint32_t> ids;
  const DWORD self = ::GetCurrentThreadId();
  for (DWORD id : wince::ListOwnThreadIds())
    if (id != self) ids.push_back(static_cast<uint32_t>(id));
  return ids;
}

bool TerminateThreadById(uint32_t threadId) {
  SetLastError(threadId == 0 ? ERROR_INVALID_PARAMETER : ERROR_NOT_SUPPORTED);
  return false;
}

int TerminateOtherThreads() {
  if (GetOwnThreadCount() == 1) return 0;
  int remaining = 0;
  for (uint32_t id : GetOtherThreadIds()) {
    if (TerminateThreadById(id)) continue;
    ++remaining;
    KPN_LOG(kq::Logger::Log::Debug, "System")
        << "Failed to terminate thread: id=" << id << ", error=0x" << std::hex << GetLastError() << std::dec << "\n";
  }
  return remaining;
}

}  // namespace Utility
}  // namespace KPN
