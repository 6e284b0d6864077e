// Processes of the machine: starting a program (never through a shell),
// walking the process list, asking a process to close and terminating it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/wince/WinTypes.h"

struct PROCESS_INFORMATION {
  HANDLE hProcess;
  HANDLE hThread;
  DWORD dwProcessId;
  DWORD dwThreadId;
};

// STILL_ACTIVE while the process runs, otherwise its exit code (128 + the
// signal for a process ended by a signal).
BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode);

namespace wince {

struct ProcessEntry {
  uint32_t id = 0;
  std::string exeName;  // file name of the program, without its folder
};

// The processes that can be seen, in the order of their ids. False when the
// list cannot be read.
bool ListProcesses(std::vector<ProcessEntry>& processes);

// Splits a command line into arguments: white space separates them, double
// quotes group, a backslash escapes a quote (2n backslashes before a quote
// give n and the quote groups; 2n + 1 give n and a literal quote).
std::vector<std::string> SplitCommandLine(const std::string& commandLine);

// Starts a program with the arguments (argv[0] first) in the folder (the
// current one when empty). A program without '/' is searched in PATH.
// Returns the process id, or 0 with the last error set.
uint32_t SpawnProcess(const std::string& program, const std::vector<std::string>& argv,
                      const std::string& currentDirectory);

// Starts the program at the path (never searched in PATH) with the
// arguments (argv[0] first), handing it the standard streams and no other
// descriptor of this process, also none left open across a start. Returns
// the process id, or 0 with the system's reason in errorText.
uint32_t SpawnWithStandardStreams(const std::string& program, const std::vector<std::string>& argv,
                                  std::string& errorText);

enum class ChildState { Running, Ended, Unknown };
// Looks, without waiting, whether a started child has ended: Ended (the
// child then collected) with its exit code, Running, or Unknown when the id
// is no child of this process (any more).
ChildState PollChild(uint32_t processId, int& exitCode);

// Waits for a started child for at most the time (INFINITE waits for ever):
// true with its exit code when it has ended, false while it still runs.
bool WaitForChild(uint32_t processId, uint32_t timeoutMs, int& exitCode);
// Collects the child in the background when nobody will wait for it, so
// that it does not linger after its end.
void ReleaseChild(uint32_t processId);

// Handles to a started child: a process handle, waitable until the child
// ends, and the handle of its main thread, which stands for the same child.
// The child is collected at its end also when every handle is closed first.
void MakeChildHandles(uint32_t processId, HANDLE& process, HANDLE& thread);

// Asks a process to close (SIGTERM); never the calling process itself.
bool RequestProcessClose(uint32_t processId);
// Ends a process at once (SIGKILL); never the calling process itself.
bool KillProcess(uint32_t processId);

// The Linux path of a program named by the runtime: a name with a folder
// is mapped like every runtime path; a bare name stays as it is, to be
// searched in PATH.
std::string ProgramPath(const std::string& name);

// Full path of the running program; empty when it cannot be read.
std::string GetExecutablePath();
// The id the system knows this process by.
uint32_t CurrentProcessId();

// Starts the running program again in this process with the arguments (the
// first is the program's name), after marking every descriptor above the
// standard three to close on the way. Returns only when that fails, with
// the reason.
std::string ExecuteSelfAgain(const std::vector<std::string>& arguments);

}  // namespace wince
