// A kit command that runs a function on the GUI thread; the runtime windows
// post their work with it so that no window is made or deleted on another
// thread or inside its own event handler.
#pragma once

#include "platform/guikit/CGUICommand.h"

#include <functional>

namespace KPN {
namespace Controls {

class FunctionCommand : public CGUICommand {
public:
    explicit FunctionCommand(std::function<void()> function) : function_(std::move(function)) {}
    void Do() override {
        if (function_) function_();
    }

private:
    std::function<void()> function_;
};

// Queues the function with the kit's command handler.
void PostToGui(std::function<void()> function);

}  // namespace Controls
}  // namespace KPN
