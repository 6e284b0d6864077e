#include "platform/wince/Toolhelp.h"

#include "platform/wince/KernelObject.h"
#include "platform/wince/LastError.h"
#include "platform/wince/PathMap.h"
#include "platform/wince/Process.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <signal.h>

namespace {

class Snapshot : public wince::KernelObject {
 public:
  std::vector<PROCESSENTRY32> processes;
  std::size_t next = 0;
};

class ProcessReference : public wince::KernelObject {
 public:
  explicit ProcessReference(uint32_t id) : id(id) {}
  const uint32_t id;
};

DWORD ThreadCount(uint32_t processId) {
  std::ifstream status("/proc/" + std::to_string(processId) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.compare(0, 8, "Threads:") == 0) return static_cast<DWORD>(std::strtoul(line.c_str() + 8, nullptr, 10));
  return 0;
}

PROCESSENTRY32 EntryOf(const wince::ProcessEntry& process) {
  PROCESSENTRY32 entry;
  std::memset(&entry, 0, sizeof(entry));
  entry.dwSize = sizeof(entry);
  entry.th32ProcessID = process.id;
  entry.cntThreads = ThreadCount(process.id);
  const std::u16string name = wince::Utf8ToWide(process.exeName);
  std::copy_n(name.begin(), std::min<std::size_t>(name.size(), 259), entry.szExeFile);
  return entry;
}

BOOL NextEntry(HANDLE handle, PROCESSENTRY32* entry, bool first) {
  std::shared_ptr<Snapshot> snapshot = wince::LookupHandleAs<Snapshot>(handle);
  if (!snapshot) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!entry || entry->dwSize < sizeof(PROCESSENTRY32)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (first) snapshot->next = 0;
  if (snapshot->next >= snapshot->processes.size()) {
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  const DWORD size = entry->dwSize;
  *entry = snapshot->processes[snapshot->next++];
  entry->dwSize = size;
  return TRUE;
}

}  // namespace

HANDLE CreateToolhelp32Snapshot(DWORD flags, DWORD) {
  auto snapshot = std::make_shared<Snapshot>();
  if (flags & TH32CS_SNAPPROCESS) {
    std::vector<wince::ProcessEntry> processes;
    if (!wince::ListProcesses(processes)) return INVALID_HANDLE_VALUE;
    for (const wince::ProcessEntry& process : processes) snapshot->processes.push_back(EntryOf(process));
  }
  SetLastError(ERROR_SUCCESS);
  return wince::InsertHandle(snapshot);
}

BOOL CloseToolhelp32Snapshot(HANDLE snapshot) {
  if (!wince::LookupHandleAs<Snapshot>(snapshot)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return CloseHandle(snapshot);
}

BOOL Process32First(HANDLE snapshot, PROCESSENTRY32* entry) { return NextEntry(snapshot, entry, true); }

BOOL Process32Next(HANDLE snapshot, PROCESSENTRY32* entry) { return NextEntry(snapshot, entry, false); }

HANDLE OpenProcess(DWORD, BOOL, DWORD processId) {
  if (processId == 0 || (kill(pid_t(processId), 0) != 0 && errno != EPERM)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  SetLastError(ERROR_SUCCESS);
  return wince::InsertHandle(std::make_shared<ProcessReference>(processId));
}

BOOL TerminateProcess(HANDLE process, UINT) {
  std::shared_ptr<ProcessReference> reference = wince::LookupHandleAs<ProcessReference>(process);
  if (!reference) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return wince::KillProcess(reference->id) ? TRUE : FALSE;
}
