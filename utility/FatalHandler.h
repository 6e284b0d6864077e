// The last resort of fatal errors: a process-wide handler slot, empty unless
// something installs one, and the call that runs it or ends the process.
#pragma once

#include <boost/function.hpp>

namespace KPN {
namespace Utility {

typedef boost::function<void()> FatalHandler;

constexpr int kFatalExitCode = 1000;

void SetFatalHandler(const FatalHandler& handler);
FatalHandler GetFatalHandler();

// Runs the installed handler. Without one it flushes the log and the
// standard streams and ends the process at once with exit code 1000 (seen
// as 232 by a Linux parent), running no static destructors, so that threads
// that still run never meet destroyed objects.
void InvokeFatalHandler();

}  // namespace Utility
}  // namespace KPN
