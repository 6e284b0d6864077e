// Splitting the process's command line into the argument vector that the
// program arguments parse: element 0 is the program's path, the others the
// command line's tokens, all UTF-8. Only the space separates; a double quote
// toggles quoting and also ends the token it stands in.
#pragma once

#include <string>
#include <vector>

#include "platform/wince/WinTypes.h"

namespace KPN {
namespace Utility {

// The tokenizer. Returns one zero-initialised block that holds count token
// pointers followed by a copy of the command line in which the separators
// are overwritten with terminators; free it with FreeCommandLineBlock (or
// LocalFree).
// count becomes -1 for a null command line and 0 for an empty one (both
// return null). An empty quoted argument is counted but has no token of its
// own, so fewer pointers than count may be set: the rest stay null.
WCHAR** CommandLineToArgv(const WCHAR* commandLine, int* count);
void FreeCommandLineBlock(WCHAR** block);

// The argument vector; empty for a null or empty command line. Only the
// tokens actually found are taken, never a missing one.
std::vector<std::string> SplitCommandLine(const WCHAR* commandLine);

// The running program's path (UTF-8).
std::string GetProgramPath();

// Joins arguments back into one command line, quoting an argument that is
// empty or holds blanks or quotes (a quote inside becomes \"), so that a
// restart gets every argument back.
std::string JoinCommandLine(const std::vector<std::string>& args);

// The command line of the running process, joined from its arguments.
std::string GetProcessCommandLine();

}  // namespace Utility
}  // namespace KPN
