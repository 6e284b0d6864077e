#include "utility/Process.h"

#include <strings.h>

#include <vector>

#include "platform/wince/LastError.h"
#include "platform/wince/PathMap.h"
#include "platform/wince/Process.h"
#include "platform/wince/Toolhelp.h"
#include "utility/Charset.h"
#include "utility/HandleFactories.h"

namespace Utils {
namespace System {

bool CreateProcess(const std::string& applicationName, const std::string& commandLine,
                   const std::string& currentDirectory, PROCESS_INFORMATION* info) {
  std::vector<std::string> argv = wince::SplitCommandLine(commandLine);
  std::string program = applicationName;
  if (program.empty()) {
    if (argv.empty()) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return false;
    }
    program = argv.front();
  } else {
    argv.insert(argv.begin(), applicationName);
  }
  const std::string directory = currentDirectory.empty() ? currentDirectory : wince::ToNativePath(currentDirectory);
  const uint32_t pid = wince::SpawnProcess(wince::ProgramPath(program), argv, directory);
  if (pid == 0) return false;
  if (!info) {
    wince::ReleaseChild(pid);
    return true;
  }
  wince::MakeChildHandles(pid, info->hProcess, info->hThread);
  info->dwProcessId = pid;
  info->dwThreadId = pid;
  return true;
}

}  // namespace System
}  // namespace Utils

namespace KPN {
namespace Utility {
namespace {

constexpr UINT kCloseMessage = 0x0010;  // WM_CLOSE

bool NamesMatch(const std::string& exeName, const std::string& wanted, bool caseSensitive) {
  if (exeName.size() != wanted.size()) return false;
  return caseSensitive ? exeName == wanted : strncasecmp(exeName.c_str(), wanted.c_str(), wanted.size()) == 0;
}

}  // namespace

std::string GetExecutablePath() { return wince::GetExecutablePath(); }

bool SignalProcess(const std::string& exeName, UINT message, bool terminate, bool caseSensitive) {
  FileHandle snapshot = Utils::System::CreateProcessSnapshot(0);
  if (!snapshot.IsValid()) throw ProcessSnapshotFailed();
  PROCESSENTRY32 entry;
  entry.dwSize = sizeof(entry);
  for (BOOL more = Process32First(snapshot.Get(), &entry); more; more = Process32Next(snapshot.Get(), &entry)) {
    if (!NamesMatch(ToUtf8(std::u16string(entry.szExeFile)), exeName, caseSensitive)) continue;
    if (terminate)
      TerminateProcessById(entry.th32ProcessID);
    else if (message == kCloseMessage)
      wince::RequestProcessClose(entry.th32ProcessID);
  }
  return true;
}

bool SendMessageToProcess(const std::string& exeName, UINT message, bool caseSensitive) {
  return SignalProcess(exeName, message, false, caseSensitive);
}

bool TerminateProcessById(DWORD processId) {
  KernelHandle process = Utils::System::OpenProcessHandle(0, FALSE, processId);
  return process.IsValid() && TerminateProcess(process.Get(), 0) != FALSE;
}

}  // namespace Utility
}  // namespace KPN
