/*
 * Passes the request's file and parameters to the platform's ShellOpen and returns its answer.
 */
#include "utility/ShellExecute.h"

#include "platform/wince/Shell.h"

namespace KPN {
namespace Utility {

bool ShellExecuteOpen(const ShellExecuteRequest& request) { return wince::ShellOpen(request.file, request.parameters); }

}  // namespace Utility
}  // namespace KPN
