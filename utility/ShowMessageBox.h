// The process-wide, replaceable message box through which every part of the
// system tells the operator something in a modal box. Tests and headless
// runs replace the function.
#pragma once

#include "utility/MessageBox.h"

namespace KPN {
namespace Utility {

// Installs the default box on first use when none is installed, then shows
// the box; returns when it is closed.
void ShowMessageBox(const char* caption, const char* text, System::MT::Type flags);

// Replaces the process-wide function; an empty function makes the next
// ShowMessageBox install the default again.
void SetMessageBoxFunction(const MessageBoxFunction& function);

}  // namespace Utility
}  // namespace KPN
