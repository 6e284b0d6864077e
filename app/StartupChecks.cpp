#include "app/StartupChecks.h"

#include "device/Hwapi.h"
#include "utility/ShutDownError.h"

namespace App {

void CheckColourDepth() {
    uint16_t bits = 0;
    if (HWAPI_DisplayGetColorDepth(&bits) != HWAPI_Success || bits <= 8)
        throw ShutDownError(
            "Display color depth validation error. The color depth of the device must be at least 16 bit.");
}

} // namespace App
