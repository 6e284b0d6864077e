// Posting of the runtime windows' work to the GUI thread: no window is made
// or deleted on another thread or inside its own event handler.
#pragma once

#include "controls/foundation/FunctionCommand.h"

#include <functional>

namespace KPN {
namespace Controls {

// Queues the function with the kit's command handler.
void PostToGui(std::function<void()> function);

}  // namespace Controls
}  // namespace KPN
