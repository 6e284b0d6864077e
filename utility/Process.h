// Starting programs, the path of the running program, and closing or
// terminating running programs found by their file name.
#pragma once

#include <cstdint>
#include <string>

#include "platform/wince/Process.h"
#include "platform/wince/WinTypes.h"
#include "utility/Exception.h"

namespace Utils {
namespace System {

// Starts a program directly, never through a shell. With an application
// name, that program runs with the command line as its arguments; without
// one, the command line's first word names the program (searched in PATH
// when it has no folder). An empty current directory keeps the caller's.
// The command line is split as the platform's programs expect (white space,
// double quotes, backslash before a quote). The process handle (waitable,
// GetExitCodeProcess) and the thread handle are closed with CloseHandle.
bool CreateProcess(const std::string& applicationName, const std::string& commandLine,
                   const std::string& currentDirectory = std::string(), PROCESS_INFORMATION* info = nullptr);

}  // namespace System
}  // namespace Utils

namespace KPN {
namespace Utility {

class ProcessSnapshotFailed : public Exception {
 public:
  ProcessSnapshotFailed() : Exception("Creating process snapshot failed") {}
};

std::string GetExecutablePath();

// Every process whose program file has the given name (the whole name; with
// caseSensitive false, ASCII case is ignored) is terminated (terminate set)
// or asked to close: the close message (WM_CLOSE, 16) asks it to end as
// closing its windows would.
// Other messages cannot reach another process and are not sent. The calling
// process is never signalled. True when the process list could be read;
// throws ProcessSnapshotFailed when it cannot.
bool SignalProcess(const std::string& exeName, UINT message, bool terminate, bool caseSensitive);
bool SendMessageToProcess(const std::string& exeName, UINT message, bool caseSensitive);
// True when the process exists and may be signalled (it is then ended).
bool TerminateProcessById(DWORD processId);

}  // namespace Utility
}  // namespace KPN
