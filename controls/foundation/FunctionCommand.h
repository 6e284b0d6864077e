// A kit command that runs a function on the GUI thread, outside every event
// handler: runtime windows, deferred screen work and functions of other
// threads post their work with it. An empty function is a caller's fault:
// it throws std::bad_function_call on the GUI thread, where the command
// handler reports it.
#pragma once

#include "platform/guikit/CGUICommand.h"

#include <functional>

namespace KPN {
namespace Controls {

class FunctionCommand : public CGUICommand {
 public:
  explicit FunctionCommand(std::function<void()> function) : m_function(std::move(function)) {}
  void Do() override { m_function(); }

 private:
  std::function<void()> m_function;
};

}  // namespace Controls
}  // namespace KPN
