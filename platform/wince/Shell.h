// Opening a document or starting a program as the desktop shell would.
#pragma once

#include <string>

namespace wince {

// A program (an executable file, or a name found in PATH) runs directly with
// the parameters split into arguments; any other existing file or a URL is
// handed to xdg-open. Never goes through a command shell. False (last error
// set) when there is nothing to open or the opener reports a failure.
bool ShellOpen(const std::string& file, const std::string& parameters);

}  // namespace wince
