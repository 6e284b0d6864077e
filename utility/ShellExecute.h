// Opening a document or starting a program on request of special functions.
#pragma once

#include <string>

namespace KPN {
namespace Utility {

struct ShellExecuteRequest {
  ShellExecuteRequest(std::string file, std::string parameters, bool showErrors)
      : file(std::move(file)), parameters(std::move(parameters)), showErrors(showErrors) {}

  std::string file;        // UTF-8
  std::string parameters;  // UTF-8, the program's arguments
  bool showErrors;         // the desktop opener may report failures itself
};

// A program runs directly with the parameters as its arguments (no command
// shell); a document or URL opens with the desktop's opener. True when it
// was started.
bool ShellExecuteOpen(const ShellExecuteRequest& request);

}  // namespace Utility
}  // namespace KPN
