// The panel's device drivers, simulated: "BRD1:" (board), "TCH1:" (touch
// controller) and "NVM1:" (battery-backed and flash memory). A driver is
// opened by name like a file and answers device I/O control requests with
// the request layouts the hardware API sends. Their state lives in files
// under the device directory (see platform/drivers/README.md), so that it
// survives the process and tests can set up any board.
#pragma once

#include "platform/wince/KernelObject.h"
#include "platform/wince/WinTypes.h"

namespace drivers {

class DeviceDriver : public wince::KernelObject {
 public:
  // Returns TRUE when the request succeeded; FALSE with the last error set.
  virtual BOOL IoControl(DWORD code, const void* in, DWORD inSize, void* out, DWORD outSize, DWORD* returned) = 0;
};

// Opens a driver by its device name ("BRD1:", "TCH1:", "NVM1:"). Returns
// INVALID_HANDLE_VALUE with the last error set when there is no such driver
// or the board is set up without it.
HANDLE OpenDevice(LPCWSTR name);

}  // namespace drivers

// The device I/O control call of the platform, on a handle from OpenDevice.
BOOL DeviceIoControl(HANDLE device, DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize, LPDWORD returned,
                     LPVOID overlapped);
