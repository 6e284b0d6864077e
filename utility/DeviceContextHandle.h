// The device context of a window as an owning handle: it goes back to its
// window (ReleaseDC) exactly once, when the handle is destroyed or reset.
#pragma once

#include "platform/wince/WinTypes.h"
#include "utility/Handle.h"

namespace KPN {
namespace Utility {
typedef Handle<HDC__*, 0> DeviceContextHandle;
}  // namespace Utility
}  // namespace KPN

namespace Utils {
namespace System {

// Releases a device context to the window it was taken from.
class Deletor {
 public:
  explicit Deletor(HWND window) : m_window(window) {}
  void operator()(HDC dc) const;

 private:
  HWND m_window;
};

// Owns dc and releases it to window; a null dc gives a handle that holds
// nothing.
KPN::Utility::DeviceContextHandle Handlify(HDC dc, HWND window);
// Takes the window's device context.
KPN::Utility::DeviceContextHandle GetDC(HWND window);

}  // namespace System
}  // namespace Utils
