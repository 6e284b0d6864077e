/*
 * Ends the shared window state when the module object is destroyed.
 */
#include "screen/Module.h"

#include "screen/WindowState.h"

namespace Wnd {

Module::~Module() { WindowState::Destroy(); }

}  // namespace Wnd
